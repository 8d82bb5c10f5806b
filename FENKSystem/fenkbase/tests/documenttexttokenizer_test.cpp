#include "fenkbase/document/documenttexttokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "documenttestutil.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/indexsentences.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/streams/streamexceptions.h"

namespace documenttexttokenizer_test {

using documenttest::SOpenDocument;
using fenk::CDocumentTextTokenizer;
using fenkdocument::CDocumentWriter;

constexpr uint16_t kEnglish = 0;
// Codes the test texts spell with one sign each.
constexpr char16_t kPeriod = 0x0850;
constexpr char16_t kSpace = 0xFB61;
constexpr char16_t kParagraphEnd = 0xFB68;
constexpr char16_t kPage = 0xFBBB;
constexpr char16_t kBlockCode = 0xFB41;
constexpr char16_t kOtherBlockCode = 0xFAAC;
constexpr char16_t kParameterCode = 0xFBA2;
constexpr char16_t kRunInternalCode = 0xFA85;
constexpr char16_t kSymbol = 0x0100;

// The text of a sign string: Latin letters and digits as themselves, "."
// the period, " " the blank, "/" the paragraph end, "#" the page code, "("
// and ")" the quotation marks, "~" a diacritic (no character end), "%" a
// block code, "&" the other block code, "^" a parameter code, "$" a digit
// code, "*" a run-internal control code, "@" a symbol (a token of its
// own).
std::u16string Text(std::string_view signs) {
  std::u16string codes;
  for (const char sign : signs) {
    switch (sign) {
      case '.':
        codes += kPeriod;
        break;
      case ' ':
        codes += kSpace;
        break;
      case '/':
        codes += kParagraphEnd;
        break;
      case '#':
        codes += kPage;
        break;
      case '(':
        codes += fenkunit::kLatinOpeningQuote;
        break;
      case ')':
        codes += fenkunit::kLatinClosingQuote;
        break;
      case '~':
        codes += fenkunit::kLatinDiacriticA;
        break;
      case '%':
        codes += kBlockCode;
        break;
      case '&':
        codes += kOtherBlockCode;
        break;
      case '^':
        codes += kParameterCode;
        break;
      case '$':
        codes += static_cast<char16_t>(0xFA34);
        break;
      case '*':
        codes += kRunInternalCode;
        break;
      case '@':
        codes += kSymbol;
        break;
      default:
        codes += fenkunit::LatinCodes(std::string(1, sign));
    }
  }
  return codes;
}

// English with the Latin character data plus a period that ends sentences
// and belongs to the sentence before it (entries 14 and 23).
class DocumentTextTokenizerTest : public testing::Test {
 protected:
  DocumentTextTokenizerTest() {
    fenkunit::SCharDefinition definition = fenkunit::LatinCharDefinition();
    definition.entries[14] = std::u16string{kPeriod};
    definition.entries[23] = std::u16string{kPeriod};
    m_system.Unit().WriteLanguageFile(u"ENG", u"CHAR_DEF.INE", fenkunit::CharDefFile(definition));
    m_system.Reload();
  }

  CDocumentTextTokenizer& Tokenize(std::u16string_view text) {
    return TokenizeBytes(fenkdocument::CodeBytes(text));
  }
  CDocumentTextTokenizer& TokenizeBytes(const std::string& text) {
    m_document = std::make_unique<SOpenDocument>(CDocumentWriter().SetTextBytes(text).Build());
    m_tokenizer = std::make_unique<CDocumentTextTokenizer>(*m_document->stream, kEnglish);
    return *m_tokenizer;
  }

