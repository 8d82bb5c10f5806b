#include "ureappframework/browser/researcheditorinputs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "appframework/widgets/display.h"
#include "appframework/widgets/locale.h"
#include "platform/urlopener.h"
#include "ure/collections/ilibrary.h"
#include "ure/references/publicationcitationinfo.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/browser/standinpage.h"

namespace ureappframework {
namespace research_inputs_test {
namespace {

using InputPointer = sgutil::TMngPointer<appframework::IEditorInput>;

// Research objects are compared by identity only; none of their
// operations is asked for here.
ResearchObjectsPointer Objects() { return ResearchObjectsPointer(); }

// The annotated and the plain class get the same reference, so a pair built with equal numbers
// differs in class alone.
InputPointer Document(const ResearchObjectsPointer& objects, int32_t document, int32_t publication,
                      uint32_t collection, bool annotated = false) {
  const ure::CDocumentTextReference reference(document, publication, collection, 0, 0);
  if (annotated) return InputPointer(new CAnnotatedResearchDocumentReferenceEditorInput(objects, reference));
  return InputPointer(new CResearchDocumentReferenceEditorInput(objects, reference));
}

// Each pair is document first, then publication, and the order of the list is kept because
// equality depends on it.
InputPointer Multiple(const std::vector<std::pair<int32_t, int32_t>>& documents) {
  std::vector<ure::CDocumentTextReference> references;
  for (const auto& [document, publication] : documents) references.emplace_back(document, publication, 0, 0);
  return InputPointer(new CResearchMultipleDocumentEditorInput(Objects(), references));
}

TEST(ResearchEditorInputs, EqualityFollowsTheClassesKeyFields) {
  // A stand-in for a second configuration's research objects: any other
  // object.
  int other = 0;
  // The pointer holds the address of a local int and is good for comparison only; calling through
  // it would be undefined behavior. The empty deleter keeps the smart pointer from freeing a stack
  // variable.
  const ResearchObjectsPointer second(reinterpret_cast<ureapputil::IResearchObjectsProvider*>(&other),
                                      [](void*) {});
  struct SRow {
    const char* what;
    InputPointer a;
    InputPointer b;
    bool equal;
  };
  // Class matters as well as the numbers: annotated and plain inputs for one document are equal,
  // but a list holding just document 4 of publication 2 is not equal to the single input for it.
  // For a URL the address counts and the title does not.
  const std::vector<SRow> rows = {
      {"same document", Document(Objects(), 4, 2, 7), Document(Objects(), 4, 2, 7), true},
      {"annotated and plain", Document(Objects(), 4, 2, 7, true), Document(Objects(), 4, 2, 7), true},
      {"other document", Document(Objects(), 4, 2, 7), Document(Objects(), 5, 2, 7), false},
      {"other collection", Document(Objects(), 4, 2, 7), Document(Objects(), 4, 2, 8), false},
      {"other research objects", Document(Objects(), 4, 2, 7), Document(second, 4, 2, 7), false},
      {"multiple in order", Multiple({{1, 2}, {3, 4}}), Multiple({{1, 2}, {3, 4}}), true},
      {"multiple reversed", Multiple({{1, 2}, {3, 4}}), Multiple({{3, 4}, {1, 2}}), false},
      {"multiple and single", Multiple({{4, 2}}), Document(Objects(), 4, 2, 0), false},
      {"URL, other title", InputPointer(new CURLEditorInput(u"https://a", u"A")),
       InputPointer(new CURLEditorInput(u"https://a", u"B")), true},
      {"URL, other address", InputPointer(new CURLEditorInput(u"https://a", u"A")),
       InputPointer(new CURLEditorInput(u"https://b", u"A")), false},
      {"URL and document", InputPointer(new CURLEditorInput(u"https://a", u"A")), Document(Objects(), 4, 2, 7),
       false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Equality is asked from both sides, so a pair of different classes cannot pass by agreeing in
    // one direction.
    EXPECT_EQ(row.a->Equals(row.b.Get()), row.equal);
    EXPECT_EQ(row.b->Equals(row.a.Get()), row.equal);
  }
}

TEST(ResearchEditorInputs, TheAnnotatedInputAdaptsToItsModelThePlainOneDoesNot) {
  const InputPointer annotated = Document(Objects(), 1, 1, 1, true);
  const InputPointer plain = Document(Objects(), 1, 1, 1);
  auto* annotatedAdaptable = dynamic_cast<appframework::IAdaptable*>(annotated.Get());
  auto* plainAdaptable = dynamic_cast<appframework::IAdaptable*>(plain.Get());
  EXPECT_NE(annotatedAdaptable->GetAdapter(typeid(IResearchAnnotationModel)), nullptr);
  EXPECT_EQ(plainAdaptable->GetAdapter(typeid(IResearchAnnotationModel)), nullptr);
  EXPECT_NE(plainAdaptable->GetAdapter(typeid(IResearchDocumentReferenceEditorInput)), nullptr);
  // The research objects are empty here, so there is no library to take a title from and the name
  // is the fallback text.
  EXPECT_EQ(dynamic_cast<CResearchDocumentReferenceEditorInput*>(plain.Get())->GetName(), u"Unavailable document");
}

// Keeps what it would open, and the boxes it would show.
class CRecordingHandler : public CResearchDocumentEditorOpenHandler {
 public:
  // The three names are editor ids: a document reference is expected to open under the first and a
  // URL under the third.
  CRecordingHandler() : CResearchDocumentEditorOpenHandler(u"doc", u"image", u"html", {}, false, platform::kNoWindow) {}
  // Overriding this stops a request before it reaches the page, so the tests with this handler
  // need neither a registered editor nor a display loop.
  void OpenEditor(const InputPointer& input, const std::u16string& editorId) override {
    opened.emplace_back(input, editorId);
  }
  std::vector<std::pair<InputPointer, std::u16string>> opened;
  std::vector<std::pair<std::u16string, std::u16string>> boxes;

 protected:
  // Keeping the text instead of showing it means no box waits for a user during the test.
  void ShowWarning(const std::u16string& title, const std::u16string& message) override {
    boxes.emplace_back(title, message);
  }
};

TEST(ResearchDocumentOpenHandler, ASelectionBecomesOneCitationAnnotationOfTheOpenedInput) {
  CRecordingHandler handler;
  // The two numbers are the start and end of the selection, not a length: 10 and 25 become a mark
  // at offset 10 with length 25 - 10 = 15.
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(4, 2, 0, 0), 10, 25, false);
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(4, 2, 0, 0));
  ASSERT_EQ(handler.opened.size(), 2u);
  EXPECT_EQ(handler.opened[0].second, u"doc");
  // Both requests must yield the annotated class. The one without a selection differs by having an
  // empty model, not by being a plain input.
  auto* first = dynamic_cast<CAnnotatedResearchDocumentReferenceEditorInput*>(handler.opened[0].first.Get());
  auto* second = dynamic_cast<CAnnotatedResearchDocumentReferenceEditorInput*>(handler.opened[1].first.Get());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const auto model = first->GetAnnotationModel();
  ASSERT_EQ(model->GetAnnotationCount(), 1u);
  // An entry's value is a pair of annotation and position; the annotation is used here to look its
  // position up through the model.
  const auto position = model->GetPosition(model->GetAnnotationsBegin()->second.first);
  EXPECT_EQ(position->GetOffset(), 10);
  EXPECT_EQ(position->GetLength(), 15);
  EXPECT_EQ(second->GetAnnotationModel()->GetAnnotationCount(), 0u);

