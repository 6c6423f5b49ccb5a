#ifndef MATHPAPER_ACCOUNTS_ACCOUNTFOLDER_H_
#define MATHPAPER_ACCOUNTS_ACCOUNTFOLDER_H_

#include <string>

namespace accounts {

// The ASCII folder name of an account: the pinyin of the few Chinese characters it knows,
// "user" for any other non-ASCII character or stray byte. A byte from 0xE0 up always starts a
// group of three when two more bytes follow, so it swallows those two, ASCII or not; every
// other ASCII byte is kept unchanged. The dialogue's simpleChineseToPinyin is this rule.
std::string pinyinFolderName(const std::string& username);

// The directory of the account `username`'s papers below ../paper/, ending in "/": the folder
// name of pinyinFolderName, made one that the system can create. It cannot step out of
// ../paper/: the separators '/' and '\\', and the NUL byte at which the system would cut the
// path, become "user", and so do the names "." and "..".
std::string accountDirectory(const std::string& username);

}  // namespace accounts

#endif  // MATHPAPER_ACCOUNTS_ACCOUNTFOLDER_H_