  fenksystem::CStandardFENKSystem m_system;
  std::unique_ptr<SOpenDocument> m_document;
  std::unique_ptr<CDocumentTextTokenizer> m_tokenizer;
};

struct SSpan {
  uint32_t start;
  uint32_t end;
  bool operator==(const SSpan&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SSpan& span) {
  return out << '[' << span.start << ", " << span.end << ')';
}

TEST_F(DocumentTextTokenizerTest, FindsCharactersOfSeveralCodes) {
  CDocumentTextTokenizer& tokenizer = Tokenize(Text("~~ab"));
  uint32_t start = 99;
  uint32_t end = 99;
  char16_t last = 0;
  ASSERT_TRUE(tokenizer.GetNextCharacter(0, start, end, last));
  EXPECT_EQ(SSpan(start, end), SSpan(0, 6));
  EXPECT_EQ(last, Text("a")[0]);
  ASSERT_TRUE(tokenizer.GetPreviousCharacter(6, start, end, last));
  EXPECT_EQ(SSpan(start, end), SSpan(0, 6));
  ASSERT_TRUE(tokenizer.GetPreviousCharacter(8, start, end, last));
  EXPECT_EQ(SSpan(start, end), SSpan(6, 8));
  EXPECT_FALSE(tokenizer.GetPreviousCharacter(0, start, end, last));
  EXPECT_FALSE(tokenizer.GetNextCharacter(8, start, end, last));
  EXPECT_THROW(tokenizer.GetNextCharacter(10, start, end, last),
               sgutil::CStreamSeekOutOfBoundsException);

  // Codes that end no character up to the end of the text.
  CDocumentTextTokenizer& cut = Tokenize(Text("a~~"));
  EXPECT_FALSE(cut.GetNextCharacter(2, start, end, last));
  EXPECT_TRUE(cut.GetPreviousCharacter(6, start, end, last));
  EXPECT_EQ(SSpan(start, end), SSpan(2, 6));
}

TEST_F(DocumentTextTokenizerTest, JoinsWordsParametersAndDigitsIntoTokens) {
  const struct {
    const char* text;
    bool forward;
    uint32_t position;
    SSpan token;
    int kind;
  } cases[] = {
      // A word: a run of gap characters.
      {"ab cd", true, 0, {0, 4}, 1},
      {"ab cd", false, 4, {0, 4}, 1},
      {"ab cd", true, 4, {4, 6}, 0},
      // A parameter code with its digits, and digits alone.
      {"a^$$b", true, 2, {2, 8}, 0},
      {"a^$$b", false, 8, {2, 8}, 0},
      {"a$$b", false, 6, {2, 6}, 0},
      {"a$$b", true, 2, {2, 6}, 0},
      {"a^", true, 2, {2, 4}, 0},
      // A run-internal control code inside a word, but not at its edges.
      {"ab*cd ", true, 0, {0, 10}, 1},
      {"ab*cd ", false, 10, {0, 10}, 1},
      {"*ab* ", true, 2, {2, 6}, 1},
      {"*ab* ", false, 6, {2, 6}, 1},
      // A symbol is a token of its own.
      {"a@b", true, 2, {2, 4}, 1},
      {"a@b", false, 4, {2, 4}, 1},
      {"a@b", true, 0, {0, 2}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.text << (c.forward ? " forward from " : " back from ") << c.position);
    CDocumentTextTokenizer& tokenizer = Tokenize(Text(c.text));
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t flags = 0;
    int kind = -1;
    ASSERT_TRUE(c.forward ? tokenizer.GetNextToken(c.position, start, end, flags, kind)
                          : tokenizer.GetPreviousToken(c.position, start, end, flags, kind));
    EXPECT_EQ(SSpan(start, end), c.token);
    EXPECT_EQ(kind, c.kind);
  }
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t flags = 0;
  int kind = 0;
  CDocumentTextTokenizer& tokenizer = Tokenize(Text("ab"));
  ASSERT_TRUE(tokenizer.GetNextToken(0, start, end, flags, kind));
  EXPECT_NE(flags & 0x80000, 0u);
  EXPECT_FALSE(tokenizer.GetPreviousToken(0, start, end, flags, kind));
  EXPECT_FALSE(tokenizer.GetNextToken(4, start, end, flags, kind));
}

TEST_F(DocumentTextTokenizerTest, FindsParagraphsAtTheirEndCodes) {
  CDocumentTextTokenizer& tokenizer = Tokenize(Text("ab/cd/"));
  EXPECT_EQ(tokenizer.GetParagraphStart(6), 6u);
  EXPECT_EQ(tokenizer.GetParagraphEnd(6), 12u);
  EXPECT_EQ(tokenizer.GetParagraphStart(4), 0u);
  EXPECT_EQ(tokenizer.GetParagraphEnd(4), 6u);
  EXPECT_EQ(tokenizer.GetParagraphEnd(12), 12u);
  EXPECT_THROW(tokenizer.GetParagraphStart(14), sgutil::CStreamSeekOutOfBoundsException);

  uint32_t start = 99;
  uint32_t end = 99;
  EXPECT_FALSE(tokenizer.GetPreviousParagraph(0, start, end));
  EXPECT_FALSE(tokenizer.GetParagraph(12, start, end));
  EXPECT_FALSE(tokenizer.GetParagraph(14, start, end));
  ASSERT_TRUE(tokenizer.GetParagraph(8, start, end));
  EXPECT_EQ(SSpan(start, end), SSpan(6, 12));
  ASSERT_TRUE(tokenizer.GetPreviousParagraph(8, start, end));
  EXPECT_EQ(SSpan(start, end), SSpan(0, 6));
  ASSERT_TRUE(tokenizer.GetNextParagraph(2, start, end));
  EXPECT_EQ(SSpan(start, end), SSpan(6, 12));
  // In the last paragraph the next one starts at the end, and is none.
  EXPECT_FALSE(tokenizer.GetNextParagraph(8, start, end));
  EXPECT_EQ(start, 12u);
}

// A position past the text is refused by every operation that reads from
// it, rather than answered with a unit that reaches beyond the text.
TEST_F(DocumentTextTokenizerTest, RefusesPositionsPastTheText) {
  using sgutil::CStreamSeekOutOfBoundsException;
  CDocumentTextTokenizer& tokenizer = Tokenize(Text("Ab. Cd"));
  for (const uint32_t position : {13u, 14u}) {
    SCOPED_TRACE(position);
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t flags = 0;
    int kind = 0;
    char16_t last = 0;
    int style = 27;
    EXPECT_THROW(tokenizer.GetPreviousCharacter(position, start, end, last),
                 CStreamSeekOutOfBoundsException);
    EXPECT_THROW(tokenizer.GetNextCharacter(position, start, end, last),
                 CStreamSeekOutOfBoundsException);
    EXPECT_THROW(tokenizer.GetPreviousToken(position, start, end, flags, kind),
                 CStreamSeekOutOfBoundsException);
    EXPECT_THROW(tokenizer.GetNextToken(position, start, end, flags, kind),
                 CStreamSeekOutOfBoundsException);
    EXPECT_THROW(tokenizer.GetSentenceStart(position), CStreamSeekOutOfBoundsException);
    EXPECT_THROW(tokenizer.GetSentenceEnd(position), CStreamSeekOutOfBoundsException);
    EXPECT_THROW(tokenizer.GetPreviousSentence(position, start, end),
                 CStreamSeekOutOfBoundsException);
    EXPECT_THROW(tokenizer.FindParagraphStyle(position, style), CStreamSeekOutOfBoundsException);
    EXPECT_THROW(tokenizer.GetParagraphStyle(position), CStreamSeekOutOfBoundsException);
    EXPECT_FALSE(tokenizer.GetSentence(position, start, end));
  }
}

// Many times the tokenizer's buffer, visited in a random order, against
// searches over the codes themselves.
TEST_F(DocumentTextTokenizerTest, AgreesWithAPlainSearchAcrossALongText) {
  std::mt19937 random(16);
  std::u16string text;
  while (text.size() < 20000) {
    const uint32_t pick = random() % 40;
    text += pick == 0 ? kParagraphEnd : pick == 1 ? kPage : static_cast<char16_t>(0x0800 + pick);
  }
  CDocumentTextTokenizer& tokenizer = Tokenize(text);
  const uint32_t length = static_cast<uint32_t>(2 * text.size());
  std::vector<uint32_t> positions;
  for (uint32_t position = 0; position <= length; position += 2) positions.push_back(position);
  std::shuffle(positions.begin(), positions.end(), random);
  for (const uint32_t position : positions) {
    const std::size_t at = position / 2;
    const std::size_t before = at == 0 ? std::u16string::npos : text.rfind(kParagraphEnd, at - 1);
    const std::size_t after = text.find(kParagraphEnd, at);
    const std::size_t page = text.rfind(kPage, at == text.size() ? at - 1 : at);
    const std::size_t nextPage =
        text.find(kPage, at < text.size() && text[at] == kPage ? at + 1 : at);
    ASSERT_EQ(tokenizer.GetParagraphStart(position),
              before == std::u16string::npos ? 0 : 2 * (before + 1))
        << position;
    ASSERT_EQ(tokenizer.GetParagraphEnd(position),
              after == std::u16string::npos ? length : 2 * (after + 1))
        << position;
    ASSERT_EQ(tokenizer.GetPageStart(position),
              position == 0 || page == std::u16string::npos ? 0 : 2 * page)
        << position;
    ASSERT_EQ(tokenizer.GetPageEnd(position),
              position == length || nextPage == std::u16string::npos ? length : 2 * nextPage)
        << position;
  }
}

// Positions are byte offsets, so a caller may hand an odd one, and a text
// may end in half a code: neither may make an in-text question throw.
TEST_F(DocumentTextTokenizerTest, AnswersOddPositionsInATextEndingInHalfACode) {
  CDocumentTextTokenizer& tokenizer =
      TokenizeBytes(fenkdocument::CodeBytes(Text("a/")) + std::string(1, '\x41'));
  for (uint32_t position = 0; position <= 5; ++position) {
    SCOPED_TRACE(position);
    uint32_t start = 0;
    uint32_t end = 0;
    EXPECT_NO_THROW(tokenizer.GetPreviousParagraph(position, start, end));
    EXPECT_NO_THROW(tokenizer.GetPreviousSentence(position, start, end));
    EXPECT_NO_THROW(tokenizer.GetPreviousBlock(position, start, end));
    EXPECT_NO_THROW(tokenizer.GetPreviousPage(position, start, end));
    EXPECT_NO_THROW(tokenizer.GetNextSentence(position, start, end));
    EXPECT_NO_THROW(tokenizer.GetParagraphStyle(position));
  }
  uint32_t start = 0;
  uint32_t end = 0;
  EXPECT_FALSE(tokenizer.GetPreviousParagraph(1, start, end));
  EXPECT_EQ(tokenizer.GetParagraphEnd(4), 5u);
}

TEST_F(DocumentTextTokenizerTest, FindsPagesAtTheirPageCodes) {
  CDocumentTextTokenizer& plain = Tokenize(Text("ab/cd"));
  for (const uint32_t position : {0u, 4u, 8u, 10u}) {
    EXPECT_EQ(plain.GetPageStart(position), 0u) << position;
    EXPECT_EQ(plain.GetPageEnd(position), 10u) << position;
  }
  // Page codes at 6 and 12, the page code being its page's first code.
  CDocumentTextTokenizer& tokenizer = Tokenize(Text("abc#de#f"));
  EXPECT_EQ(tokenizer.GetPageStart(6), 6u);
  EXPECT_EQ(tokenizer.GetPageEnd(6), 12u);
  EXPECT_EQ(tokenizer.GetPageStart(4), 0u);
  EXPECT_EQ(tokenizer.GetPageEnd(4), 6u);
  EXPECT_EQ(tokenizer.GetPageStart(16), 12u);
  EXPECT_EQ(tokenizer.GetPageEnd(14), 16u);
  EXPECT_EQ(tokenizer.GetPageEnd(16), 16u);
  uint32_t start = 0;
  uint32_t end = 0;
  ASSERT_TRUE(tokenizer.GetPreviousPage(8, start, end));
  EXPECT_EQ(SSpan(start, end), SSpan(0, 6));
  ASSERT_TRUE(tokenizer.GetPage(8, start, end));
  EXPECT_EQ(SSpan(start, end), SSpan(6, 12));
  ASSERT_TRUE(tokenizer.GetNextPage(8, start, end));
  EXPECT_EQ(SSpan(start, end), SSpan(12, 16));
}

TEST_F(DocumentTextTokenizerTest, StartsABlockWithEveryParagraphHoldingABlockCode) {
  // Paragraphs [0,6) [6,14) [14,20) [20,26) [26,28); block codes at 8 and 22.
  CDocumentTextTokenizer& tokenizer = Tokenize(Text("ab/c%d/ef/g&/h"));
  const struct {
    uint32_t position;
    SSpan block;
  } cases[] = {{0, {0, 6}},   {2, {0, 6}},    {6, {6, 20}},   {8, {6, 20}},
               {16, {6, 20}}, {20, {20, 28}}, {22, {20, 28}}, {26, {20, 28}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(SSpan(tokenizer.GetBlockStart(c.position), tokenizer.GetBlockEnd(c.position)),
              c.block);
  }
  uint32_t start = 0;
  uint32_t end = 0;
  ASSERT_TRUE(tokenizer.GetPreviousBlock(16, start, end));
  EXPECT_EQ(SSpan(start, end), SSpan(0, 6));
  ASSERT_TRUE(tokenizer.GetNextBlock(2, start, end));
  EXPECT_EQ(SSpan(start, end), SSpan(6, 20));
  EXPECT_FALSE(tokenizer.GetNextBlock(26, start, end));
  EXPECT_EQ(start, 28u);

  CDocumentTextTokenizer& single = Tokenize(Text("ab/cd/ef"));
  for (const uint32_t position : {0u, 4u, 8u, 14u}) {
    EXPECT_EQ(SSpan(single.GetBlockStart(position), single.GetBlockEnd(position)), SSpan(0, 16))
        << position;
  }
}

TEST_F(DocumentTextTokenizerTest, FindsSentencesBetweenTheirMarks) {
  const struct {
    const char* text;
    uint32_t position;
    uint32_t start;
    uint32_t end;
  } cases[] = {
      // The period and a closing quote after it end the sentence; the blank
      // after them starts the next one.
      {"Ab. Cd.", 0, 0, 6},
      {"Ab. Cd.", 4, 0, 6},
      {"Ab. Cd.", 10, 6, 14},
      {"Ab.) Cd", 0, 0, 8},
      {"Ab.) Cd", 12, 8, 14},
      // No mark: the rest of the text.
      {"ab cd", 2, 0, 10},
      // A paragraph end is a mark that starts the next sentence, so at it
      // the sentence ends with the next character at least.
      {"ab/cd", 0, 0, 4},
      {"ab/cd", 4, 0, 6},
      // An opening quote before a mark goes with the next sentence.
      {"ab(/", 0, 0, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.position);
    CDocumentTextTokenizer& tokenizer = Tokenize(Text(c.text));
    EXPECT_EQ(tokenizer.GetSentenceStart(c.position), c.start);
    EXPECT_EQ(tokenizer.GetSentenceEnd(c.position), c.end);
  }
  CDocumentTextTokenizer& tokenizer = Tokenize(Text("Ab. Cd. Ef"));
  uint32_t start = 0;
  uint32_t end = 0;
  ASSERT_TRUE(tokenizer.GetSentence(10, start, end));
  EXPECT_EQ(SSpan(start, end), SSpan(6, 14));
  ASSERT_TRUE(tokenizer.GetNextSentence(10, start, end));
  EXPECT_EQ(SSpan(start, end), SSpan(14, 20));
  ASSERT_TRUE(tokenizer.GetPreviousSentence(10, start, end));
  EXPECT_EQ(SSpan(start, end), SSpan(0, 6));
  EXPECT_EQ(tokenizer.GetSentenceStart(0), 0u);
  EXPECT_EQ(tokenizer.GetSentenceEnd(20), 20u);
}

TEST_F(DocumentTextTokenizerTest, TakesAParagraphsStyleFromItsFirstCharacters) {
  const struct {
    std::u16string text;
    int style;
    bool found;
  } cases[] = {
      // A weak style code lets a later one decide.
      {{0xFAB5, 0xFA85, 0x0800}, 5, true},
      {{0xFA85, 0xFA90}, 5, true},
      {{0xFAB5}, 0x35, true},
      // A mapped code gives its style unless a later style code overrides.
      {{kBlockCode, 0x0800}, 45, true},
      {{kBlockCode, 0x0800, 0xFA86}, 6, true},
      {{0x0800, 0x0801}, 27, false},
      {{0x0800, kParagraphEnd, 0xFA85}, 27, false},
      // Only the first ten characters count; a character may take codes.
      {Text("abcdefghi") + u"\xFA85", 5, true},
      {Text("abcdefghij") + u"\xFA85", 27, false},
      {Text("~~~~~~~~~a") + u"\xFA85", 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.text.begin(), c.text.end())));
    CDocumentTextTokenizer& tokenizer = Tokenize(c.text);
    int style = 27;
    EXPECT_EQ(tokenizer.FindParagraphStyle(0, style), c.found);
    EXPECT_EQ(style, c.style);
    EXPECT_EQ(tokenizer.GetParagraphStyle(0), c.style);
  }
  // The style of the paragraph that holds the position.
  CDocumentTextTokenizer& tokenizer = Tokenize(u"\xFA85\x0800\xFB68\xFA86\x0800");
  EXPECT_EQ(tokenizer.GetParagraphStyle(2), 5);
  EXPECT_EQ(tokenizer.GetParagraphStyle(8), 6);
}

}  // namespace documenttexttokenizer_test

