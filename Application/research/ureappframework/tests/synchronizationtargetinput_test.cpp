// The input a received synchronization event opens: the Bible passage or
// the paragraphs it names, one synchronization mark (in the open editor's
// model when it shows the document), and events whose values the target
// cannot hold.

#include "ureappframework/synchronization/synchronizationtargetinput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "appframework/parts/ieditorpart.h"
#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenksystem/sessionunit.h"
#include "librarystubs.h"
#include "lookupmenufakes.h"
#include "printfixture/printfixture.h"
#include "synchronizationtargetinputfuzzing.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/tests/workbencheditors.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"
#include "workbenchfixture.h"

namespace ureappframework::sync_target_test {
namespace {

using sync_target_fuzzing::CSyncObjects;

// The active editor: a part showing one input.
class CShowingPart : public appframework::IEditorPart {
 public:
  explicit CShowingPart(sgutil::TMngPointer<appframework::IEditorInput> input)
      : m_input(std::move(input)) {}
  // Moving the caret asks the part for its document view.
  int viewRequests = 0;
  // The marks the part draws, its own as a document editor's are.
  CResearchAnnotationModel drawn;
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(fenk::IBrowserView)) ++viewRequests;
    if (type == typeid(IResearchAnnotationModel))
      return static_cast<IResearchAnnotationModel*>(&drawn);
    return type == typeid(appframework::IEditorPart) ? static_cast<appframework::IEditorPart*>(this)
                                                     : nullptr;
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
  return sgutil::TMngPointer<ureapputil::CSynchronizationEvent>(
      new ureapputil::CSynchronizationEvent(sender));
}

sgutil::TMngPointer<ureapputil::CSynchronizationEvent> BibleEvent(int32_t book, int32_t chapter,
                                                                  int32_t verse) {
  auto event = NewEvent();
  event->SetValue1(-1);
  event->SetValue6(book);
  event->SetChapter(chapter);
  event->SetVerse(verse);
  event->SetLastChapter(chapter);
  event->SetLastVerse(-1);
  return event;
}

// A place of document 700 of this library, as its builder describes it: a
// paragraph and the position its sentence starts at, in the sender's own
// numbering (the target numbering names another document).
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> TextEvent(int32_t paragraph,
                                                                 int32_t sentence,
                                                                 int32_t lastParagraph = -1,
                                                                 int32_t lastSentence = -1) {
  auto event = NewEvent();
  event->SetValue1(555);
  event->SetFirstParagraph(0);
  event->SetLanguage(0);
  event->SetLibraryName(u"Sample");
  event->SetValue20(700);
  event->SetSourceFirstParagraph(paragraph);
  event->SetValue22(sentence);
  event->SetSourceLastParagraph(lastParagraph);
  event->SetLastSentence(lastSentence);
  event->SetSelectionStart(1);
  event->SetSelectionEnd(1);
  return event;
}

// A place that another library describes: its document id and paragraph
// in the shared numbering, in another language.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> OtherEvent(int32_t document,
                                                                  int32_t paragraph) {
  auto event = NewEvent();
  event->SetValue1(document);
  event->SetFirstParagraph(paragraph);
  event->SetFirstSentence(paragraph * 20);
  event->SetLanguage(1);
  event->SetLibraryName(u"Other");
  event->SetValue20(12);
  return event;
}

// The document input an event gives (an extract counts as none).
AnnotatedInputPointer BuildAnnotated(
    const ureapputil::CSynchronizationEvent& event, bool highlight, bool precise,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects) {
  return BuildSynchronizationTargetInput(event, highlight, precise, objects)
      .DynamicCast<CAnnotatedResearchDocumentReferenceEditorInput>();
}

// The synchronization marks of the input: (start, length) each.
std::vector<std::pair<int32_t, int32_t>> Marks(const AnnotatedInputPointer& input) {
  std::vector<std::pair<int32_t, int32_t>> marks;
  if (input == nullptr) return marks;
  const auto model = input->GetAnnotationModel();
  if (model == nullptr) return marks;
  for (auto at = model->GetAnnotationsBegin(); at != model->GetAnnotationsEnd(); ++at) {
    if (at->second.first->GetType() == kSynchronizationAnnotationType) {
      marks.emplace_back(at->second.second->GetOffset(), at->second.second->GetLength());
    }
  }
  return marks;
}

