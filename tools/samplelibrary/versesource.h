#pragma once
// Where the sample library's Bible text comes from: a source hands out the
// verses of one translation in canonical order (book 1 Genesis to 66
// Revelation). CExportedModuleReader (exportedmodulereader.h) reads the
// module exporter's text; CVerseList holds verses in memory.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace samplelibrary {

struct SVerse {
  // 1 (Genesis) to 66 (Revelation).
  uint32_t book = 0;
  std::string bookName;
  uint32_t chapter = 0;
  uint32_t verse = 0;
  // UTF-8; blanks folded to single spaces, none at either end.
  std::string text;
};

class IVerseSource {
 public:
  virtual ~IVerseSource() = default;
  // The next verse; false after the last one.
  virtual bool Next(SVerse& verse) = 0;
};

class CVerseList final : public IVerseSource {
 public:
  explicit CVerseList(std::vector<SVerse> verses) : m_verses(std::move(verses)) {}
  bool Next(SVerse& verse) override {
    if (m_next >= m_verses.size()) return false;
    verse = m_verses[m_next++];
    return true;
  }

 private:
  std::vector<SVerse> m_verses;
  size_t m_next = 0;
};

}  // namespace samplelibrary
