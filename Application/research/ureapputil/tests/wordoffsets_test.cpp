// Word offsets: counting word starts, the position of a place, places from
// outside bounded by the text, and places past 2^31 bytes, walked directly
// and through a favorites file.

#include "ureapputil/text/wordoffsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "fenkdocument/textdocument.h"
#include "launcherwriters/launcherwriters.h"
#include "sgutil/text/uuid.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/favorites/favoritefile.h"
#include "ureapputil/favorites/internal/favoritefileformat.h"
#include "ureapputil/tests/wordoffsetsfuzzing.h"

// The stub index of the search engine's tests.
#include "librarystubs.h"

namespace ureapputil {
namespace wordoffsets_test {
namespace {

using fenkdocument::CTextDocument;

constexpr char16_t kBlank = 0xFB61;
constexpr char16_t kEnd = 0xFB68;
constexpr uint32_t kAll = 0xFFFFFFFF;

// A text document whose paragraph ends are damaged: stuck at the position
// asked for, or behind it.
class CDamagedParagraphs : public CTextDocument {
 public:
  CDamagedParagraphs(std::u16string codes, bool behind)
      : CTextDocument(std::move(codes)), m_behind(behind) {}
  uint32_t GetParagraphEnd(uint32_t position) override { return m_behind ? 0 : position; }

 private:
  bool m_behind;
};

TEST(WordOffsets, CountWordStartsCountsRunsOfBlanksAndThePadAfterTheLastRun) {
  struct SRow {
    std::u16string codes;
    uint32_t words;
    uint32_t pad;
  };
  const std::vector<SRow> rows = {
      {u"ab\xFB61"
       u"cd",
       1, 2},
      {u"a\xFB61\xFB61"
       u"b",
       1, 2},
      {u"\xFB61", 0, 1},
      {u"", 0, 0},
      {u"abc", 0, 3},
      {u"a\xFB93"
       u"b\xFBF0\xFB57"
       u"cd",
       2, 3},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::vector<int>(row.codes.begin(), row.codes.end())));
    CTextDocument document(row.codes + u"\xFB6A");
    uint32_t words = kAll;
    uint32_t pad = kAll;
    CountWordStarts(document, 0, static_cast<uint32_t>(row.codes.size() * 2), words, pad);
    EXPECT_EQ(words, row.words);
    EXPECT_EQ(pad, row.pad);
  }
}

TEST(WordOffsets, CountWordStartsStaysInsideTheText) {
  CTextDocument document(
      u"ab\xFB61"
      u"cd");
  struct SRow {
    uint32_t from, to, words, pad;
  };
  // Past the end, reversed, an odd length, and both ends past 2^31.
  const std::vector<SRow> rows = {
      {4, 1000, 1, 2}, {8, 2, 0, 0}, {0, 7, 1, 0}, {0x80000000, 0xFFFFFFFF, 0, 0}, {3, kAll, 1, 2},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::make_tuple(row.from, row.to)));
    uint32_t words = kAll;
    uint32_t pad = kAll;
    CountWordStarts(document, row.from, row.to, words, pad);
    EXPECT_EQ(words, row.words);
    EXPECT_EQ(pad, row.pad);
  }
}

// Every place of a text made with CountWordStarts leads back to itself.
TEST(WordOffsets, PositionFromWordOffsetsInvertsCountWordStarts) {
  const std::u16string text = std::u16string(u"In the") + kBlank + u"beginning" + kEnd + kEnd +
                              u"God" + kBlank + kBlank + u"made it" + kEnd + u"x" + kBlank + u"y" +
                              u"\xFB6A";
  CTextDocument document(text);
  for (uint32_t position = 0; position < text.size() * 2 - 2; position += 2) {
    if (text[position / 2] == kEnd) continue;
    SCOPED_TRACE(position);
    const uint32_t start = document.GetParagraphStart(position);
    uint32_t paragraphs = 0;
    for (uint32_t p = 0; p < start; p = document.GetParagraphEnd(p)) ++paragraphs;
    uint32_t words = 0;
    uint32_t pad = 0;
    CountWordStarts(document, start, position, words, pad);
    EXPECT_EQ(PositionFromWordOffsets(document, paragraphs, words, pad, false), position);
  }
  EXPECT_EQ(PositionFromWordOffsets(document, 0, kAll, kAll, false), 2 * text.find(kEnd) + 2);
}

