// The document editor publishing its reading place: what it marks, what
// the other windows receive, and content that publishes nothing. The
// editor's content is a Bible book's index of the event builders' tests
// over a document in memory (chapter 3 over [1000, 3000), verse 16 over
// [1500, 1600), index paragraphs of 100 bytes), published through a
// synchronizer of the test's own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "childprocess/childprogram.h"
#include "fenkbrowser/model/textlink.h"
#include "fenksystem/sessionunit.h"
#include "platform/system/utf.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/browsernavigationlocation.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "sggui/stringdataprovider.h"
#include "speechfakes/fakevoice.h"
#include "ure/records/documentindexcitations.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappshare/tests/builderfixture.h"
#include "ureappshare/tests/synchronizertesting.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace researchbrowserplugin {
namespace {

using editorfakes::CFakeProvider;
using sgutil::TMngPointer;
using ureapputil::CSynchronizationEvent;

// The builders' Bible book, answering what the browser asks when it shows
// the document: it has nothing but chapters, verses and paragraphs.
class CEditorIndex : public ureappshare::buildertest::CBuilderIndex {
 public:
  CEditorIndex() : CBuilderIndex(true) {}
  bool HasTextCitations() override { return false; }
  // One switch governs footnotes, reference footnotes and range links together. It starts off, so
  // the tests that do not ask for link sources see a document that claims to have none of the
  // three.
  bool HasRangeLinks() override { return sources; }
  bool HasGeneralLinks() override { return false; }
  bool HasReferenceFootnotes() override { return sources; }
  bool HasQuestionTexts() override { return false; }
  bool HasDivisions() override { return false; }
  bool HasPublicationCitations() override { return false; }
  bool HasDatedTexts() override { return false; }
  bool HasDivisionOfKind6() override { return false; }
  uint16_t GetLanguage() override { return 0; }
  bool GetDocumentProperty11(uint16_t&) override { return false; }
  uint16_t GetDocumentProperty12() override { return 0; }
  uint32_t GetBibleCitationGroupCount() override { return 0; }
  uint32_t GetPublicationCitationBlockCount() override { return 0; }
  uint32_t GetPageCount() override { return 0; }
  // With citations: one Bible citation, John 3:16, over [200, 220).
  bool HasBibleCitations() override { return citations; }
  // The range is half open: positions 200 to 219 hit, 220 misses. On a miss the three out
  // parameters keep what the caller put in, so a caller must look at the result before it reads
  // them.
  bool FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start,
                              int32_t& length) override {
    if (!citations || position < 200 || position >= 220) return false;
    flag = 0;
    start = 200;
    length = 20;
    return true;
  }
  void GetBibleCitations(int32_t start, int32_t,
                         std::vector<ure::CDocumentIndexBibleCitation>& found) override {
    // Answers for the start that FindBibleCitationRange reports, 200, and not for other positions
    // inside the citation; a caller has to find the range first and pass its start on. The 43, 3
    // and 16 come back in the link test as the event's value 6, chapter and verse.
    if (citations && start == 200) found.emplace_back(43, 3, 16, 0, 0, 0);
  }

  // Read at every call rather than at construction, so a test may switch it on after Provider()
  // has made the index. The link test does so before it opens the editor.
  bool citations = false;

  // Link sources: a footnote whose text is [2000, 2100) anchored at 300
  // (its flag says whether the anchor is a link), a reference footnote
  // whose text is [2200, 2300) anchored at 400 and a range link at 500
  // whose target is [2400, 2500). Counts of 0 keep them out of the
  // browser's links.
  bool sources = false;
  // Handed out afresh with each footnote, which lets the link source test change it on an open
  // editor: at caret 2050 a flag of 1 leads to the anchor at 300, a flag of 0 leads nowhere.
  uint8_t footnoteFlag = 1;
  bool HasFootnotes() override { return sources; }
  uint32_t GetFootnoteCount() override { return 0; }
  uint32_t GetReferenceFootnoteCount() override { return 0; }
  uint32_t GetRangeLinkCount() override { return 0; }
  // Appends to the caller's vector without clearing it. In the element, 300 is the anchor, 2000
  // the start of the note's text and 100 its length, so the condition has to keep the same bounds,
  // [2000, 2100).
  void GetFootnotesWithTextAt(int32_t position, std::vector<CElementInfo>& notes) override {
    if (position >= 2000 && position < 2100)
      notes.emplace_back(0, 0, 0, 300, 2, 2000, 100, footnoteFlag, 0);
  }
  bool IsReferenceFootnoteTextAt(int32_t position) override {
    return position >= 2200 && position < 2300;
  }
  void GetReferenceFootnotesWithTextAt(int32_t position,
                                       std::vector<CElementInfo>& notes) override {
    // Asks the predicate above instead of repeating its bounds, so the yes-or-no answer and the
    // list cannot disagree about the edges 2200 and 2300.
    if (IsReferenceFootnoteTextAt(position)) notes.emplace_back(0, 0, 0, 400, 2, 2200, 100, 1, 0);
  }
  bool IsRangeLinkTargetAt(int32_t position) override {
    return position >= 2400 && position < 2500;
  }
  void GetRangeLinkTargetsAt(int32_t position, std::vector<CElementInfo>& links) override {
    // Position 2450 yields an element anchored at 500 with its target at 2400 and a length of 100.
    // The anchor is where the link source test expects the caret to land.
    if (IsRangeLinkTargetAt(position)) links.emplace_back(0, 0, 0, 500, 10, 2400, 100, 0, 0);
  }
};