class SynchronizationTargetInput : public appframework::workbenchtest::WorkbenchTest {
 protected:
  SynchronizationTargetInput() : session(fenksystem::kTestSessionName) {}
  // Makes the part the workbench's active editor, over its input.
  void ShowActive(const sgutil::TMngPointer<CShowingPart>& part) {
    workbencheditors::StartWorkbench(advisor);
    ASSERT_NE(workbencheditors::ShowActiveEditor(part, part->GetEditorInput()), nullptr);
  }
  printfixture::CPrintSession session;
  sgutil::TMngPointer<CSyncObjects> objects{new CSyncObjects};
};

TEST_F(SynchronizationTargetInput, AVerseIsMarkedOnceAlsoWhenTheOpenEditorShowsItAgain) {
  const auto event = BibleEvent(43, 3, 16);
  const AnnotatedInputPointer input = BuildAnnotated(*event, true, true, objects);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetDocumentReference().GetDocument(), 4);
  EXPECT_EQ(input->GetDocumentReference().GetPublication(), 2);
  EXPECT_EQ(Marks(input), (std::vector<std::pair<int32_t, int32_t>>{{100, 40}}));

  auto* part = new CShowingPart(input);
  ShowActive(sgutil::TMngPointer<CShowingPart>(part));
  part->drawn.AddAnnotation(CreateSynchronizationAnnotation(),
                            PositionPointer(new appframework::CPosition(7, 3)));
  const AnnotatedInputPointer again = BuildAnnotated(*event, true, true, objects);
  EXPECT_EQ(again.Get(), input.Get()) << "the open editor's own input takes the mark";
  EXPECT_EQ(Marks(input).size(), 1u);
  // The marks the editor draws move too: its earlier mark goes.
  std::vector<std::pair<int32_t, int32_t>> drawn;
  for (auto at = part->drawn.GetAnnotationsBegin(); at != part->drawn.GetAnnotationsEnd(); ++at) {
    if (at->second.first->GetType() == kSynchronizationAnnotationType)
      drawn.emplace_back(at->second.second->GetOffset(), at->second.second->GetLength());
  }
  EXPECT_EQ(drawn, (std::vector<std::pair<int32_t, int32_t>>{{100, 40}}));

  // A chapter alone is shown, not marked.
  workbencheditors::CloseAllEditors();
  EXPECT_TRUE(Marks(BuildAnnotated(*BibleEvent(43, 3, -1), true, true, objects)).empty());
}

TEST_F(SynchronizationTargetInput, AnUnmarkedPassageStillMovesTheCaretOfTheOpenEditor) {
  const AnnotatedInputPointer shown = BuildAnnotated(*BibleEvent(43, 3, 16), false, true, objects);
  ASSERT_NE(shown, nullptr);
  auto* part = new CShowingPart(shown);
  ShowActive(sgutil::TMngPointer<CShowingPart>(part));
  struct SCase {
    int32_t chapter, verse;
    bool highlight;
  };
  for (const SCase& c : {SCase{3, 16, false}, SCase{3, -1, true}, SCase{3, -1, false}}) {
    SCOPED_TRACE(testing::Message() << c.chapter << ":" << c.verse << "/" << c.highlight);
    part->viewRequests = 0;
    const AnnotatedInputPointer input =
        BuildAnnotated(*BibleEvent(43, c.chapter, c.verse), c.highlight, true, objects);
    EXPECT_EQ(input.Get(), shown.Get());
    EXPECT_TRUE(Marks(input).empty());
    EXPECT_EQ(part->viewRequests, 1) << "the caret goes to the passage";
  }
}

