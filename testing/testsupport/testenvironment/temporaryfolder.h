#pragma once
// CTemporaryFolder: a fresh folder under the system's temporary folder for
// the life of the object (a test or its fixture), removed with everything in
// it at the end. Paths below it are given relative, with slashes.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/files/filesystem.h"

namespace testenvironment {

class CTemporaryFolder {
 public:
  // Throws std::runtime_error when no folder can be made.
  CTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sg-folder-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder from " + pattern);
    }
    m_root = pattern;
  }
  ~CTemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  CTemporaryFolder(const CTemporaryFolder&) = delete;
  CTemporaryFolder& operator=(const CTemporaryFolder&) = delete;

  const std::filesystem::path& Root() const { return m_root; }

  // The native path of an entry; the folder itself for an empty one.
  std::filesystem::path Native(std::string_view relative = {}) const {
    return relative.empty() ? m_root : m_root / relative;
  }

  // The Windows form that the system takes (backslashes for slashes).
  std::u16string Windows(std::string_view relative = {}) const {
    return platform::FromNativePath(Native(relative).string());
  }

  // Writes the bytes as the file's whole content, making its folders.
  void Put(std::string_view relative, std::string_view bytes) const {
    const std::filesystem::path path = Native(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // The file's content; empty when it cannot be read.
  std::string Get(std::string_view relative) const {
    std::ifstream in(Native(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  bool Exists(std::string_view relative) const { return std::filesystem::exists(Native(relative)); }

 private:
  std::filesystem::path m_root;
};

}  // namespace testenvironment
