#include "Application.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>

#include "HighGenerator.h"
#include "MiddleGenerator.h"
#include "PrimaryGenerator.h"
#include "accounts/AccountLine.h"
#include "accounts/PasswordAttempt.h"
#include "papers/Levels.h"
#include "papers/PaperLines.h"
#include "platform/Env.h"
#include "platform/InputLine.h"

namespace {

const char* const kSeparator = "========================================";
const char* const kSwitchCommand = "切换为";
// The fewest questions a teacher orders; the most are the most a paper holds.
constexpr int kFewestQuestions = 10;
constexpr int kMostQuestions = static_cast<int>(papers::kMostQuestions);

template <typename Generator>
std::unique_ptr<QuestionGenerator> make() {
  return std::make_unique<Generator>();
}

// The generator of each level, at the level's number (tests/unit/GeneratorTest.cpp checks that
// every level has one).
using GeneratorFactory = std::unique_ptr<QuestionGenerator> (*)();
// Placed by enum value, so the order of the assignments does not matter; a level left out stays a
// null pointer, which generatorFor answers with null.
constexpr std::array<GeneratorFactory, papers::kLevelCount> kGenerators = [] {
  std::array<GeneratorFactory, papers::kLevelCount> generators{};
  generators[Primary] = make<PrimaryGenerator>;
  generators[Middle] = make<MiddleGenerator>;
  generators[High] = make<HighGenerator>;
  return generators;
}();

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

enum class LeadingNumber { kValid, kMissing, kOutOfRange };

// Reads the number at the start of `token` (an optional '-', then digits) the way the usual
// text-to-int conversion does, ignoring whatever follows it. Unlike that conversion it reports
// a missing or oversized number instead of throwing.
LeadingNumber leadingNumber(const std::string& token, int& value) {
  std::size_t i = 0;
  const bool negative = i < token.size() && token[i] == '-';
  if (negative) {
    ++i;
  }
  if (i == token.size() || !isDigit(token[i])) {
    return LeadingNumber::kMissing;
  }
  // The magnitude of the smallest int. With a 32-bit int, 2147483648 passes the loop and is then
  // accepted only with a minus sign. Testing after each digit stops long input before the long
  // long can overflow.
  const long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  long long magnitude = 0;
  for (; i < token.size() && isDigit(token[i]); ++i) {
    magnitude = magnitude * 10 + (token[i] - '0');
    if (magnitude > limit) {
      return LeadingNumber::kOutOfRange;
    }
  }
  if (!negative && magnitude == limit) {
    return LeadingNumber::kOutOfRange;
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return LeadingNumber::kValid;
}

// False when a FIFO, a socket or a device, or a link to one, stands at `path`: opening a FIFO
// would wait for a writer, and a device such as /dev/zero never ends. What cannot be told is
// left to the open.
bool isAFileOrMissing(const char* path) {
  using Type = std::filesystem::file_type;
  Type type = Type::none;
  const platform::Status told =
      platform::Env::real().fileType(path, platform::Env::Links::kFollowed, type);
  return !told.ok() || type == Type::regular || type == Type::directory || type == Type::not_found;
}

}  // namespace

std::vector<std::string> split(const std::string& text, char delimiter) {
  return accounts::splitFields(text, delimiter);
}

std::vector<std::string> split(const std::string& text) {
  return split(text, ' ');
}

// Checks the characters but not their order: "1-2" and "-" both pass, and leadingNumber then reads
// 1 from the first and reports the second as missing.
bool isInteger(const std::string& str) {
  return !str.empty() &&
         std::all_of(str.begin(), str.end(), [](char c) { return c == '-' || isDigit(c); });
}

Application::Application() : Application(std::cin, std::cout, std::cerr) {}

Application::Application(std::istream& in, std::ostream& out, std::ostream& err)
    : myIn(in), myOut(out), myErr(err) {}

void Application::run() {
  myOut << "=== 中小学数学试卷自动生成程序 ===" << std::endl;
  while (loginPhase()) {
    mainOperationPhase();
    if (inputEnded()) {
      return;
    }
  }
}

bool Application::loginPhase() {
  myOut << "0. 退出系统" << std::endl << "1. 登录" << std::endl;
  for (;;) {
    myOut << kSeparator << std::endl << "在此处输入您的选择：" << std::flush;
    std::string choice;
    if (!readLine(choice) || choice == "0") {
      return false;
    }
    if (choice != "1") {
      myOut << "请根据提示输入正确的选项！！！" << std::endl;
      continue;
    }
    const int code = handlelogin();
    // Tested before the login's code, so the end of input ends the phase whatever handlelogin
    // returned: 0 for a match, -1 when users.txt does not open, 1 for anything else.
    if (inputEnded()) {
      return false;
    }
    if (code == 0) {
      break;
    }
    if (code == -1) {
      myOut << "文件连接出错，请等待技术人员修复..." << std::endl;
      pause();
    } else {
      myOut << "账号或者密码错误！" << std::endl;
    }
  }
  // Built anew at each login from the user that handlelogin has just stored, with the history
  // loaded before the first command is read.
  myPaperManager = std::make_unique<PaperManager>(myUser.getUsername(),
                                                  createGenerator(myUser.getGrad()), myErr);
  myPaperManager->loadHistoryQuestions();
  return true;
}

std::unique_ptr<QuestionGenerator> generatorFor(Grade grade) {
  const auto number = static_cast<std::size_t>(grade);
  // The size test comes first, so that a value outside the table is never used as an index; a
  // negative one would turn into a huge size_t and fail it too.
  if (number >= kGenerators.size() || kGenerators[number] == nullptr) {
    return nullptr;
  }
  return kGenerators[number]();
}

std::unique_ptr<QuestionGenerator> Application::createGenerator(Grade grade) {
  std::unique_ptr<QuestionGenerator> generator = generatorFor(grade);
  if (!generator) {
    myOut << "There is unknown grade." << std::endl;
  }
  return generator;
}

int Application::handlelogin() {
  const std::vector<std::string> typed = split(getLoginInput());
  if (typed.size() != 2) {
    return 1;
  }
  const std::string& name = typed[0];
  const std::string& password = typed[1];

  std::ifstream accounts;
  if (isAFileOrMissing("users.txt")) {
    accounts.open("users.txt");
  }
  if (!accounts.is_open()) {
    myErr << "Unable to open file users.txt" << std::flush;
    return -1;
  }
  // The first line from the top that the typed pair opens wins; a hash field that many lines
  // hold is hashed once.
  accounts::PasswordAttempt attempt(password);
  std::string line;
  while (platform::readInputLine(accounts, line)) {
    const std::optional<accounts::AccountLine> account = accounts::parseAccountLine(line);
    if (account && account->name == name && attempt.opens(account->password)) {
      myUser.userInital(name, password, gradeOf(account->levelWord));
      return 0;
    }
  }
  return 1;
}

std::string Application::getLoginInput() {
  myOut << "请输入账号和密码（空格分隔）：" << std::endl << ">" << std::flush;
  std::string line;
  readLine(line);
  return line;
}

bool Application::mainOperationPhase() {
  myOut << "欢迎 " << myUser.getUsername() << "，当前选择为" << myUser.getGradString() << "出题"
        << std::endl;
  for (;;) {
    myOut << kSeparator << std::endl
          << "正在为 " << myUser.getGradString() << " 出题" << std::endl
          << "选项：" << std::endl
          << "1. 输入" << kFewestQuestions << "-" << kMostQuestions << "的数字：生成对应数量的题目"
          << std::endl
          << "2. 输入'" << kSwitchCommand << papers::levelWords("/") << "'：切换出题难度"
          << std::endl
          << "3. 输入-1：退出当前用户，重新登陆" << std::endl
          << "请输入指令: " << std::endl
          << ">" << std::flush;
    std::string str;
    if (!(myIn >> str)) {
      myOut << std::endl;
      myPaperManager.reset();
      return false;
    }
    // Only the first token of a line counts. At the end of input there is nothing to discard,
    // and trying would mark the stream as failed before the token is acted on.
    if (!myIn.eof()) {
      myIn.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }

    if (str.rfind(kSwitchCommand, 0) == 0) {
      switchGenerator(str.substr(std::char_traits<char>::length(kSwitchCommand)));
      continue;
    }
    int num = 0;
    const LeadingNumber parsed = isInteger(str) ? leadingNumber(str, num) : LeadingNumber::kMissing;
    if (parsed == LeadingNumber::kMissing) {
      myOut << "输入无效，请重新输入" << std::endl;
    } else if (parsed == LeadingNumber::kValid && num >= kFewestQuestions &&
               num <= kMostQuestions) {
      if (myPaperManager->generatePaper(num)) {
        myOut << "试卷生成成功！" << std::endl;
      }
    } else if (parsed == LeadingNumber::kValid && num == -1) {
      myPaperManager.reset();
      return false;
    } else {
      myOut << "请输入正确的数字！！！" << std::endl;
    }
  }
}

void Application::switchGenerator(const std::string& str) {
  const Grade requested = gradeOf(str);
  // An unknown word and the level already in use both leave the generator and the user as they
  // were.
  if (requested == Unknown || requested == myUser.getGrad()) {
    myOut << "切换失败，请检查您输入的指令与当前试卷难度" << std::endl;
    return;
  }
  myPaperManager->setGenerator(createGenerator(requested));
  // Name and password are handed back unchanged, so that only the level differs and later prompts
  // show it.
  myUser.userInital(myUser.getUsername(), myUser.getPassword(), requested);
  myOut << "您已成功切换难度为" << str << std::endl;
}

bool Application::readLine(std::string& line) {
  if (platform::readInputLine(myIn, line)) {
    return true;
  }
  myOut << std::endl;
  return false;
}

void Application::pause() {
  myOut << "请按回车键继续. . ." << std::flush;
  std::string ignored;
  platform::readInputLine(myIn, ignored);
}