// A Bible event may name the book document it comes from: the passage is
// then shown in the Bible of this library that holds that document, else
// in the preferred Bible at that Bible's own place in the lists.
TEST_F(SynchronizationTargetInput, ABiblePassageGoesToTheBibleHoldingTheNamedDocument) {
  auto* library = static_cast<sync_target_fuzzing::CIdLibrary*>(objects->library.Get());
  struct SCase {
    int32_t document;
    uint32_t missingEntry;
    bool found;
    int32_t publication;
    uint32_t collection;
  };
  const std::vector<SCase> cases = {
      {650, 99, true, 3, 1},   // the library's own Bible holds the book
      {650, 3, true, 2, 5},    // that Bible cannot be opened: the preferred one
      {700, 99, true, 2, 5},   // a document of a publication that is no Bible
      {999, 99, true, 2, 5},   // an id this library lacks
      {651, 99, false, 0, 0},  // the named document is another book
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.document);
    library->missingEntry = c.missingEntry;
    auto event = BibleEvent(43, 3, 16);
    event->SetValue1(c.document);
    event->SetSelectionStart(1);
    event->SetSelectionEnd(1);
    const AnnotatedInputPointer input = BuildAnnotated(*event, true, true, objects);
    ASSERT_EQ(input != nullptr, c.found);
    if (input == nullptr) continue;
    EXPECT_EQ(input->GetDocumentReference().GetDocument(), 4);
    EXPECT_EQ(input->GetDocumentReference().GetPublication(), c.publication);
    EXPECT_EQ(input->GetDocumentReference().GetCollection(), c.collection);
    EXPECT_EQ(Marks(input), (std::vector<std::pair<int32_t, int32_t>>{{100, 40}}));
  }

  // The preferred Bible is the second listed one: its own place, not the
  // first listed Bible's.
  library->missingEntry = 99;
  objects->bibles = {
      sgutil::TMngPointer<ure::IBiblePublication>(new sync_target_fuzzing::CPassageBible),
      objects->bible};
  objects->references = {ure::CPublicationReference(1, 5), ure::CPublicationReference(6, 5)};
  const AnnotatedInputPointer preferred =
      BuildAnnotated(*BibleEvent(43, 3, 16), true, true, objects);
  ASSERT_NE(preferred, nullptr);
  EXPECT_EQ(preferred->GetDocumentReference().GetPublication(), 6);

  // The first listed Bible cannot be had and is missing from the Bibles:
  // the second Bible is not the second reference's.
  class CChoosingConfiguration : public compositefixtures::CFakeResearchConfiguration {
   public:
    ure::CPublicationReference GetPreferredBible(uint32_t) override {
      return ure::CPublicationReference(8, 5);
    }
  };
  objects->configuration.Reset(new CChoosingConfiguration);
  objects->references = {ure::CPublicationReference(1, 5), ure::CPublicationReference(6, 5),
                         ure::CPublicationReference(8, 5)};
  const AnnotatedInputPointer chosen = BuildAnnotated(*BibleEvent(43, 3, 16), true, true, objects);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetDocumentReference().GetPublication(), 8);

  objects->bible.Reset();
  EXPECT_EQ(BuildAnnotated(*BibleEvent(43, 3, 16), true, true, objects), nullptr)
      << "no Bible at all";
}

// The library's own Bible holds the named book but fails while placing the
// passage (a damaged book file): the preferred Bible places it instead.
class CFailingBible : public sync_target_fuzzing::CPassageBible {
 public:
  bool GetCitationRange(const fenk::CBibleCitation&, uint32_t&, int32_t&, int32_t&) override {
    throw sgutil::CException(u"damaged book", u"fixture", __LINE__);
  }
};

TEST_F(SynchronizationTargetInput, ANamedBibleThatFailsLeavesThePassageToThePreferredBible) {
  auto* library = static_cast<sync_target_fuzzing::CIdLibrary*>(objects->library.Get());
  library->missingEntry = 99;
  library->bible.Reset(new CFailingBible);
  auto event = BibleEvent(43, 3, 16);
  event->SetValue1(650);
  event->SetSelectionStart(1);
  event->SetSelectionEnd(1);
  const AnnotatedInputPointer input = BuildAnnotated(*event, true, true, objects);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetDocumentReference().GetDocument(), 4);
  EXPECT_EQ(input->GetDocumentReference().GetPublication(), 2);
  EXPECT_EQ(input->GetDocumentReference().GetCollection(), 5u);
  EXPECT_EQ(Marks(input), (std::vector<std::pair<int32_t, int32_t>>{{100, 40}}));
}

// A Bible book's paragraphs named by a document this library has no index
// for are found in the same book of the preferred Bible.
class CBookBible : public sync_target_fuzzing::CPassageBible {
 public:
  CBookBible() { books = {1, 2, 3, 4, 43}; }
  // Book 43 is document 4, whose id here is 700 (the fixture's document
  // of three paragraphs).
  bool GetDocumentID(uint32_t document, uint32_t& id) override {
    if (document != 4) return false;
    id = 700;
    return true;
  }
};

