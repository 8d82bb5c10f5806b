/*
 * Expands one list of commands several times, with SG_R, SG_A and SG_F defined differently each
 * time, into factory objects, a table, published pointers and two search arrays. A factory makes
 * its retarget action on the first Create, attaches it to the active page's part events and then
 * follows page changes as a page listener. All three macros must be defined before each include of
 * the list, and a command added there reaches the expansions for its family by itself.
 */
#include "ureappframework/actions/researchactionfactory.h"

#include "appframework/actions/retargetactions.h"
#include "appframework/parts/ipartlistener.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/workbench/iworkbenchwindow.h"

namespace ureappframework {

namespace {

// One retarget action for the life of the program, listening to the parts
// of the window's active page; the factory follows the window's pages.
template <class Base>
class TGlobalActionFactory final : public Base, public appframework::IPageListener {
 public:
  TGlobalActionFactory(const char16_t* id, const char16_t* text) : Base(id), m_text(text) {}

  sgutil::TMngPointer<appframework::IAction> Create(
      appframework::IWorkbenchWindow* window) override {
    // The window matters only on the call that makes the action; later calls return the action
    // without looking at it, so the first Create needs the real window.
    if (m_action == nullptr) {
      m_retargetAction = sgutil::TMngPointer<appframework::CRetargetAction>(
          new appframework::CRetargetAction(this->GetId(), m_text));
      m_action = sgutil::TMngPointer<appframework::IAction>(m_retargetAction);
      if (window != nullptr) {
        const sgutil::TMngPointer<appframework::IWorkbenchPage> page = window->GetActivePage();
        if (page != nullptr) page->AddPartListener(m_retargetAction.Get());
        // The window gets a plain pointer to this factory, which works because the factory objects
        // live until the program ends.
        window->AddPageListener(this);
      }
    }
    return m_action;
  }

  void PageActivated(appframework::IWorkbenchPage* page) override {
    if (page == nullptr || m_retargetAction == nullptr) return;
    page->AddPartListener(m_retargetAction.Get());
    const sgutil::TMngPointer<appframework::IWorkbenchPart> part = page->GetActivePart();
    // The part that is already active is reported directly, so the action finds its handler
    // without waiting for another activation.
    if (part != nullptr) m_retargetAction->PartActivated(part.Get());
  }
  void PageClosed(appframework::IWorkbenchPage* page) override {
    if (page != nullptr && m_retargetAction != nullptr)
      page->RemovePartListener(m_retargetAction.Get());
  }
  void PageOpened(appframework::IWorkbenchPage* /*page*/) override {}

 private:
  sgutil::TMngPointer<appframework::IAction> m_action;
  sgutil::TMngPointer<appframework::CRetargetAction> m_retargetAction;
  std::u16string m_text;
};

using CGlobalActionFactory = TGlobalActionFactory<CResearchActionFactory>;
using CGlobalAccessibilityActionFactory =
    TGlobalActionFactory<accessibility::CResearchAccessibilityActionFactory>;

// The factories, built before the program runs and kept to its end.
#define SG_R(name, id, text) CGlobalActionFactory name##Object(id, text);
#define SG_A(name, id, text) CGlobalAccessibilityActionFactory name##Object(id, text);
// Favorites get no object here; they appear only in the table below.
#define SG_F(name, id, text)
#include "ureappframework/actions/internal/researchactionfactories.inc"
#undef SG_R
#undef SG_A
#undef SG_F

}  // namespace

const std::vector<SResearchActionFactoryEntry>& GetResearchActionFactoryTable() {
  static const std::vector<SResearchActionFactoryEntry> table = {
#define SG_R(name, id, text) {id, text, EActionFamily::kResearch},
#define SG_A(name, id, text) {id, text, EActionFamily::kAccessibility},
#define SG_F(name, id, text) {id, text, EActionFamily::kFavorites},
#include "ureappframework/actions/internal/researchactionfactories.inc"
#undef SG_R
#undef SG_A
#undef SG_F
  };
  return table;
}

// A const pointer at namespace scope would be private to this file; the extern declaration in the
// header is what lets other files link to it.
#define SG_R(name, id, text) CResearchActionFactory* const name = &name##Object;
#define SG_A(name, id, text)
#define SG_F(name, id, text)
#include "ureappframework/actions/internal/researchactionfactories.inc"
#undef SG_R
#undef SG_A
#undef SG_F

CResearchActionFactory* FindResearchActionFactory(const std::u16string& id) {
  static CResearchActionFactory* const all[] = {
#define SG_R(name, id, text) name,
#define SG_A(name, id, text)
#define SG_F(name, id, text)
#include "ureappframework/actions/internal/researchactionfactories.inc"
#undef SG_R
#undef SG_A
#undef SG_F
  };
  // Ids are compared in list order and the first match wins. Read-aloud factories are not in this
  // array, so they are not found here.
  for (CResearchActionFactory* factory : all) {
    if (factory->GetId() == id) return factory;
  }
  return nullptr;
}

}  // namespace ureappframework

namespace ureappframework::accessibility {

#define SG_R(name, id, text)
// The objects sit in the unnamed namespace of the enclosing ureappframework, where lookup from
// this inner namespace still finds them.
#define SG_A(name, id, text) CResearchAccessibilityActionFactory* const name = &name##Object;
#define SG_F(name, id, text)
#include "ureappframework/actions/internal/researchactionfactories.inc"
#undef SG_R
#undef SG_A
#undef SG_F

CResearchAccessibilityActionFactory* FindResearchAccessibilityActionFactory(
    const std::u16string& id) {
  static CResearchAccessibilityActionFactory* const all[] = {
#define SG_R(name, id, text)
#define SG_A(name, id, text) name,
#define SG_F(name, id, text)
#include "ureappframework/actions/internal/researchactionfactories.inc"
#undef SG_R
#undef SG_A
#undef SG_F
  };
  for (CResearchAccessibilityActionFactory* factory : all) {
    if (factory->GetId() == id) return factory;
  }
  return nullptr;
}

}  // namespace ureappframework::accessibility
