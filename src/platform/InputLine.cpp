#include "platform/InputLine.h"

namespace platform {

bool readInputLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) {
    return false;
  }
  // Without eof the line ended at a line feed, so a carriage return before it is line end.
  if (!in.eof() && !line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return true;
}

}  // namespace platform