namespace documenttexttokenizer_test {

// A document that answers its text units from a tokenizer.
class CTokenizedDocument : public fenk::IDocument {
 public:
  explicit CTokenizedDocument(CDocumentTextTokenizer& tokenizer) : m_tokenizer(tokenizer) {}
  fenk::IDocumentProperties* GetProperties() override { return nullptr; }
  void SetProperties(const fenk::IDocumentProperties&) override {}
  uint32_t GetTextLength() override { return m_tokenizer.GetTextLength(); }
  uint32_t ReadText(char16_t*, uint32_t, uint32_t) override { return 0; }
  uint32_t ReadBytes(void*, uint32_t, uint32_t) override { return 0; }
  bool GetPreviousCharacter(uint32_t, uint32_t&, uint32_t&, char16_t&) override { return false; }
  bool GetNextCharacter(uint32_t, uint32_t&, uint32_t&, char16_t&) override { return false; }
  int GetParagraphStyle(uint32_t position) override {
    return m_tokenizer.GetParagraphStyle(position);
  }
  uint32_t GetBlockStart(uint32_t position) override { return m_tokenizer.GetBlockStart(position); }
  uint32_t GetBlockEnd(uint32_t position) override { return m_tokenizer.GetBlockEnd(position); }
  uint32_t GetParagraphStart(uint32_t position) override {
    return m_tokenizer.GetParagraphStart(position);
  }
  uint32_t GetParagraphEnd(uint32_t position) override {
    return m_tokenizer.GetParagraphEnd(position);
  }
  uint32_t GetSentenceStart(uint32_t position) override {
    return m_tokenizer.GetSentenceStart(position);
  }
  uint32_t GetSentenceEnd(uint32_t position) override {
    return m_tokenizer.GetSentenceEnd(position);
  }
  uint32_t GetPageStart(uint32_t position) override { return m_tokenizer.GetPageStart(position); }
  uint32_t GetPageEnd(uint32_t position) override { return m_tokenizer.GetPageEnd(position); }

