#pragma once
// The framework's own texts by key, in English and German, from the bundle
// "sg.ui.appframeworkPlugin.resourceBundle": the one an application
// registered under that id, else the framework's own, which takes the
// language of the default locale when it is first asked. Keys:
// "SAVE_RESOURCE_TITLE", "SAVE_CHANGES" (one "%s", the part's name),
// "CLOSE_EDITOR_AUTOMATICALLY_TITLE", "CLOSE_EDITOR_AUTOMATICALLY_NOTE",
// "UNTITLED", "ERROR_TITLE", "COMMAND_FAILED", "RESTORE_LAYOUT_FAILED".
// User-interface thread only.

#include <string>

#include "appframework/widgets/mfcabstractresourcebundle.h"

namespace appframework::internal::win32 {

class CFrameworkResourceBundle : public ext::win32::CMFCAbstractResourceBundle {
 public:
  static constexpr const char16_t* kId = u"sg.ui.appframeworkPlugin.resourceBundle";
  CFrameworkResourceBundle() : CMFCAbstractResourceBundle(kId) {}

 protected:
  void Load() override;
};

// The text of the key; empty for a key the bundle lacks.
std::u16string FrameworkText(const std::u16string& key);

}  // namespace appframework::internal::win32
