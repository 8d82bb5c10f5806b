/*
 * Carries context-menu entries over to whatever handler the active editor has registered.
 * SetActiveEditor stores the editor, and Run and the visibility checks then look the handler up
 * again through the editor's site and action bars, so no handler is kept between calls. The
 * derived delegates differ in the id they pass to the base and, for the two synchronize entries,
 * in when they show.
 */
#include "ureappframework/actions/researchactiondelegates.h"

#include <vector>

#include "appframework/parts/iactionbars.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchsite.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "ureappframework/actions/researchactionfactory.h"
#include "ureappframework/synchronization/linksynchronization.h"

namespace ureappframework {

sgutil::TMngPointer<appframework::IAction> FindEditorActionHandler(
    appframework::IEditorPart* editor, const std::u16string& id) {
  if (editor == nullptr) return {};
  const sgutil::TMngPointer<appframework::IEditorSite> site = editor->GetEditorSite();
  if (site == nullptr) return {};
  const auto bars = site->GetActionBars();
  if (bars == nullptr) return {};
  return bars->GetGlobalActionHandler(id);
}

bool CanSynchronizeLinkAtSelection(appframework::IEditorPart* editor) {
  if (editor == nullptr) return false;
  auto* view = static_cast<fenk::IBrowserView*>(editor->GetAdapter(typeid(fenk::IBrowserView)));
  auto* model = static_cast<fenk::IBrowserModel*>(editor->GetAdapter(typeid(fenk::IBrowserModel)));
  if (view == nullptr || model == nullptr || model->GetTextLinkProvider() == nullptr) return false;
  int32_t anchor = 0;
  int32_t caret = 0;
  view->GetSelection(anchor, caret);
  // A negative caret must be turned away here, since the cast below would make -1 the position
  // 4294967295.
  if (caret < 0) return false;
  std::vector<fenk::CTextLink> links;
  const auto at = static_cast<uint32_t>(caret);
  // Positions count two per code, so caret 10 asks for links touching [10, 12), the one code at
  // the caret.
  model->GetTextLinkProvider()->GetLinksOverlappingRange(at, at + 2, links);
  return !links.empty() && IsSynchronizableLinkKind(links.front().GetKind());
}

sgutil::TMngPointer<appframework::IAction> CForwardingActionDelegate::Handler() const {
  return FindEditorActionHandler(m_editor, m_id);
}

void CForwardingActionDelegate::SetActiveEditor(appframework::IAction* action,
                                                appframework::IEditorPart* editor) {
  // Stored before the action is checked, so a call without an action still changes the editor that
  // Handler searches.
  m_editor = editor;
  if (action == nullptr) return;
  const sgutil::TMngPointer<appframework::IAction> handler = Handler();
  action->SetEnabled(handler != nullptr && handler->IsEnabled());
}

void CForwardingActionDelegate::Run(appframework::IAction* /*action*/) {
  if (const sgutil::TMngPointer<appframework::IAction> handler = Handler(); handler != nullptr)
    handler->Run();
}

// The factory object is built during static initialization of another file, so a delegate must not
// be a static object itself: the id could be read before it exists.
CLinkSourceActionDelegate::CLinkSourceActionDelegate()
    : CForwardingActionDelegate(kOpenLinkSourceFactory->GetId()) {}

CSynchronizeLinkActionDelegate::CSynchronizeLinkActionDelegate()
    : CForwardingActionDelegate(kSynchronizeLinkFactory->GetId()) {}

bool CSynchronizeLinkActionDelegate::IsVisible() {
  const sgutil::TMngPointer<appframework::IAction> handler = Handler();
  return handler != nullptr && handler->IsEnabled();
}

CSynchronizeActionDelegate::CSynchronizeActionDelegate()
    : CForwardingActionDelegate(kSynchronizeFactory->GetId()) {}

bool CSynchronizeActionDelegate::IsVisible() {
  if (Handler() == nullptr) return false;
  // An enabled synchronize-link handler settles the answer before the selection and its links are
  // read.
  const sgutil::TMngPointer<appframework::IAction> link =
      FindEditorActionHandler(GetEditor(), kSynchronizeLinkFactory->GetId());
  if (link != nullptr && link->IsEnabled()) return false;
  return !CanSynchronizeLinkAtSelection(GetEditor());
}

CPrintActionDelegate::CPrintActionDelegate() : CForwardingActionDelegate(u"print") {}

}  // namespace ureappframework
