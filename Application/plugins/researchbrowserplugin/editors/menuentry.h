#pragma once
// CMenuEntry: an entry of an editor's context menu built in code: its text
// and id, enabled and run as the editor's command it stands for (none:
// always greyed). The command outlives the menu. User-interface thread
// only.

#include <string>

#include "appframework/actions/action.h"

namespace researchbrowserplugin {

class CMenuEntry : public appframework::CAction {
 public:
  CMenuEntry(const std::u16string& text, const std::u16string& id, appframework::IAction* command)
      : CAction(text), m_command(command) {
    SetId(id);
  }
  bool IsEnabled() const override { return m_command != nullptr && m_command->IsEnabled(); }
  void Run() override {
    if (IsEnabled()) m_command->Run();
  }

 private:
  appframework::IAction* m_command;
};

}  // namespace researchbrowserplugin