// Links laid over the text, as a content gives them.
class CLinks : public fenk::ITextLinkProvider {
 public:
  explicit CLinks(std::vector<fenk::CTextLink> links) : m_links(std::move(links)) {}
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override {
    for (const fenk::CTextLink& link : m_links) {
      // Both ranges are half open, so touching is not overlapping. For the link [200, 220), a
      // request for [219, 221) finds it since 200 < 221 and 219 < 220; a request for [220, 230)
      // does not, since 220 < 220 fails.
      if (link.GetStart() < end && start < link.GetEnd()) links.push_back(link);
    }
  }
  void MarkLink(const fenk::CTextLink&) override {}

 private:
  std::vector<fenk::CTextLink> m_links;
};

// A content over the builders' Bible book: its library (empty: a
// collection that is no library) and index, document 55.
class CSynchronizingProvider : public CFakeProvider {
 public:
  using CFakeProvider::CFakeProvider;
  // Tells what the test wants claimed, not whether the library pointer is set. The two are kept
  // apart so that a content can say it has a library and still hand out an empty pointer, which is
  // the case of the Bible collection.
  bool HasLibrary() override { return supportsSynchronization; }
  TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override { return index; }
  int32_t GetDocumentId() override { return documentId; }
  TMngPointer<fenk::ITextLinkProvider> GetTextLinkProvider() override { return links; }

  // Comes back as value 20 of a published event. Setting it to 0 makes the content one without a
  // document of the library, for which the link source command is disabled.
  int32_t documentId = 55;
  bool supportsSynchronization = true;
  TMngPointer<ure::ILibrary> library;
  TMngPointer<ure::IDocumentIndex> index;
  TMngPointer<fenk::ITextLinkProvider> links;
};

// Counts the publications the synchronizer is asked for; agrees to all.
class CCountingValidator : public ureappshare::ISynchronizationRequestValidator {
 public:
  bool IsRequestValid(ureappshare::CSynchronizer&, const CSynchronizationEvent&) override {
    // The count runs on for the whole test, through as many editors as it opens. Tests that loop
    // over published rows therefore compare with the count they took just before.
    ++asked;
    return true;
  }
  int asked = 0;
};

struct SMark {
  // Both values are byte offsets into the text, and end is the offset plus the length. A mark with
  // nothing in it has start equal to end, as the rows with highlighting off expect.
  int32_t start;
  int32_t end;
  bool operator==(const SMark&) const = default;
};

// Found by the test framework through the type's namespace, so a failing comparison of marks
// prints offsets instead of raw bytes. It has to stay in the same namespace as SMark for that
// lookup to work.
std::ostream& operator<<(std::ostream& out, const SMark& mark) {
  return out << "[" << mark.start << ", " << mark.end << "]";
}

// Three sentences a paragraph; the second of the first paragraph starts at
// code 18 (byte 36), the third at code 38 (byte 76).
std::vector<std::u16string> Sentences() {
  // The sentences take 18 + 20 + 28 = 66 codes and the paragraph break one more. At two bytes a
  // code a paragraph is 134 bytes, and forty of them fill 5360, well past the index's chapter end
  // at 3000. These text paragraphs are not the index's paragraphs of 100 bytes; the expected marks
  // with round bounds come from the index.
  return std::vector<std::u16string>(
      40, u"Alpha beta gamma. Delta epsilon zeta. Eta theta iota kappa lambda.");
}

class EditorSynchronization : public plugintest::PluginTest {
 protected:
  EditorSynchronization() : session(fenksystem::kTestSessionName) {
    // Registered before an editor exists, so a publication made while the editor opens is counted
    // as well. The test of automatic synchronization relies on this when it expects a count of 1
    // right after Open.
    synchronizer.AddRequestValidator(&validator);
    library->librarian.mapping.clear();
    // Every source paragraph maps to the same paragraph of document 1234.
    for (int32_t paragraph = 1; paragraph <= 200; ++paragraph) {
      // The 1234 is what a published event carries as value 1. Without an entry for its paragraph
      // a place cannot be named and nothing is published, which the test of unnameable content
      // shows by clearing this map.
      library->librarian.mapping[paragraph] = {1234, paragraph, -1, true};
    }
  }
  ~EditorSynchronization() override {
    // The tests that loop leave no editor behind, hence the null check. Where one is left it is
    // disposed while the host's composite and the synchronizer it was given are still there.
    if (editor != nullptr) editor->Dispose();
    editor.reset();
    // The maker's capture holds the last content; putting an empty maker in its place lets go of
    // it before the next test.
    SetExtractProviderMaker({});
    // The validator is declared after the synchronizer and so is destroyed before it. Taking it
    // out here keeps the synchronizer from holding a pointer to an object that is gone.
    synchronizer.RemoveRequestValidator(&validator);
  }

