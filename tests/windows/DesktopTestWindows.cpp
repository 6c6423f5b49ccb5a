// The desktop of the Windows build itself, under wine: its file dialog, shown for real and
// answered from a second thread as a teacher would answer it, typing a name into the dialog's
// file name box. A bare name is taken in the folder the dialog shows, so the paper it finds
// tells which folder the dialog started in.

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "FileUtil.h"
#include "ScratchTree.h"
#include "gtest/gtest.h"
#include "platform/Desktop.h"

namespace {

namespace fs = std::filesystem;

const char* const kDialogTitle = "选择要打印的试卷（可选多份）";
const wchar_t* const kNoteTitle = L"试卷所在的文件夹";

std::wstring textOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The top-level window of `thread` titled `title`, once it is there; nullptr after 30 s.
HWND awaitWindow(DWORD thread, const wchar_t* title) {
  struct Search {
    const wchar_t* title;
    HWND found;
  };
  for (int tries = 0; tries < 300; ++tries) {
    Search search{title, nullptr};
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM data) -> BOOL {
          // The search handed over as the callback's data.
          auto* s = reinterpret_cast<Search*>(data);  // NOLINT(performance-no-int-to-ptr)
          if (IsWindowVisible(window) != 0 && textOf(window) == s->title) {
            s->found = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) {
      return search.found;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

// The windows below `window` of the class `className`, in the order the system lists them.
std::vector<HWND> childrenOf(HWND window, const std::wstring& className) {
  struct Search {
    std::wstring className;
    std::vector<HWND> found;
  };
  Search search{className, {}};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        // The search handed over as the callback's data.
        auto* s = reinterpret_cast<Search*>(data);  // NOLINT(performance-no-int-to-ptr)
        std::wstring name(256, L'\0');
        name.resize(static_cast<std::size_t>(
            GetClassNameW(child, name.data(), static_cast<int>(name.size()))));
        if (_wcsicmp(name.c_str(), s->className.c_str()) == 0) {
          s->found.push_back(child);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// What the teacher did and saw, from the second thread.
struct Answer {
  bool dialogShown = false;
  std::wstring note;  // the text of the note before the dialog, if there was one
};

// Answers the windows that `thread` shows: the note about the folder, when `expectNote`,
// closed once read, then the dialog, with `name` typed into its file name box and 打开
// pressed, or cancelled when `name` is empty. Whatever stays open after that (the dialog, a
// message that the name is not there) is closed, so that the dialog returns in any case.
Answer answer(DWORD thread, bool expectNote, const std::wstring& name) {
  Answer seen;
  if (expectNote) {
    HWND note = awaitWindow(thread, kNoteTitle);
    if (note != nullptr) {
      for (HWND text : childrenOf(note, L"Static")) {
        seen.note += textOf(text);
      }
      PostMessageW(note, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
  }
  HWND dialog = awaitWindow(thread, fs::u8path(kDialogTitle).wstring().c_str());
  if (dialog == nullptr) {
    return seen;
  }
  seen.dialogShown = true;
  const std::vector<HWND> edits = childrenOf(dialog, L"Edit");
  if (!name.empty() && !edits.empty()) {
    SendMessageW(edits.front(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  } else {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  // Anything still open after a few seconds is closed, until the dialog has gone.
  for (int tries = 0; tries < 100 && IsWindow(dialog) != 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (tries % 30 == 29) {
      EnumThreadWindows(
          thread,
          [](HWND window, LPARAM) -> BOOL {
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return TRUE;
          },
          0);
    }
  }
  return seen;
}

// Shows the system's dialog, starting in `folder`, and has it answered from a second thread.
std::vector<fs::path> choose(const fs::path& folder, bool expectNote, const std::wstring& name,
                             Answer& seen) {
  auto teacher = std::async(std::launch::async, answer, GetCurrentThreadId(), expectNote, name);
  std::vector<fs::path> chosen = platform::Desktop::real().choosePapers(folder, kDialogTitle);
  seen = teacher.get();
  return chosen;
}

// The papers' folder as the launcher names it: beside the folder the program runs in, reached
// through "..", in the "/" that std::filesystem puts between the parts.
class RealDesktopTest : public ::testing::Test {
 protected:
  RealDesktopTest()
      : home_(tree_.root() / fs::u8path("张三")),
        papers_(home_ / "paper"),
        paper_(papers_ / "2026-1-5-8-0-0.txt") {
    fs::create_directories(home_ / "mathpaper");
    fs::create_directories(papers_);
    test_support::writeFile(paper_, "1.37 + 4 = ?\r\n\r\n");
    test_support::writeFile(home_ / "mathpaper" / "2026-1-5-8-0-0.txt", "1.1 + 1 = ?\r\n\r\n");
  }

  const test_support::ScratchTree tree_;
  const fs::path home_;
  const fs::path papers_;
  const fs::path paper_;
};

TEST_F(RealDesktopTest, StartsInThePapersFolderNamedThroughDotDot) {
  // As the launcher names it, and in the forms a caller might.
  const std::vector<fs::path> folders = {home_ / "mathpaper" / ".." / "paper",
                                         fs::path(home_.wstring() + L"/mathpaper/../paper/"),
                                         papers_ / "." / "."};
  for (const fs::path& folder : folders) {
    Answer seen;
    const std::vector<fs::path> chosen = choose(folder, false, L"2026-1-5-8-0-0.txt", seen);
    ASSERT_TRUE(seen.dialogShown) << folder;
    ASSERT_EQ(chosen.size(), 1U) << "the dialog did not start in " << folder;
    EXPECT_TRUE(fs::equivalent(chosen.front(), paper_)) << chosen.front() << " for " << folder;
    EXPECT_EQ(seen.note, L"") << folder;
  }
}

TEST_F(RealDesktopTest, NamesTheFolderInANoteWhenTheDialogCannotStartThere) {
  const fs::path missing = papers_ / "gone" / ".." / "also-gone";
  Answer seen;
  const std::vector<fs::path> chosen = choose(missing, true, L"", seen);
  EXPECT_TRUE(seen.dialogShown) << "no dialog after the note";
  EXPECT_TRUE(chosen.empty());
  // The note names the folder as a teacher types it into Explorer: plain and with backslashes.
  const std::wstring plain = (papers_ / "also-gone").make_preferred().wstring();
  EXPECT_NE(seen.note.find(plain), std::wstring::npos)
      << fs::path(seen.note).u8string() << "\nwithout " << fs::path(plain).u8string();
}

}  // namespace
