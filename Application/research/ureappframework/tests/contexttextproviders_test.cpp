// Tooltip texts of links: cited verses with their limits, notes and
// questions of the shown document, web-link targets, the lines of a
// publication citation's list, and no message box from a tooltip.

#include "ureappframework/contexttext/contexttextproviders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/model/textlink.h"
#include "fenksystem/sessionunit.h"
#include "librarystubs.h"
#include "printfixture/printfixture.h"
#include "publicationcitationfakes.h"
#include "synchronizationtargetinputfuzzing.h"
#include "ure/multimedia/contentdata.h"
#include "ure/records/documentindexcitations.h"
#include "ureappframework/browser/linkcontextproviders.h"
#include "ureappframework/browser/publicationcitationtargets.h"

namespace ureappframework::context_text_test {
namespace {

using compositefixtures::CFakeBibleWalk;
using compositefixtures::CMemoryDocument;
using compositefixtures::SVersePiece;
using compositefixtures::SWalkCitation;

constexpr uint8_t kGenesis = 1;

// Walks only the scripted citations it is asked for, as a Bible does.
class CAskedWalk : public CFakeBibleWalk {
 public:
  bool ProcessScriptureText(const std::vector<fenk::CBibleCitation>& citations,
                            IScriptureTextProcessor& processor) override {
    // A full copy, because script is about to be overwritten with the selection that the base
    // class walks.
    const std::vector<SWalkCitation> all = script;
    std::vector<SWalkCitation> asked;
    for (const SWalkCitation& c : all) {
      // The script forms the outer loop, so the citations are walked in script order, not in the
      // order asked; one that is asked for twice is walked twice.
      for (const fenk::CBibleCitation& wanted : citations) {
        if (c.citation == wanted) asked.push_back(c);
      }
    }
    script = asked;
    const bool answer = CFakeBibleWalk::ProcessScriptureText(citations, processor);
    // Put back so that a later call can ask for citations this one left out.
    script = all;
    return answer;
  }
};

// The Bible citations and question records of one link.
class CLinkIndex : public stubs::CStubDocumentIndex {
 public:
  std::vector<ure::CDocumentIndexBibleCitation> citations;
  std::vector<CElementInfo> questions;
  // The position is ignored: the same citations are given wherever the link stands, replacing what
  // out held.
  void GetBibleCitationsAt(int32_t, std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    out = citations;
  }
  bool HasQuestionTexts() override { return true; }
  void GetQuestionTexts(int32_t, int32_t, std::vector<CElementInfo>& out) override {
    out = questions;
  }
  // Footnotes come from the same list as the questions, so one set of records can drive both
  // providers.
  bool HasFootnotes() override { return true; }
  void GetFootnotesAnchoredIn(int32_t, int32_t, std::vector<CElementInfo>& out) override {
    out = questions;
  }
};

// The Bible is null until a test sets it, and resetting it takes the Bible away again. GetBibles
// still answers an empty list.
class CBibleObjects : public content_fakes::CObjects {
 public:
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return bible; }
  sgutil::TMngPointer<ure::IBiblePublication> bible;
};

class ContextText : public ::testing::Test {
 protected:
  ContextText() : session(fenksystem::kTestSessionName) {
    walk = sgutil::TMngPointer<CAskedWalk>(new CAskedWalk);
    walk->books = {kGenesis};
    // 100 verses of 20 bytes: a 4-byte verse number, then eight letters.
    std::u16string text;
    // Each round adds 2 + 3 + 1 + 4 = 10 codes, 20 bytes, so verse v starts at byte 20 * v. The
    // literal is split after 0xFB65 because a hex escape takes in every hex digit that follows,
    // and "def" would be read as part of it.
    for (int v = 0; v < 100; ++v)
      text += u"#" + std::u16string(1, static_cast<char16_t>(u'0' + v % 10)) +
              u"abc\xFB65"
              u"defg";
    walk->documents[0] = sgutil::TMngPointer<fenk::IDocument>(new CMemoryDocument(text));
    walk->documentIds[0] = 501;
    objects = sgutil::TMngPointer<CBibleObjects>(new CBibleObjects);
    // The Bible and walk are one object, so its versesHandedOn counter shows how much a provider
    // has read.
    objects->bible = walk;
    index = sgutil::TMngPointer<CLinkIndex>(new CLinkIndex);
  }
  void Script(const fenk::CBibleCitation& citation, int verses) {
    SWalkCitation c{citation, {}};
    // Verse v is the 20 bytes from 20 * v in document 0, so the sixtieth starts at 1180. Each
    // citation begins again at the start of the text, which holds 100 verses; more than that would
    // point past its end.
    for (int v = 0; v < verses; ++v) c.verses.push_back({SVersePiece{0, 20 * v, 20, 0, 4}});
    // Appends, so a test can script several citations one after another.
    walk->script.push_back(c);
  }
  // Returns a new provider each time. A provider keeps the text it has computed, so a test that
  // wants a fresh reading must ask for a new one.
  CBibleCitationContextTextProvider Provider() {
    return CBibleCitationContextTextProvider(fenk::CTextLink(0, 8, 0, 0), index, objects);
  }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<CAskedWalk> walk;
  sgutil::TMngPointer<CBibleObjects> objects;
  sgutil::TMngPointer<CLinkIndex> index;
};

size_t Count(const fenk::CFENKString& text, char16_t code) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), code));
}