  TMngPointer<CSynchronizingProvider> Provider() {
    // Document and index are new at each call, so what a test changes in one index does not reach
    // the next content. The library is the fixture's own and shared: a change to its mapping shows
    // in contents made before and after.
    TMngPointer<CSynchronizingProvider> made(new CSynchronizingProvider(
        TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(Sentences()))));
    made->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
        printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
    made->library = library.DynamicCast<ure::ILibrary>();
    made->index.Reset(new CEditorIndex());
    return made;
  }

  void Open(const TMngPointer<CSynchronizingProvider>& content) {
    provider = content;
    // The editor gets its content through this maker, since the input made below carries nothing
    // of it. The maker must therefore be in place before Init and CreatePartControl run; the
    // lambda keeps a reference of its own to the content.
    SetExtractProviderMaker([content](appframework::IWorkbenchPartSite*,
                                      appframework::IEditorInput*,
                                      appframework::IProgressMonitor&) {
      return content.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
    });
    input.Reset(new ureappframework::CExtractEditorInput({}, {}, false));
    // The engine is made once, with the lambda, and shared by every voice the lambda is asked for.
    // A voice made later speaks through the same fake engine as the first.
    editor = std::make_unique<CResearchDocumentBrowserEditor>(
        [engine = std::make_shared<sgctls::accessibility::testkit::SFakeEngine>()] {
          return std::make_unique<sgctls::accessibility::testkit::CFakeVoice>(engine);
        });
    // Has to come before the part is initialized and created, because opening alone may publish.
    // The sentence finder is handed over here too, so a test that replaces it must assign
    // sentenceStart before it calls Open.
    editor->SetSynchronizationServices(&synchronizer, sentenceStart);
    editor->Init(host.Site(), input);
    editor->CreatePartControl(&host.composite);
  }

  void Select(int32_t anchor, int32_t caret) {
    // Takes anchor and caret as they are, without ordering them. The rows with a reversed
    // selection depend on that: 1540 to 1520 reaches the editor reversed, and the editor has to
    // put it in order.
    editor->GetBrowserView()->SetSelection(anchor, caret, false, false);
  }

  // The synchronization marks of the editor, and how many annotations of
  // other types it holds.
  std::vector<SMark> Marks(int* others = nullptr) {
    // Walks the whole annotation model and sorts by type. Marks come back in the model's order,
    // with each length turned into an end offset.
    std::vector<SMark> marks;
    const auto& model = editor->GetAnnotationModel();
    for (auto at = model.GetAnnotationsBegin(); at != model.GetAnnotationsEnd(); ++at) {
      const auto& [annotation, position] = at->second;
      if (annotation->GetType() == ureappframework::kSynchronizationAnnotationType) {
        marks.push_back({position->GetOffset(), position->GetOffset() + position->GetLength()});
      } else if (others != nullptr) {
        // Adds to the caller's number and does not reset it, so the caller has to start from 0
        // before each call.
        ++*others;
      }
    }
    return marks;
  }

  // Declared first among the members so that it exists before the documents and styles made with
  // its font map, and goes after them.
  printfixture::CPrintSession session;
  // Kept as a member and not just passed on, because the test with a second process has to tell
  // that process the names of the block and the mutex the synchronizer uses.
  ureappshare::CSynchronizer::SOptions options = ureappshare::synctest::UniqueOptions();
  ureappshare::CSynchronizer synchronizer{options};
  CCountingValidator validator;
  TMngPointer<ureappshare::buildertest::CBuilderLibrary> library{
      new ureappshare::buildertest::CBuilderLibrary()};
  // Left empty, the editor uses its real sentence finder. A test that fills it decides which byte
  // offset counts as the sentence start, with -1 for no sentence.
  ureappshare::FSentenceStart sentenceStart;
  editorfakes::CEditorHost host;
  TMngPointer<CSynchronizingProvider> provider;
  TMngPointer<appframework::IEditorInput> input;
  std::unique_ptr<CResearchDocumentBrowserEditor> editor;
};

