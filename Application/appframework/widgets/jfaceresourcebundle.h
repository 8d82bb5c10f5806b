#pragma once
// The framework's own bundle, "org.eclipse.jface.jface_nls": the face name
// of the dialog font.

#include "appframework/widgets/mfcabstractresourcebundle.h"

namespace appframework::internal::win32 {

class CJFaceResourceBundle : public ext::win32::CMFCAbstractResourceBundle {
 public:
  static constexpr const char16_t* kId = u"org.eclipse.jface.jface_nls";
  CJFaceResourceBundle() : CMFCAbstractResourceBundle(kId) {}

 protected:
  void Load() override { SetString(u"org.eclipse.jface.dialogfont", u"MS Shell Dlg"); }
};

}  // namespace appframework::internal::win32
