// The input a received synchronization event opens: the Bible passage or
// the paragraphs it names, one synchronization mark (in the open editor's
// model when it shows the document), and events whose values the target
// cannot hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "appframework/parts/ieditorpart.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenksystem/sessionunit.h"
#include "librarystubs.h"
#include "synchronizationtargetinputfuzzing.h"
#include "lookupmenufakes.h"
#include "printfixture/printfixture.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/synchronization/synchronizationtargetinput.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappframework::sync_target_test {
namespace {

using sync_target_fuzzing::CSyncObjects;

// The active editor: a part showing one input.
class CShowingPart : public appframework::IEditorPart {
 public:
  explicit CShowingPart(sgutil::TMngPointer<appframework::IEditorInput> input) : m_input(std::move(input)) {}
  // Moving the caret asks the part for its document view.
  int viewRequests = 0;
  // A request for the browser view is counted but answered with null, so the test sees that the
  // caret was to be moved without needing a real view. The part can be found as an editor part and
  // as nothing else.
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(fenk::IBrowserView)) ++viewRequests;
    return type == typeid(appframework::IEditorPart) ? static_cast<appframework::IEditorPart*>(this) : nullptr;
  }
  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<appframework::IEditorSite> GetEditorSite() override { return {}; }
  void Init(const sgutil::TMngPointer<appframework::IEditorSite>&,
            const sgutil::TMngPointer<appframework::IEditorInput>&) override {}
  void AddPropertyListener(appframework::IPropertyListener*) override {}
  void CreatePartControl(appframework::ext::win32::CWin32Composite*) override {}
  void Dispose() override {}
  sgutil::TMngPointer<appframework::IWorkbenchPartSite> GetSite() override { return {}; }
  std::u16string GetTitle() override { return {}; }
  sgutil::TMngPointer<appframework::CImage> GetTitleImage() override { return {}; }
  std::u16string GetTitleToolTip() override { return {}; }
  void RemovePropertyListener(appframework::IPropertyListener*) override {}
  void SetFocus() override {}
  std::u16string GetContentDescription() override { return {}; }
  std::u16string GetPartName() override { return {}; }
  void DoSave(const sgutil::TMngPointer<appframework::IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }

 private:
  sgutil::TMngPointer<appframework::IEditorInput> m_input;
};

sgutil::TMngPointer<ureapputil::CSynchronizationEvent> NewEvent() {
  // The event needs a sender; one without a window serves, as these tests read the event's values
  // and send nothing back.
  const sgutil::TMngPointer<ureapputil::ISynchronizable> sender(
      new ureappshare::CWin32MessagePostingSynchronizable(platform::kNoWindow));
  return sgutil::TMngPointer<ureapputil::CSynchronizationEvent>(new ureapputil::CSynchronizationEvent(sender));
}

// Value 1 is -1 here, where a text event has a document number, and value 6 carries the book. The
// range ends in the same chapter with last verse -1, so 43, 3, 16 describes a passage starting at
// 3:16 with an open end. Passing -1 as the verse names the chapter alone.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> BibleEvent(int32_t book, int32_t chapter, int32_t verse) {
  auto event = NewEvent();
  event->SetValue1(-1);
  event->SetValue6(book);
  event->SetChapter(chapter);
  event->SetVerse(verse);
  event->SetLastChapter(chapter);
  event->SetLastVerse(-1);
  return event;
}

// Number 700 is one the test library can resolve to a document; the test of refused values changes
// it to 701 to get no input. A sentence of -1 means the paragraph as a whole.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> TextEvent(int32_t paragraph, int32_t sentence) {
  auto event = NewEvent();
  event->SetValue1(700);
  event->SetLanguage(0);
  event->SetFirstParagraph(paragraph);
  event->SetFirstSentence(sentence);
  event->SetSelectionStart(0);
  event->SetSelectionEnd(0);
  return event;
}

// The synchronization marks of the input: (start, length) each.
std::vector<std::pair<int32_t, int32_t>> Marks(const AnnotatedInputPointer& input) {
  std::vector<std::pair<int32_t, int32_t>> marks;
  const auto model = input->GetAnnotationModel();
  // An input may have no model at all, which counts as having no marks.
  if (model == nullptr) return marks;
  for (auto at = model->GetAnnotationsBegin(); at != model->GetAnnotationsEnd(); ++at) {
    if (at->second.first->GetType() == kSynchronizationAnnotationType) {
      marks.emplace_back(at->second.second->GetOffset(), at->second.second->GetLength());
    }
  }
  return marks;
}

class SynchronizationTargetInput : public ::testing::Test {
 protected:
  SynchronizationTargetInput() : session(fenksystem::kTestSessionName) {}
  // The lookup is global and its function holds a part, which in turn holds an input. Clearing it
  // keeps that part from being the active editor in the next test, even when an assertion ended
  // this one early.
  ~SynchronizationTargetInput() override { SetActiveEditorLookup({}); }
  printfixture::CPrintSession session;
  sgutil::TMngPointer<CSyncObjects> objects{new CSyncObjects};
};

