/*
 * Runs the eight registration functions and then adds a product if none exists, all inside the
 * initializer of a function-local static, so that the steps run once however many tests call it.
 */
#include "researcharea/researcharea.h"

#include "appframework/preferences/product.h"

void RegisterResearchArea_application();
void RegisterResearchArea_preferencedefaults();
void RegisterResearchArea_synchronization();
void RegisterResearchArea_resultlists();
void RegisterResearchArea_publicationgroups();
void RegisterResearchArea_resultdocuments();
void RegisterResearchArea_navigationtoolbars();
void RegisterResearchArea_reading();

namespace researcharea {

void PrepareResearchArea() {
  // The lambda runs on the first call, and threads that arrive meanwhile wait for it. An exception
  // would leave the static unset, and the next call would start again at the first registration.
  static const bool prepared = [] {
    RegisterResearchArea_application();
    RegisterResearchArea_preferencedefaults();
    RegisterResearchArea_synchronization();
    RegisterResearchArea_resultlists();
    RegisterResearchArea_publicationgroups();
    RegisterResearchArea_resultdocuments();
    RegisterResearchArea_navigationtoolbars();
    RegisterResearchArea_reading();
    // The view reads its preferences through the first product.
    auto* products = appframework::ext::CProductExtensions::GetInstance();
    // A product added beforehand stays the first one, so its preference keys apply instead.
    if (products->GetProducts().empty()) {
      products->AddProduct(
          sgutil::TMngPointer<appframework::IProduct>(new appframework::ext::CProduct(
              u"T.product", u"T", u"T.application", u"",
              {{u"InstancePreferencesProfileKey", u"Software\\T\\Preferences"},
               {u"ConfigurationPreferencesProfileKey",
                u"Software\\T\\Configuration\\Preferences"}})));
    }
    return true;
  }();
  (void)prepared;
}

}  // namespace researcharea
