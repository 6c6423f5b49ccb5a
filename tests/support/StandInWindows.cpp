#include <windows.h>

#include <array>
#include <string>

#include "StandInSystem.h"

namespace stand_in {

long long processId() {
  return static_cast<long long>(GetCurrentProcessId());
}

void ignoreTermination() {}

bool startAgain(const std::string& argument) {
  std::array<wchar_t, 32768> program{};
  if (GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())) == 0) {
    return false;
  }
  // The quotes keep a path with blanks one argument; widening char by char suits ASCII words such
  // as hang. CreateProcessW may write into this buffer, so it is not const.
  std::wstring line = L"\"" + std::wstring(program.data()) + L"\" " +
                      std::wstring(argument.begin(), argument.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(program.data(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                     nullptr, nullptr, &startup, &process) == 0) {
    return false;
  }
  // Closing the handles does not end the child, which runs on.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool makeFifo(const std::filesystem::path& /*path*/) {
  return false;
}

}  // namespace stand_in
