#include "platform/Env.h"

#include <system_error>

// The operations of Env that std::filesystem does alike on every system.

namespace platform {

namespace fs = std::filesystem;

Status Env::fileType(const fs::path& path, Links links, fs::file_type& type) {
  std::error_code ec;
  const fs::file_status status =
      links == Links::kFollowed ? fs::status(path, ec) : fs::symlink_status(path, ec);
  type = status.type();
  // Nothing at the name is an answer, not a failure.
  return type == fs::file_type::not_found ? Status() : Status::fromErrorCode(ec);
}

Status Env::listDirectory(const fs::path& dir, const std::function<void(const fs::path&)>& visit) {
  std::error_code ec;
  fs::directory_iterator entry(dir, ec);
  for (; !ec && entry != fs::directory_iterator(); entry.increment(ec)) {
    visit(entry->path());
  }
  return Status::fromErrorCode(ec);
}

Status Env::makeDirectory(const fs::path& dir) {
  std::error_code ec;
  if (fs::create_directory(dir, ec)) {
    return {};
  }
  // Without an error a directory stood there already.
  return Status::fromErrorCode(ec ? ec : std::make_error_code(std::errc::file_exists));
}

Status Env::removeDirectory(const fs::path& dir) {
  std::error_code ec;
  if (fs::remove(dir, ec)) {
    return {};
  }
  return Status::fromErrorCode(ec ? ec
                                  : std::make_error_code(std::errc::no_such_file_or_directory));
}

}  // namespace platform
