#pragma once
// CWin32CommandIDToActionMapper: the map of one window shell from a native
// command id to the id of the action that the command runs. User-interface
// thread only.

#include <cstdint>
#include <map>
#include <string>

namespace appframework::ext::win32 {

class CWin32CommandIDToActionMapper {
 public:
  virtual ~CWin32CommandIDToActionMapper() = default;

  // Maps the command, replacing an earlier action id.
  void SetActionId(uint32_t command, const std::u16string& actionId) {
    m_actions[command] = actionId;
  }
  // The action id of the command; empty when the command is not mapped.
  std::u16string Lookup(uint32_t command) const {
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? std::u16string() : found->second;
  }

 private:
  std::map<uint32_t, std::u16string> m_actions;
};

}  // namespace appframework::ext::win32
