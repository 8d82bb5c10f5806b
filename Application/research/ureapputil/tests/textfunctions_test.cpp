// The text functions over the standard unit's English data (markers,
// cleaning, language variants, words at document positions) and a map
// link's publication citation over a library fake.

#include "ureapputil/text/textfunctions.h"

#include <gtest/gtest.h>

#include <string>

#include "fenkbrowser/model/browserdocument.h"
#include "fenkdocument/textdocument.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"
#include "linkfakes.h"
#include "ure/multimedia/contentdata.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"

namespace ureapputil_textfunctions_test {

using fenk::CFENKString;
using namespace ureapputil;

constexpr char16_t kSpace = 0xFB61;
constexpr uint16_t kEnglish = 0;

CFENKString Text(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }

class TextFunctionsTest : public ::testing::Test {
 protected:
  fenksystem::CStandardFENKSystem m_standard;
};

TEST(TextMarkerTest, MarkersAreFoundAndReplacedWith0xFB72StandingForTheCodeBeforeIt) {
  const CFENKString abc = Text("abcd");
  struct SCase {
    CFENKString text;
    // Start and result are indexes of codes, not document positions. 0xFB72 makes the code before
    // it the marker: in a, b, c, 0xFB72 the result is 2, and replacing puts the blank over c but
    // keeps 0xFB72. With nothing before it, 0xFB72 itself is found at 0 and replaced.
    uint32_t start;
    int32_t found;
    CFENKString replaced;
  };
  const SCase cases[] = {
      {abc.substr(0, 3) + u'\xFB72', 0, 2, abc.substr(0, 2) + kSpace + u'\xFB72'},
      {u'\xFB72' + abc, 0, 0, kSpace + abc},
      {abc + u'\xFB68' + abc + u'\xFB93', 0, 4, abc + kSpace + abc + kSpace},
      {abc + u'\xFB68' + abc + u'\xFB93', 5, 9, abc + kSpace + abc + kSpace},
      {abc, 0, -1, abc},
      {abc, 4, -1, abc},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    EXPECT_EQ(FindTextMarker(c.text, c.start), c.found);
    CFENKString text = c.text;
    ReplaceTextMarkers(text);
    EXPECT_EQ(text, c.replaced);
  }
  // The text has four codes, so 4 is still a legal start that finds nothing, while 5 lies past the
  // end and throws.
  EXPECT_THROW(FindTextMarker(abc, 5), std::out_of_range);
}

TEST(TextMarkerTest, TheLengthBeforeAMarkerIsReadFromTheDocumentAndABackwardsRangeIsEmpty) {
  // Document positions count two per code: "one two" takes 0 to 14, the marker 14 to 16 and
  // "three" 16 to 26. From 0 the marker stops the count at 14; the next two ranges hold no marker
  // and give their full length, 26 - 16 = 10 and 8 - 2 = 6.
  fenkdocument::CTextDocument document(Text("one two") + u'\xFB68' + Text("three"));
  EXPECT_EQ(GetTextLengthBeforeMarker(document, 0, 26), 14);
  EXPECT_EQ(GetTextLengthBeforeMarker(document, 16, 26), 10);
  EXPECT_EQ(GetTextLengthBeforeMarker(document, 2, 8), 6);
  // The read counter shows that a backwards or empty range is answered without touching the
  // document.
  const int reads = document.Reads();
  EXPECT_EQ(GetTextLengthBeforeMarker(document, 20, 10), 0);
  EXPECT_EQ(GetTextLengthBeforeMarker(document, 10, 10), 0);
  EXPECT_EQ(document.Reads(), reads);
}

TEST_F(TextFunctionsTest, LookupTextsAreCleanedAndTheirVariantsExtracted) {
  struct SCase {
    CFENKString text;
    CFENKString cleaned;
  };
  const CFENKString word = Text("word");
  // 0xFB59 and 0xFB62 vanish at the ends, so a text of nothing but 0xFB59 becomes empty, while
  // 0xFB5A between two words turns into one blank.
  const SCase cases[] = {
      {CFENKString(3, u'\xFB59'), u""},
      {u'\xFB59' + word + u'\xFB5A' + word + u'\xFB62', word + kSpace + word},
      // Control codes go, attribute codes stay, 0xFBF6 stays inside.
      {word + u'\xFA20' + u'\xFC41' + word + u'\xFBF6' + word,
       word + u'\xFC41' + word + u'\xFBF6' + word},
      {u'\xFBF6' + word + u'\xFBF7', word},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    CFENKString text = c.text;
    CleanLookupText(text, kEnglish);
    EXPECT_EQ(text, c.cleaned);
  }

  const CFENKString a = Text("ab");
  const CFENKString b = Text("cd");
  const CFENKString variantText = a + u'\xFBF6' + b + u'\xFBF7' + a;
  // English returns the text unchanged, both marks included. For the variant language the result
  // starts at 0xFBF6, which it keeps, and stops before 0xFBF7, so the "ab" on either side is
  // dropped.
  EXPECT_EQ(ExtractLanguageVariant(kEnglish, variantText), variantText);
  EXPECT_EQ(ExtractLanguageVariant(kVariantLanguage, variantText), u'\xFBF6' + b);
  // With a blank, the text runs up to the first 0xFBF7 after the last blank.
  const CFENKString spaced = a + u'\xFBF7' + kSpace + b + u'\xFBF7' + a;
  EXPECT_EQ(ExtractLanguageVariant(kVariantLanguage, spaced), a + u'\xFBF7' + kSpace + b);

  EXPECT_EQ(CharactersToCodes(Text("abc"), 2), 2u);
  EXPECT_EQ(CharactersToCodes(Text("abc"), 9), 3u);
}

TEST_F(TextFunctionsTest, TheWordAtAPositionIsTheWholeWordTrimmed) {
  // At two positions per code, "light" takes 0 to 10, "of" 12 to 16, "life" 18 to 26 and the line
  // end starts at 26. A position inside a word gives all of it: 14 is the f of "of".
  fenkdocument::CTextDocument document(Text("light of life") + u'\xFB68' + Text("x") + u'\xFB6A',
                                       kEnglish);
  struct SCase {
    uint32_t position;
    CFENKString word;
  };
  const SCase cases[] = {
      {0, Text("light")}, {6, Text("light")}, {10, Text("light")},  // its blank belongs to it
      {14, Text("of")},   {20, Text("life")}, {26, u""},            // the line end
      {100, u""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(GetWordAt(document, c.position), c.word);
  }
  fenkdocument::CTextDocument lineEnd(CFENKString(1, u'\xFB68') + Text("a"), kEnglish);
  EXPECT_EQ(GetWordAt(lineEnd, 0), u"");
}

TEST_F(TextFunctionsTest, TheWordExtentLeavesTheBlanksAfterTheWordOut) {
  fenkdocument::CTextDocument document(Text("light of life") + u'\xFB68' + Text("x") + u'\xFB6A',
                                       kEnglish);
  // The end is the position just past the word's last code, so "of" is 12 to 16. GetWordAt gives
  // "light" for the blank at 10, but GetWordExtent answers false there.
  const struct {
    uint32_t position;
    bool found;
    uint32_t start, end;
  } cases[] = {
      {0, true, 0, 10},
      {6, true, 0, 10},
      {8, true, 0, 10},
      // A blank, the line end and positions past the text hold no word.
      {10, false, 0, 0},
      {26, false, 0, 0},
      {100, false, 0, 0},
      {14, true, 12, 16},
      {20, true, 18, 26},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    uint32_t start = 77;
    uint32_t end = 77;
    ASSERT_EQ(GetWordExtent(document, c.position, start, end), c.found);
    // Nothing found leaves the outputs as they were.
    EXPECT_EQ(std::make_pair(start, end),
              c.found ? std::make_pair(c.start, c.end) : std::make_pair(77u, 77u));
  }
}

// A browser document that shows a part of a document answers the part's
// length as its text length, but is read at the whole document's
// positions: words and text past that length are still in the part.
TEST_F(TextFunctionsTest, APartOfADocumentIsReadAtTheDocumentsOwnPositions) {
  // "first line" and its line end take 0 to 22 in the whole document, so the part has "light" at
  // 22, "of" at 34 and "life" at 40.
  const sgutil::TMngPointer<fenk::IDocument> whole(new fenkdocument::CTextDocument(
      Text("first line") + u'\xFB68' + Text("light of life") + u'\xFB68' + Text("x") + u'\xFB6A',
      kEnglish));
  // The part "light of life" and its line end: positions 22 to 50, length 28.
  fenk::CBrowserDocument part(whole, 22, 50);
  ASSERT_EQ(part.GetTextLength(), 28u);
  // The end is given in the whole document's positions, 22 + 28 = 50. Taking the length 28 as the
  // limit would refuse the words at 36 and 44 below.
  EXPECT_EQ(GetTextEnd(part), 50u);
  EXPECT_EQ(GetWordAt(part, 36), Text("of"));
  EXPECT_EQ(GetWordAt(part, 44), Text("life"));
  uint32_t start = 0;
  uint32_t end = 0;
  ASSERT_TRUE(GetWordExtent(part, 42, start, end));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(40u, 48u));
  // The count of codes comes before the position: 7 codes from 34 end at 34 + 14 = 48. Ten codes
  // from 40 are cut to five, because the part ends at 50.
  EXPECT_EQ(ReadDocumentText(part, 7, 34), Text("of life"));
  // The part ends where it ends: nothing is read past it.
  EXPECT_EQ(ReadDocumentText(part, 10, 40), Text("life") + u'\xFB68');
  EXPECT_EQ(ReadDocumentText(part, 3, 50), u"");
  EXPECT_EQ(GetWordAt(part, 52), u"");
}

ure::CContentLinkTarget PlaceTarget(uint32_t document, uint8_t placeType, uint16_t first,
                                    uint8_t second) {
  ure::CContentLinkTarget target;
  target.kind = 2;
  target.number32 = document;
  target.byte1 = placeType;
  target.number = first;
  target.byte2 = second;
  return target;
}

TEST(MapLinkTest, APlaceLinkFillsTheCitationOfItsOwnDocument) {
  linkfakes::CLinkLibrary library;
  library.librarian.documents[4711] = ure::CDocumentReference(12, 3);
  library.librarian.documents[815] = ure::CDocumentReference(40, 5);
  // This 5 matches the second value in the reference of 815, so that document is known to the
  // librarian but its publication is withheld.
  library.unavailable = {5};

  ure::CPublicationCitationInfo citation;
  bool found = false;
  const CMultimediaMapLinkInfo link(1, PlaceTarget(4711, 3, 17, 19));
  ASSERT_TRUE(link.FillPublicationCitation(library, found, citation));
  EXPECT_TRUE(found);
  EXPECT_EQ(citation.GetNumberList(), std::vector<uint32_t>{4711});
  ASSERT_EQ(citation.GetTextReferences().size(), 1u);
  EXPECT_EQ(citation.GetTextReferences()[0].GetDocument(), 12);
  EXPECT_EQ(citation.GetNumber(10), 17);
  EXPECT_EQ(citation.GetNumber(11), 19);

  // The publication of 815 cannot be provided: true, not found.
  ure::CPublicationCitationInfo other;
  // The flag is still true from the link before, so the false below shows that the call itself
  // clears it. The document number enters the citation's list even though the publication is
  // missing.
  const CMultimediaMapLinkInfo unavailable(2, PlaceTarget(815, 0, 4, 0));
  EXPECT_TRUE(unavailable.FillPublicationCitation(library, found, other));
  EXPECT_FALSE(found);
  EXPECT_EQ(other.GetNumberList(), std::vector<uint32_t>{815});

  // An unknown id: true, not found; another kind: false.
  EXPECT_TRUE(CMultimediaMapLinkInfo(3, PlaceTarget(99, 0, 4, 0))
                  .FillPublicationCitation(library, found, other));
  EXPECT_FALSE(found);
  // The return value tells whether the link's kind fits a citation, and the flag whether the
  // publication was found.
  ure::CContentLinkTarget text;
  text.kind = 1;
  EXPECT_FALSE(CMultimediaMapLinkInfo(4, text).FillPublicationCitation(library, found, other));
}

TEST(MapLinkTest, ThePlaceTypeSetsItsCitationNumbers) {
  linkfakes::CLinkLibrary library;
  library.librarian.documents[1] = ure::CDocumentReference(1, 1);
  struct SCase {
    uint8_t type;
    uint8_t second;
    // Pairs of a citation field and its expected value, -1 where the field is not filled. Type 1
    // puts 30 in field 16 and 9 in field 14; type 0 leaves field 14 unfilled despite the same 9.
    // For type 3 a second value of 0 is not entered, and type 7 fills none of the three fields
    // checked, yet the publication is still found.
    std::vector<std::pair<uint32_t, int32_t>> numbers;
  };
  const SCase cases[] = {
      {0, 9, {{16, 30}, {14, -1}}}, {1, 9, {{16, 30}, {14, 9}}},
      {2, 9, {{20, 30}}},           {3, 0, {{10, 30}, {11, -1}}},
      {4, 9, {{8, 30}, {9, 9}}},    {5, 9, {{20, 30}, {10, 9}}},
      {6, 9, {{20, 30}, {8, 9}}},   {7, 9, {{8, -1}, {10, -1}, {20, -1}}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(int{c.type});
    ure::CPublicationCitationInfo citation;
    bool found = false;
    EXPECT_TRUE(CMultimediaMapLinkInfo(0, PlaceTarget(1, c.type, 30, c.second))
                    .FillPublicationCitation(library, found, citation));
    EXPECT_TRUE(found);
    for (const auto& [field, value] : c.numbers)
      EXPECT_EQ(citation.GetNumber(field), value) << field;
  }
}

TEST(MapLinkTest, EachKindGivesItsOwnTargetAndAnAssignedLinkIsTheSame) {
  ure::CContentLinkTarget document;
  document.kind = 0;
  document.number = 42;
  ure::CContentLinkTarget text;
  text.kind = 1;
  text.text = Text("see");
  ure::CContentLinkTarget verses;
  verses.kind = 3;
  verses.citations = {fenk::CBibleCitation(1, 3, 5, 3, 9)};
  struct SCase {
    CMultimediaMapLinkInfo link;
    CMultimediaLinkTarget target;
    bool hasNumber;
    bool hasText;
    bool hasCitations;
  };
  // In the expected target the second value comes before the place type, the reverse of
  // PlaceTarget's order: PlaceTarget(4711, 5, 17, 19) is expected as 4711, 17, 19, 5.
  const SCase cases[] = {
      {CMultimediaMapLinkInfo(0, document), {0, {}, 0, 42, 0, 0, {}}, true, false, false},
      {CMultimediaMapLinkInfo(1, text), {1, Text("see"), 0, 0, 0, 0, {}}, false, true, false},
      {CMultimediaMapLinkInfo(2, PlaceTarget(4711, 5, 17, 19)),
       {2, {}, 4711, 17, 19, 5, {}},
       false,
       false,
       false},
      {CMultimediaMapLinkInfo(3, verses),
       {3, {}, 0, 0, 0, 0, verses.citations},
       false,
       false,
       true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.target.kind);
    CMultimediaLinkTarget target;
    c.link.GetTarget(target);
    EXPECT_EQ(target, c.target);
    // The outputs are preset to -7 and "kept" so that a getter that does not fit the link's kind
    // must answer false and leave them alone. The place link refuses all three getters, even
    // though it carries the number 17.
    int32_t number = -7;
    EXPECT_EQ(c.link.GetDocumentNumber(number), c.hasNumber);
    EXPECT_EQ(number, c.hasNumber ? 42 : -7);
    CFENKString linkText = Text("kept");
    EXPECT_EQ(c.link.GetText(linkText), c.hasText);
    EXPECT_EQ(linkText, c.hasText ? Text("see") : Text("kept"));
    std::vector<fenk::CBibleCitation> citations;
    EXPECT_EQ(c.link.GetBibleCitations(citations), c.hasCitations);
    EXPECT_EQ(citations, c.target.citations);

    // Copied, assigned over another link and to itself: the same link.
    const auto same = [&](const CMultimediaMapLinkInfo& link) {
      CMultimediaLinkTarget held;
      link.GetTarget(held);
      return link == c.link && held == c.target;
    };
    // Starts as a text link, so the assignment has to replace existing content: when a document
    // link is assigned, the old "see" must be gone.
    CMultimediaMapLinkInfo assigned(9, text);
    assigned = c.link;
    EXPECT_TRUE(same(assigned));
    // Source and destination are the same object here, so an assignment that cleared its own text
    // or citations before copying would lose them.
    const CMultimediaMapLinkInfo& self = assigned;
    assigned = self;
    EXPECT_TRUE(same(assigned));
    CMultimediaMapLinkInfo copy(c.link);
    const CMultimediaMapLinkInfo moved(std::move(copy));
    EXPECT_TRUE(same(moved));
  }
  // A link built without arguments gives the default target, and -1 as its map value.
  CMultimediaLinkTarget none;
  CMultimediaMapLinkInfo().GetTarget(none);
  EXPECT_EQ(none, CMultimediaLinkTarget{});
  EXPECT_EQ(CMultimediaMapLinkInfo().GetMapValue(), -1);
}

}  // namespace ureapputil_textfunctions_test
