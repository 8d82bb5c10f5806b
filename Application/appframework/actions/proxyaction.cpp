/*
 * Passes Run on to a delegate, with the proxy itself as the action argument; without a delegate
 * Run does nothing.
 */
#include "appframework/actions/proxyaction.h"

namespace appframework::internal {

CProxyAction::CProxyAction(const std::u16string& id, const std::u16string& text,
                           const std::u16string& commandId,
                           const sgutil::TMngPointer<IActionDelegate>& delegate)
    : CAction(text), m_delegate(delegate) {
  SetId(id);
  SetActionDefinitionId(commandId);
  // Comes after both ids are set, so Init can read them.
  if (auto* second = dynamic_cast<IActionDelegate2*>(m_delegate.Get()); second != nullptr)
    second->Init(this);
}

CProxyAction::~CProxyAction() = default;

void CProxyAction::Run() {
  if (m_delegate != nullptr) m_delegate->Run(this);
}

}  // namespace appframework::internal
