/*
 * Fills a bundle with texts, taken either from numbered string resources or directly from the
 * caller. The default locale is fetched once, at construction, so a bundle made before SetDefault
 * does not follow the change.
 */
#include "appframework/widgets/mfcabstractresourcebundle.h"

#include <optional>

#include "appframework/widgets/locale.h"
#include "sgutil/resources/applicationresources.h"

namespace appframework::ext::win32 {

CMFCAbstractResourceBundle::CMFCAbstractResourceBundle(const std::u16string& id)
    : CAbstractSelfLoadingResourceBundle(CLocale::GetDefault(), id) {}

void CMFCAbstractResourceBundle::AddString(const std::u16string& key, uint16_t stringId) {
  const sgutil::TMngPointer<CLocale> locale = GetLocale();
  // The cast loses nothing for a CLocale, whose constructor takes the id as 16 bits.
  const std::optional<std::u16string> text =
      locale.Get() != nullptr
          ? sgutil::LoadApplicationString(stringId, static_cast<uint16_t>(locale->GetLCID()))
          : sgutil::LoadApplicationString(stringId);
  StoreText(key, text.value_or(std::u16string()));
}

void CMFCAbstractResourceBundle::SetString(const std::u16string& key, const std::u16string& text) {
  StoreText(key, text);
}

}  // namespace appframework::ext::win32
