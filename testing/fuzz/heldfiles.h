#pragma once
// Files of a test unit held in memory for a whole fuzz run: the standard
// files are read from the unit's folder once and served from memory from
// then on, so that no input costs the opening, mapping and closing of the
// files beside the one under test. The file under test replaces its
// standard bytes for one input and the standard bytes are put back after
// it.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "fenkunit/fenkunit.h"
#include "platform/files/filesystem.h"

namespace fuzzing {

class CHeldFiles {
 public:
  explicit CHeldFiles(fenkunit::CFENKUnit& unit) : m_unit(unit) {}

  // Reads a file that the unit has written (a path below the unit folder,
  // with backslashes) and holds it in memory from now on.
  void Hold(const std::u16string& relative) {
    const std::filesystem::path file = m_unit.GetRoot() / "unit" / platform::ToNativePath(relative);
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw std::runtime_error("cannot read " + file.string());
    auto bytes = std::make_shared<const std::string>(std::istreambuf_iterator<char>(stream),
                                                     std::istreambuf_iterator<char>());
    m_unit.HoldInMemory(relative, bytes);
    m_standard[relative] = std::move(bytes);
  }

  // Serves the bytes of one input in place of a held file.
  void Replace(const std::u16string& relative, std::string bytes) {
    m_unit.HoldInMemory(relative, std::move(bytes));
  }

  // Puts the standard bytes of a held file back (shared, not copied).
  void Restore(const std::u16string& relative) {
    m_unit.HoldInMemory(relative, m_standard.at(relative));
  }

 private:
  fenkunit::CFENKUnit& m_unit;
  std::map<std::u16string, std::shared_ptr<const std::string>> m_standard;
};

}  // namespace fuzzing