TEST_F(ContextText, OneCitationShowsFiftyVersesWrappedSeveralOneLineEach) {
  const fenk::CBibleCitation sixty(kGenesis, 1, 1, 1, 60);
  const fenk::CBibleCitation two(kGenesis, 2, 1, 2, 2);
  Script(sixty, 60);
  Script(two, 2);
  struct SCase {
    std::vector<fenk::CBibleCitation> cited;
    int verses;
    bool wraps;
    size_t items;
  };
  // Sixty verses alone stop at 50. With the second citation the walk hands on 50 + 2 = 52, so the
  // limit holds for one citation, not for the whole text. With no citation nothing is read.
  const std::vector<SCase> cases = {
      {{sixty}, 50, true, 1},
      {{sixty, two}, 52, false, 2},
      {{}, 0, false, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.cited.size());
    index->citations.clear();
    for (const auto& cited : c.cited) {
      index->citations.emplace_back(cited.GetBook(), cited.GetStartChapter(), cited.GetStartVerse(),
                                    cited.GetEndChapter(), cited.GetEndVerse(), 0, 0, 0);
    }
    // The cases share one walk, so the count of the case before must be cleared.
    walk->versesHandedOn = 0;
    CBibleCitationContextTextProvider provider = Provider();
    EXPECT_EQ(walk->versesHandedOn, 0) << "nothing is read before the text is asked for";
    const fenk::CFENKString text = provider.GetText();
    EXPECT_EQ(provider.IsSingleBlock(), c.wraps);
    EXPECT_EQ(walk->versesHandedOn, c.verses);
    // Every verse holds a 0xFB65 in its middle; none may reach the tooltip, where it would break
    // the line inside a verse.
    EXPECT_EQ(Count(text, u'\xFB65'), 0u);
    EXPECT_EQ(Count(text, u'\xFB66'), 0u);
    if (c.items > 1) {
      // Two items give one separator; none follows the last item.
      EXPECT_EQ(Count(text, u'\xFB68'), c.items - 1) << "items separated by one paragraph end";
    }
    EXPECT_EQ(text.empty(), c.items == 0);
    // Asked a second time for its effect on the counter alone: an unchanged count shows that the
    // text was kept.
    provider.GetText();
    EXPECT_EQ(walk->versesHandedOn, c.verses) << "computed once";
  }
}

TEST_F(ContextText, TheCitationsHeadingIsSetOffFromItsFirstVerse) {
  const fenk::CBibleCitation one(kGenesis, 1, 1, 1, 1);
  Script(one, 1);
  index->citations = {ure::CDocumentIndexBibleCitation(kGenesis, 1, 1, 1, 1, 0, 0, 0)};
  const fenk::CFENKString text = Provider().GetText();
  // In the document "#0" stands right before "abc". The blank expected there therefore also shows
  // that the verse number was left out.
  const size_t verse = text.find(u"abc");
  ASSERT_NE(verse, fenk::CFENKString::npos) << "the verse follows its heading";
  // Makes sure that verse - 2 below is a valid place; both values are unsigned and would wrap.
  ASSERT_GT(verse, 1u);
  EXPECT_EQ(text[verse - 1], u'\xFB61');
  EXPECT_NE(text[verse - 2], u'\xFB61') << "one blank";
}