// Runs the same steps with a fresh editor for each row: open, set both preferences, select,
// synchronize, compare. A place is published whether highlighting is on or off; the preferences
// decide how far the mark reaches. At caret 1550, in the verse [1500, 1600), it is [1500, 1500]
// with highlighting off and [1500, 1600] with it on.
TEST_F(EditorSynchronization, TheUsersSynchronizeMarksAsTheHighlightPreferencesSay) {
  struct SRow {
    const char* name;
    bool highlight;
    bool proximity;
    int32_t anchor;
    int32_t caret;
    // Where the sentence finder puts the sentence start; -2: the real one.
    int32_t sentence;
    SMark expected;
  };
  // The offsets tell which unit is found. 530 lies before the chapter's start at 1000, so the
  // index paragraph [500, 600) is marked; 60 with a finder answering -1 falls back to the
  // paragraph [0, 100). A selection is used as it stands, put in order, whatever unit surrounds
  // it.
  const SRow rows[] = {
      {"highlight off: an empty mark at the verse's start",
       false,
       false,
       1550,
       1550,
       -2,
       {1500, 1500}},
      {"highlight off, a selection: empty at its start", false, true, 1540, 1520, -2, {1520, 1520}},
      {"a caret in a verse: the verse", true, false, 1550, 1550, -2, {1500, 1600}},
      {"a reversed selection: ordered", true, false, 1540, 1520, -2, {1520, 1540}},
      {"a caret outside the chapters: its paragraph", true, false, 530, 530, -2, {500, 600}},
      {"proximity and no sentence there: the paragraph", true, true, 60, 60, -1, {0, 100}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A row with -2 passes an empty function and so gets the real finder. Any other value is
    // copied into a lambda that ignores both the document and the position it is asked about.
    sentenceStart = row.sentence == -2
                        ? ureappshare::FSentenceStart()
                        : [at = row.sentence](fenk::IDocument&, int32_t) { return at; };
    Open(Provider());
    // Set after the editor is open, so the row also shows that the preferences are looked up when
    // synchronizing and not fixed at opening.
    Put(u"SynchHighlight", row.highlight);
    Put(u"SynchProximity", row.proximity);
    Select(row.anchor, row.caret);
    const int asked = validator.asked;
    editor->Synchronize(false, true);
    EXPECT_EQ(validator.asked, asked + 1) << "published";
    EXPECT_EQ(Marks(), std::vector<SMark>{row.expected});
    // The host's composite serves all rows. The editor has to give it up before the next Open puts
    // a new editor there.
    editor->Dispose();
    editor.reset();
  }
}

// The finder gives only the start; the editor has to find the end itself. The second sentence runs
// from code 18 to the third sentence's start at code 38, bytes 36 to 76, and its blank is the code
// at byte 74. With the paragraph as fallback the mark would be [0, 100], so the start at 36 shows
// the sentence was used.
TEST_F(EditorSynchronization, WithProximityACaretMarksTheSentenceTheEventNames) {
  // The finder names the second sentence of the first paragraph.
  sentenceStart = [](fenk::IDocument&, int32_t) { return 36; };
  Open(Provider());
  Put(u"SynchHighlight", true);
  Put(u"SynchProximity", true);
  Select(60, 60);
  editor->Synchronize(false, true);
  const std::vector<SMark> marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].start, 36);
  // The sentence ends at the third one's start, give or take its blank.
  EXPECT_GE(marks[0].end, 74);
  EXPECT_LE(marks[0].end, 76);
}

TEST_F(EditorSynchronization, ANewMarkReplacesTheLastAndOtherAnnotationsStay) {
  Open(Provider());
  // A mark of another type, put straight into the model. It must survive every synchronization
  // below, which shows that replacing a mark goes by type and does not empty the model.
  editor->GetAnnotationModel().AddAnnotation(
      ureappframework::CreateCitationAnnotation(),
      ureappframework::PositionPointer(new appframework::CPosition(200, 20)));
  Put(u"SynchHighlight", true);
  for (const auto& [anchor, caret, expected] : {std::tuple{1550, 1550, SMark{1500, 1600}},
                                                {1200, 1240, SMark{1200, 1240}},
                                                {530, 530, SMark{500, 600}}}) {
    Select(anchor, caret);
    editor->Synchronize(false, true);
    // Started anew in each pass because Marks adds to it.
    int others = 0;
    EXPECT_EQ(Marks(&others), std::vector<SMark>{expected});
    EXPECT_EQ(others, 1) << "the citation mark stays";
  }
  // A mark from outside the text stays inside it.
  const int32_t length = static_cast<int32_t>(provider->GetDocument()->GetTextLength());
  // Both ends lie outside the text and are given in the wrong order. With a length of 5360 the
  // call passes 5400 and -7; ordering and limiting them gives [0, 5360].
  editor->MarkSynchronizedRange(length + 40, -7);
  EXPECT_EQ(Marks(), (std::vector<SMark>{{0, length}}));
}