TEST_F(SynchronizationTargetInput, ABookThisLibraryHasNoIndexForIsTakenFromThePreferredBible) {
  auto* library = static_cast<sync_target_fuzzing::CIdLibrary*>(objects->library.Get());
  objects->bible.Reset(new CBookBible);
  struct SCase {
    int32_t book;
    uint32_t missingEntry;
    std::vector<std::pair<int32_t, int32_t>> marks;
    bool found;
  };
  const std::vector<SCase> cases = {
      {43, 99, {{20, 20}}, true}, {-1, 99, {}, false},  // no book: nothing to fall back on
      {44, 99, {}, false},                              // a book the Bible lacks
      {43, 0, {}, false},  // the book's publication cannot be opened here
      {300, 99, {}, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.book);
    library->missingEntry = c.missingEntry;
    // This library's event about document 701, which it cannot find.
    auto event = TextEvent(1, -1);
    event->SetValue20(701);
    event->SetSelectionStart(-1);
    event->SetSelectionEnd(-1);
    event->SetValue6(c.book);
    const AnnotatedInputPointer input = BuildAnnotated(*event, true, true, objects);
    ASSERT_EQ(input != nullptr, c.found);
    if (input == nullptr) continue;
    EXPECT_EQ(input->GetDocumentReference().GetDocument(), 7);
    EXPECT_EQ(Marks(input), c.marks);
  }
}

TEST_F(SynchronizationTargetInput, ParagraphsAndSentencesOfThisLibrary) {
  struct SCase {
    int32_t paragraph, sentence;
    bool precise;
    std::vector<std::pair<int32_t, int32_t>> marks;
    int32_t lastParagraph = -1, lastSentence = -1;
  };
  // The text "First one. Second one.Third para here..Fourth." ends at 92;
  // the index's paragraphs are [0, 20), [20, 40) and [40, 60).
  const std::vector<SCase> cases = {
      {1, -1, true, {{20, 20}}},
      // The sentence that starts there: this session's finder ends none
      // of the fixture's sentences before the text's end.
      {1, 20, true, {{20, 72}}},
      {1, 44, true, {}},                 // a sentence outside the paragraph: its start, unmarked
      {1, 20, false, {{20, 20}}},        // without precision the whole paragraph
      {9, -1, true, {{40, 20}}},         // past the end: the last paragraph
      {1, -1, true, {{20, 40}}, 2, -1},  // two whole paragraphs
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.paragraph << "/" << c.sentence << "/" << c.precise << "/" << c.lastParagraph);
    const AnnotatedInputPointer input =
        BuildAnnotated(*TextEvent(c.paragraph, c.sentence, c.lastParagraph, c.lastSentence), true,
                       c.precise, objects);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetDocumentReference().GetDocument(), 7);
    EXPECT_EQ(Marks(input), c.marks);
    EXPECT_EQ(input->GetDocumentReference().GetTextStart(), std::min(c.paragraph, 2) * 20);
  }
}

TEST_F(SynchronizationTargetInput, ValuesTheTargetCannotHoldGiveNoInput) {
  std::vector<sgutil::TMngPointer<ureapputil::CSynchronizationEvent>> events = {
      BibleEvent(300, 1, 1), BibleEvent(43, -5, 1), BibleEvent(43, 3, 999), TextEvent(-7, -1),
      TextEvent(0, -3),
      // A verse without its chapter names no place.
      BibleEvent(43, -1, 16)};
  auto unknown = TextEvent(0, -1);
  unknown->SetValue20(701);
  events.push_back(unknown);
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(BuildAnnotated(*events[i], true, true, objects), nullptr);
  }
  objects->index->paragraphs = 0;
  EXPECT_EQ(BuildAnnotated(*TextEvent(0, -1), true, true, objects), nullptr)
      << "a document without paragraphs";
}

TEST_F(SynchronizationTargetInput, AnEventOfThisLibraryIsKnownByTheFirstTextOfItsInformation) {
  EXPECT_EQ(Marks(BuildAnnotated(*TextEvent(1, -1), true, true, objects)),
            (std::vector<std::pair<int32_t, int32_t>>{{20, 20}}));
  // Named by the library's symbol it is another library's, whose target
  // document 555 this library lacks.
  const auto other = TextEvent(1, -1);
  other->SetLibraryName(u"LIB");
  EXPECT_EQ(BuildAnnotated(*other, true, true, objects), nullptr);
}

