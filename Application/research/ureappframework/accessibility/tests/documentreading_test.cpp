// Reading documents aloud item by item: the indexed document's units and
// their switches (footnotes, questions, paragraph numbers, verse numbers,
// links read once), rewinding, the ends of a reading, documents without
// index, links and single characters, over spelling preprocessors and a
// scripted index.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fenkdocument/textdocument.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "ureappframework/accessibility/accessibledocumentinput.h"
#include "ureappframework/accessibility/documentspeakableitemiterators.h"
#include "ureappframework/accessibility/indexeddocumentspeakableitemiterator.h"
#include "ureappframework/accessibility/ispeakableitemslistener.h"
#include "ureappframework/accessibility/speakableitems.h"
#include "ureappframework/tests/readingfakes.h"
#include "ureappframework/tests/readingwalkfuzzing.h"

namespace ureappframework::accessibility {
namespace {

using fenkdocument::CTextDocument;
using Options = CIndexedDocumentSpeakableItemIterator::CReadingOptions;
using readingfakes::Codes;
using readingfakes::Element;

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
std::string Bundle(const char16_t* key) { return Narrow(speakable::BundleText(key)); }

class CItemsRecorder : public ISpeakableItemsListener {
 public:
  void SpeakableItemReached(int32_t start, int32_t end) override {
    reached.emplace_back(start, end);
  }
  void MoveCursorTo(int32_t position) override { cursor = position; }
  std::vector<std::pair<int32_t, int32_t>> reached;
  int32_t cursor = -1;
};

// Every item to the end; at most `limit` of them, so that a walk that
// does not end fails instead of hanging.
std::vector<std::string> ReadForward(ITextToSpeechItemIterator& iterator, size_t limit = 200) {
  std::vector<std::string> items;
  while (iterator.HasNext() && items.size() < limit) {
    iterator.Next();
    items.push_back(Narrow(iterator.GetCurrentItem()));
  }
  return items;
}

class DocumentReadingTest : public ::testing::Test {
 protected:
  DocumentReadingTest() {
    // English with the Latin character data, its period a sentence end.
    fenkunit::SCharDefinition definition = fenkunit::LatinCharDefinition();
    definition.entries[23] = std::u16string{fenkunit::kLatinPeriod};
    m_system.Unit().WriteLanguageFile(u"ENG", u"CHAR_DEF.INE", fenkunit::CharDefFile(definition));
    m_system.Reload();
  }

  std::unique_ptr<CIndexedDocumentSpeakableItemIterator> Indexed(
      CTextDocument& document, const Options& options, int64_t start, int64_t end, int64_t reading,
      int64_t emphasisStart = -1, int64_t emphasisEnd = -1) {
    return std::make_unique<CIndexedDocumentSpeakableItemIterator>(
        &document, Index(), &m_links, CIndexedDocumentSpeakableItemIterator::ObjectsPointer(),
        start, end, reading, emphasisStart, emphasisEnd, &m_range, &m_text, options, nullptr,
        &m_recorder);
  }

  sgutil::TMngPointer<ure::IDocumentIndex> Index() {
    return m_index.DynamicCast<ure::IDocumentIndex>();
  }

