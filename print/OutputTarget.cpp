#include "OutputTarget.h"

#include <string>

#include "OutputFile.h"
#include "messages/Reasons.h"

namespace print {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void refuse(const fs::path& output, const std::string& why) {
  throw OutputError(output.string() + ": " + why);
}

fs::path folderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Whether `folder`, wherever its links lead, is the device folder or inside it. Nothing in it is
// a page's place, and a file made there by root would stand beside or over a device.
bool isInDeviceFolder(const fs::path& folder) {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) {
    return false;
  }
  auto part = real.begin();
  return part != real.end() && ++part != real.end() && *part == "dev";
}

}  // namespace

void checkOutputTarget(const fs::path& output, const paperfiles::PaperFiles& papers, bool chosen,
                       sheets::Format format) {
  const std::string noun = sheets::nounOf(format);
  if (isInDeviceFolder(folderOf(output))) {
    refuse(output, chosen ? "在设备目录 /dev 里，" + noun + "不写在那里：请在 -o 后写别处的文件名"
                          : "试卷在设备目录 /dev 里，" + noun + "不写在它旁边：请用 -o 指定" +
                                noun + "的文件名");
  }
  std::error_code ec;
  const fs::file_status here = fs::symlink_status(output, ec);
  if (ec || here.type() == fs::file_type::not_found) {
    return;  // a free name, or one the writer will report on
  }
  for (std::size_t i = 0; i < papers.size(); ++i) {
    const fs::path paper = papers[i];
    if (fs::equivalent(output, paper, ec)) {
      std::string why = "就是要打印的试卷 " + paper.string();
      why.append("：").append(noun).append("不能替换试卷，请用 -o 给").append(noun);
      refuse(output, why.append("另起一个名字"));
    }
  }
  if (here.type() == fs::file_type::directory) {
    refuse(output, "是一个文件夹：请在 -o 后写" + noun + "的文件名，如 " +
                       (output / fs::u8path("试卷" + sheets::extensionOf(format))).string());
  }
  if (here.type() != fs::file_type::regular) {
    refuse(output, messages::kindOf(here.type()) + "，不是普通文件：" + noun +
                       "只写成新文件，或替换普通文件");
  }
}

fs::path defaultOutput(const fs::path& first, Contents contents, sheets::Format format) {
  const char* const said = contents == Contents::kSheetsAndKeys ? "（含答案）"
                           : contents == Contents::kKeys        ? "（答案）"
                                                                : "";
  fs::path output = first;
  // Through UTF-8 on every system: a plain string would be read in the ANSI code page on Windows.
  output.replace_filename(fs::u8path(first.stem().u8string() + said + sheets::extensionOf(format)));
  return output;
}

}  // namespace print
