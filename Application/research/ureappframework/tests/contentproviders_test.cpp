/*
 * Feeds in-memory documents to the browser's content providers and compares the page they build
 * with values worked out by hand: text codes, segments, links, selections and captions. Each test
 * adds documents to the fixture's objects, wraps the references in an editor input and constructs
 * a provider from that input's address. Positions and lengths in references, segments and links
 * are bytes, two for each code, while strings are counted in codes, hence the factors of two in
 * the expected values. The default locale is shared by the whole process, so the fixture saves and
 * restores it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "appframework/widgets/locale.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"
#include "sgdas/istreambuffercreator.h"
#include "sgdas/redirector.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureappframework/browser/researchdocumentreferencecontentprovider.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/researchmultipledocumentcontentprovider.h"
#include "ureappframework/composite/compositedocument.h"
#include "ureappframework/tests/contentproviderfakes.h"

namespace ureappframework {
namespace content_providers_test {
namespace {

using content_fakes::CObjects;

// GetTextLength counts bytes and ReadText takes and returns codes, so 4096 bytes make a buffer of
// 2048 codes. Resizing to the count returned keeps a short read from leaving zero codes at the
// end, which the tests would count as text.
std::u16string TextOf(fenk::IDocument& document) {
  std::u16string codes(document.GetTextLength() / 2, u'\0');
  codes.resize(document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0));
  return codes;
}

size_t Count(const std::u16string& text, char16_t code) {
  return std::count(text.begin(), text.end(), code);
}

// A text of `count` codes: letters, a blank now and then, the end code last.
std::u16string Article(size_t count, char16_t last, char16_t letter) {
  // Blanks fall at 7, 16, 25 and so on; the bound i + 1 < count keeps them off the last place,
  // which belongs to the end code. The count must be at least 1, because back() needs a code to
  // overwrite.
  std::u16string text(count, letter);
  for (size_t i = 7; i + 1 < count; i += 9) text[i] = 0xFB61;
  text.back() = last;
  return text;
}

class ContentProviders : public ::testing::Test {
 protected:
  ContentProviders() : session(fenksystem::kTestSessionName) {}
  // Without this a test that called German() would leave its locale to the tests after it, and
  // those expecting captions without affixes would fail.
  ~ContentProviders() override { appframework::ext::CLocale::SetDefault(english); }
  void German() {
    appframework::ext::CLocale::SetDefault(sgutil::TMngPointer<appframework::ext::CLocale>(
        new appframework::ext::CLocale(1252, 0x0407)));
  }

  printfixture::CPrintSession session;
  // Read while the fixture is being built, before a test body can change the default. Read any
  // later, it could be the German locale that gets restored.
  sgutil::TMngPointer<appframework::ext::CLocale> english =
      appframework::ext::CLocale::GetDefault();
  sgutil::TMngPointer<CObjects> objects{new CObjects};
};

TEST_F(ContentProviders, TheInputChoosesItsProvider) {
  // One reference serves both inputs: the type of the input decides, not the documents in it, and
  // the list may name the same document twice.
  const ure::CDocumentTextReference a = objects->Add(1, 100, u"abc\xFB6A");
  CResearchDocumentReferenceEditorInput single(objects, a);
  CResearchMultipleDocumentEditorInput several(objects, {a, a});
  CURLEditorInput url(u"https://example.org", u"x");
  // The cast gives null for a wrong type and for a null result alike, so one comparison covers
  // both failures.
  EXPECT_NE(dynamic_cast<CResearchDocumentReferenceBrowserContentProvider*>(
                CreateResearchBrowserContentProvider(&single).Get()),
            nullptr);
  EXPECT_NE(dynamic_cast<CResearchMultipleDocumentBrowserContentProvider*>(
                CreateResearchBrowserContentProvider(&several).Get()),
            nullptr);
  // An input that names no research document yields no provider instead of an exception, and so
  // does a null input.
  EXPECT_EQ(CreateResearchBrowserContentProvider(&url), nullptr);
  EXPECT_EQ(CreateResearchBrowserContentProvider(nullptr), nullptr);
}

// A copied, B (over the copy limit) left in its document and followed by a
// paragraph end, one contents line for each, linked to its article.
TEST_F(ContentProviders, SeveralArticlesShowAsOneDocumentWithLinkedContents) {
  German();
  // A takes 2048 codes or 4096 bytes and is still copied; B takes 2500 codes or 5000 bytes and is
  // not. The two letters keep the articles apart when the page is searched.
  const std::u16string textA = Article(2048, 0xFB68, u'a');
  const std::u16string textB = Article(2500, 0xFB6A, u'b');
  CResearchMultipleDocumentEditorInput input(
      objects, {objects->Add(1, 100, textA), objects->Add(2, 200, textB)});
  CResearchMultipleDocumentBrowserContentProvider provider(&input);

  ASSERT_NE(provider.GetDocumentIndex(), nullptr);
  auto* composite = dynamic_cast<CCompositeDocument*>(provider.GetDocument().Get());
  ASSERT_NE(composite, nullptr);
  const std::u16string text = TextOf(*composite);
  EXPECT_NE(text.find(textA), std::u16string::npos);
  // B's own end code 0xFB6A would end the page too early, so its last code is left out and a
  // paragraph end stands there instead.
  EXPECT_NE(text.find(textB.substr(0, textB.size() - 1) + u"\xFB68"), std::u16string::npos);
  const auto& segments = composite->GetSegments();
  const auto external =
      std::find_if(segments.begin(), segments.end(),
                   [](const SCompositeSegment& segment) { return segment.IsExternal(); });
  ASSERT_NE(external, segments.end());
  EXPECT_EQ(external->documentId, 200u);
  // B without its end code: (2500 - 1) * 2 = 4998 bytes.
  EXPECT_EQ(external->sourceLength, 4998u);
  const auto copied =
      std::find_if(segments.begin(), segments.end(), [](const SCompositeSegment& segment) {
        return !segment.IsExternal() && segment.documentId == 100;
      });
  ASSERT_NE(copied, segments.end());
  // A already ends in a paragraph end, so nothing is cut: 2048 * 2 = 4096 bytes.
  EXPECT_EQ(copied->sourceLength, 4096u);

  // The contents: two lines, each opened by the heading direction mark and
  // linked to its article.
  EXPECT_EQ(Count(text, 0xCA2F), 2u);
  // find gives a place in codes and the links hold bytes, so it is doubled. The first mark belongs
  // to the first contents line.
  const uint32_t firstMark = static_cast<uint32_t>(2 * text.find(u'\xCA2F'));
  const auto index = provider.GetDocumentIndex();
  ASSERT_EQ(index->GetRangeLinkCount(), 2u);
  const auto first = index->GetRangeLink(0);
  const auto second = index->GetRangeLink(1);
  // Word 1 is where the linked range begins on the page, one code (2 bytes) ahead of the direction
  // mark; word 3, compared below, is the place the link leads to.
  EXPECT_EQ(static_cast<uint32_t>(first.GetWord(1)), firstMark - 2);
  // The second contents line also starts before A, so the contents stand together ahead of the
  // articles.
  EXPECT_LT(static_cast<uint32_t>(second.GetWord(1)), copied->compositeStart);
  EXPECT_EQ(static_cast<uint32_t>(first.GetWord(3)), copied->compositeStart);
  EXPECT_EQ(static_cast<uint32_t>(second.GetWord(3)), external->compositeStart);

  // The caption of any range: the mark, the German affixes, the title, bold.
  const fenk::CFENKString caption = provider.GetCaption(10, 20);
  // Two very different ranges give the same caption: for several articles the range has no
  // influence on it.
  EXPECT_EQ(caption, provider.GetCaption(0, 4000));
  ASSERT_FALSE(caption.empty());
  EXPECT_EQ(caption[0], u'\xFA9C');
  // The leading mark is dropped first, as it is not part of the words.
  EXPECT_EQ(fenk::FENKToUnicode(caption.substr(1), 0, 1), u"*** Mehrere Artikel ***");
  uint32_t attributeFB53 = 0, bold = 0, italic = 0, underline = 0, doubleUnderline = 0, strike = 0,
           sub = 0, super = 0;
  // Starts at 1 and covers size() - 1 codes, again to leave out the mark. The variables begin at
  // zero, so a nonzero value can only come from this call.
  caption.GetTextAttributes(1, static_cast<uint32_t>(caption.size() - 1), attributeFB53, bold,
                            italic, underline, doubleUnderline, strike, sub, super);
  // Bold over the letters (blanks carry no attribute).
  EXPECT_NE(bold, 0u);
  EXPECT_EQ(italic, 0u);
  EXPECT_EQ(underline, 0u);
}

TEST_F(ContentProviders, ArticlesWithoutIndexOrIdOrDocumentStillMakeThePage) {
  // Four references, three articles: a normal one, one without an index, one whose index has no
  // id, and document 9, which was never added and must drop out quietly. The first two end codes
  // become paragraph ends; the third article already has one.
  CResearchMultipleDocumentEditorInput input(
      objects, {objects->Add(1, 100, u"one\xFB6A"), objects->Add(2, -2, u"two\xFB6A"),
                objects->Add(3, -1, u"three\xFB68"), ure::CDocumentTextReference(9, 0, 1, -1, -1)});
  CResearchMultipleDocumentBrowserContentProvider provider(&input);
  const std::u16string text = TextOf(*provider.GetDocument());
  for (const char16_t* article : {u"one\xFB68", u"two\xFB68", u"three\xFB68"}) {
    // The failure message takes three letters ("one", "two", "thr"), leaving out the code 0xFB68,
    // which does not fit a char.
    EXPECT_NE(text.find(article), std::u16string::npos) << std::string(article, article + 3);
  }
  // Three contents lines and three captions, each naming its range.
  EXPECT_EQ(Count(text, 0xCA2F), 3u);
  std::u16string plain = text;
  // Bold text carries the code 0xFC41 after each character, so "D0:" could not be found in a
  // caption until these are removed.
  std::erase(plain, u'\xFC41');
  size_t named = 0;
  // Going on from at + 1 counts each description once: three contents lines and three captions
  // make 6, and the missing document adds none.
  for (size_t at = plain.find(u"D0:"); at != std::u16string::npos; at = plain.find(u"D0:", at + 1))
    ++named;
  EXPECT_EQ(named, 6u);
  // The title even when the first document is gone.
  objects->documents.erase(1);
  EXPECT_FALSE(provider.GetTitle().empty());
}

// Stored ranges past the text, huge or odd: only the source's codes appear.
TEST_F(ContentProviders, StoredRangesAreClampedToTheirDocument) {
  // Twenty characters and the end code: 21 codes, 42 bytes.
  const std::u16string source = u"0123456789abcdefghij\xFB6A";
  objects->Add(1, -1, source);
  // Start 144 lies past byte 42 and leaves nothing of the source. Start 10 is code 5, and the huge
  // length is cut at the text's end, giving "56789abcdefghij". Start 4 is code 2, and the odd
  // length of 7 bytes holds three whole codes, "234".
  const std::vector<ure::CDocumentTextReference> rows = {
      ure::CDocumentTextReference(1, 0, 1, 2 * 22 + 100, -1),
      ure::CDocumentTextReference(1, 0, 1, 10, 1000000000),
      ure::CDocumentTextReference(1, 0, 1, 4, 7),
  };
  // The article's text as it stands after its caption line: the clamped
  // range, and the break its missing paragraph end asks for.
  const std::vector<std::u16string> expected = {u"\xFB68\xFB6A",
                                                u"\xFB68"
                                                u"56789abcdefghij\xFB68\xFB6A",
                                                u"\xFB68"
                                                u"234\xFB68\xFB6A"};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    CResearchMultipleDocumentEditorInput input(objects, {rows[i]});
    CResearchMultipleDocumentBrowserContentProvider provider(&input);
    const std::u16string text = TextOf(*provider.GetDocument());
    // Guards the subtraction below: with a shorter text the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GE(text.size(), expected[i].size());
    EXPECT_EQ(text.substr(text.size() - expected[i].size()), expected[i]);
    // Nothing but the source's codes, the layout's and the caption's.
    EXPECT_EQ(Count(text, u'\0'), 0u);
    // The first end code found is the page's last code, so the source's own one was not carried
    // into the middle.
    EXPECT_EQ(text.find(u"\xFB6A"), text.size() - 1);
  }
}

// No references at all: the page must still have text, since front and back are read. The lack of
// paragraph ends shows that neither a contents line nor an article was laid out.
TEST_F(ContentProviders, AnEmptyListGivesThePageWithItsTitleAlone) {
  CResearchMultipleDocumentEditorInput input(objects, {});
  CResearchMultipleDocumentBrowserContentProvider provider(&input);
  const std::u16string text = TextOf(*provider.GetDocument());
  EXPECT_EQ(Count(text, 0xFB68), 0u);
  EXPECT_EQ(text.back(), u'\xFB6A');
  EXPECT_EQ(text.front(), u'\xFAAD');
}

TEST_F(ContentProviders, ADocumentReferenceShowsItsRangeAndDescribesItself) {
  // 300 codes are 600 bytes, and 600 is the limit the rows below are held to.
  const std::u16string text(300, u'x');
  struct SRow {
    int32_t start, length;
    int32_t startPosition, selectionStart, selectionEnd;
  };
  // Without a start the start position stays -1 and the selection is empty at 0. A start of 100
  // without a length selects to the end, 600; with length 50 it ends at 150. Start 5000 lies past
  // the text, so all three values become 600.
  const std::vector<SRow> rows = {
      {-1, -1, -1, 0, 0},
      {100, -1, 100, 100, 600},
      {100, 50, 100, 100, 150},
      {5000, 10, 600, 600, 600},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.start);
    CResearchDocumentReferenceEditorInput input(objects,
                                                objects->Add(1, 100, text, row.start, row.length));
    CResearchDocumentReferenceBrowserContentProvider provider(&input);
    EXPECT_EQ(provider.GetStartPosition(), row.startPosition);
    EXPECT_EQ(provider.GetSelectionStart(), row.selectionStart);
    EXPECT_EQ(provider.GetSelectionEnd(), row.selectionEnd);
    EXPECT_EQ(provider.GetDocumentId(), 100);
  }
  // Added again without a range: the start of -1 reaches the descriptions as 0, while the length
  // stays -1, as in "D4:0,-1/10".
  CResearchDocumentReferenceEditorInput input(objects, objects->Add(1, 100, text));
  CResearchDocumentReferenceBrowserContentProvider provider(&input);
  EXPECT_EQ(provider.GetDefaultCaption(), u"D4:0,-1/10");
  EXPECT_EQ(provider.GetFileNameBase(), u"D3:0,-1/10");
  EXPECT_EQ(provider.GetTitle(), u"D5:0,-1/00");
  // The provider takes a start and an end, the supplier a start and a length: 10 to 30 becomes
  // "10,20".
  EXPECT_EQ(provider.GetRangeCitation(10, 30), u"D7:10,20/00");
  EXPECT_EQ(provider.GetRangeCitationWithTitle(10, 30), u"D1:10,20/10");
  // English has no affixes: the captioned supplier's own brackets.
  const fenk::CFENKString caption = provider.GetCaption(10, 30);
  EXPECT_EQ(caption.front(), u'\xFA9C');
  // Each character carries the bold attribute code after it.
  std::u16string plain = caption;
  std::erase(plain, u'\xFC41');
  EXPECT_NE(plain.find(u"D0:10,20/10"), std::u16string::npos);
  EXPECT_EQ(provider.GetCitationInfo().GetTitle(), u"");
}

// A unit without the research style file, or without the folder that holds
// it, shows its documents in the browser's default style, one or several;
// other failures still leave the constructor.
TEST_F(ContentProviders, ADocumentWhoseStyleCannotBeReadShowsWithoutIt) {
  // The two failures that count as a missing style: no association for the style file, and a file
  // that does not open. The provider has to catch both types, hence one round for each.
  const std::vector<std::function<void()>> missing = {
      [] {
        throw sgdas::CRedirectorAssocMissingException(u"DEFAULT association missing.", u"t", 1);
      },
      [] {
        throw sgdas::CStreamBufferCreatorBufferNotAvailableException(u"File failed to open: x",
                                                                     u"t", 1);
      }};
  for (size_t i = 0; i < missing.size(); ++i) {
    SCOPED_TRACE(i);
    // Set before the providers are built, because the constructor is where the style is asked for.
    objects->themeStyleFailure = missing[i];
    CResearchDocumentReferenceEditorInput input(objects, objects->Add(1, 100, u"ab\xFB6A"));
    CResearchDocumentReferenceBrowserContentProvider provider(&input);
    EXPECT_NE(provider.GetDocument(), nullptr);
    // The document is there and the style is null; null is what stands for the browser's default
    // style.
    EXPECT_EQ(provider.GetDocumentStyleInfo(), nullptr);
    CResearchMultipleDocumentEditorInput several(objects, {objects->Add(2, 200, u"cd\xFB6A")});
    CResearchMultipleDocumentBrowserContentProvider severalProvider(&several);
    EXPECT_NE(severalProvider.GetDocumentIndex(), nullptr);
    EXPECT_EQ(severalProvider.GetDocumentStyleInfo(), nullptr);
  }
  // An exception of the general type is neither of the two above, so it must pass through and not
  // be taken for a missing style.
  objects->themeStyleFailure = [] { throw sgutil::CException(u"broken", u"t", 1); };
  CResearchDocumentReferenceEditorInput input(objects, objects->Add(1, 100, u"ab\xFB6A"));
  EXPECT_THROW(CResearchDocumentReferenceBrowserContentProvider provider(&input),
               sgutil::CException);
  objects->themeStyleFailure = {};
}

TEST_F(ContentProviders, OnlyADocumentWithIndexKeepsItsAdornments) {
  CResearchDocumentReferenceEditorInput indexed(objects, objects->Add(1, 100, u"ab\xFB6A"));
  CResearchDocumentReferenceEditorInput plain(objects, objects->Add(2, -2, u"ab\xFB6A"));
  const sgutil::TMngPointer<fenk::IBrowserModel> model;
  // Null here means that no model of the provider's own takes the place of the one passed in. The
  // providers are temporaries, so the raw pointers are compared with null and not kept.
  EXPECT_EQ(
      CResearchDocumentReferenceBrowserContentProvider(&indexed).CreateBrowserModel(model).Get(),
      nullptr);
  // Document 2 was added with id -2 and has no index, which is the one difference between the two
  // inputs.
  EXPECT_NE(
      CResearchDocumentReferenceBrowserContentProvider(&plain).CreateBrowserModel(model).Get(),
      nullptr);
}

}  // namespace
}  // namespace content_providers_test
}  // namespace ureappframework
