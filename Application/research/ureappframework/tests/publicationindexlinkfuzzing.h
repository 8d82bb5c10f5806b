/*
 * Run draws everything from one CReader in a fixed order: the text, the chapter records, the verse
 * records and last the four queries. Moving or adding a read therefore changes what a stored input
 * means. The records go into CRecordsIndex, which picks them by remainder and not by their place
 * in the text, so the provider gets answers that need not fit the position. CAllCited calls every
 * verse cited and CNoLinks contributes nothing. A broken rule ends the process through abort.
 */
#pragma once
// The body of the publication-index link fuzz target, also run by the
// test program over generated inputs: a Bible text and chapter and verse
// records of any values (from the input) through the publication-index
// provider, asked for ranges and told of marked links. Links must lie in
// the text and overlap the range asked for, come sorted by position, and a
// marked link must come back flagged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "librarystubs.h"
#include "ureappframework/browser/textlinkproviders.h"

namespace publication_index_link_fuzzing {

class CReader {
 public:
  CReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  // Past the end of the input every read gives 0, so a short or empty input still makes a complete
  // run.
  uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }
  int32_t Value() {
    // Mostly small values near the text, sometimes anything.
    const uint8_t kind = Byte();
    // Kinds below 200 give 0 to 511: kind 7 followed by byte 10 makes 21. The low bit of the kind
    // allows odd values, which point into the middle of a code.
    if (kind < 200) return static_cast<int32_t>(Byte()) * 2 + (kind & 1);
    uint32_t value = 0;
    // The first byte becomes the highest. Four bytes of 0xFF give -1, so negative and very large
    // values occur as well.
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return static_cast<int32_t>(value);
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_position = 0;
};

class CCodes : public stubs::CStubDocument {
 public:
  explicit CCodes(std::u16string codes) : m_codes(std::move(codes)) {}
  uint32_t GetTextLength() override { return static_cast<uint32_t>(2 * m_codes.size()); }
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    // Positions are in bytes and count is in codes. An odd position is rounded down to its code: 5
    // reads from code 2.
    const size_t at = position / 2;
    if (at >= m_codes.size()) return 0;
    const size_t n = std::min<size_t>(count, m_codes.size() - at);
    for (size_t i = 0; i < n; ++i) buffer[i] = m_codes[at + i];
    return static_cast<uint32_t>(n);
  }

 private:
  std::u16string m_codes;
};

class CRecordsIndex : public stubs::CStubDocumentIndex {
 public:
  std::vector<CChapterInfo> chapters;
  std::vector<CVerseInfo> verses;
  bool HasChapters() override { return !chapters.empty(); }
  bool HasVerses() override { return !verses.empty(); }
  uint32_t GetChapterCount() override { return static_cast<uint32_t>(chapters.size()); }
  void GetChapter(CChapterInfo& chapter, uint32_t index) override { chapter = chapters.at(index); }
  void GetVerse(CVerseInfo& verse, const CChapterInfo&, uint32_t index) override {
    // The chapter is ignored and the index wraps: with three verses, index 7 gives record 1. The
    // list must not be empty here.
    verse = verses[index % verses.size()];
  }
  bool FindChapter(int32_t position, bool, bool& exact, CChapterInfo& chapter) override {
    // The cast to unsigned makes a negative position usable too: -1 with 8 chapters picks record
    // 7. Run adds at least one chapter, so the divisor is not zero.
    chapter = chapters[static_cast<uint32_t>(position) % chapters.size()];
    // The record's own index names its place in the table.
    chapter = CChapterInfo(static_cast<int32_t>(static_cast<uint32_t>(position) % chapters.size()),
                           chapter.GetNumber(), 0, chapter.GetVerseCount(), chapter.GetTextStart(),
                           chapter.GetTextLength(), 0, 0, chapter.GetWord(8), chapter.GetWord(9));
    exact = true;
    return true;
  }
  bool FindVerse(int32_t position, bool, bool& exact, CVerseInfo& verse) override {
    if (verses.empty()) return false;
    verse = verses[static_cast<uint32_t>(position) % verses.size()];
    exact = true;
    return true;
  }
};

