#pragma once
// CBibleIndexSearch: a word search over a Bible index folder, which holds the
// inverted file "postings" and the file "rank" (docs/formats/postings.md);
// the verses found come in the order of the rank file, numbered by the verse
// table. The index is of one language: a typed word is looked up folded in
// that language as the index's writer folds its words (BibleIndexWord), so
// that "Caesar", "Cæsar" and "CÆSAR" find the same verses. A word holding an
// apostrophe is looked up whole, as the index keeps it, with "'" or U+2019,
// whichever the index holds.
//
// The constructor maps both files and throws the mapped file's plain
// std::exception when one is missing or unreadable, and
// sgutil::CFormatException for a postings header that does not fit. The
// search never changes afterwards and may be used from several threads.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sgapputil/invertedfilesearch.h"

namespace sgutil {
class CMappedFile;
}

namespace fenkapputil {

class CBibleVerseTable;

class CBibleIndexSearch {
 public:
  // Over the verse table of the "ELQ" Bible.
  CBibleIndexSearch(const std::u16string& folder, uint16_t language);
  // The table must outlive the search.
  CBibleIndexSearch(const std::u16string& folder, uint16_t language, const CBibleVerseTable& table);
  ~CBibleIndexSearch();
  CBibleIndexSearch(const CBibleIndexSearch&) = delete;
  CBibleIndexSearch& operator=(const CBibleIndexSearch&) = delete;

  // Appends to `result` at most `maximum` matching verses (all of them for a
  // negative maximum) in rank order, and hands the parsed expression out.
  // False, with nothing appended, when the query does not parse or nothing
  // matches; else whether `result` holds any verse. Throws as CQueryTokenizer
  // for a malformed query, and as BibleIndexWord.
  bool Search(const std::u16string& query, bool expand, int maximum, std::vector<uint32_t>& result,
              sgapputil::CInvertedFileSearch::NodePointer& expression) const;

 private:
  std::unique_ptr<sgutil::CMappedFile> m_postings;
  std::unique_ptr<sgutil::CMappedFile> m_rank;
  std::unique_ptr<sgapputil::CInvertedFileSearch> m_search;
  const uint8_t* m_rankImage;
  uint32_t m_rankCount;
  uint16_t m_language;
  const CBibleVerseTable& m_table;
};

}  // namespace fenkapputil