TEST_F(SynchronizationTargetInput, AnotherLibrarysPlaceIsCarriedOverByTheRules) {
  struct SCase {
    int32_t document, paragraph;
    std::vector<std::pair<int32_t, int32_t>> marks;
    bool found;
  };
  const std::vector<SCase> cases = {
      {900, 1, {{20, 20}}, true},  // paragraph for paragraph; its sentence is another edition's
      {700, 2, {}, false},         // no rule names it: its id means nothing here
      {901, 1, {}, false},         // a rule without a place here
      {999, 0, {}, false},         // a document this library lacks
      {900, -5, {}, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.document << "/" << c.paragraph);
    const AnnotatedInputPointer input =
        BuildAnnotated(*OtherEvent(c.document, c.paragraph), true, true, objects);
    ASSERT_EQ(input != nullptr, c.found);
    if (input == nullptr) continue;
    EXPECT_EQ(input->GetDocumentReference().GetDocument(), 7);
    EXPECT_EQ(Marks(input), c.marks);
  }
}

TEST_F(SynchronizationTargetInput, AnAnchorNumberIsFoundThroughTheDocumentsIndex) {
  auto event = OtherEvent(700, 0);
  event->SetAnchorNumber(2);
  EXPECT_EQ(Marks(BuildAnnotated(*event, true, true, objects)),
            (std::vector<std::pair<int32_t, int32_t>>{{40, 10}}));
  // An anchor the index lacks leaves the paragraph, carried over by the
  // rules; without a rule for the document, nothing.
  event->SetAnchorNumber(7);
  EXPECT_EQ(BuildAnnotated(*event, true, true, objects), nullptr);
  auto ruled = OtherEvent(900, 0);
  ruled->SetAnchorNumber(7);
  EXPECT_EQ(Marks(BuildAnnotated(*ruled, true, true, objects)),
            (std::vector<std::pair<int32_t, int32_t>>{{0, 20}}));
}

// An event that names its place by the publication: key "w" is the
// publication "W" here, whose citations of page n name n passages.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> PublicationEvent(const char16_t* key,
                                                                        int32_t page) {
  auto event = OtherEvent(-1, -1);
  event->SetPublicationKey(key);
  event->SetYear(2020);
  event->SetMonth(5);
  event->SetDocumentProperty7(14);
  event->SetPageNumber(page);
  event->SetParagraphInPage(2);
  event->SetParagraphExtra(9);
  event->SetAnchorNumber(4);
  return event;
}

TEST_F(SynchronizationTargetInput, AnotherLibrarysPublicationPlaceIsResolvedByItsCitation) {
  auto* library = static_cast<sync_target_fuzzing::CIdLibrary*>(objects->library.Get());
  const TargetInputPointer one =
      BuildSynchronizationTargetInput(*PublicationEvent(u"w", 1), true, true, objects);
  const AnnotatedInputPointer passage =
      one.DynamicCast<CAnnotatedResearchDocumentReferenceEditorInput>();
  ASSERT_NE(passage, nullptr);
  EXPECT_EQ(passage->GetDocumentReference().GetDocument(), 7);
  EXPECT_EQ(Marks(passage), (std::vector<std::pair<int32_t, int32_t>>{{0, 20}}));
  ASSERT_EQ(library->resolved.size(), 1u);
  const ure::CPublicationCitationInfo& citation = library->resolved.front();
  EXPECT_EQ(citation.GetSymbol(), u"W");
  // Year, month, the document value, page, the paragraph's place
  // on it, its number and the index reference.
  const std::vector<std::pair<uint32_t, int32_t>> numbers = {{0, 2020}, {1, 5}, {2, -1}, {4, 14},
                                                             {20, 1},   {8, 2}, {10, 9}, {5, 4}};
  for (const auto& [number, value] : numbers)
    EXPECT_EQ(citation.GetNumber(number), value) << number;

  // Three passages: one extract, in their order, each captioned.
  const auto extract =
      BuildSynchronizationTargetInput(*PublicationEvent(u"w", 3), true, true, objects)
          .DynamicCast<CExtractEditorInput>();
  ASSERT_NE(extract, nullptr);
  ASSERT_EQ(extract->GetItems().size(), 3u);
  for (int32_t k = 0; k < 3; ++k) {
    const CExtractEditorInput::ExtractItem& item = *extract->GetItems()[static_cast<size_t>(k)];
    SCOPED_TRACE(k);
    EXPECT_EQ(item.kind, 2);
    EXPECT_EQ(item.textReference.GetDocument(), 7);
    EXPECT_EQ(item.textReference.GetTextStart(), 20 * k);
    ASSERT_FALSE(item.text.empty());
    EXPECT_EQ(item.text.front(), 0xFA9C);
    // The caption's description, its style codes left out.
    std::u16string plain = item.text;
    std::erase_if(plain, [](char16_t code) { return code >= 0xFC40 && code <= 0xFC4F; });
    const std::string named = "D0:" + std::to_string(20 * k) + ",20";
    EXPECT_NE(plain.find(std::u16string(named.begin(), named.end())), std::u16string::npos);
  }

  // A key this library lacks, a page the publication lacks, a value no
  // event can hold.
  EXPECT_EQ(BuildSynchronizationTargetInput(*PublicationEvent(u"x", 1), true, true, objects),
            nullptr);
  EXPECT_EQ(BuildSynchronizationTargetInput(*PublicationEvent(u"w", 0), true, true, objects),
            nullptr);
  EXPECT_EQ(BuildSynchronizationTargetInput(*PublicationEvent(u"w", -5), true, true, objects),
            nullptr);
}

