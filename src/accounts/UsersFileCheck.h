#ifndef MATHPAPER_ACCOUNTS_USERSFILECHECK_H_
#define MATHPAPER_ACCOUNTS_USERSFILECHECK_H_

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace accounts {

struct AccountLine;

// mathpaper --check-users: what stands in the way of the accounts of an account file. It reads
// each line as a login does (parseAccountLine) and tells in Chinese, with the line's number, what
// makes it fail to log in or log in otherwise than its author meant, and how to fix that in
// Notepad. Changes nothing.
class UsersFileCheck {
 public:
  // The most an account file is read of; anything longer is no account file.
  static constexpr std::size_t kMostBytes = std::size_t{1024} * 1024;

  // Checks the content `bytes` of an account file, as a login reads it (with the line ends the
  // C++ runtime's text mode gives).
  explicit UsersFileCheck(const std::string& bytes);

  // Reads the account file at `path`, named `shown` in the messages, as a login does, writes
  // the report to `out`, and returns the exit status: 0 when every line is a usable account
  // without a problem and one at least can log in, 1 otherwise. A file that cannot be read is told
  // on `err`, with 1.
  static int run(const std::filesystem::path& path, const std::string& shown, std::ostream& out,
                 std::ostream& err);

  // The report: one line a finding, "第 N 行：" first where it is about a line, ordered by
  // line, then the one-line summary. Every line ends in "\n".
  std::string report() const;

  // True when at least one account can log in, every line is a usable account and nothing was
  // found but notes.
  bool clean() const;

 private:
  struct Finding {
    std::size_t line;  // 0 for the whole file
    bool problem;      // a note otherwise, which does not count against the file
    std::string text;
  };
  struct Account {
    std::size_t line;
    std::string name;
    std::string password;
    std::string level;
    std::string folder;  // accountDirectory(name)
    bool logsIn;         // a typed name and password can match the line
  };
  // The checks of one line by itself; adds a usable line's account to `accounts`.
  void checkLine(std::size_t number, std::string line);
  // What the login makes of a line whose fields hold bytes that no typed text holds. True when
  // a typed name and password can be those of the line.
  bool checkTypedBytes(std::size_t number, const AccountLine& account);
  // The checks between accounts: repeated name and password, one name on several lines, one
  // paper folder for two names. Sorted look-ups: n log n for n accounts.
  void checkAccounts();
  // Notes a name that holds several distinct hash fields, each of which a login hashes, with
  // the time a wrong password then takes on this computer.
  void checkHashFields();
  // A problem of the whole file when no account of it can log in, saying why.
  void checkSomeAccountLogsIn();
  void add(std::size_t line, bool problem, const std::string& text);
  // `text` (a field of the file) in Chinese quotes as the report shows it: decoded from GBK in
  // a GBK file, as it stands when it is printable UTF-8, else with escapes.
  std::string shown(const std::string& text) const;

  std::vector<Finding> findings;
  std::vector<Account> accounts;
  std::size_t lineCount = 0;
  bool startsWithMark = false;
  bool inGbk = false;  // the file is GBK text, not UTF-8
};

}  // namespace accounts

#endif  // MATHPAPER_ACCOUNTS_USERSFILECHECK_H_
