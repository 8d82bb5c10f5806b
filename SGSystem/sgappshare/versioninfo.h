#pragma once
// CVersionInfo: the strings of a program file's version information (its
// version-strings note, docs/formats/version-note.md): product name,
// copyright, product version and the others, of the file's translation.
// A file that cannot be read, or has no such note or a note too short for
// its language and code page, gives empty strings; nothing is reported.

#include <cstdint>
#include <map>
#include <string>

namespace sgappshare {

class CVersionInfo {
 public:
  explicit CVersionInfo(const std::u16string& filePath);

  std::u16string GetProductName() const { return Query("ProductName"); }
  std::u16string GetLegalCopyright() const { return Query("LegalCopyright"); }
  std::u16string GetComments() const { return Query("Comments"); }
  std::u16string GetFileDescription() const { return Query("FileDescription"); }
  std::u16string GetPrivateBuild() const { return Query("PrivateBuild"); }
  std::u16string GetSpecialBuild() const { return Query("SpecialBuild"); }
  // "2.4" of a product version 2.4.0.1 (or 2, 4, 0, 1); "3." of 3.
  std::u16string GetProductVersionShort() const;
  // "17" of 2.4.0.17; empty with fewer than four numbers.
  std::u16string GetProductBuildNumber() const;
  // The language of the translation, 0 without one.
  uint16_t GetLanguage() const { return m_language; }

 private:
  std::u16string Query(const std::string& key) const;

  std::map<std::string, std::u16string> m_values;
  uint16_t m_language = 0;
};

}  // namespace sgappshare
