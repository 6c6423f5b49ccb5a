#include "options/Options.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

#include "accounts/PasswordHash.h"
#include "accounts/UsersFileCheck.h"
#include "platform/InputLine.h"

namespace options {
namespace {

// The exit status of a command line the program does not understand.
constexpr int kUsageError = 2;

const char* const kUsage =
    "用法 Usage: mathpaper [-h | --help | --version]\n"
    "            mathpaper --hash-password [--wait]\n"
    "            mathpaper --check-users [--wait] [FILE]\n"
    "\n"
    "为小学、初中和高中的老师生成数学试卷的交互式控制台程序。\n"
    "An interactive console program that makes mathematics test papers for teachers\n"
    "of primary, middle and high school.\n"
    "\n"
    "从当前工作目录读取账号文件 users.txt，把试卷写入 ../paper/<账号目录>/。\n"
    "Reads the account file users.txt in the working directory and writes the papers\n"
    "to ../paper/<account directory>/.\n"
    "\n"
    "  -h, --help       显示本帮助后退出   show this help and exit\n"
    "      --version    显示版本后退出     show the version and exit\n"
    "      --hash-password\n"
    "                   输入密码（不显示），输出放进 users.txt 的密码哈希\n"
    "                   read a password unseen, print its hash for users.txt\n"
    "      --check-users [FILE]\n"
    "                   检查账号文件（默认 users.txt），用中文逐行说明问题\n"
    "                   check the account file (users.txt), line by line, in Chinese\n"
    "      --wait       与 --hash-password 或 --check-users 一起用：结束前等待回车\n"
    "                   with --hash-password or --check-users: wait for Enter at the end\n"
    "\n"
    "不带参数时开始对话。   Without arguments the dialogue starts.\n"
    "\n"
    "退出状态 Exit status:\n"
    "  0    正常退出；已输出哈希；账号文件没有问题\n"
    "       left from the menu; a hash was printed; the account file has no problem\n"
    "  1    没有输出哈希；账号文件有问题或无法读取\n"
    "       no hash was printed; the account file has a problem or cannot be read\n"
    "  2    无法识别的参数   an argument the program does not know\n"
    "  255  系统错误结束了程序（标准错误上有 Error: ...）\n"
    "       an error of the system ended the program (Error: ... on standard error)\n";

bool isHelp(const std::string& argument) {
  return argument == "--help" || argument == "-h";
}

// With `wait`, keeps the window of a Start-menu entry open until Enter, saying so on `prompt`.
void waitForEnter(platform::Console& console, std::ostream& prompt, bool wait) {
  if (!wait) {
    return;
  }
  prompt << "按回车键关闭窗口。" << std::flush;
  std::string ignored;
  platform::readInputLine(console.in(), ignored);
}

// Reads one line of `console`'s input into `secret`, after `prompt` when the typing is
// `hidden`; false at the end of the input.
bool readSecret(platform::Console& console, const char* prompt, bool hidden, std::string& secret) {
  if (hidden) {
    console.err() << prompt << std::flush;
  }
  const bool read = platform::readInputLine(console.in(), secret);
  if (hidden) {
    // The Enter that ended the line was not shown either.
    console.err() << std::endl;
  }
  return read;
}

// Asks for a password, twice on a console (where it is not shown), once from a pipe or a file,
// and prints its hash as the password field of users.txt. 0 when printed, 1 otherwise.
int printPasswordHash(platform::Console& console) {
  const bool hidden = platform::Console::hideTyping(true);
  std::string password;
  std::string again;
  const bool read = readSecret(console, "请输入密码（输入时不显示）：", hidden, password) &&
                    (!hidden || readSecret(console, "请再输入一次：", hidden, again));
  if (hidden) {
    platform::Console::hideTyping(false);
  }
  std::ostream& err = console.err();
  if (!read) {
    err << "mathpaper: 没有读到密码 no password was read" << std::endl;
    return 1;
  }
  if (hidden && again != password) {
    err << "mathpaper: 两次输入的密码不一样，什么也没有生成 the passwords differ" << std::endl;
    return 1;
  }
  if (password.empty() || password.find(' ') != std::string::npos) {
    err << "mathpaper: 密码不能是空的，也不能含有空格（登录时空格分开账号和密码） "
           "a password is not empty and holds no space"
        << std::endl;
    return 1;
  }
  const std::optional<accounts::PasswordHash> hash = accounts::PasswordHash::create(password);
  if (!hash) {
    err << "mathpaper: 无法生成哈希（系统的随机数来源或 libgcrypt 出错） the hash failed"
        << std::endl;
    return 1;
  }
  console.out() << hash->text() << std::endl;
  if (hidden) {
    err << "把上面这一串作为 users.txt 中这个账号的密码（第三项），例如：小学 张三 $argon2id$..."
        << std::endl;
  }
  return 0;
}

// printPasswordHash; with `wait`, keeps the window open until Enter, saying so on standard
// error, so that standard output holds the hash field alone.
int hashPassword(platform::Console& console, bool wait) {
  const int status = printPasswordHash(console);
  waitForEnter(console, console.err(), wait);
  return status;
}

// Checks the account file `file`; with `wait`, keeps the report on screen until Enter.
int checkUsers(platform::Console& console, const std::string& file, bool wait) {
  int status = 1;
  try {
    status = accounts::UsersFileCheck::run(std::filesystem::u8path(file), file, console.out(),
                                           console.err());
  } catch (const std::exception& e) {
    // A name that is no path of this system, or no memory for the file.
    console.err() << "mathpaper: 无法检查 " << file << " cannot check it: " << e.what()
                  << std::endl;
  }
  waitForEnter(console, console.out(), wait);
  return status;
}

}  // namespace

Options::Options(const std::vector<std::string>& arguments) {
  Request mode = Request::kDialogue;
  bool help = false;
  bool fileGiven = false;
  const auto given = [&arguments](const char* option) {
    return std::find(arguments.begin(), arguments.end(), option) != arguments.end();
  };
  const bool check = given("--check-users");
  const bool waitable = check || given("--hash-password");
  for (const std::string& argument : arguments) {
    const bool free = mode == Request::kDialogue;
    if (isHelp(argument)) {
      help = true;
    } else if (argument == "--version" && free) {
      mode = Request::kVersion;
    } else if (argument == "--check-users" && free) {
      mode = Request::kCheckUsers;
    } else if (argument == "--hash-password" && free) {
      mode = Request::kHashPassword;
    } else if (argument == "--wait" && waitable && !wait) {
      wait = true;
    } else if (check && !fileGiven && !argument.empty() && argument[0] != '-') {
      file = argument;
      fileGiven = true;
    } else {
      unknown = argument;
      waitAlone = argument == "--wait" && !waitable;
      request = Request::kUnknown;
      return;
    }
  }
  request = help ? Request::kHelp : mode;
}

int Options::run(platform::Console& console) const {
  switch (request) {
    case Request::kHelp:
      console.out() << kUsage << std::flush;
      return 0;
    case Request::kVersion:
      console.out() << "mathpaper " << MATHPAPER_VERSION << std::endl;
      return 0;
    case Request::kHashPassword:
      return hashPassword(console, wait);
    case Request::kCheckUsers:
      return checkUsers(console, file, wait);
    case Request::kUnknown:
    case Request::kDialogue:
      break;
  }
  if (waitAlone) {
    console.err() << "mathpaper: '--wait' 只能与 --hash-password 或 --check-users 一起用 "
                     "goes only with --hash-password or --check-users; 用法见 see "
                     "'mathpaper --help'"
                  << std::endl;
  } else {
    console.err() << "mathpaper: 无法识别的参数 unknown argument '" << unknown
                  << "'; 用法见 see 'mathpaper --help'" << std::endl;
  }
  return kUsageError;
}

}  // namespace options
