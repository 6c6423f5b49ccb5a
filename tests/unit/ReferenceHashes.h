#ifndef MATHPAPER_TESTS_UNIT_REFERENCEHASHES_H_
#define MATHPAPER_TESTS_UNIT_REFERENCEHASHES_H_

// Hash fields that the program did not make, to check its hashing against.

namespace unit_test {

// Made with the Argon2 reference implementation's command-line tool (Debian's argon2 package):
//   echo -n 'correct horse' | argon2 mathpaper-salt16 -id -t 2 -k 19456 -p 1 -l 32 -e
//   echo -n 'password' | argon2 somesalt -id -t 2 -m 16 -p 4 -l 24 -e
inline constexpr const char* kReferenceDefault =
    "$argon2id$v=19$m=19456,t=2,p=1$bWF0aHBhcGVyLXNhbHQxNg$"
    "SJd/QsVAQub3EKdSetRIECHuk67UgsMRWsWOAta1JU0";
inline constexpr const char* kReferenceFourLanes =
    "$argon2id$v=19$m=65536,t=2,p=4$c29tZXNhbHQ$F1jG2CV3/Nr+yRuIsPKw0J9r4s7cJHBU";

}  // namespace unit_test

#endif  // MATHPAPER_TESTS_UNIT_REFERENCEHASHES_H_
