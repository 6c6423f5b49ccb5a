#include <exception>
#include <iostream>
#include <string>

#include "Application.h"
#include "platform/Console.h"

namespace {

// The exit status of a command line the program does not understand.
constexpr int kUsageError = 2;

const char* const kUsage =
    "用法 Usage: mathpaper [-h | --help | --version]\n"
    "\n"
    "为小学、初中和高中的老师生成数学试卷的交互式控制台程序。\n"
    "An interactive console program that makes mathematics test papers for teachers\n"
    "of primary, middle and high school.\n"
    "\n"
    "从当前工作目录读取账号文件 users.txt，把试卷写入 ../paper/<账号目录>/。\n"
    "Reads the account file users.txt in the working directory and writes the papers\n"
    "to ../paper/<account directory>/.\n"
    "\n"
    "  -h, --help     显示本帮助后退出   show this help and exit\n"
    "      --version  显示版本后退出     show the version and exit\n"
    "\n"
    "不带参数时开始对话。   Without arguments the dialogue starts.\n";

enum class Request { kDialogue, kHelp, kVersion, kUnknown };

// What the command line asks for. Any argument that is no option makes the whole line unknown
// and is left in `unknown`; otherwise --help wins over --version.
Request requestOf(int argc, char** argv, std::string& unknown) {
  Request request = Request::kDialogue;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      request = Request::kHelp;
    } else if (argument == "--version") {
      request = request == Request::kHelp ? request : Request::kVersion;
    } else {
      unknown = argument;
      return Request::kUnknown;
    }
  }
  return request;
}

// The dialogue on the console's streams. A standard exception ends it with status -1.
int runDialogue(Console& console) {
  try {
    Application application(console.in(), console.out(), console.err());
    application.run();
  } catch (const std::exception& e) {
    console.err() << "Error: " << e.what() << std::endl;
    return -1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Console console;
  std::string unknown;
  switch (requestOf(argc, argv, unknown)) {
    case Request::kHelp:
      console.out() << kUsage << std::flush;
      return 0;
    case Request::kVersion:
      console.out() << "mathpaper " << MATHPAPER_VERSION << std::endl;
      return 0;
    case Request::kUnknown:
      console.err() << "mathpaper: 无法识别的参数 unknown argument '" << unknown
                    << "'; 用法见 see 'mathpaper --help'" << std::endl;
      return kUsageError;
    case Request::kDialogue:
      break;
  }
  return runDialogue(console);
}