// Places from a favorites file or the clipboard: every answer lies in the
// text, and damaged text or huge counts end the walk.
TEST(WordOffsets, PlacesFromOutsideAreBoundedByTheText) {
  const std::u16string text = std::u16string(u"ab") + kBlank + u"cd" + kEnd + u"ef" + u"\xFB6A";
  CTextDocument document(text);
  const uint32_t last = static_cast<uint32_t>(text.size() * 2 - 2);
  struct SRow {
    uint32_t paragraphs, words, pad;
    uint32_t expected;
  };
  const std::vector<SRow> rows = {
      {0, 0, kAll, last},
      {kAll, 1, 1, last},
      {1, 0, 1000, last},
      {0, kAll, 0, 12},
      {1, 0, 1, 14},
      {0, 1, 0, 6},
      {0, kAll, kAll, 12},
      {0, kAll, kAll - 1, last},
      {0, 0, 0x7FFFFFFF, last},
      {1, kAll, kAll, last},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::make_tuple(row.paragraphs, row.words, row.pad)));
    EXPECT_EQ(PositionFromWordOffsets(document, row.paragraphs, row.words, row.pad, false),
              row.expected);
  }
  CTextDocument empty(u"");
  EXPECT_EQ(PositionFromWordOffsets(empty, 3, 2, 1, false), 0u);
  for (const bool behind : {false, true}) {
    SCOPED_TRACE(behind);
    CDamagedParagraphs damaged(text, behind);
    EXPECT_LE(PositionFromWordOffsets(damaged, kAll, 0, 0, false), last);
    EXPECT_LE(PositionFromWordOffsets(damaged, kAll, kAll, kAll, true), last);
  }
}

TEST(WordOffsets, StopAtParagraphEndHoldsAPlacePastTheLastWordAtTheEndCode) {
  const std::u16string text = std::u16string(u"ab") + kBlank + u"cd" + kEnd + u"ef" + u"\xFB6A";
  CTextDocument document(text);
  EXPECT_EQ(PositionFromWordOffsets(document, 0, 3, 0, true), 10u);
  EXPECT_EQ(PositionFromWordOffsets(document, 0, 3, 0, false), 12u);
}

TEST(WordOffsets, FuzzBodyRunsOverItsSeeds) {
  const std::vector<std::vector<uint8_t>> seeds = {
      {0xFF, 0xFF, 0xFF, 0x7F, 1, 0,    0,    0,    0xCE, 0xFF, 0xFF,
       0xFF, 1,    3,    'a',  0, 0x61, 0xFB, 0x68, 0xFB, 'b',  0},
      {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0},
      {2, 0, 0,    0,    2,    0,    0,    0,    2,   0, 0,    0,
       0, 9, 0x68, 0xFB, 0x68, 0xFB, 0x61, 0xFB, 'x', 0, 0x6A, 0xFB},
      {0,   0, 0,    0,    1,   0, 0,   0, 0,    0,    0,   0, 0,    4,
       'a', 0, 0x61, 0xFB, 'b', 0, 'c', 0, 0x68, 0xFB, 'd', 0, 0x6A, 0xFB},
  };
  for (const std::vector<uint8_t>& seed : seeds) fuzzing::FuzzWordOffsets(seed.data(), seed.size());
}