// The library's pictures and pages, or a publication's by its symbol.
class CMediaLibrary : public content_fakes::CLanguageLibrary {
 public:
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return own; }
  uint32_t GetEntryCount() override { return 1; }
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t) override { symbol = u"PUB"; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication, uint32_t) override {
    publication = this->publication;
  }
  sgutil::TMngPointer<lookupmenufakes::CNamedManager> own{new lookupmenufakes::CNamedManager};
  sgutil::TMngPointer<ure::IPublication> publication;
};

class CManagerPublication : public uretest::CStubEveryKind {
 public:
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return manager; }
  sgutil::TMngPointer<lookupmenufakes::CNamedManager> manager{new lookupmenufakes::CNamedManager};
};

TEST_F(SynchronizationTargetInput, AMultimediaEventOpensItsPictureOrPageAndNothingElse) {
  auto* library = new CMediaLibrary;
  objects->library.Reset(library);
  library->own->data->items = {{u"sound", 0, 0}, {u"picture", 1, 0}, {u"page", 3, 0}};
  library->own->symbol = u"own";
  auto* publication = new CManagerPublication;
  library->publication.Reset(publication);
  publication->manager->data->items = {
      {u"a", 0, 0}, {u"b", 0, 0}, {u"c", 0, 0}, {u"late picture", 1, 0}};
  publication->manager->symbol = u"pub";
  struct SCase {
    int32_t item;
    const char16_t* collection;
    const char16_t* editor;  // null: no input
    const char16_t* manager;
  };
  const std::vector<SCase> cases = {
      {1, u"", u"image", u"own"},         {2, u"", u"html", u"own"},
      {0, u"", nullptr, nullptr},         {3, u"PUB", u"image", u"pub"},
      {3, u"", nullptr, nullptr},         {3, u"XYZ", nullptr, nullptr},
      {999999, u"PUB", nullptr, nullptr}, {-1, u"PUB", nullptr, nullptr}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.item);
    std::u16string editor = u"unset";
    const auto input = BuildMultimediaSynchronizationInput(c.item, c.collection, objects, u"image",
                                                           u"html", editor);
    if (c.editor == nullptr) {
      EXPECT_EQ(input, nullptr);
      continue;
    }
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(editor, c.editor);
    EXPECT_EQ(input->GetManagerName(), c.manager);
    EXPECT_EQ(input->GetItem(), c.item);
  }
}

TEST_F(SynchronizationTargetInput, GeneratedEventsThroughTheFuzzBody) {
  std::mt19937 random(124);
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> input(random() % 80);
    for (uint8_t& byte : input) byte = static_cast<uint8_t>(random());
    EXPECT_EQ(sync_target_fuzzing::Run(input.data(), input.size()), 0);
  }
}

}  // namespace
}  // namespace ureappframework::sync_target_test
