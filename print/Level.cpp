#include "Level.h"

#include <array>

namespace {

const std::array<std::string, 3> kNames = {"小学", "初中", "高中"};

}  // namespace

std::string levelName(Level level) {
  return kNames.at(static_cast<std::size_t>(level));
}

std::optional<Level> levelNamed(const std::string& name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      return static_cast<Level>(i);
    }
  }
  return std::nullopt;
}
