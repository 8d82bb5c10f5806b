#pragma once
// CWorkbenchAction: the ordinary base of the actions the standard factories
// make: an action that can also be disposed. Running and disposing do
// nothing here.

#include <cstdint>
#include <string>

#include "appframework/actions/action.h"
#include "appframework/actions/actionfactory.h"

namespace appframework::ext {

class CWorkbenchAction : public CAction, public CActionFactory::IWorkbenchAction {
 public:
  CWorkbenchAction() = default;
  CWorkbenchAction(const std::u16string& text, int32_t style) : CAction(text, style) {}
  void Dispose() override {}
};

}  // namespace appframework::ext
