#pragma once
// CProxyAction: an action that runs an action delegate, as the window
// makes one for each delegate the editor actions registry offers when it
// builds a menu. A delegate that is also an IActionDelegate2 is told of
// its proxy once, when the proxy is made.

#include <cstdint>
#include <string>

#include "appframework/actions/action.h"
#include "appframework/actions/actiondelegate.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::internal {

class CProxyAction : public CAction {
 public:
  CProxyAction(const std::u16string& id, const std::u16string& text,
               const std::u16string& commandId,
               const sgutil::TMngPointer<IActionDelegate>& delegate);
  ~CProxyAction() override;

  void Run() override;

 private:
  sgutil::TMngPointer<IActionDelegate> m_delegate;
};

}  // namespace appframework::internal