  fenksystem::CStandardFENKSystem m_system;
  sgutil::TMngPointer<readingfakes::CReadingIndex> m_index{new readingfakes::CReadingIndex};
  readingfakes::CLinkList m_links;
  readingfakes::CSpellingRangePreprocessor m_range;
  readingfakes::CSpellingTextPreprocessor m_text;
  readingfakes::CSpellingDocumentPreprocessor m_document;
  CItemsRecorder m_recorder;
};

// "Ab cd* ef. Gh ij.|Xy.|": a footnote mark at code 5 whose text is the
// second paragraph.
constexpr char kFootnoted[] = "Ab cd* ef. Gh ij.|Xy.|";

TEST_F(DocumentReadingTest, AFootnoteSplitsItsSentenceAndTheDocumentEndIsSpokenOnce) {
  CTextDocument document(Codes(kFootnoted));
  m_links.links = {fenk::CTextLink(10, 12, 1, 0)};
  m_index->footnotes = {Element(10, 2, 36, 6)};
  const int64_t length = document.GetTextLength();
  Options footnotes;
  footnotes.footnotes = true;
  auto reading = Indexed(document, footnotes, 0, length, 0);
  EXPECT_EQ(ReadForward(*reading),
            (std::vector<std::string>{"Ab cd", Bundle(u"ACCESSIBILITY_FOOTNOTE_PRELUDE") + ", Xy.",
                                      "* ef. ", "Gh ij.|", "Xy.|",
                                      Bundle(u"ACCESSIBILITY_END_OF_DOCUMENT")}));
  // The view followed: the footnote item covers its mark; the end item has
  // no range to show.
  EXPECT_NE(std::find(m_recorder.reached.begin(), m_recorder.reached.end(), std::make_pair(10, 12)),
            m_recorder.reached.end());
  EXPECT_FALSE(reading->HasNext());

  // All switches off: one item per sentence; the mark does not split it.
  auto plain = Indexed(document, Options(), 0, length, 0);
  EXPECT_EQ(ReadForward(*plain),
            (std::vector<std::string>{"Ab cd* ef. ", "Gh ij.|", "Xy.|",
                                      Bundle(u"ACCESSIBILITY_END_OF_DOCUMENT")}));
  // A range that stops inside the document has no end item.
  auto part = Indexed(document, Options(), 0, 22, 0);
  EXPECT_EQ(ReadForward(*part), (std::vector<std::string>{"Ab cd* ef. "}));
}

TEST_F(DocumentReadingTest, RewindingFromInsideASentenceReadsItsFirstPartThenTheSentenceBefore) {
  CTextDocument document(Codes(kFootnoted));
  auto reading = Indexed(document, Options(), 0, document.GetTextLength(), 28);
  ASSERT_TRUE(reading->HasNext());
  reading->Next();
  EXPECT_EQ(Narrow(reading->GetCurrentItem()), "ij.|");
  ASSERT_TRUE(reading->HasPrevious());
  reading->Previous();
  EXPECT_EQ(Narrow(reading->GetCurrentItem()), "Gh ");
  reading->Previous();
  EXPECT_EQ(Narrow(reading->GetCurrentItem()), "Ab cd* ef. ");
  // At the document's start: the beginning item, every time.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(reading->HasPrevious());
    reading->Previous();
    EXPECT_EQ(Narrow(reading->GetCurrentItem()), Bundle(u"ACCESSIBILITY_BEGINNING_OF_DOCUMENT"));
  }
  // From the end item, rewinding reads the last sentence.
  auto atEnd = Indexed(document, Options(), 0, document.GetTextLength(), 0);
  ReadForward(*atEnd);
  atEnd->Previous();
  EXPECT_EQ(Narrow(atEnd->GetCurrentItem()), "Xy.|");
  // A range that does not start at the document's start: nothing before it.
  auto inside = Indexed(document, Options(), 22, document.GetTextLength(), 22);
  inside->Next();
  inside->Previous();
  EXPECT_EQ(Narrow(inside->GetCurrentItem()), "Gh ij.|");
}

TEST_F(DocumentReadingTest, AQuestionIsReadFirstWithItsPreludeOrNotAtAll) {
  // "Qq rr ab cd. Ef.|" whose first five codes are the paragraph's question.
  CTextDocument document(Codes("Qq rr ab cd. Ef.|"));
  const int64_t length = document.GetTextLength();
  m_index->questions = true;
  m_index->questionRecords = {Element(0, 10, 0, 10)};
  m_index->paragraphNumbers = true;
  m_index->pages = true;
  m_index->paragraphs = {ure::IDocumentIndex::CTextRange(0, 0, static_cast<int32_t>(length), 7)};
  Options questions;
  questions.questions = true;
  questions.paragraphNumbers = true;
  auto reading = Indexed(document, questions, 0, length, 0);
  std::string number = Bundle(u"ACCESSIBILITY_PARAGRAPH_NUMBER");
  number.replace(number.find("%d"), 2, "7");
  EXPECT_EQ(
      ReadForward(*reading),
      (std::vector<std::string>{number + " ", Bundle(u"ACCESSIBILITY_QUESTION_PRELUDE") + ", Qq rr",
                                " ab cd. ", "Ef.|", Bundle(u"ACCESSIBILITY_END_OF_DOCUMENT")}));
  auto silent = Indexed(document, Options(), 0, length, 0);
  EXPECT_EQ(
      ReadForward(*silent),
      (std::vector<std::string>{" ab cd. ", "Ef.|", Bundle(u"ACCESSIBILITY_END_OF_DOCUMENT")}));
  // Numbers counted per page are not spoken.
  m_index->perPageNumbers = true;
  auto perPage = Indexed(document, questions, 0, length, 0);
  EXPECT_EQ(ReadForward(*perPage).front(), Bundle(u"ACCESSIBILITY_QUESTION_PRELUDE") + ", Qq rr");
}

TEST_F(DocumentReadingTest, ABibleBookSkipsPrintedVerseNumbersAndSpeaksTheChapter) {
  // Chapter 3: verse 1 printed with the chapter's number, then verses 2, 3.
  CTextDocument document(Codes("3 Aa bb. 2 Cc dd. 3 Ee.|"));
  m_index->verses = true;
  m_index->bookNumber = 43;
  m_index->verseRecords = {ure::IDocumentIndex::CVerseInfo(0, 1, 0, 0, 18, 0, 2),
                           ure::IDocumentIndex::CVerseInfo(1, 2, 0, 18, 18, 18, 2),
                           ure::IDocumentIndex::CVerseInfo(2, 3, 0, 36, 12, 36, 2)};
  Options options;
  options.chapterNumbers = true;
  auto reading = Indexed(document, options, 0, document.GetTextLength() - 2, 0);
  std::string all;
  for (const std::string& item : ReadForward(*reading)) all += item;
  const std::string chapter = " " + Bundle(u"ACCESSIBILITY_CHAPTER_PRELUDE") + " 3";
  EXPECT_EQ(all.find(chapter), 0u) << all;
  EXPECT_EQ(all.find('2'), std::string::npos) << all;
  EXPECT_EQ(all.find('3', chapter.size()), std::string::npos) << all;
  for (const char* words : {"Aa bb.", "Cc dd.", "Ee."})
    EXPECT_NE(all.find(words), std::string::npos) << words;
}

TEST_F(DocumentReadingTest, EqualLinksAreReadOnceAndInKindOrder) {
  CTextDocument document(Codes("Ab cd ef.|Zz.|"));
  // Two footnote links over "cd" around a scripture link over the same
  // codes: one item each, the citation first, whatever the provider's order.
  m_links.links = {fenk::CTextLink(6, 10, 1, 0), fenk::CTextLink(6, 10, 0, 0),
                   fenk::CTextLink(6, 10, 1, 0)};
  m_index->footnotes = {Element(6, 4, 20, 6)};
  Options options(false, true, false, true, false, true, true);
  auto reading = Indexed(document, options, 0, 20, 0);
  EXPECT_EQ(
      ReadForward(*reading),
      (std::vector<std::string>{"Ab ", Bundle(u"ACCESSIBILITY_BIBLE_CITATION_PRELUDE") + ", ",
                                Bundle(u"ACCESSIBILITY_FOOTNOTE_PRELUDE") + ", Zz.", "cd ef.|"}));
  CIndexedLinksSpeakableItemIterator links(&document, Index(), &m_links, {}, 0, 20, &m_range,
                                           &m_text, &m_recorder);
  const std::string end = " . " + Bundle(u"ACCESSIBILITY_END_OF_LINK");
  EXPECT_EQ(ReadForward(links),
            (std::vector<std::string>{Bundle(u"ACCESSIBILITY_BIBLE_CITATION_PRELUDE") + ", " + end,
                                      Bundle(u"ACCESSIBILITY_FOOTNOTE_PRELUDE") + ", Zz." + end}));
  // Back from the last group reads the one before it, once.
  ASSERT_TRUE(links.HasPrevious());
  links.Previous();
  EXPECT_EQ(Narrow(links.GetCurrentItem()),
            Bundle(u"ACCESSIBILITY_BIBLE_CITATION_PRELUDE") + ", " + end);
  EXPECT_FALSE(links.HasPrevious());
  // Given links keep every kind: a kind-7 link is a blank.
  CIndexedLinksSpeakableItemIterator other(&document, Index(), {fenk::CTextLink(0, 4, 7, 0)}, {},
                                           &m_range, &m_text, &m_recorder);
  EXPECT_EQ(ReadForward(other), (std::vector<std::string>{" " + end}));
  // A paragraph without links has nothing to read.
  CIndexedLinksSpeakableItemIterator none(&document, Index(), &m_links, {}, 20, 28, &m_range,
                                          &m_text, &m_recorder);
  EXPECT_FALSE(none.HasNext());
}

TEST_F(DocumentReadingTest, ReadingFromInsideALinkNeverGoesBackBeforeTheReadingPosition) {
  // A footnote link over "cd ef"; reading starts at "ef".
  CTextDocument document(Codes("Ab cd ef gh.|Zz.|"));
  m_links.links = {fenk::CTextLink(6, 16, 1, 0)};
  m_index->footnotes = {Element(6, 10, 26, 6)};
  Options options;
  options.footnotes = true;
  auto reading = Indexed(document, options, 0, 26, 12);
  const std::vector<std::string> items = ReadForward(*reading);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], Bundle(u"ACCESSIBILITY_FOOTNOTE_PRELUDE") + ", Zz.");
  EXPECT_EQ(items[1], "ef gh.|");
}

