#pragma once
// CDocumentIndex: the index segment of one publication document, as far as
// the publication and its Bible facet ask it: the document's properties,
// and its chapter and verse tables. The segment is a properties block, a
// 3-bit tag width and a directory of tagged areas, each a BTEC1 bit length
// and that many bits; tag 0 ends the directory, a later area of a tag
// replaces an earlier one, unknown tags are skipped (layout in
// docs/formats/documentindex.md). Construction reads the properties and the
// directory; an area's header is read on first use.
//
// Positions and lengths are byte offsets into the document's 16-bit text;
// the segment stores them halved. Every read is checked: a properties
// block, directory, area header or table that runs past its data throws
// CDocumentIndexAreaFormatException. Used by one thread at a time.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/membitpackedstream.h"
#include "sgutil/mngpointer.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/search/idocumentindex.h"
#include "ureformats/documentreference.h"

namespace sgutil {
class IRBitPackedStream;
}

namespace ure {

// A shared, zeroed byte array of the length (and one byte more, so that an
// empty segment has bytes too), as the index is made over.
sgutil::TMngPointer<uint8_t> MakeSharedBytes(uint32_t length);

// Reads the properties block at the stream's position and leaves the
// stream after it; throws CDocumentIndexAreaFormatException when the block
// runs past the stream.
CResearchDocumentProperties ReadDocumentIndexProperties(sgutil::IRBitPackedStream& stream);

class CDocumentIndex : public IDocumentIndex {
 public:
  // Over the segment's bytes (shared), with the publication's language and
  // the document's reference.
  CDocumentIndex(const sgutil::TMngPointer<uint8_t>& bytes, uint32_t length, uint16_t language,
                 const CDocumentReference& reference);
  CDocumentIndex(const CDocumentIndex&) = delete;
  CDocumentIndex& operator=(const CDocumentIndex&) = delete;
  ~CDocumentIndex() override;

  uint16_t GetLanguage() const { return m_language; }
  const CResearchDocumentProperties& GetProperties() const { return m_properties; }
  const CDocumentReference& GetReference() const { return m_reference; }
  // False when both are unknown; each is written only when known.
  bool GetDocumentPageRange(int32_t& firstPage, int32_t& lastPage) const;

  bool HasPages() const { return m_pages.present; }
  // Throws CDocumentIndexDataNotIndexed without pages.
  uint32_t GetPageCount();
  // (page index, page number, text start, text length); throws
  // CDocumentIndexElementIndexOutOfBounds "Page out of bounds." for an
  // index past the table.
  CTextRange GetPage(uint32_t index);

  bool HasChapters() const { return m_chapters.present; }
  bool HasVerses() const { return m_verses.present; }
  // 0 without a chapter area.
  uint32_t GetChapterCount();
  // Throw CDocumentIndexDataNotIndexed without chapters (or verses) and
  // CDocumentIndexElementIndexOutOfBounds for an index past the table.
  void GetChapter(CChapterInfo& chapter, uint32_t index);
  void GetVerse(CVerseInfo& verse, const CChapterInfo& chapter, uint32_t index);
  // The first chapter with the number; false without chapters.
  bool FindChapterByNumber(int32_t number, CChapterInfo& chapter);
  // The verses numbered `verse` of the first chapter numbered `chapter`
  // that has any, in text order; a later one shorter than 12 bytes that
  // runs into what follows it is left out. Throws without chapters or
  // verses.
  bool FindVersesByNumber(int32_t chapter, int32_t verse, std::vector<CVerseInfo>& verses);
  // The chapter holding the position (exact), else the first that ends
  // after it; false when none does. Throws without chapters.
  bool FindChapter(int32_t position, bool& exact, CChapterInfo& chapter);
  // The verse holding the position within its chapter's verses. Throws
  // without verses.
  bool FindVerse(int32_t position, bool& exact, CVerseInfo& verse);

 private:
  struct SArea {
    bool present = false;
    bool loaded = false;
    uint32_t position = 0;
    uint32_t length = 0;
    uint32_t count = 0;
    uint32_t records = 0;
    uint32_t recordBits = 0;
    std::vector<uint32_t> widths;
  };
  struct SChapter {
    uint32_t index = 0;
    int32_t number = 0;
    int32_t flag = 0;
    int32_t start = 0;
    int32_t length = 0;
    int32_t leadStart = 0;
    int32_t leadLength = 0;
    int32_t thirdStart = 0;
    int32_t thirdLength = 0;
    uint32_t firstVerse = 0;
    uint32_t verseCount = 0;
  };
  struct SVerse {
    uint32_t index = 0;
    int32_t number = 0;
    uint8_t flag = 0;
    int32_t start = 0;
    int32_t length = 0;
    int32_t secondStart = 0;
    int32_t secondLength = 0;
  };

  // Reads the area's count and field widths; records carry a flag bit
  // before their fields unless flagless.
  void LoadArea(SArea& area, const std::vector<uint32_t>& fieldBits, bool flagless = false);
  SChapter ReadChapter(uint32_t index);
  SVerse ReadVerse(uint32_t index);
  uint32_t GetVerseTableCount();
  void RequireChapters() const;
  void RequireVerses() const;
  bool SearchChapter(int32_t position, bool& exact, SChapter& found);
  static CChapterInfo ToInfo(const SChapter& chapter);
  static CVerseInfo ToInfo(const SVerse& verse, uint32_t firstVerse);

  sgutil::TMngPointer<uint8_t> m_bytes;
  sgutil::CMemBitPackedStream m_stream;
  uint16_t m_language;
  CDocumentReference m_reference;
  CResearchDocumentProperties m_properties;
  SArea m_pages;
  SArea m_chapters;
  SArea m_verses;
  // The last position the chapter search answered, and its answer.
  int64_t m_cachedPosition = -1;
  bool m_cachedExact = false;
  SChapter m_cachedChapter;
};

}  // namespace ure