// The peer opens the same shared block and mutex under the names in options, so what the editor
// publishes crosses a process border. The order matters: the peer must be listening before
// Synchronize runs, or its wait would have nothing to report.
TEST_F(EditorSynchronization, AnotherListeningProcessReceivesThePublishedPlace) {
  childprocess::ChildProgram peer(SG_SYNC_PEER, {});
  ASSERT_TRUE(peer.Started());
  ASSERT_EQ(peer.Ask("open " + platform::ToUtf8(options.blockName) + " " +
                     platform::ToUtf8(options.mutexName)),
            "ok");
  ASSERT_NE(peer.Ask("listen"), "");
  Open(Provider());
  Select(1550, 1550);
  // The Synchronize command reaches the editor through its adapter.
  auto* source = static_cast<ureappframework::IResearchSynchronizationSource*>(
      editor->GetAdapter(typeid(ureappframework::IResearchSynchronizationSource)));
  ASSERT_NE(source, nullptr);
  source->Synchronize(0);

  const std::string heard = peer.Ask("wait");
  ASSERT_NE(heard, "none");
  // The peer's answer is the sender's token, a blank and the event's sequence number. The token is
  // worked out here from the shell's window and compared with the first part; the second part is
  // used below to fetch the event.
  const std::string sender = std::to_string(
      ureappshare::CWin32MessagePostingSynchronizable(host.shell.GetHandle()).GetToken());
  EXPECT_EQ(heard.substr(0, heard.find(' ')), sender) << "sent by the editor's workbench window";
  // Only the number travelled through the peer. The event is read back through this test's own
  // synchronizer, which shares the block.
  const TMngPointer<CSynchronizationEvent> event =
      synchronizer.GetEventForSequence(std::stoi(heard.substr(heard.find(' ') + 1)));
  ASSERT_NE(event.Get(), nullptr);
  // 1234 comes from the library's mapping, 55 is the content's document id, and chapter 3 with
  // verse 16 is where the index puts offset 1550.
  EXPECT_EQ(event->GetValue1(), 1234);
  EXPECT_EQ(event->GetValue20(), 55);
  EXPECT_EQ(event->GetChapter(), 3);
  EXPECT_EQ(event->GetVerse(), 16);
  EXPECT_FALSE(event->IsAutomatic());
  EXPECT_EQ(Marks().size(), 1u);
}