  handler.OpenUrlInput(u"https://example.org", u"Example");
  EXPECT_EQ(handler.opened.back().second, u"html");
}

TEST(ResearchDocumentOpenHandler, AnUnavailablePublicationIsReportedInTheInterfaceLanguage) {
  // The default locale belongs to the whole process, so the old one is kept here and set again
  // before the first assertion that could leave the test early. Language 0x0407 is German, which
  // the expected texts are in.
  const auto english = appframework::ext::CLocale::GetDefault();
  appframework::ext::CLocale::SetDefault(
      sgutil::TMngPointer<appframework::ext::CLocale>(new appframework::ext::CLocale(1252, 0x0407)));
  CRecordingHandler handler;
  // With an empty symbol the message speaks of "this publication"; the citation below has the
  // symbol xyz, and its message names it in quotes.
  handler.ReportPublicationNotAvailable(0, u"");
  ure::CPublicationCitationInfo citation;
  citation.SetSymbol(u"xyz");
  handler.ReportCitationNotAvailable({}, citation);
  appframework::ext::CLocale::SetDefault(english);
  ASSERT_EQ(handler.boxes.size(), 2u);
  EXPECT_EQ(handler.boxes[0].first, u"Publikation nicht verfügbar");
  EXPECT_EQ(handler.boxes[0].second, u"Diese Publikation ist in Sorrelgate Library nicht verfügbar.");
  EXPECT_EQ(handler.boxes[1].second, u"\"xyz\" ist in Sorrelgate Library nicht verfügbar.");
}

// An editor of the stand-in page that only keeps its input.
class CKeptEditor : public IStandInEditor {
 public:
  // Editors made by the factories below are of this class, which is what makes the static casts in
  // the tests valid.
  explicit CKeptEditor(InputPointer input) : m_input(std::move(input)) {}
  InputPointer GetEditorInput() override { return m_input; }
  void Activate() override { ++activated; }
  int activated = 0;

