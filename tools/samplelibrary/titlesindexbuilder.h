#pragma once
// CTitlesIndexBuilder: a publication's titles index from its contents: each
// document's title, levels of entries that each lead to a list of the
// publication's documents (its table of contents), and keywords that lead
// to entries. A level meant for find-as-you-type is kept in the collation
// order of the publication's language, as the finder halves over it.

#include <cstdint>
#include <string>
#include <vector>

namespace samplelibrary {

class CTitlesIndexBuilder {
 public:
  // Texts are in stored codes of the language.
  explicit CTitlesIndexBuilder(uint16_t language) : m_language(language) {}

  // The next document's title.
  void AddDocument(std::u16string title) { m_titles.push_back(std::move(title)); }

  // A level whose entries lead to the documents given, in the order given;
  // returns its number (levels are numbered in the order added).
  uint32_t AddLevel(std::vector<std::vector<uint32_t>> entries);
  // A level of the same entries sorted by the title of each entry's first
  // document; returns its number.
  uint32_t AddSortedLevel(std::vector<std::vector<uint32_t>> entries);

  // A keyword leading to entries (of whichever level the caller means);
  // keywords are kept in collation order.
  void AddKeyword(std::u16string text, std::vector<uint32_t> entries);

  // The chunk. Throws std::invalid_argument when an entry names a document
  // that was not added.
  std::string Build() const;

 private:
  bool OrdersBefore(const std::u16string& a, const std::u16string& b) const;

  uint16_t m_language;
  std::vector<std::u16string> m_titles;
  std::vector<std::vector<std::vector<uint32_t>>> m_levels;
  std::vector<std::pair<std::u16string, std::vector<uint32_t>>> m_keywords;
};

}  // namespace samplelibrary