// Generated texts of letters, blanks and paragraph marks, with small and
// huge places, through the fuzz body.
TEST(WordOffsets, FuzzBodyRunsOverGeneratedTexts) {
  std::mt19937 random(143);
  const char16_t alphabet[] = {u'a', u'b', kBlank, 0xFB93, kEnd, 0xFB6A};
  for (int round = 0; round < 500; ++round) {
    std::vector<uint8_t> input;
    for (int value = 0; value < 3; ++value) {
      const uint32_t number = random() % 4 == 0 ? static_cast<uint32_t>(random()) : random() % 9;
      for (int byte = 0; byte < 4; ++byte)
        input.push_back(static_cast<uint8_t>(number >> 8 * byte));
    }
    input.push_back(static_cast<uint8_t>(random()));
    input.push_back(static_cast<uint8_t>(random()));
    const size_t codes = random() % 80;
    for (size_t i = 0; i < codes; ++i) {
      const char16_t code = alphabet[random() % std::size(alphabet)];
      input.push_back(static_cast<uint8_t>(code));
      input.push_back(static_cast<uint8_t>(code >> 8));
    }
    fuzzing::FuzzWordOffsets(input.data(), input.size());
  }
}

// A document of about 3 GB, its codes made on demand: `prefix` codes (the
// last a blank) before paragraphs of kParagraphCodes codes, each a run of
// eight codes with a blank at index 5 and a paragraph mark as its last
// code, then the end mark 0xFB6A. Paragraph 0 holds the prefix.
class CLargeDocument : public CTextDocument {
 public:
  static constexpr uint32_t kParagraphCodes = 1 << 20;
  static constexpr uint32_t kParagraphs = 1500;

  CLargeDocument(uint32_t prefix, const char16_t* guid) : CTextDocument(u""), m_prefix(prefix) {
    SetProperties(fenk::CDocumentProperties(u"", u"", u"", u"", u"", u"", u"", u"", false, 0,
                                            fenk::CModificationInfo(sgutil::CUuid(guid))));
  }

  uint32_t Codes() const { return m_prefix + kParagraphs * kParagraphCodes + 1; }
  // The byte position of the code at index j of paragraph m (m >= 1).
  uint32_t At(uint32_t m, uint32_t j) const { return 2 * (m_prefix + m * kParagraphCodes + j); }

  uint32_t GetTextLength() override { return 2 * Codes(); }
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    const uint32_t first = position / 2;
    if (first >= Codes()) return 0;
    const uint32_t n = std::min(count, Codes() - first);
    for (uint32_t i = 0; i < n; ++i) buffer[i] = Code(first + i);
    return n;
  }
  uint32_t GetParagraphStart(uint32_t position) override {
    return 2 * ParagraphStart(Paragraph(position / 2));
  }
  uint32_t GetParagraphEnd(uint32_t position) override {
    const uint32_t code = position / 2;
    if (code >= Codes()) return GetTextLength();
    const uint32_t m = Paragraph(code);
    return m >= kParagraphs ? GetTextLength() : 2 * ParagraphStart(m + 1);
  }

  uint32_t Paragraph(uint32_t code) const {
    return code < m_prefix + kParagraphCodes ? 0 : (code - m_prefix) / kParagraphCodes;
  }
  uint32_t ParagraphStart(uint32_t m) const { return m == 0 ? 0 : m_prefix + m * kParagraphCodes; }

 private:
  char16_t Code(uint32_t code) const {
    if (code + 1 == Codes()) return 0xFB6A;
    if (code < m_prefix) return code + 1 == m_prefix ? kBlank : u'x';
    const uint32_t j = (code - m_prefix) % kParagraphCodes;
    if (j + 1 == kParagraphCodes) return kEnd;
    return j % 8 == 5 ? kBlank : static_cast<char16_t>(u'a' + j % 8);
  }

  uint32_t m_prefix;
};

// The paragraph records of a large document; positions past 2^31 travel
// as the same bits in the index's signed words.
class CLargeParagraphIndex : public stubs::CStubDocumentIndex {
 public:
  explicit CLargeParagraphIndex(const CLargeDocument& document) : m_document(document) {}
  bool FindParagraph(CTextRange& paragraph, int32_t position) override {
    const uint32_t m = m_document.Paragraph(static_cast<uint32_t>(position) / 2);
    paragraph = CTextRange(static_cast<int32_t>(m),
                           static_cast<int32_t>(2 * m_document.ParagraphStart(m)), 0, 0);
    return true;
  }

