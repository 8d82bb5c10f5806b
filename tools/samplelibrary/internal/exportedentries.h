#pragma once
// The entries of the module exporter's text: a key line "$$$KEY" and the
// lines up to the next key line. Shared by the readers of its text.

#include <cstdint>
#include <istream>
#include <string>

namespace samplelibrary::internal {

class CExportedEntries {
 public:
  explicit CExportedEntries(std::istream& in) : m_in(in) {}
  // The next entry's key (the mark and trailing blanks removed), its line
  // number and its body; lines before the first key belong to no entry.
  // False at the end.
  bool Next(std::string& key, uint32_t& keyLine, std::string& body);

 private:
  std::istream& m_in;
  std::string m_pending;
  bool m_hasPending = false;
  uint32_t m_line = 0;
};

// Splits "Book name C:V" into its parts; false when it is not that.
bool SplitVerseKey(const std::string& key, std::string& book, uint32_t& chapter, uint32_t& verse);

}  // namespace samplelibrary::internal
