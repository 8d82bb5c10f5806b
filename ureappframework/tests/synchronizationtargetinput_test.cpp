// The input a received synchronization event opens: the Bible passage or
// the paragraphs it names, one synchronization mark (in the open editor's
// model when it shows the document), and events whose values the target
// cannot hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "appframework/parts/ieditorpart.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenksystem/sessionunit.h"
#include "librarystubs.h"
#include "printfixture/printfixture.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/synchronization/synchronizationtargetinput.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappframework::sync_target_test {
namespace {

// John 3:16 lies at [100, 140) of book document 4; a chapter at its verse 1.
class CPassageBible : public compositefixtures::CFakeBibleWalk {
 public:
  bool GetCitationRange(const fenk::CBibleCitation& citation, uint32_t& document, int32_t& start,
                        int32_t& end) override {
    if (citation.GetBook() != 43) return false;
    document = 4;
    start = citation.GetStartVerse() == 16 ? 100 : 20;
    end = start + 40;
    return true;
  }
};

class CParagraphIndex : public stubs::CStubDocumentIndex {
 public:
  bool HasParagraphs() override { return paragraphs != 0; }
  uint32_t GetParagraphCount() override { return paragraphs; }
  void GetParagraph(CTextRange& paragraph, uint32_t k) override {
    paragraph = CTextRange(static_cast<int32_t>(k), static_cast<int32_t>(k) * 20, 20, 0);
  }
  uint32_t paragraphs = 3;
};

class CIdLibrary : public content_fakes::CLanguageLibrary {
 public:
  bool FindDocument(uint16_t, uint32_t id, ure::CDocumentReference& reference) override {
    if (id != 700) return false;
    reference = ure::CDocumentReference(7, 0, 1);
    return true;
  }
};

class CSyncObjects : public content_fakes::CObjects {
 public:
  CSyncObjects() {
    library.Reset(new CIdLibrary);
    documents[7] = {sgutil::TMngPointer<fenk::IDocument>(new compositefixtures::CMemoryDocument(
                        u"First one. Second one.Third para here..Fourth.")),
                    index};
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return bible; }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return {ure::CPublicationReference(2, 5)}; }
  sgutil::TMngPointer<ure::IBiblePublication> bible{new CPassageBible};
  sgutil::TMngPointer<CParagraphIndex> index{new CParagraphIndex};
};

// The active editor: a part showing one input.
class CShowingPart : public appframework::IEditorPart {
 public:
  explicit CShowingPart(sgutil::TMngPointer<appframework::IEditorInput> input) : m_input(std::move(input)) {}
  // Moving the caret asks the part for its document view.
  int viewRequests = 0;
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
  const sgutil::TMngPointer<ureapputil::ISynchronizable> sender(
      new ureappshare::CWin32MessagePostingSynchronizable(platform::kNoWindow));
  return sgutil::TMngPointer<ureapputil::CSynchronizationEvent>(new ureapputil::CSynchronizationEvent(sender));
}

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
  ~SynchronizationTargetInput() override { SetActiveEditorLookup({}); }
  printfixture::CPrintSession session;
  sgutil::TMngPointer<CSyncObjects> objects{new CSyncObjects};
};

TEST_F(SynchronizationTargetInput, AVerseIsMarkedOnceAlsoWhenTheOpenEditorShowsItAgain) {
  const auto event = BibleEvent(43, 3, 16);
  const AnnotatedInputPointer input = BuildSynchronizationTargetInput(*event, true, true, objects);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetDocumentReference().GetDocument(), 4);
  EXPECT_EQ(input->GetDocumentReference().GetPublication(), 2);
  EXPECT_EQ(Marks(input), (std::vector<std::pair<int32_t, int32_t>>{{100, 40}}));

  const sgutil::TMngPointer<appframework::IAdaptable> part(new CShowingPart(input));
  SetActiveEditorLookup([part] { return part; });
  const AnnotatedInputPointer again = BuildSynchronizationTargetInput(*event, true, true, objects);
  EXPECT_EQ(again.Get(), input.Get()) << "the open editor's own input takes the mark";
  EXPECT_EQ(Marks(input).size(), 1u);

  // A chapter alone is shown, not marked.
  SetActiveEditorLookup({});
  EXPECT_TRUE(Marks(BuildSynchronizationTargetInput(*BibleEvent(43, 3, -1), true, true, objects)).empty());
}

TEST_F(SynchronizationTargetInput, AnUnmarkedPassageStillMovesTheCaretOfTheOpenEditor) {
  const AnnotatedInputPointer shown = BuildSynchronizationTargetInput(*BibleEvent(43, 3, 16), false, true, objects);
  ASSERT_NE(shown, nullptr);
  auto* part = new CShowingPart(shown);
  const sgutil::TMngPointer<appframework::IAdaptable> held(part);
  SetActiveEditorLookup([held] { return held; });
  struct SCase {
    int32_t chapter, verse;
    bool highlight;
  };
  for (const SCase& c : {SCase{3, 16, false}, SCase{3, -1, true}, SCase{3, -1, false}}) {
    SCOPED_TRACE(testing::Message() << c.chapter << ":" << c.verse << "/" << c.highlight);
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
    EXPECT_EQ(input->GetDocumentReference().GetTextStart(), std::min(c.paragraph, 2) * 20);
  }
}

TEST_F(SynchronizationTargetInput, ValuesTheTargetCannotHoldGiveNoInput) {
  std::vector<sgutil::TMngPointer<ureapputil::CSynchronizationEvent>> events = {
      BibleEvent(300, 1, 1), BibleEvent(43, -5, 1), BibleEvent(43, 3, 999), TextEvent(-7, -1), TextEvent(0, -3)};
  auto unknown = TextEvent(0, -1);
  unknown->SetValue1(701);
  events.push_back(unknown);
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(BuildSynchronizationTargetInput(*events[i], true, true, objects), nullptr);
  }
  objects->index->paragraphs = 0;
  EXPECT_EQ(BuildSynchronizationTargetInput(*TextEvent(0, -1), true, true, objects), nullptr)
      << "a document without paragraphs";
}

}  // namespace
}  // namespace ureappframework::sync_target_test