TEST_F(DocumentReadingTest, EmphasisOverTheWholeUnitWrapsItOnce) {
  CTextDocument document(Codes("Ab cd.|"));
  auto reading = Indexed(document, Options(), 0, 14, 0, 0, 14);
  EXPECT_EQ(ReadForward(*reading),
            (std::vector<std::string>{"<tts:emph>Ab cd.|</tts:emph>",
                                      Bundle(u"ACCESSIBILITY_END_OF_DOCUMENT")}));
}

TEST_F(DocumentReadingTest, ReadingsEndWhereNoSentenceAdvances) {
  // A lone paragraph mark, a markup span without a sentence, and a caret on
  // the last code: forward and back, both iterators end within one unit a
  // code.
  const std::u16string span = std::u16string{0xFBE4, 393} + Codes("x. y") + std::u16string{0xFBE5};
  const struct {
    const char* name;
    std::u16string text;
    int64_t reading;  // -1: the last code
  } cases[] = {
      {"lone paragraph mark", Codes("|"), 0},
      {"markup span", span, 0},
      {"markup span between paragraphs", Codes("|") + span + Codes("|"), 2},
      {"caret on the last code", Codes("Ab.|"), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTextDocument document(c.text);
    const int64_t length = document.GetTextLength();
    const int64_t reading = c.reading < 0 ? length - 2 : c.reading;
    const size_t limit = c.text.size() + 2;
    auto indexed = Indexed(document, Options(), 0, length, reading);
    const std::vector<std::string> items = ReadForward(*indexed, limit + 1);
    EXPECT_LE(items.size(), limit);
    EXPECT_FALSE(indexed->HasNext());
    CFENKDocumentSpeakableItemIterator plain(&document, 0, length, reading, &m_document, nullptr);
    EXPECT_LE(ReadForward(plain, limit + 1).size(), limit);
    EXPECT_FALSE(plain.HasNext());
    // Back to the start: the beginning item comes within as many steps.
    size_t steps = 0;
    while (indexed->HasPrevious() && steps <= limit &&
           Narrow(indexed->GetCurrentItem()) != Bundle(u"ACCESSIBILITY_BEGINNING_OF_DOCUMENT")) {
      indexed->Previous();
      ++steps;
    }
    EXPECT_LE(steps, limit);
  }
}

TEST_F(DocumentReadingTest, ADocumentWithoutIndexIsReadOneSentenceAnItem) {
  CTextDocument document(Codes("Ab cd. Ef.|   |"));
  const int64_t length = document.GetTextLength();
  CFENKDocumentSpeakableItemIterator reading(&document, 0, length, 0, &m_document, nullptr);
  // A paragraph of blanks is still an item, a silent one.
  EXPECT_EQ(ReadForward(reading),
            (std::vector<std::string>{"Ab cd. ", "Ef.|", "   |",
                                      Bundle(u"ACCESSIBILITY_END_OF_DOCUMENT")}));
  // At the document's start Previous gives the beginning item and keeps the
  // place: the next item follows the sentence that was current.
  CFENKDocumentSpeakableItemIterator back(&document, 0, length, 0, &m_document, nullptr);
  back.Next();
  back.Previous();
  EXPECT_EQ(Narrow(back.GetCurrentItem()), Bundle(u"ACCESSIBILITY_BEGINNING_OF_DOCUMENT"));
  back.Next();
  EXPECT_EQ(Narrow(back.GetCurrentItem()), "Ef.|");
  // A range ending inside the text ends without an end item.
  CFENKDocumentSpeakableItemIterator part(&document, 0, 14, 0, &m_document, nullptr);
  EXPECT_EQ(ReadForward(part), (std::vector<std::string>{"Ab cd. "}));
}

TEST_F(DocumentReadingTest, TheCharacterBeforeThePositionIsNamedOrSpelled) {
  CTextDocument document(Codes("A b*"));
  const struct {
    int64_t end;
    const char* spoken;
  } cases[] = {
      // Nothing lies before the text's first code.
      {0, ""},  {1, ""}, {2, "<tts:spell>A</tts:spell>"}, {4, "space"}, {8, "footnote reference"},
      {10, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    CFENKCharacterSpeakableItemIterator character(&document, {}, 0, c.end, &m_range, &m_text);
    EXPECT_EQ(ReadForward(character), (std::vector<std::string>{c.spoken}));
    EXPECT_FALSE(character.HasPrevious());
  }
  // With an index, the range preprocessor spells the range.
  CFENKCharacterSpeakableItemIterator indexed(&document, Index(), 4, 6, &m_range, &m_text);
  EXPECT_EQ(ReadForward(indexed), (std::vector<std::string>{"<tts:spell>b</tts:spell>"}));
}

TEST_F(DocumentReadingTest, RandomTextsIndexesAndLinksAreWalkedToTheirEnd) {
  // The fuzz target's body over inputs of a fixed seed: texts of the codes
  // that matter here (letters, full stops, blanks, paragraph ends, markup
  // span codes), records that fall in and outside the text, and ranges that
  // end at the text's end or before it.
  std::mt19937 random(113);
  const std::vector<char16_t> codes = {0x081A, 0x0800, 0x0843, 0xFB61, 0xFB68,
                                       0xFBE4, 393,    0xFBE5, 0xFB65, 0x0834};
  for (int run = 0; run < 300; ++run) {
    SCOPED_TRACE(run);
    std::vector<uint8_t> input;
    const auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
    const size_t length = random() % 120;
    input.push_back(byte());
    input.push_back(static_cast<uint8_t>(random() % (length + 4)));
    input.push_back(0);
    const uint8_t records = static_cast<uint8_t>(random() % 10);
    // Every third range ends inside the text (or at its start).
    const bool cut = run % 3 == 0;
    input.push_back(static_cast<uint8_t>(records | (cut ? 0x80 : 0)));
    if (cut) input.push_back(static_cast<uint8_t>(1 + random() % (length + 2)));
    for (uint8_t r = 0; r < records; ++r) {
      input.push_back(byte());
      for (int w = 0; w < 3; ++w) {
        input.push_back(static_cast<uint8_t>(random() % (length + 8)));
        input.push_back(random() % 16 == 0 ? byte() : 0);
      }
      input.push_back(byte());
    }
    for (size_t c = 0; c < length; ++c) {
      const char16_t code = codes[random() % codes.size()];
      input.push_back(static_cast<uint8_t>(code & 0xFF));
      input.push_back(static_cast<uint8_t>(code >> 8));
    }
    readingwalkfuzzing::WalkOne(input.data(), input.size());
  }
}

TEST(AccessibleDocumentInputTest, EveryAccessibleInputIsEqualAndAnswersItsParts) {
  CAccessibleDocumentInput input(10, 20, u"Prelude");
  CAccessibleDocumentInput other(1, 2, u"");
  EXPECT_FALSE(input.Exists());
  EXPECT_TRUE(input.Equals(&input));
  EXPECT_TRUE(input.Equals(&other));
  EXPECT_FALSE(input.Equals(nullptr));
  EXPECT_EQ(input.GetAdapter(typeid(CAccessibleDocumentInput)), &input);
  EXPECT_EQ(input.GetAdapter(typeid(appframework::IEditorInput)),
            static_cast<appframework::IEditorInput*>(&input));
  auto* parts =
      static_cast<IAccessibleDocumentInput*>(input.GetAdapter(typeid(IAccessibleDocumentInput)));
  ASSERT_NE(parts, nullptr);
  EXPECT_EQ(parts->GetStartPosition(), 10);
  EXPECT_EQ(parts->GetEndPosition(), 20);
  EXPECT_EQ(parts->GetPreludeText(), u"Prelude");
  EXPECT_EQ(input.GetAdapter(typeid(int)), nullptr);
  EXPECT_TRUE(input.GetName().empty());
}

TEST(SpeakableContentTest, BookmarksBlanksAndPunctuationSayNothing) {
  const struct {
    const char16_t* markup;
    bool speakable;
  } cases[] = {
      {u"", false},
      {u" . , ", false},
      {u"<tts:bookmark mark=\"12\"/> . ", false},
      {u"<tts:bookmark mark=\"12\"/>a", true},
      {u"</tts:bookmark>", false},
      {u"7", true},
      {u"<tts:emph>", true},
      {u"<tts:bookmark mark=\"1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.markup));
    EXPECT_EQ(speakable::HasSpeakableContent(c.markup), c.speakable);
  }
}

}  // namespace
}  // namespace ureappframework::accessibility