class CAllCited : public ureappframework::IVerseCitations {
 public:
  bool HasCitingDocuments(int32_t, int32_t, int32_t) override { return true; }
  void FindCitingDocuments(int32_t, int32_t, int32_t, std::vector<SCitingDocument>&) override {}
};

class CNoLinks : public fenk::ITextLinkProvider {
 public:
  void GetLinksOverlappingRange(uint32_t, uint32_t, std::vector<fenk::CTextLink>& links) override {
    links.clear();
  }
  void MarkLink(const fenk::CTextLink&) override {}
};

inline int Run(const uint8_t* data, size_t size) {
  CReader reader(data, size);
  std::u16string codes;
  const size_t length = reader.Byte();
  // An odd byte takes a second one and makes a code from 0xFA00 to 0xFAFF; an even byte makes the
  // digit 1 and takes no more.
  for (size_t i = 0; i < length; ++i)
    codes += static_cast<char16_t>((reader.Byte() & 1) ? 0xFA00 + reader.Byte() : u'1');
  // The raw pointer serves to fill the records; the managed pointer given to the provider below
  // takes the object over.
  auto* index = new CRecordsIndex();
  const size_t chapterCount = 1 + reader.Byte() % 8;
  for (size_t i = 0; i < chapterCount; ++i) {
    // Each value is read in a statement of its own because C++ leaves the order of evaluating call
    // arguments open. Reading inside the call could give the same input different records on
    // different compilers.
    const int32_t verses = reader.Value();
    const int32_t start = reader.Value();
    const int32_t textLength = reader.Value();
    const int32_t numberStart = reader.Value();
    const int32_t numberLength = reader.Value();
    index->chapters.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(i + 1), 0, verses,
                                 start, textLength, 0, 0, numberStart, numberLength);
  }
  // Zero to seven, so an index without verses is tried as well.
  const size_t verseCount = reader.Byte() % 8;
  for (size_t i = 0; i < verseCount; ++i) {
    const int32_t start = reader.Value();
    const int32_t textLength = reader.Value();
    const int32_t secondStart = reader.Value();
    const int32_t secondLength = reader.Value();
    index->verses.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(i + 1), 0, start,
                               textLength, secondStart, secondLength);
  }
  const sgutil::TMngPointer<fenk::IDocument> document(new CCodes(codes));
  ureappframework::CPublicationIndexTextLinkProvider provider(
      sgutil::TMngPointer<ureappframework::IVerseCitations>(new CAllCited()),
      sgutil::TMngPointer<fenk::ITextLinkProvider>(new CNoLinks()),
      sgutil::TMngPointer<ure::IDocumentIndex>(index), document, 1);
  const uint32_t textLength = document->GetTextLength();
  for (int query = 0; query < 4; ++query) {
    const uint32_t start = static_cast<uint32_t>(reader.Value());
    // The sum may wrap: start 0xFFFFFFFF and a byte of 2 give end 1. No link can meet the overlap
    // check for such a range, so the provider has to return none.
    const uint32_t end = start + static_cast<uint32_t>(reader.Byte());
    std::vector<fenk::CTextLink> links;
    provider.GetLinksOverlappingRange(start, end, links);
    for (size_t i = 0; i < links.size(); ++i) {
      const fenk::CTextLink& link = links[i];
      if (link.GetStart() >= link.GetEnd() || link.GetEnd() > textLength) std::abort();
      if (!(link.GetStart() < end && link.GetEnd() > start)) std::abort();
      // Equal starts are accepted; only a step backwards fails.
      if (i > 0 && links[i - 1].GetStart() > link.GetStart()) std::abort();
    }
    if (!links.empty()) {
      fenk::CTextLink marked = links[reader.Byte() % links.size()];
      // The flag is set on a copy, so it can show up in the next answer only if the provider took
      // it over from MarkLink.
      marked.SetFlag(1);
      provider.MarkLink(marked);
      links.clear();
      provider.GetLinksOverlappingRange(start, end, links);
      bool flagged = false;
      for (const fenk::CTextLink& link : links)
        flagged = flagged || (link.GetStart() == marked.GetStart() && link.GetFlag() == 1);
      if (!flagged) std::abort();
    }
  }
  return 0;
}

}  // namespace publication_index_link_fuzzing