// Each row takes away one thing a place needs: the claim to a library, the library itself, or the
// index. The caret stands at 1550, which publishes in the other tests, so the missing part alone
// explains the silence.
TEST_F(EditorSynchronization, ContentThatCannotNameItsPlacePublishesAndMarksNothing) {
  struct SRow {
    const char* name;
    bool supports;
    bool library;
    bool index;
  };
  const SRow rows[] = {
      {"content without synchronization (a file by path)", false, true, true},
      {"a Bible collection's content: no library", true, false, true},
      {"a document without index", true, true, false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    const TMngPointer<CSynchronizingProvider> content = Provider();
    content->supportsSynchronization = row.supports;
    if (!row.library) content->library.Reset();
    if (!row.index) content->index.Reset();
    Open(content);
    Put(u"SynchHighlight", true);
    Select(1550, 1550);
    EXPECT_NO_THROW(editor->Synchronize(false, true));
    EXPECT_NO_THROW(editor->Synchronize(true, true));
    // A value no real offset can have. If it is still in start after the call, the method gave up
    // before it wrote its results.
    int32_t start = -5;
    int32_t end = -5;
    EXPECT_EQ(editor->BuildSynchronizationEvent(false, start, end).Get(), nullptr);
    EXPECT_EQ(start, -5);
    // Compared with 0 and not with an earlier count, so that opening the content must not have
    // published either.
    EXPECT_EQ(validator.asked, 0);
    EXPECT_TRUE(Marks().empty());
    editor->Dispose();
    editor.reset();
  }
  // A place the library cannot map names nothing either.
  library->librarian.mapping.clear();
  Open(Provider());
  Select(1550, 1550);
  editor->Synchronize(false, true);
  EXPECT_EQ(validator.asked, 0);
  EXPECT_TRUE(Marks().empty());
}

TEST_F(EditorSynchronization,
       AutomaticSynchronizationPublishesTheCitationAtTheCaretWithoutItsBlank) {
  Open(Provider());
  // A citation over "Delta epsilon zeta. " of paragraph 12 (which starts at
  // code 12 * 67): it ends in a blank.
  const int32_t paragraph = 12 * 67 * 2;
  editor->GetAnnotationModel().AddAnnotation(
      ureappframework::CreateCitationAnnotation(),
      ureappframework::PositionPointer(new appframework::CPosition(paragraph + 36, 40)));
  Select(paragraph + 50, paragraph + 50);
  int32_t start = -1;
  int32_t end = -1;
  // Building an event does not publish it: the count is still 1 after the first real publication
  // below.
  const TMngPointer<CSynchronizationEvent> event =
      editor->BuildSynchronizationEvent(true, start, end);
  ASSERT_NE(event.Get(), nullptr);
  EXPECT_EQ(event->GetSelectionStart(), paragraph + 36);
  EXPECT_EQ(event->GetSelectionEnd(), paragraph + 74);
  EXPECT_TRUE(event->IsAutomatic());

  // Automatic synchronization marks nothing; the source's automatic
  // publication marks the event's start.
  editor->SynchronizeIfAllowed();
  EXPECT_EQ(validator.asked, 1);
  EXPECT_TRUE(Marks().empty());
  // Goes through the same interface as the user's command, with 1 for automatic. Unlike the call
  // above it leaves a mark, an empty one at 1644, and it raises the count to 2.
  editor->Synchronize(1);
  EXPECT_EQ(Marks(), (std::vector<SMark>{{paragraph + 36, paragraph + 36}}));

  // While start-up holds synchronization back, nothing is published.
  ureappframework::CSynchronizationManager::GetInstance().Suspend();
  editor->SynchronizeIfAllowed();
  // The manager is one object for the whole process, so it must be resumed before the test goes
  // on, or later automatic publications would be held back too.
  ureappframework::CSynchronizationManager::GetInstance().Resume();
  EXPECT_EQ(validator.asked, 2);

  // A caret at the document's first stop publishes the document's start.
  Select(0, 0);
  ASSERT_NE(editor->BuildSynchronizationEvent(true, start, end).Get(), nullptr);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  // The reader's place, which the Multimedia command gathers for, is the
  // cited passage the document shows marked, not the document's start.
  const TMngPointer<CSynchronizationEvent> place = editor->BuildReadingPlaceEvent(start, end);
  ASSERT_NE(place.Get(), nullptr);
  EXPECT_EQ(place->GetSelectionStart(), paragraph + 36);
  EXPECT_EQ(place->GetSelectionEnd(), paragraph + 74);
}

TEST_F(EditorSynchronization, ACitationMarkReachingOutOfTheTextPublishesOnlyItsPartInTheText) {
  Open(Provider());
  const int32_t length = static_cast<int32_t>(provider->GetDocument()->GetTextLength());
  struct SRow {
    const char* name;
    int32_t offset, size, caret;
    int32_t start, end;
  };
  // Citation marks come with the input, from library data and other
  // instances.
  const SRow rows[] = {
      {"starting before the text", -6, 60, 10, 0, 54},
      // The text ends in its last paragraph's break, a blank code, which is
      // left out as a citation's trailing blank is.
      {"ending past the text", length - 20, 100, length - 10, length - 20, length - 2},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Without this the first row's mark would still be in the model when the second row asks for
    // the citation at its caret.
    editor->GetAnnotationModel().RemoveAllAnnotations();
    editor->GetAnnotationModel().AddAnnotation(
        ureappframework::CreateCitationAnnotation(),
        ureappframework::PositionPointer(new appframework::CPosition(row.offset, row.size)));
    Select(row.caret, row.caret);
    int32_t start = -1;
    int32_t end = -1;
    const TMngPointer<CSynchronizationEvent> event =
        editor->BuildSynchronizationEvent(true, start, end);
    ASSERT_NE(event.Get(), nullptr);
    EXPECT_EQ(event->GetSelectionStart(), row.start);
    EXPECT_EQ(event->GetSelectionEnd(), row.end);
  }
}

TEST_F(EditorSynchronization,
       OpeningAndShowingAnotherInputSynchronizeWhenSynchronizationIsAutomatic) {
  // Set before Open, because opening itself is the first occasion for an automatic publication.
  Put(u"SynchAutomatic", true);
  Open(Provider());
  EXPECT_EQ(validator.asked, 1) << "the opened document's place";
  editor->ShowEditorInput(input);
  EXPECT_EQ(validator.asked, 1) << "the shown input changes nothing";
  // An input of another class that leads to offset 1550, so the editor has a new place to publish
  // and the count goes to 2. With the preference off, the same kind of move to 1200 leaves it
  // there.
  editor->ShowEditorInput(
      TMngPointer<appframework::IEditorInput>(new editorfakes::CReferenceInput(1550, 0)));
  EXPECT_EQ(validator.asked, 2);
  EXPECT_TRUE(Marks().empty()) << "automatic synchronization marks nothing";
  Put(u"SynchAutomatic", false);
  editor->ShowEditorInput(
      TMngPointer<appframework::IEditorInput>(new editorfakes::CReferenceInput(1200, 0)));
  EXPECT_EQ(validator.asked, 2);
}

TEST_F(EditorSynchronization, OnlyALinkThatStandsAloneAndNamesAPlaceIsSynchronized) {
  const TMngPointer<CSynchronizingProvider> content = Provider();
  content->index.DynamicCast<CEditorIndex>()->citations = true;
  // A Bible citation, a footnote that overlaps its end, a footnote alone.
  content->links.Reset(new CLinks({fenk::CTextLink(200, 220, 0, 0), fenk::CTextLink(218, 240, 1, 0),
                                   fenk::CTextLink(400, 410, 1, 0)}));
  Open(content);
  struct SRow {
    int32_t position;
    bool synchronizable;
  };
  // 200 and 210 lie in the citation alone. 217 is refused although the footnote's link begins at
  // 218, so a place just short of the overlap counts as shared already. 400 is a link that names
  // no place, 600 has no link, and -1 is not a position.
  for (const SRow& row : {SRow{200, true}, SRow{210, true}, SRow{217, false}, SRow{400, false},
                          SRow{600, false}, SRow{-1, false}}) {
    SCOPED_TRACE(row.position);
    EXPECT_EQ(editor->IsSynchronizableLinkAt(row.position), row.synchronizable);
  }

  // The synchronizer tells its listeners by posting a window message, so a real window is needed
  // to receive one, though it is not shown.
  const platform::WindowHandle listener = platform::CreateWindowEx(
      0, u"Static", u"", 0, 0, 0, 10, 10, platform::kNoWindow, 0, 0, nullptr);
  const TMngPointer<ureapputil::ISynchronizable> listening(
      new ureappshare::CWin32MessagePostingSynchronizable(listener));
  synchronizer.AddListener(listening);
  EXPECT_FALSE(editor->SynchronizeLinkAt(400, false)) << "a footnote names no place";
  EXPECT_FALSE(editor->SynchronizeLinkAt(600, false));
  // Checked between the refused links and the accepted one, which shows that a refusal comes
  // before the synchronizer is asked at all.
  EXPECT_EQ(validator.asked, 0);
  ASSERT_TRUE(editor->SynchronizeLinkAt(204, false));
  platform::Message message;
  ASSERT_TRUE(ureappshare::synctest::TakeSynchronizeMessage(message));
  const TMngPointer<CSynchronizationEvent> event =
      synchronizer.GetEventForSequence(static_cast<int32_t>(message.lParam));
  // The message carries a sequence number in its lParam and nothing of the event. A null event
  // here would mean that the number does not belong to this synchronizer's block.
  ASSERT_NE(event.Get(), nullptr);
  EXPECT_EQ(event->GetValue6(), 43);
  EXPECT_EQ(event->GetChapter(), 3);
  EXPECT_EQ(event->GetVerse(), 16);
  EXPECT_TRUE(Marks().empty()) << "a link's target is not marked here";
  // The listener goes first, so that the synchronizer has no destroyed window left to post to.
  synchronizer.RemoveListener(listening);
  platform::DestroyWindow(listener);
}

// --- the editor's other faces ---

TEST_F(EditorSynchronization, TheResearchModelAndTheNavigationLocationsComeFromTheEditor) {
  Open(Provider());
  auto* model = static_cast<ureappframework::IResearchBrowserModel*>(
      editor->GetAdapter(typeid(ureappframework::IResearchBrowserModel)));
  ASSERT_NE(model, nullptr);
  // Compares addresses: the model must hand out the content's own index, not another one with the
  // same data.
  EXPECT_EQ(model->GetDocumentIndex().Get(), provider->index.Get());

  Select(1200, 1240);
  // The location takes its text from the editor's title and its two offsets from the selection at
  // this moment.
  const auto present = editor->CreateNavigationLocation().DynamicCast<CBrowserNavigationLocation>();
  ASSERT_NE(present.Get(), nullptr);
  EXPECT_EQ(present->GetText(), editor->GetTitle());
  EXPECT_EQ(present->GetAnchor(), 1200);
  EXPECT_EQ(present->GetSelection(), 1240);
  const auto empty =
      editor->CreateEmptyNavigationLocation().DynamicCast<CBrowserNavigationLocation>();
  EXPECT_EQ(empty->GetText(), u"");
  EXPECT_EQ(empty->GetAnchor(), -1);
  // Merging tells the navigation history that no separate entry is needed. The empty location has
  // an anchor of -1, so it can be taken into one with a real place.
  EXPECT_TRUE(empty->MergeInto(present.Get())) << "a location without a place adds nothing";
  present->Dispose();
  empty->Dispose();

  // A content without index does not answer the research model.
  editor->Dispose();
  const TMngPointer<CSynchronizingProvider> plain = Provider();
  plain->index.Reset();
  Open(plain);
  EXPECT_EQ(editor->GetAdapter(typeid(ureappframework::IResearchBrowserModel)), nullptr);
}

TEST_F(EditorSynchronization, OpenLinkSourceMovesTheCaretToTheLinkThatLeadsToTheText) {
  auto content = Provider();
  // A plain pointer into the content's index. It stays good as long as that content lives, which
  // is why it is last used before content is replaced further down.
  auto* index = static_cast<CEditorIndex*>(content->index.Get());
  index->sources = true;
  Open(content);
  // Fetched once and asked again after each selection, so the command has to follow the caret by
  // itself.
  appframework::IAction* command = editor->GetCommand(u"sg.ui.ureappframework.openLinkSource");
  ASSERT_NE(command, nullptr);
  struct Case {
    int32_t caret;
    uint8_t footnoteFlag;
    int32_t source;  // -1: none
  };
  // 2050 lies in the footnote's text and leads to its anchor at 300, unless the flag is 0. 2250
  // leads to 400 through the reference footnote, 2450 to 500 through the range link. 2600 is
  // outside all three ranges.
  for (const Case& each : {Case{2050, 1, 300}, Case{2050, 0, -1}, Case{2250, 1, 400},
                           Case{2450, 1, 500}, Case{2600, 1, -1}}) {
    SCOPED_TRACE(each.caret);
    index->footnoteFlag = each.footnoteFlag;
    Select(each.caret, each.caret);
    EXPECT_EQ(command->IsEnabled(), each.source != -1);
    // Run even where the command is disabled. The caret must then stay where it was, which the
    // expected value below falls back to.
    command->Run();
    int32_t anchor = 0;
    int32_t caret = 0;
    editor->GetBrowserView()->GetSelection(anchor, caret);
    const int32_t expected = each.source != -1 ? each.source : each.caret;
    EXPECT_EQ(anchor, expected);
    EXPECT_EQ(caret, expected);
  }
  // A selection, and content without a document of the library, offer no
  // source.
  Select(2040, 2060);
  EXPECT_FALSE(command->IsEnabled());
  editor->Dispose();
  editor.reset();
  index->sources = false;
  content = Provider();
  static_cast<CEditorIndex*>(content->index.Get())->sources = true;
  // The index still has its link sources, and 2050 still lies in the footnote text. The missing
  // document id alone has to disable the command.
  content->documentId = 0;
  Open(content);
  Select(2050, 2050);
  EXPECT_FALSE(editor->GetCommand(u"sg.ui.ureappframework.openLinkSource")->IsEnabled());
}

// The builders' library with the names a research link carries.
class CLinkLibrary : public ureappshare::buildertest::CBuilderLibrary {
 public:
  uint16_t GetLanguage() override { return 0; }
  void GetSymbol(std::u16string& symbol) override { symbol = u"lib"; }
  fenk::CFENKString GetInformationSymbol() override { return editorfakes::Fenk(u"L"); }
};

TEST_F(EditorSynchronization, DragAsResearchLinkSwitchesWhatADragOfTheSelectionCarries) {
  auto content = Provider();
  content->library.Reset(new CLinkLibrary());
  Open(content);
  ureappframework::CResearchCaptionedDataProviderFactory* source = editor->GetDragSource();
  ASSERT_NE(source, nullptr);
  appframework::IAction* command =
      editor->GetCommand(u"sg.ui.ureappframework.dragAsResearchHyperlink");
  ASSERT_NE(command, nullptr);
  // The text a drag offers, when it offers plain text only.
  const auto linkText = [source]() -> std::string {
    // The source is asked anew at each call, so the result shows the command's state at that
    // moment. A provider of another class counts as carrying more than plain text and gives an
    // empty result.
    const TMngPointer<sggui::IFlavoredDataProvider> data = source->CreateDataProvider(false);
    if (dynamic_cast<sggui::CStringDataProvider*>(data.Get()) == nullptr) return {};
    std::vector<sggui::IDataFlavor*> flavors;
    data->GetFlavors(flavors);
    std::string text(static_cast<size_t>(data->GetDataSize(*flavors.at(0))), '\0');
    data->GetData(*flavors.at(0), text.data(), static_cast<uint32_t>(text.size()));
    // The size may include a closing zero, so the text is cut at the first one. Without a zero,
    // find gives npos and substr keeps the whole text.
    return text.substr(0, text.find('\0'));
  };
  Select(18, 36);
  EXPECT_FALSE(command->IsChecked());
  EXPECT_EQ(linkText(), "") << "off: the selected text";
  // Rules out the other reason for an empty result above: a provider is there, but it is not the
  // plain-text one.
  EXPECT_NE(source->CreateDataProvider(false), nullptr);
  command->Run();
  EXPECT_TRUE(command->IsChecked());
  // Looking backwards from position 0 can match at the very start and nowhere else, so this tests
  // a prefix.
  EXPECT_EQ(linkText().rfind("rslink:", 0), 0u) << linkText();
  command->Run();
  EXPECT_FALSE(command->IsChecked());
  EXPECT_EQ(linkText(), "");
}

}  // namespace
}  // namespace researchbrowserplugin