TEST_F(SynchronizationTargetInput, AVerseIsMarkedOnceAlsoWhenTheOpenEditorShowsItAgain) {
  const auto event = BibleEvent(43, 3, 16);
  // The two flags are highlight and precise, in that order.
  const AnnotatedInputPointer input = BuildSynchronizationTargetInput(*event, true, true, objects);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetDocumentReference().GetDocument(), 4);
  EXPECT_EQ(input->GetDocumentReference().GetPublication(), 2);
  EXPECT_EQ(Marks(input), (std::vector<std::pair<int32_t, int32_t>>{{100, 40}}));

  const sgutil::TMngPointer<appframework::IAdaptable> part(new CShowingPart(input));
  // The function captures the pointer by value, so the part stays alive as long as the lookup is
  // set.
  SetActiveEditorLookup([part] { return part; });
  const AnnotatedInputPointer again = BuildSynchronizationTargetInput(*event, true, true, objects);
  // Pointer identity is checked, not equality: a new but equal input would leave the open editor's
  // model without the mark. Building the event twice must also leave one mark, not two.
  EXPECT_EQ(again.Get(), input.Get()) << "the open editor's own input takes the mark";
  EXPECT_EQ(Marks(input).size(), 1u);

  // A chapter alone is shown, not marked.
  SetActiveEditorLookup({});
  // The lookup was cleared first, so this builds a new input and does not reuse the one that
  // already has a mark.
  EXPECT_TRUE(Marks(BuildSynchronizationTargetInput(*BibleEvent(43, 3, -1), true, true, objects)).empty());
}

TEST_F(SynchronizationTargetInput, AnUnmarkedPassageStillMovesTheCaretOfTheOpenEditor) {
  // Built without highlighting, so the input starts with no marks and any found later come from
  // the calls in the loop.
  const AnnotatedInputPointer shown = BuildSynchronizationTargetInput(*BibleEvent(43, 3, 16), false, true, objects);
  ASSERT_NE(shown, nullptr);
  // The raw pointer is kept for reading the counter; the smart pointer on the next line owns the
  // part and must outlive the loop.
  auto* part = new CShowingPart(shown);
  const sgutil::TMngPointer<appframework::IAdaptable> held(part);
  SetActiveEditorLookup([held] { return held; });
  struct SCase {
    int32_t chapter, verse;
    bool highlight;
  };
  // Two different reasons for having no mark are covered: highlighting is off, or the event names
  // a chapter without a verse. In both the open editor's own input must come back.
  for (const SCase& c : {SCase{3, 16, false}, SCase{3, -1, true}, SCase{3, -1, false}}) {
    SCOPED_TRACE(testing::Message() << c.chapter << ":" << c.verse << "/" << c.highlight);
    // Reset for each case, so that the count of 1 belongs to a single call.
    part->viewRequests = 0;
    const AnnotatedInputPointer input =
        BuildSynchronizationTargetInput(*BibleEvent(43, c.chapter, c.verse), c.highlight, true, objects);
    EXPECT_EQ(input.Get(), shown.Get());
    EXPECT_TRUE(Marks(input).empty());
    EXPECT_EQ(part->viewRequests, 1) << "the caret goes to the passage";
  }
}

TEST_F(SynchronizationTargetInput, ParagraphsAndSentencesOfThisLibrary) {
  struct SCase {
    int32_t paragraph, sentence;
    bool precise;
    std::vector<std::pair<int32_t, int32_t>> marks;
  };
  // The test document has three paragraphs of 20 positions, numbered from 0. Paragraph 1 is
  // therefore marked at 20 with length 20, and paragraph 9 is brought back to the last one, 2, at
  // 40.
  const std::vector<SCase> cases = {
      {1, -1, true, {{20, 20}}},
      {2, 40, true, {}},         // a sentence the paragraph lacks: its start, unmarked
      {2, 40, false, {{40, 20}}},  // without precision the whole paragraph
      {9, -1, true, {{40, 20}}},   // past the end: the last paragraph
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paragraph << "/" << c.sentence << "/" << c.precise);
    const AnnotatedInputPointer input = BuildSynchronizationTargetInput(*TextEvent(c.paragraph, c.sentence), true,
                                                                        c.precise, objects);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetDocumentReference().GetDocument(), 7);
    EXPECT_EQ(Marks(input), c.marks);
    // The start follows the paragraph even where no mark is set: for paragraph 2 with the missing
    // sentence 40 it is 2 * 20 = 40, and for paragraph 9 it is min(9, 2) * 20 = 40.
    EXPECT_EQ(input->GetDocumentReference().GetTextStart(), std::min(c.paragraph, 2) * 20);
  }
}

