#pragma once
// A page of the preference dialog, as plug-ins contribute it through the
// preference-page registry (plugins/extensionregistries.h); the dialog gives
// it a container and asks it to check, apply or drop its values.
//
// Lifecycle in the dialog: SetContainer when the page is first prepared;
// CreateControl once, the first time the page is shown, in a composite the
// dialog keeps until it ends; SetVisible(true) and (false) as the user
// moves between pages; PerformOk or PerformCancel for every prepared page
// when the dialog ends; Dispose when its node releases it. The operations
// with a body do nothing by default.

#include <string>

#include "appframework/actions/image.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IPreferencePageContainer;

namespace ext::win32 {
class CWin32Composite;
}

class IPreferencePage {
 public:
  virtual ~IPreferencePage() = default;
  virtual bool IsValid() = 0;
  // False keeps the dialog open.
  virtual bool PerformOk() = 0;
  virtual bool PerformCancel() = 0;
  virtual void SetContainer(IPreferencePageContainer* container) = 0;

  // The page's controls, made in the composite (which the page does not own).
  virtual void CreateControl(ext::win32::CWin32Composite& /*parent*/) {}
  virtual void Dispose() {}
  virtual sgutil::TMngPointer<CImage> GetImage() { return {}; }
  // The text of the page's node in the dialog's tree.
  virtual std::u16string GetTitle() { return {}; }
  virtual void SetVisible(bool /*visible*/) {}
};

// A page that keeps its values in a preference store; Apply writes them.
class CPreferencePage : public IPreferencePage {
 public:
  virtual sgutil::TMngPointer<IPreferenceStore> GetPreferenceStore() { return m_store; }
  virtual void SetPreferenceStore(const sgutil::TMngPointer<IPreferenceStore>& store) {
    m_store = store;
  }
  virtual void PerformApply() {}

 private:
  sgutil::TMngPointer<IPreferenceStore> m_store;
};

}  // namespace appframework
