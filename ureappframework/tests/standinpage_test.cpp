// A request for an input equal to an open editor's on the stand-in page:
// the marks it carries replace those of their kind in the open editor's
// model (a followed link's citation mark, another instance's
// synchronization mark), other kinds stay, and the editor is asked to show
// the request's place.

#include "ureappframework/browser/standinpage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "appframework/widgets/position.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace ureappframework {
namespace stand_in_page_test {
namespace {

using InputPointer = sgutil::TMngPointer<appframework::IEditorInput>;
using AnnotatedPointer = sgutil::TMngPointer<CAnnotatedResearchDocumentReferenceEditorInput>;

// An editor that keeps its input and records the requests it was shown.
class CRecordingEditor : public IStandInEditor {
 public:
  explicit CRecordingEditor(InputPointer input) : m_input(std::move(input)) {}
  InputPointer GetEditorInput() override { return m_input; }
  void Activate() override { ++activated; }
  void ShowPlaceOf(appframework::IEditorInput& request) override { shown.push_back(&request); }
  int activated = 0;
  std::vector<appframework::IEditorInput*> shown;

 private:
  InputPointer m_input;
};

// Document 4 of publication 2, with marks of (kind, offset, length).
AnnotatedPointer Marked(const std::vector<std::pair<const char16_t*, std::pair<int32_t, int32_t>>>& marks) {
  AnnotatedPointer input(new CAnnotatedResearchDocumentReferenceEditorInput(
      ResearchObjectsPointer(), ure::CDocumentTextReference(4, 2, 0, 0)));
  sgutil::TMngPointer<CResearchAnnotationModel> model(new CResearchAnnotationModel());
  for (const auto& [kind, place] : marks) {
    const AnnotationPointer annotation = std::u16string(kind) == kCitationAnnotationType
                                             ? CreateCitationAnnotation()
                                             : CreateSynchronizationAnnotation();
    model->AddAnnotation(annotation, PositionPointer(new appframework::CPosition(place.first, place.second)));
  }
  input->SetAnnotationModel(model);
  return input;
}

// The open model's marks as "kind offset+length", in the model's order.
std::vector<std::string> Marks(const AnnotatedPointer& input) {
  std::vector<std::string> marks;
  const auto model = input->GetAnnotationModel();
  for (auto at = model->GetAnnotationsBegin(); at != model->GetAnnotationsEnd(); ++at) {
    const bool citation = at->second.first->GetType() == kCitationAnnotationType;
    marks.push_back(std::string(citation ? "citation " : "synchronization ") +
                    std::to_string(at->second.second->GetOffset()) + "+" +
                    std::to_string(at->second.second->GetLength()));
  }
  std::sort(marks.begin(), marks.end());
  return marks;
}

TEST(StandInPage, AnEqualRequestReplacesTheMarksOfItsKindsAndShowsItsPlace) {
  CStandInPage& page = CStandInPage::GetInstance();
  page.CloseAllEditors();
  page.RegisterEditor(u"doc", [](const InputPointer& input) {
    return sgutil::TMngPointer<IStandInEditor>(new CRecordingEditor(input));
  });
  // Opened at a followed link: one citation mark.
  const AnnotatedPointer open = Marked({{kCitationAnnotationType, {100, 40}}});
  const sgutil::TMngPointer<IStandInEditor> editor = page.OpenEditor(open, u"doc", true);
  ASSERT_NE(editor, nullptr);
  auto* recording = static_cast<CRecordingEditor*>(editor.Get());
  EXPECT_TRUE(recording->shown.empty());

  struct SCase {
    const char* what;
    AnnotatedPointer request;
    std::vector<std::string> marks;
  };
  const std::vector<SCase> cases = {
      {"another instance's place: its mark joins the citation",
       Marked({{kSynchronizationAnnotationType, {200, 30}}}),
       {"citation 100+40", "synchronization 200+30"}},
      {"the next place replaces the synchronization mark only",
       Marked({{kSynchronizationAnnotationType, {300, 10}}}),
       {"citation 100+40", "synchronization 300+10"}},
      {"a followed link replaces the citation mark only",
       Marked({{kCitationAnnotationType, {20, 5}}, {kCitationAnnotationType, {30, 5}}}),
       {"citation 20+5", "citation 30+5", "synchronization 300+10"}},
      {"an unmarked request leaves every mark", Marked({}),
       {"citation 20+5", "citation 30+5", "synchronization 300+10"}},
  };
  for (const SCase& row : cases) {
    SCOPED_TRACE(row.what);
    const size_t before = recording->shown.size();
    EXPECT_EQ(page.OpenEditor(row.request, u"doc", true).Get(), editor.Get());
    EXPECT_EQ(page.GetEditors().size(), 1u);
    EXPECT_EQ(Marks(open), row.marks);
    // Shown the request's place, then brought forward.
    ASSERT_EQ(recording->shown.size(), before + 1);
    EXPECT_EQ(recording->shown.back(), row.request.Get());
  }
  EXPECT_EQ(recording->activated, 1 + static_cast<int>(cases.size()));
  page.RegisterEditor(u"doc", {});
  page.CloseAllEditors();
}

}  // namespace
}  // namespace stand_in_page_test
}  // namespace ureappframework