 private:
  InputPointer m_input;
};

TEST(StandInPage, APostedRequestOpensWhenTheLoopRunsAndAnEqualInputReusesTheEditor) {
  CStandInPage& page = CStandInPage::GetInstance();
  // The page outlives a single test, so editors left by an earlier one would upset the counts.
  page.CloseAllEditors();
  page.RegisterEditor(u"doc", [](const InputPointer& input) {
    return sgutil::TMngPointer<IStandInEditor>(new CKeptEditor(input));
  });
  CResearchDocumentEditorOpenHandler handler(u"doc", u"image", u"html", {}, false, platform::kNoWindow);
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(4, 2, 0, 0), 10, 25, false);
  // The handler has only posted the request, so no editor exists until the display carries out its
  // pending work.
  EXPECT_TRUE(page.GetEditors().empty());
  appframework::CDisplay::GetDefault()->DispatchPending();
  ASSERT_EQ(page.GetEditors().size(), 1u);
  // This request has no selection, yet it equals the first one, since marks play no part in
  // equality. Documents 4, 4 and 5 therefore give two editors, and the first is activated twice:
  // on opening and on reuse.
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(4, 2, 0, 0));
  handler.OpenDocumentReference(Objects(), ure::CDocumentTextReference(5, 2, 0, 0));
  appframework::CDisplay::GetDefault()->DispatchPending();
  EXPECT_EQ(page.GetEditors().size(), 2u);
  EXPECT_EQ(static_cast<CKeptEditor*>(page.GetEditors()[0].Get())->activated, 2);
  page.RegisterEditor(u"doc", {});
  page.CloseAllEditors();
}

TEST(StandInPage, AnEqualInputOpenedWhileTheFactoryRunsKeepsOneEditor) {
  // The factory runs a loop in which an earlier request for the same input
  // is carried out.
  CStandInPage& page = CStandInPage::GetInstance();
  page.CloseAllEditors();
  int made = 0;
  page.RegisterEditor(u"doc", [&page, &made](const InputPointer& input) {
    // The first factory call opens the same input again before returning, which calls the factory
    // a second time. Counting before the test ends the recursion there: the second call sees 2 and
    // just makes its editor. By the time the outer call returns, the page already holds an equal
    // editor.
    if (++made == 1) page.OpenEditor(input, u"doc", false);
    return sgutil::TMngPointer<IStandInEditor>(new CKeptEditor(input));
  });
  const InputPointer input(
      new CResearchDocumentReferenceEditorInput(Objects(), ure::CDocumentTextReference(4, 2, 0, 0)));
  const sgutil::TMngPointer<IStandInEditor> opened = page.OpenEditor(input, u"doc", true);
  ASSERT_EQ(page.GetEditors().size(), 1u);
  // Two editors were made but one is kept, and the caller must receive that one and not the
  // surplus. The nested request passed false and the outer one true, hence a single activation.
  EXPECT_EQ(opened.Get(), page.GetEditors()[0].Get());
  EXPECT_EQ(static_cast<CKeptEditor*>(opened.Get())->activated, 1);
  // The factory refers to this test's locals, so it must be replaced before they go out of scope.
  page.RegisterEditor(u"doc", {});
  page.CloseAllEditors();
}

TEST(WebLinks, OnlyAbsoluteHttpHttpsAndMailtoAddressesOpen) {
  // Case in the scheme does not matter and a space is accepted. A line feed, the direction
  // override U+202E, the zero width space U+200B and a surrogate without its partner are refused,
  // while U+1F600, a proper surrogate pair, passes. An http address needs the slashes after the
  // colon.
  const std::vector<std::pair<std::u16string, bool>> rows = {
      {u"https://example.org/a b", true}, {u"file:///usr/bin/xterm", false}, {u"/bin/sh", false},
      {u"javascript:x", false},          {u"HTTP://X", true},               {u"mailto:a@b.c", true},
      {u"https://a\nb", false},          {u"http:relative", false},         {u"-https://x", false},
      {u"https://a\u202Eexe.b", false},   {u"https://a\u200Bb", false},      {u"https://a\xD800" u"b", false},
      {u"https://a\xDC00", false},        {u"https://a\U0001F600", true},
  };
  for (const auto& [url, openable] : rows) {
    // Each UTF-16 unit is cut to one byte, which is good enough for a trace label but not for the
    // address itself.
    SCOPED_TRACE(std::string(url.begin(), url.end()));
    EXPECT_EQ(platform::IsOpenableWebUrl(url), openable);
  }
}

}  // namespace
}  // namespace research_inputs_test
}  // namespace ureappframework
