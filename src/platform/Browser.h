#ifndef MATHPAPER_PLATFORM_BROWSER_H_
#define MATHPAPER_PLATFORM_BROWSER_H_

// The browser that prints a page to PDF: one of the Chromium family already on the machine,
// which prints without a window (headless) as it prints for a person.

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The browsers looked for, in order, as a message names them: chromium, google-chrome and
// microsoft-edge on the PATH on a POSIX system; Microsoft Edge, then Google Chrome on Windows.
std::vector<std::string> pdfBrowserNames();

// The program of the first of them found here, or empty when there is none. On Windows each is
// found through its App Paths entry in the registry (the user's, then the machine's) or in its
// install folders.
std::filesystem::path findPdfBrowser();

// What this system's browser needs besides the printing options: on a POSIX system, for root,
// whom Chromium's sandbox does not take, --no-sandbox; nothing otherwise.
std::vector<std::string> browserSystemArguments();

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_BROWSER_H_
