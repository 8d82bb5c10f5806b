/*
 * Answers text lookups by key from the bundle registered under the framework's id, and makes and
 * registers the framework's own bundle when none is found there.
 */
#include "appframework/widgets/frameworkresourcebundle.h"

// Made by sg_resources from Application/appframework/resources/appframework.sgrc.
void RegisterAppFrameworkResources();

namespace appframework::internal::win32 {

void CFrameworkResourceBundle::Load() {
  // Has to come first: each AddString below looks its string up at once, and one that is not found
  // is stored as an empty text.
  RegisterAppFrameworkResources();
  AddString(u"SAVE_RESOURCE_TITLE", 53300);
  AddString(u"SAVE_CHANGES", 53301);
  AddString(u"CLOSE_EDITOR_AUTOMATICALLY_TITLE", 53302);
  AddString(u"CLOSE_EDITOR_AUTOMATICALLY_NOTE", 53303);
  AddString(u"UNTITLED", 53304);
  AddString(u"ERROR_TITLE", 53305);
  AddString(u"COMMAND_FAILED", 53306);
  AddString(u"RESTORE_LAYOUT_FAILED", 53307);
}

std::u16string FrameworkText(const std::u16string& key) {
  sgutil::TMngPointer<ext::CResourceBundle> bundle =
      ext::CResourceBundle::GetBundle(CFrameworkResourceBundle::kId);
  if (bundle.Get() == nullptr) {
    // Made on first need, so that it takes the locale the application set.
    bundle = sgutil::TMngPointer<ext::CResourceBundle>(new CFrameworkResourceBundle);
    // Registered so that later calls can find this bundle by its id instead of loading another.
    ext::CResourceBundle::RegisterBundle(bundle);
  }
  return bundle->GetString(key);
}

}  // namespace appframework::internal::win32