TEST_F(ContextText, AHotSpotCitingVersesShowsThemAndOtherHotSpotsShowNothing) {
  const fenk::CBibleCitation two(kGenesis, 2, 1, 2, 2);
  Script(two, 2);
  ure::CContentLinkTarget verses;
  // Kind 3 is the target that cites verses; the citations are read for this kind.
  verses.kind = 3;
  verses.citations = {two};
  const auto provider =
      CreateMapLinkContextTextProvider(ureapputil::CMultimediaMapLinkInfo(0, verses), objects);
  ASSERT_NE(provider, nullptr);
  // Creating the provider reads nothing; the two verses are walked when GetText is called.
  EXPECT_EQ(walk->versesHandedOn, 0);
  EXPECT_NE(provider->GetText().find(u"abc"), fenk::CFENKString::npos);
  EXPECT_EQ(walk->versesHandedOn, 2);
  EXPECT_TRUE(provider->IsSingleBlock());

  // A hot spot naming an item or a text has no context; one that claims
  // verses but cites none shows nothing.
  ure::CContentLinkTarget item;
  // For this kind the factory gives null, whereas kind 3 without citations, below, still gets a
  // provider whose text is empty. A caller has to handle both answers.
  item.kind = 0;
  item.number = 4;
  EXPECT_EQ(CreateMapLinkContextTextProvider(ureapputil::CMultimediaMapLinkInfo(1, item), objects),
            nullptr);
  ure::CContentLinkTarget none;
  none.kind = 3;
  EXPECT_TRUE(CreateMapLinkContextTextProvider(ureapputil::CMultimediaMapLinkInfo(2, none), objects)
                  ->GetText()
                  .empty());
  // Without a Bible the verses cannot be shown.
  objects->bible.Reset();
  EXPECT_TRUE(
      CBibleCitationContextTextProvider(ureapputil::CMultimediaMapLinkInfo(0, verses), objects)
          .GetText()
          .empty());
}

TEST_F(ContextText, WithoutABibleTheTextIsEmptyAndTheLanguageIsTheLibrarys) {
  // A citation is present, so the empty text is not due to an empty index.
  index->citations.emplace_back(kGenesis, 1, 1, 1, 2, 0, 0, 0);
  objects->bible.Reset();
  CBibleCitationContextTextProvider provider = Provider();
  EXPECT_EQ(provider.GetLanguage(), objects->GetLibrary()->GetLanguage());
  EXPECT_TRUE(provider.GetText().empty());
  // Without research objects there is no library to ask either, and the language becomes 0xFFFF.
  CBibleCitationContextTextProvider bare(fenk::CTextLink(0, 8, 0, 0), index, {});
  EXPECT_EQ(bare.GetLanguage(), 0xFFFF);
  EXPECT_TRUE(bare.GetText().empty());
}

ure::IDocumentIndex::CElementInfo Note(int32_t start, int32_t length) {
  // Only the start and length vary, both in bytes of the shown document; the other values are the
  // same for each record.
  return ure::IDocumentIndex::CElementInfo(0, 0, 0, 0, 2, start, length, 1, 1);
}

TEST_F(ContextText, QuestionsAreOneItemEachAndARecordOutsideTheDocumentIsLeftOut) {
  // Sixteen codes, 32 bytes: "one" takes bytes 6 to 12 and "three" bytes 22 to 32.
  const sgutil::TMngPointer<fenk::IDocument> document(new CMemoryDocument(u"Q? one two three"));
  // The first and last records fit, the last ending exactly at byte 32, which still counts as
  // inside. Start 400 lies past the text and start -2 before it; both are left out without leaving
  // a separator.
  index->questions = {Note(6, 6), Note(400, 6), Note(-2, 4), Note(22, 10)};
  CQuestionTextContextTextProvider questions(fenk::CTextLink(0, 4, 6, 0), document, index);
  EXPECT_EQ(questions.GetText(), fenk::CFENKString(u"one\xFB68"
                                                   u"three"));
  EXPECT_TRUE(questions.IsSingleBlock());
  // The index gives the footnote provider the same four records, and it stops after the first.
  CFootnoteContextTextProvider footnote(fenk::CTextLink(0, 4, 1, 0), document, index);
  EXPECT_EQ(footnote.GetText(), fenk::CFENKString(u"one")) << "only the first record";
}

// Text citations of documents 700 (held) and 701 (not held).
class CTextCitationIndex : public stubs::CStubDocumentIndex {
 public:
  bool HasTextCitations() override { return true; }
  // The range asked is ignored. Each id becomes one citation, in order and with duplicates kept,
  // after out has been emptied.
  void GetTextCitations(int32_t, int32_t,
                        std::vector<ure::CDocumentIndexTextCitationInfo>& out) override {
    out.clear();
    for (int32_t id : ids) out.emplace_back(0, ure::CDocumentTextCitationInfo(id), 0, 0);
  }
  std::vector<int32_t> ids;
};