 private:
  CDocumentTextTokenizer& m_tokenizer;
};

// Sentences are numbered from 0 in each paragraph.
TEST_F(DocumentTextTokenizerTest, SentencesAreNumberedWithinTheirParagraph) {
  // Sentences at bytes [0, 6) [6, 14) [14, 20) and [20, 26) [26, 32): the
  // paragraph end goes with the sentence before it, though the tokenizer's
  // sentence at 14 ends before it.
  CTokenizedDocument document(Tokenize(Text("Ab. Cd. e/Fg. Hi")));
  const struct {
    uint32_t position;
    uint32_t number;
  } numbers[] = {{0, 0},  {4, 0},  {6, 1},  {12, 1}, {14, 2},
                 {18, 2}, {20, 0}, {24, 0}, {26, 1}, {30, 1}};
  for (const auto& c : numbers) {
    EXPECT_EQ(fenk::FindIndexSentenceNumber(document, c.position), c.number) << c.position;
  }

  const struct {
    uint32_t paragraph;
    uint32_t sentence;
    int64_t start;
    uint32_t length;
  } extents[] = {{0, 0, 0, 6}, {0, 2, 14, 6}, {0, 3, -1, 99}, {20, 1, 26, 6}, {32, 0, -1, 99}};
  for (const auto& c : extents) {
    uint32_t length = 99;
    EXPECT_EQ(fenk::GetIndexSentenceExtent(document, c.paragraph, c.sentence, length), c.start)
        << c.paragraph << " " << c.sentence;
    EXPECT_EQ(length, c.length);
  }
}

}  // namespace documenttexttokenizer_test