TEST_F(SynchronizationTargetInput, ValuesTheTargetCannotHoldGiveNoInput) {
  // Negative values other than -1 are refused, not read as "not given": chapter -5, paragraph -7
  // and sentence -3 yield nothing. Book 300 and verse 999 fail at the upper end.
  std::vector<sgutil::TMngPointer<ureapputil::CSynchronizationEvent>> events = {
      BibleEvent(300, 1, 1), BibleEvent(43, -5, 1), BibleEvent(43, 3, 999), TextEvent(-7, -1), TextEvent(0, -3),
      // A verse without its chapter names no place.
      BibleEvent(43, -1, 16)};
  // Valid apart from its document number, so the unknown document alone must be what makes the
  // result null.
  auto unknown = TextEvent(0, -1);
  unknown->SetValue1(701);
  events.push_back(unknown);
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(BuildSynchronizationTargetInput(*events[i], true, true, objects), nullptr);
  }
  // Changed last, because the events above rely on the index having paragraphs. Clamping to the
  // last paragraph has nothing to clamp to here.
  objects->index->paragraphs = 0;
  EXPECT_EQ(BuildSynchronizationTargetInput(*TextEvent(0, -1), true, true, objects), nullptr)
      << "a document without paragraphs";
}

// The library's pictures and pages, or a publication's by its symbol.
class CMediaLibrary : public content_fakes::CLanguageLibrary {
 public:
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return own; }
  uint32_t GetEntryCount() override { return 1; }
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t) override { symbol = u"PUB"; }
  // The index is ignored, as the library reports a single entry. The member is reached through
  // this because the parameter hides it.
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication, uint32_t) override {
    publication = this->publication;
  }
  // Serves events without a collection symbol; the publication's manager serves those that name
  // PUB.
  sgutil::TMngPointer<lookupmenufakes::CNamedManager> own{new lookupmenufakes::CNamedManager};
  sgutil::TMngPointer<ure::IPublication> publication;
};

class CManagerPublication : public uretest::CStubEveryKind {
 public:
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return manager; }
  sgutil::TMngPointer<lookupmenufakes::CNamedManager> manager{new lookupmenufakes::CNamedManager};
};

TEST_F(SynchronizationTargetInput, AMultimediaEventOpensItsPictureOrPageAndNothingElse) {
  // The raw pointer is for setting up the fake; from the Reset on, the fixture's objects own the
  // library.
  auto* library = new CMediaLibrary;
  objects->library.Reset(library);
  // The number after the name is the item's type. The cases below expect type 1 to open in the
  // image editor, type 3 in the html editor and type 0, the sound, in none.
  library->own->data->items = {{u"sound", 0, 0}, {u"picture", 1, 0}, {u"page", 3, 0}};
  library->own->symbol = u"own";
  auto* publication = new CManagerPublication;
  library->publication.Reset(publication);
  // The picture is put at index 3, which the library's own three items do not reach. Item 3 thus
  // opens with PUB and gives nothing without it, so a mix-up of the two managers would show.
  publication->manager->data->items = {{u"a", 0, 0}, {u"b", 0, 0}, {u"c", 0, 0}, {u"late picture", 1, 0}};
  publication->manager->symbol = u"pub";
  struct SCase {
    int32_t item;
    const char16_t* collection;
    const char16_t* editor;  // null: no input
    const char16_t* manager;
  };
  // The failing cases are an item of the wrong type, an index past the end, an unknown symbol, a
  // very large index and a negative one.
  const std::vector<SCase> cases = {
      {1, u"", u"image", u"own"},   {2, u"", u"html", u"own"},      {0, u"", nullptr, nullptr},
      {3, u"PUB", u"image", u"pub"}, {3, u"", nullptr, nullptr},     {3, u"XYZ", nullptr, nullptr},
      {999999, u"PUB", nullptr, nullptr}, {-1, u"PUB", nullptr, nullptr}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.item);
    // A starting value that is no editor id, so a successful call that forgot to set the id would
    // be noticed.
    std::u16string editor = u"unset";
    const auto input = BuildMultimediaSynchronizationInput(c.item, c.collection, objects, u"image", u"html", editor);
    if (c.editor == nullptr) {
      EXPECT_EQ(input, nullptr);
      // Without an input there is nothing further to check, and the id is left unexamined.
      continue;
    }
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(editor, c.editor);
    EXPECT_EQ(input->GetManagerName(), c.manager);
    EXPECT_EQ(input->GetItem(), c.item);
  }
}

TEST_F(SynchronizationTargetInput, GeneratedEventsThroughTheFuzzBody) {
  // The fixed seed gives the same 400 inputs on each run, so a failing round can be repeated.
  std::mt19937 random(124);
  for (int round = 0; round < 400; ++round) {
    // Lengths run from 0 to 79. An empty vector may give a null data pointer, so the fuzz body has
    // to accept null with size 0.
    std::vector<uint8_t> input(random() % 80);
    for (uint8_t& byte : input) byte = static_cast<uint8_t>(random());
    EXPECT_EQ(sync_target_fuzzing::Run(input.data(), input.size()), 0);
  }
}

}  // namespace
}  // namespace ureappframework::sync_target_test