class CHoldingLibrary : public content_fakes::CLanguageLibrary {
 public:
  // The reference is filled even when the answer is false, so a caller must go by the return
  // value: for 701 it would otherwise describe document 7.
  bool FindDocument(uint16_t, uint32_t id, ure::CDocumentReference& reference) override {
    reference = ure::CDocumentReference(7, 0, 1);
    return id == 700;
  }
};

TEST_F(ContextText, TextCitationsDescribeTheDocumentsThisLibraryHolds) {
  // Document 7, to which this library resolves 700, is not among the added documents. The
  // descriptions still work, because the naming supplier does not look the reference up.
  objects->library.Reset(new CHoldingLibrary);
  const sgutil::TMngPointer<CTextCitationIndex> citations(new CTextCitationIndex);
  // 700 is cited twice and described twice, so duplicates stay. 701 between them leaves no item
  // and no second separator, and a list of 701 alone gives an empty text.
  const struct {
    std::vector<int32_t> ids;
    std::u16string text;
  } cases[] = {
      {{700, 701, 700},
       u"D5:0,-1/00\xFB68"
       u"D5:0,-1/00"},  // an empty item adds at most a separator
      {{701, 701}, u""},
      {{}, u""},
  };
  for (const auto& c : cases) {
    citations->ids = c.ids;
    CTextCitationContextTextProvider provider(fenk::CTextLink(0, 8, 8, 0), citations, objects);
    EXPECT_EQ(provider.GetText(), fenk::CFENKString(c.text)) << c.ids.size();
  }
}

TEST(ContextTextWebLink, TheTargetEndsAtItsMarkWithoutOneThereIsNone) {
  // The target lies between the code 0xFBE4 with the "A" after it and the code 0xFBE5; neither the
  // "A" nor the visible "Site" belongs to it. Without 0xFBE5 there is no telling where the target
  // ends, so the second case gives nothing, and neither does an end mark standing alone.
  const struct {
    std::u16string codes;
    std::u16string target;
  } cases[] = {
      {u"\xFBE4"
       u"Ahttp://x.org\xFBE5"
       u"Site",
       u"http://x.org"},
      {u"\xFBE4"
       u"Ahttp://x.org Site",
       u""},
      {u"\xFBE5", u""},
  };
  for (const auto& c : cases) {
    CMemoryDocument document(c.codes);
    // The link spans the whole document; its end is in bytes, hence twice the number of codes.
    CGeneralLinkContextProvider provider(
        fenk::CTextLink(0, static_cast<uint32_t>(c.codes.size() * 2), 9, 0), document);
    EXPECT_EQ(provider.GetText(), fenk::CFENKString(c.target));
    EXPECT_FALSE(provider.IsSingleBlock());
  }
}

// Records the largest read it is asked for.
class CReadSizeDocument : public CMemoryDocument {
 public:
  using CMemoryDocument::CMemoryDocument;
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    // Notes the count asked for, not the count delivered: the base class may return fewer codes
    // and so hide a request that was too large.
    largestRead = std::max(largestRead, count);
    return CMemoryDocument::ReadText(buffer, count, position);
  }
  uint32_t largestRead = 0;
};

TEST(ContextTextWebLink, ALinkReachingPastTheDocumentReadsOnlyWhatTheDocumentHolds) {
  const std::u16string codes =
      u"\xFBE4"
      u"Ahttp://x.org\xFBE5"
      u"Site";
  CReadSizeDocument document(codes);
  // The link's end comes from the document's data: 64 MB past its text.
  CGeneralLinkContextProvider provider(fenk::CTextLink(0, 1u << 26, 9, 0), document);
  EXPECT_EQ(provider.GetText(), fenk::CFENKString(u"http://x.org"));
  EXPECT_LE(document.largestRead, codes.size());
}

