#include <iconv.h>

#include <cerrno>
#include <memory>

#include "platform/Gbk.h"

namespace platform {
namespace {

struct IconvClose {
  void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};

}  // namespace

std::optional<std::string> utf8FromGbk(std::string_view bytes) {
  const iconv_t opened = iconv_open("UTF-8", "CP936");
  // iconv_open's failure is the descriptor (iconv_t)-1.
  if (opened == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return std::nullopt;
  }
  const std::unique_ptr<void, IconvClose> descriptor(opened);
  // A GBK character of one or two bytes is at most three bytes of UTF-8, as the single byte 80
  // is (the euro sign, E2 82 AC).
  std::string out(bytes.size() * 3, '\0');
  std::string in(bytes);
  char* inAt = in.data();
  std::size_t inLeft = in.size();
  char* outAt = out.data();
  std::size_t outLeft = out.size();
  if (iconv(opened, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace platform
