#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "platform/Interrupt.h"
#include "platform/Process.h"
#include "platform/SystemErrorWindows.h"

namespace platform {
namespace {

// `argument` on a command line as the C runtime's parser (CommandLineToArgvW) reads it back:
// quoted where it holds a blank or a quote or is empty, a quote escaped, and the backslashes
// before a quote or the closing quote doubled.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// Closes a handle when it goes.
struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

ProgramOutcome notStarted() {
  ProgramOutcome outcome;
  outcome.reason = windowsFailure(GetLastError());
  return outcome;
}

// The environment block of this program, with TMP and TEMP naming `temporaryFolder` where that is
// not empty; empty for this program's own, unchanged.
std::wstring environmentWith(const std::filesystem::path& temporaryFolder) {
  if (temporaryFolder.empty()) {
    return {};
  }
  std::vector<std::wstring> entries;
  wchar_t* const block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0';
       entry += std::wcslen(entry) + 1) {
    const std::wstring text(entry);
    const std::wstring name = text.substr(0, text.find(L'=', 1));
    if (_wcsicmp(name.c_str(), L"TMP") != 0 && _wcsicmp(name.c_str(), L"TEMP") != 0) {
      entries.push_back(text);
    }
  }
  FreeEnvironmentStringsW(block);
  entries.push_back(L"TEMP=" + temporaryFolder.wstring());
  entries.push_back(L"TMP=" + temporaryFolder.wstring());
  // Sorted by name, without regard to case, as the system keeps the block.
  std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
    return _wcsicmp(a.c_str(), b.c_str()) < 0;
  });
  std::wstring joined;
  for (const std::wstring& entry : entries) {
    joined += entry;
    joined += L'\0';
  }
  return joined + L'\0';
}

ProgramOutcome endedBy(ProgramOutcome::Ending ending) {
  ProgramOutcome outcome;
  outcome.ending = ending;
  return outcome;
}

// Ends every process of `job` and returns once none is left, or after a few seconds: their files
// (a browser's profile) can be removed only once they are gone.
void endJob(HANDLE job) {
  TerminateJobObject(job, 1);
  for (int waited = 0; waited < 100; ++waited) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                  sizeof accounting, nullptr) == 0 ||
        accounting.ActiveProcesses == 0) {
      return;
    }
    Sleep(50);
  }
}

// How often the run looks whether the program was interrupted.
constexpr DWORD kLookMs = 50;

}  // namespace

ProgramOutcome runProgram(const ProgramRun& run) {
  std::wstring line = quoted(run.program.wstring());
  for (const std::string& argument : run.arguments) {
    line += L" " + quoted(utf16Of(argument));
  }
  // A job holds the program and all it starts: the deadline and an interruption end them
  // together, and closing the job's handle, which this program's end does too, however it
  // ends, ends whatever is left.
  const Handle job(CreateJobObjectW(nullptr, nullptr));
  if (!job) {
    return notStarted();
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const InterruptionWatch watch;
  // No handle of this program's is inherited: the program's streams go nowhere.
  std::wstring environment = environmentWith(run.temporaryFolder);
  if (CreateProcessW(run.program.c_str(), line.data(), nullptr, nullptr, FALSE,
                     CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT,
                     environment.empty() ? nullptr : environment.data(), nullptr, &startup,
                     &process) == 0) {
    return notStarted();
  }
  const Handle owned(process.hProcess);
  const Handle thread(process.hThread);
  AssignProcessToJobObject(job.get(), process.hProcess);
  ResumeThread(process.hThread);
  // A deadline of any length, up to a week, which is for ever to a browser's print.
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::min<std::chrono::milliseconds>(run.deadline, std::chrono::hours(24 * 7));
  while (WaitForSingleObject(process.hProcess, kLookMs) != WAIT_OBJECT_0) {
    if (watch.came()) {
      endJob(job.get());
      return endedBy(ProgramOutcome::Ending::kInterrupted);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      endJob(job.get());
      return endedBy(ProgramOutcome::Ending::kPastDeadline);
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  // What it started and left running goes with it.
  endJob(job.get());
  ProgramOutcome outcome = endedBy(ProgramOutcome::Ending::kExited);
  outcome.code = static_cast<int>(code);
  return outcome;
}

}  // namespace platform
