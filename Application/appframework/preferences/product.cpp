/*
 * Holds the function-local statics behind the instance location and the product list.
 */
#include "appframework/preferences/product.h"

namespace appframework {

sgutil::TMngPointer<ILocation> CPlatform::GetInstanceLocation() {
  static sgutil::TMngPointer<ILocation> location;
  // If at(0) throws, the location stays empty and the next call tries again; once made, later
  // products no longer affect it.
  if (location == nullptr) {
    const std::u16string key =
        ext::CProductExtensions::GetInstance()->GetProducts().at(0)->GetProperty(
            u"InstancePreferencesProfileKey");
    location.Reset(new internal::CLocation(0, true, key, true, false, std::u16string()));
  }
  return location;
}

namespace ext {

CProductExtensions* CProductExtensions::GetInstance() {
  static CProductExtensions instance;
  return &instance;
}

}  // namespace ext
}  // namespace appframework