TEST(ContextTextLines, EachRunLineShowsItsOwnTextAndTextsAreTakenAsTheyStand) {
  // This is a plain TEST without the fixture, so it opens its own session, which lasts until the
  // end of the test.
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  const auto plain = [](const std::u16string& s) { return fenk::UnicodeToFENK(s, 0, -1); };
  // -1 marks a line outside any run, and neighbours with the same number form a run. B and C share
  // 5 and are numbered 1 and 2. The last entry is alone with its 7 and gets no number. Its text
  // contains "\1" and "%n", which would be replaced if a text were treated as a pattern.
  const std::vector<SContextEntry> entries = {{-1, plain(u"A")},
                                              {5, plain(u"B")},
                                              {5, plain(u"C")},
                                              {-1, plain(u"D")},
                                              {7, plain(u"x\\1%n")}};
  const fenk::CFENKString text = AssembleContextEntries(entries, u"%t (%n)", 0);
  // The paragraph ends between the lines come back as line feeds; none follows the last entry,
  // which is not part of a longer run.
  EXPECT_EQ(fenk::FENKToUnicode(text, 0, -1), u"A\nB (1)\nC (2)\nD\nx\\1%n");
  // A text ending in a run ends in a paragraph end.
  const fenk::CFENKString run =
      AssembleContextEntries({{3, plain(u"P")}, {3, plain(u"Q")}}, u"%t (%n)", 0);
  ASSERT_FALSE(run.empty());
  EXPECT_EQ(run.back(), u'\xFB68');
}

TEST(ContextTextRegistry, TheBrowserFindsAProviderForEveryKindWithATip) {
  RegisterContextTextProviders();
  // EXPECT and not ASSERT, so that a missing factory does not skip the clean-up at the end.
  for (int32_t kind : {0, 1, 2, 3, 4, 6, 8, 9})
    EXPECT_NE(GetLinkContextProviderFactory(kind), nullptr) << kind;
  EXPECT_EQ(GetLinkContextProviderFactory(5), nullptr);
  // The factories are kept in a table outside the test, so each one is taken out again. This list
  // has to match the one above: a kind missing here would stay registered for later tests.
  for (int32_t kind : {0, 1, 2, 3, 4, 6, 8, 9}) SetLinkContextProviderFactory(kind, nullptr);
}

// A tooltip runs from the timer: a citation of a publication this library
// cannot open shows nothing and no message box, where following the link
// would say why.
TEST_F(ContextText, APublicationTheLibraryCannotOpenShowsNoTipAndNoBox) {
  // Hides the fixture's objects of the same name; the test works with these alone.
  const sgutil::TMngPointer<sync_target_fuzzing::CSyncObjects> objects(
      new sync_target_fuzzing::CSyncObjects);
  // The cast is unchecked and relies on CSyncObjects holding a CIdLibrary. The raw pointer is
  // valid as long as objects keeps that library.
  auto* library = static_cast<sync_target_fuzzing::CIdLibrary*>(objects->library.Get());
  // Document id 555 is document 9 of entry 4, whose file is missing.
  library->librarian.documents[555] = ure::CDocumentReference(9, 4, 1);
  library->missingEntry = 4;
  // A citation without numbers does not resolve here; any other leads to document 9 of entry 4,
  // the one whose file is missing.
  library->librarian.resolve = [](const ure::CPublicationCitationInfo& citation,
                                  std::vector<ure::CDocumentTextReference>& references) {
    if (citation.GetNumberList().empty()) return false;
    references.emplace_back(9, 4, 1, -1, -1);
    return true;
  };
  const sgutil::TMngPointer<citation_fakes::CPublicationCitationIndex> citations(
      new citation_fakes::CPublicationCitationIndex);
  citations->Add({}, {555});
  int boxes = 0;
  // The sink refers to the local boxes, so it must be gone before boxes is. The shared_ptr below
  // sees to that: it is declared later and so destroyed earlier, and it runs its deleter even
  // though it holds a null pointer. It also works when an assertion ends the test early.
  SetCitationWarningSink([&boxes](const std::u16string&, const std::u16string&) { ++boxes; });
  // The sink goes with the test, whatever it found.
  const std::shared_ptr<void> unset(nullptr, [](void*) { SetCitationWarningSink({}); });
  CPublicationReferenceContextTextProvider tip(fenk::CTextLink(4, 20, 3, 0), citations, objects);
  // The citation must fail quietly here: the text is empty and the sink was not called.
  EXPECT_TRUE(tip.GetText().empty());
  EXPECT_FALSE(tip.IsSingleBlock());
  EXPECT_EQ(boxes, 0);
  // Resolved to be followed, the same citation is reported.
  EXPECT_TRUE(
      ResolvePublicationCitationTargets(objects->library, {citations->citations.front()}, true)
          .empty());
  // One call, made by the request to report. It also proves that the sink was connected, so the
  // zero above means silence and not a sink that could not be reached.
  EXPECT_EQ(boxes, 1);
}

}  // namespace
}  // namespace ureappframework::context_text_test
