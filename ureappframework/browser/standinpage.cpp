#include "ureappframework/browser/standinpage.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "appframework/parts/iworkbenchpart.h"
#include "appframework/widgets/display.h"
#include "sgutil/threads/thread.h"
#include "ureappframework/browser/researchannotationmodel.h"

namespace ureappframework {

namespace stand_in_page {

// The posted request; runs on the user-interface thread.
class COpenRunner : public sgutil::CThread {
 public:
  COpenRunner(sgutil::TMngPointer<appframework::IEditorInput> input, std::u16string editorId)
      : CThread(0), m_input(std::move(input)), m_editorId(std::move(editorId)) {}
  uint32_t Run() override {
    CStandInPage::GetInstance().OpenEditor(m_input, m_editorId, true);
    return 0;
  }

 private:
  sgutil::TMngPointer<appframework::IEditorInput> m_input;
  std::u16string m_editorId;
};

}  // namespace stand_in_page

namespace stand_in_page {

// A request for an input equal to an open editor's drops the new input:
// the citation and synchronization marks it carries move into the open
// input's model, each kind replacing the marks of its kind there, so that
// the editor shows the place asked for now. A kind the request lacks
// leaves the open marks of that kind alone (a followed link keeps the
// place another instance marked, and the other way round).
void MoveMarks(appframework::IEditorInput* from, appframework::IEditorInput* to) {
  auto* fromAdaptable = dynamic_cast<appframework::IAdaptable*>(from);
  auto* toAdaptable = dynamic_cast<appframework::IAdaptable*>(to);
  if (fromAdaptable == nullptr || toAdaptable == nullptr) return;
  auto* source = static_cast<IResearchAnnotationModel*>(fromAdaptable->GetAdapter(typeid(IResearchAnnotationModel)));
  auto* target = static_cast<IResearchAnnotationModel*>(toAdaptable->GetAdapter(typeid(IResearchAnnotationModel)));
  if (source == nullptr || target == nullptr || source == target) return;
  for (const char16_t* type : {kCitationAnnotationType, kSynchronizationAnnotationType}) {
    std::vector<std::pair<AnnotationPointer, PositionPointer>> marks;
    for (auto at = source->GetAnnotationsBegin(); at != source->GetAnnotationsEnd(); ++at) {
      if (at->second.first != nullptr && at->second.first->GetType() == type) marks.push_back(at->second);
    }
    if (marks.empty()) continue;
    RemoveAnnotationsOfType(type, *target);
    for (const auto& [annotation, position] : marks) target->AddAnnotation(annotation, position);
  }
}

}  // namespace stand_in_page

CStandInPage& CStandInPage::GetInstance() {
  static CStandInPage page;
  return page;
}

void CStandInPage::RegisterEditor(const std::u16string& editorId, EditorFactory factory) {
  if (factory) {
    m_factories[editorId] = std::move(factory);
  } else {
    m_factories.erase(editorId);
  }
}

sgutil::TMngPointer<IStandInEditor> CStandInPage::OpenEditor(
    const sgutil::TMngPointer<appframework::IEditorInput>& input, const std::u16string& editorId, bool activate) {
  if (input == nullptr) return {};
  if (const sgutil::TMngPointer<IStandInEditor> open = FindEditor(input); open != nullptr) {
    const sgutil::TMngPointer<appframework::IEditorInput> shown = open->GetEditorInput();
    stand_in_page::MoveMarks(input.Get(), shown.Get());
    open->ShowPlaceOf(*input);
    if (activate) open->Activate();
    return open;
  }
  const auto factory = m_factories.find(editorId);
  if (factory == m_factories.end()) return {};
  // The factory may run a message loop of its own; a copy keeps it alive
  // should the registration change meanwhile.
  const EditorFactory make = factory->second;
  sgutil::TMngPointer<IStandInEditor> editor = make(input);
  if (editor == nullptr) return {};
  // A request for an equal input that ran in that loop has opened its
  // editor already: that one stays, the one made here goes.
  if (const sgutil::TMngPointer<IStandInEditor> open = FindEditor(input); open != nullptr) {
    if (activate) open->Activate();
    return open;
  }
  m_editors.push_back(editor);
  if (activate) editor->Activate();
  return editor;
}

sgutil::TMngPointer<IStandInEditor> CStandInPage::FindEditor(
    const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  // Walked over a copy: an input's Equals may close an editor.
  const std::vector<sgutil::TMngPointer<IStandInEditor>> editors = m_editors;
  for (const sgutil::TMngPointer<IStandInEditor>& editor : editors) {
    const sgutil::TMngPointer<appframework::IEditorInput> shown = editor->GetEditorInput();
    if (shown != nullptr && shown->Equals(input.Get())) return editor;
  }
  return {};
}

bool CStandInPage::PostOpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                                  const std::u16string& editorId) {
  return appframework::CDisplay::GetDefault()->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new stand_in_page::COpenRunner(input, editorId)));
}

void CStandInPage::CloseEditor(IStandInEditor* editor) {
  m_editors.erase(std::remove_if(m_editors.begin(), m_editors.end(),
                                 [editor](const auto& each) { return each.Get() == editor; }),
                  m_editors.end());
}

}  // namespace ureappframework
