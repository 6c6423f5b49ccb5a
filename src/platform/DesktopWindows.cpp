#include <objbase.h>
#include <shellapi.h>
#include <shobjidl.h>
#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "platform/Desktop.h"
#include "platform/SystemErrorWindows.h"

namespace platform {
namespace {

// Releases a COM interface when it goes.
struct Releaser {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T>
using ComPtr = std::unique_ptr<T, Releaser>;

// The title of the note before the dialog that asks for the papers.
const wchar_t* const kFolderNoteTitle = L"试卷所在的文件夹";

// COM for this thread while the object lives, in the apartment the shell's dialogs need.
class ComApartment {
 public:
  ComApartment()
      : initialised_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ~ComApartment() {
    if (initialised_) {
      CoUninitialize();
    }
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  bool initialised() const { return initialised_; }

 private:
  const bool initialised_;
};

std::vector<std::filesystem::path> chosenFiles(IFileOpenDialog& dialog) {
  IShellItemArray* raw = nullptr;
  if (FAILED(dialog.GetResults(&raw))) {
    return {};
  }
  const ComPtr<IShellItemArray> items(raw);
  DWORD count = 0;
  items->GetCount(&count);
  std::vector<std::filesystem::path> files;
  for (DWORD i = 0; i < count; ++i) {
    IShellItem* item = nullptr;
    if (FAILED(items->GetItemAt(i, &item))) {
      continue;
    }
    const ComPtr<IShellItem> owned(item);
    wchar_t* name = nullptr;
    if (SUCCEEDED(owned->GetDisplayName(SIGDN_FILESYSPATH, &name))) {
      files.emplace_back(name);  // the wide name as the system gave it
      CoTaskMemFree(name);
    }
  }
  return files;
}

// `path` as the shell parses a name: absolute, without "." or "..", with backslashes only
// (SHCreateItemFromParsingName refuses C:\a\..\b). As it is when the system cannot make it so.
std::wstring shellName(const std::filesystem::path& path) {
  std::wstring given = path.wstring();
  const DWORD needed = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (needed == 0) {
    return given;
  }
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(given.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) {
    return given;
  }
  full.resize(length);
  return full;
}

// Starts `dialog` in the folder `name`; false when the shell does not know it as one.
bool startIn(IFileOpenDialog& dialog, const std::wstring& name) {
  IShellItem* start = nullptr;
  if (FAILED(SHCreateItemFromParsingName(name.c_str(), nullptr, IID_PPV_ARGS(&start)))) {
    return false;
  }
  const ComPtr<IShellItem> owned(start);
  return SUCCEEDED(dialog.SetFolder(owned.get()));
}

class WindowsDesktop : public Desktop {
 public:
  std::vector<std::filesystem::path> choosePapers(const std::filesystem::path& folder,
                                                  const std::string& title) override {
    const ComApartment com;
    IFileOpenDialog* raw = nullptr;
    if (!com.initialised() || FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr,
                                                      CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&raw)))) {
      return {};
    }
    const ComPtr<IFileOpenDialog> dialog(raw);
    const std::array<COMDLG_FILTERSPEC, 2> types = {
        {{L"试卷 (*.txt)", L"*.txt"}, {L"所有文件", L"*.*"}}};
    dialog->SetFileTypes(static_cast<UINT>(types.size()), types.data());
    dialog->SetTitle(utf16Of(title).c_str());
    DWORD options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_ALLOWMULTISELECT | FOS_FILEMUSTEXIST | FOS_FORCEFILESYSTEM);
    const std::wstring start = shellName(folder);
    if (!startIn(*dialog, start)) {
      // The papers sit below the hidden AppData: without this the teacher could not find them.
      MessageBoxW(
          nullptr,
          (L"试卷在这个文件夹里：\n" + start + L"\n\n选择文件的窗口没能打开它，请在窗口中找到它。")
              .c_str(),
          kFolderNoteTitle, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
    }
    if (FAILED(dialog->Show(nullptr))) {
      return {};  // cancelled
    }
    return chosenFiles(*dialog);
  }

  void showError(const std::string& title, const std::string& message) override {
    MessageBoxW(nullptr, utf16Of(message).c_str(), utf16Of(title).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  }

  void showNote(const std::string& title, const std::string& message) override {
    MessageBoxW(nullptr, utf16Of(message).c_str(), utf16Of(title).c_str(),
                MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
  }

  Opening openPage(const std::filesystem::path& page) override {
    // The shell starts whatever the user chose for .html; nothing goes through cmd.
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", shellName(page).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    Opening opening;
    if (started > 32) {
      return opening;
    }
    opening.code = started;
    opening.kind = kindOfShellError(started);
    return opening;
  }

 private:
  // What an error number of ShellExecute says. It returns numbers of its own (SE_ERR_*) and
  // some of the system's, which have no text of the system's that fits them.
  static Opening::Kind kindOfShellError(INT_PTR error) {
    switch (error) {
      case SE_ERR_NOASSOC:
      case SE_ERR_ASSOCINCOMPLETE:
        return Opening::Kind::kNoProgram;
      case SE_ERR_FNF:
      case SE_ERR_PNF:
        return Opening::Kind::kFileNotFound;
      case SE_ERR_ACCESSDENIED:
        return Opening::Kind::kAccessDenied;
      case 0:
      case SE_ERR_OOM:
        return Opening::Kind::kOutOfResources;
      case SE_ERR_SHARE:
      case SE_ERR_DDEBUSY:
      case SE_ERR_DDEFAIL:
      case SE_ERR_DDETIMEOUT:
        return Opening::Kind::kBusy;
      case ERROR_BAD_FORMAT:
      case SE_ERR_DLLNOTFOUND:
        return Opening::Kind::kBadProgram;
      default:
        return Opening::Kind::kFailed;
    }
  }
};

}  // namespace

Desktop& Desktop::real() {
  static WindowsDesktop desktop;
  return desktop;
}

bool leaveConsoleOfItsOwn() {
  // From cmd the console holds cmd as well; a program without a console counts none.
  std::array<DWORD, 2> attached = {};
  if (GetConsoleProcessList(attached.data(), static_cast<DWORD>(attached.size())) != 1) {
    return false;
  }
  FreeConsole();
  return true;
}

}  // namespace platform
