// The account check (mathpaper --check-users) of account files just under the 1 MiB it reads,
// in the shapes that cost it most: every name distinct, every name in one paper folder, one
// name with a hash field on every line, and a GBK file whose names the report decodes.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>

#include "accounts/UsersFileCheck.h"

namespace {

using accounts::UsersFileCheck;

// Lines from `line(number)`, numbered from 0, as many as fit in the check's limit.
std::string accountFile(const std::function<std::string(std::size_t)>& line) {
  std::string file;
  for (std::size_t number = 0;; ++number) {
    const std::string next = line(number) + "\r\n";
    if (file.size() + next.size() > UsersFileCheck::kMostBytes) {
      return file;
    }
    file += next;
  }
}

// Two characters of the block U+4E00 to U+9FFF, none of them in the pinyin table: every such
// name writes to the paper folder useruser/.
std::string chineseName(std::size_t number) {
  std::string name;
  for (const std::size_t code : {0x4E00 + number % 0x5000, 0x4E00 + number / 0x5000 % 0x5000}) {
    name += static_cast<char>(0xE0 | (code >> 12));
    name += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    name += static_cast<char>(0x80 | (code & 0x3F));
  }
  return name;
}

// A GBK name of two characters: lead bytes 0xB0 to 0xD7, trail bytes 0xA1 to 0xFE (GB 2312's
// hanzi rows).
std::string gbkName(std::size_t number) {
  std::string name;
  for (std::size_t part : {number % 3760, number / 3760 % 3760}) {
    name += static_cast<char>(0xB0 + part / 94);
    name += static_cast<char>(0xA1 + part % 94);
  }
  return name;
}

void runCheck(benchmark::State& state, const std::string& file) {
  std::size_t reportBytes = 0;
  for (auto _ : state) {
    const UsersFileCheck check(file);
    reportBytes = check.report().size();
    benchmark::DoNotOptimize(reportBytes);
  }
  state.counters["file_KiB"] = static_cast<double>(file.size()) / 1024;
  state.counters["report_KiB"] = static_cast<double>(reportBytes) / 1024;
}

void BM_CheckDistinctNames(benchmark::State& state) {
  runCheck(state, accountFile([](std::size_t n) {
             return "小学 t" + std::to_string(n) + " p" + std::to_string(n);
           }));
}
BENCHMARK(BM_CheckDistinctNames)->Unit(benchmark::kMillisecond);

void BM_CheckNamesSharingOneFolder(benchmark::State& state) {
  runCheck(state, accountFile([](std::size_t n) { return "初中 " + chineseName(n) + " 1"; }));
}
BENCHMARK(BM_CheckNamesSharingOneFolder)->Unit(benchmark::kMillisecond);

void BM_CheckOneNameWithAHashOnEveryLine(benchmark::State& state) {
  runCheck(state, accountFile([](std::size_t n) {
             // A well-formed field with a salt of its own on each line: 22 base64 digits of
             // 16 bytes, the last one with its low bits clear.
             std::string salt = std::to_string(n);
             salt.append(22 - salt.size(), 'A');
             return "高中 bob $argon2id$v=19$m=19456,t=2,p=1$" + salt +
                    "$SJd/QsVAQub3EKdSetRIECHuk67UgsMRWsWOAta1JU0";
           }));
}
BENCHMARK(BM_CheckOneNameWithAHashOnEveryLine)->Unit(benchmark::kMillisecond);

void BM_CheckGbkFile(benchmark::State& state) {
  runCheck(state, accountFile([](std::size_t n) {
             return std::string("\xD0\xA1\xD1\xA7 ") + gbkName(n) + " " + std::to_string(n);
           }));
}
BENCHMARK(BM_CheckGbkFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