 private:
  const CLargeDocument& m_document;
};

constexpr char16_t kFirstId[] = u"00000000-0000-4000-8000-000000000001";
constexpr char16_t kSecondId[] = u"00000000-0000-4000-8000-000000000002";

TEST(WordOffsets, PlacesPast2To31AreCountedAndFound) {
  CLargeDocument document(0, kFirstId);
  ASSERT_GT(document.GetTextLength(), 0xB0000000u);
  const uint32_t m = 1200;
  const uint32_t start = document.At(m, 0);
  ASSERT_GT(start, 0x80000000u);
  // Blanks at 5, 13, … 7997 lie before index 8003: 1000 runs, and five
  // codes after the last.
  const uint32_t position = document.At(m, 8003);
  uint32_t words = 0;
  uint32_t pad = 0;
  CountWordStarts(document, start, position, words, pad);
  EXPECT_EQ(words, 1000u);
  EXPECT_EQ(pad, 5u);
  EXPECT_EQ(PositionFromWordOffsets(document, m, words, pad, false), position);

  const uint32_t last = document.GetTextLength() - 2;
  const uint32_t markAt = document.At(m, CLargeDocument::kParagraphCodes - 1);
  struct SRow {
    uint32_t paragraphs, words, pad;
    bool stop;
    uint32_t expected;
  };
  const std::vector<SRow> rows = {
      {m, kAll, kAll, false, markAt + 2},  // the paragraph's end
      {m, kAll, 0, true, markAt},          // past the last word, held at the mark
      {m, kAll, 0, false, markAt + 2},
      {m, 0, 0x7FFFFFFF, false, last},
      {m, 0, kAll, false, last},
      {kAll, 3, 1, false, last},
      {CLargeDocument::kParagraphs, kAll, kAll, false, last},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::make_tuple(row.paragraphs, row.words, row.pad)));
    EXPECT_EQ(PositionFromWordOffsets(document, row.paragraphs, row.words, row.pad, row.stop),
              row.expected);
  }
}

// A favorite past 2^31 is anchored there, and found again after text was
// put in front of it.
TEST(WordOffsets, AFavoritePast2To31IsAnchoredAndFoundAfterAChange) {
  testenvironment::CTemporaryFolder folder;
  CLargeDocument before(0, kFirstId);
  CLargeParagraphIndex beforeIndex(before);
  const uint32_t m = 1200;
  launcherwriters::SFavoriteFile header;
  header.documentId = 5;
  header.start = before.At(m, 8003);
  header.length = 10;
  folder.Put("large.sgfav", launcherwriters::FavoriteFileBytes(header));
  const std::u16string path = folder.Windows("large.sgfav");
  {
    CFavoriteFile favorite(path);
    favorite.Update(before, beforeIndex, true);
    // The word holding index 8003 runs from 7998 to the blank at 8005,
    // which ends the stretch.
    EXPECT_EQ(favorite.GetSelectionStart(), before.At(m, 7998));
    EXPECT_EQ(favorite.GetSelectionLength(), 16u);
  }
  const std::string bytes = folder.Get("large.sgfav");
  favoriteformat::SContents contents;
  ASSERT_EQ(favoriteformat::Parse(
                std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), contents),
            favoriteformat::EParse::kRead);
  EXPECT_EQ(contents.startAnchor, (favoriteformat::SAnchor{m, 1000, 0}));
  EXPECT_EQ(contents.endAnchor, (favoriteformat::SAnchor{m, 1001, 0}));

  CLargeDocument after(37, kSecondId);
  CLargeParagraphIndex afterIndex(after);
  CFavoriteFile favorite(path);
  favorite.Update(after, afterIndex, false);
  EXPECT_EQ(favorite.GetSelectionStart(), after.At(m, 7998));
  EXPECT_EQ(favorite.GetSelectionLength(), 16u);
}

}  // namespace
}  // namespace wordoffsets_test
}  // namespace ureapputil
