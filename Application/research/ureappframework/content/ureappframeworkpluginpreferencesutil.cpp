/*
 * Turns the stored citation preferences into one word of flag bits. The free function reads a
 * store key by key through two small helpers that supply a fallback for a missing key. The class
 * looks up the framework plug-in in the registry and hands its store to that function, or answers
 * with a fixed word when it gets no store.
 */
#include "ureappframework/content/ureappframeworkpluginpreferencesutil.h"

#include <memory>

#include "appframework/plugins/plugin.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "ureappframework/ureappframeworkplugin.h"

namespace ureappframework {

namespace preferences_util {

bool Boolean(appframework::IPreferenceStore& store, const char16_t* key, bool fallback) {
  return store.Contains(key) ? store.GetBoolean(key) : fallback;
}

int32_t Integer(appframework::IPreferenceStore& store, const char16_t* key, int32_t fallback) {
  return store.Contains(key) ? store.GetInt(key) : fallback;
}

}  // namespace preferences_util

uint32_t GetCitationFormatFlags(appframework::IPreferenceStore& store) {
  using preferences_util::Boolean;
  uint32_t flags = 0;
  // A missing key counts as 0 and so gives 0x002, but a stored value outside 0 to 2 sets no
  // placement bit at all. The book-name form below works the same way with 0 and 1.
  switch (preferences_util::Integer(store, u"CitationPlacement", 0)) {
    case 2:
      flags |= 0x001;
      break;
    case 0:
      flags |= 0x002;
      break;
    case 1:
      flags |= 0x004;
      break;
    default:
      break;
  }
  switch (preferences_util::Integer(store, u"CitationBibleBookNameForm", 0)) {
    case 0:
      flags |= 0x008;
      break;
    case 1:
      flags |= 0x020;
      break;
    default:
      break;
  }
  if (Boolean(store, u"CitationAllCapitals", false)) flags |= 0x040;
  if (Boolean(store, u"CitationShowParentheses", true)) flags |= 0x080;
  if (Boolean(store, u"CitationShowQuotationMarks", false)) flags |= 0x100;
  if (Boolean(store, u"CitationShowLineBetweenCitations", false)) flags |= 0x200;
  if (Boolean(store, u"CitationShowVerseNumbers", true)) flags |= 0x400;
  if (Boolean(store, u"CitationShowCitationsInBold", true)) flags |= 0x800;
  if (Boolean(store, u"CitationShowPrefixWithBibleSymbol", false)) flags |= 0x1000;
  return flags;
}

CUREAppFrameworkPluginPreferencesUtil& CUREAppFrameworkPluginPreferencesUtil::GetInstance() {
  // The constructor is private, so std::make_unique could not call it. The static is built by the
  // first call only.
  static const std::unique_ptr<CUREAppFrameworkPluginPreferencesUtil> instance(
      new CUREAppFrameworkPluginPreferencesUtil());
  return *instance;
}

uint32_t CUREAppFrameworkPluginPreferencesUtil::GetCitationFormatFlags() {
  // The word an empty store gives: 0x002 + 0x008 + 0x080 + 0x400 + 0x800 = 0xC8A. Change it
  // together with the fallbacks above, or a missing store and an empty one would give different
  // flags.
  constexpr uint32_t kShippedDefaults = 0xC8A;
  const sgutil::TMngPointer<appframework::CPlugin> plugin =
      appframework::ext::CPluginRegistry::GetInstance()->GetPlugin(kUREAppFrameworkPluginId);
  // The cast gives null both for an unregistered plug-in and for one of another type, so one test
  // covers both.
  auto* framework = dynamic_cast<appframework::CAbstractUIPlugin*>(plugin.Get());
  if (framework == nullptr) return kShippedDefaults;
  const sgutil::TMngPointer<appframework::IPreferenceStore> store = framework->GetPreferenceStore();
  return store != nullptr ? ureappframework::GetCitationFormatFlags(*store) : kShippedDefaults;
}

}  // namespace ureappframework
