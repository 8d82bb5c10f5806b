#pragma once
// A registry sandbox with the test product registered and a fresh
// preferences service for every test: the service made during a test is
// shut down and released (its tree flushed and freed) before the sandbox goes.

#include <gtest/gtest.h>

#include <string>

#include "appframework/preferences/preferencesservice.h"
#include "appframework/preferences/product.h"
#include "testenvironment/registrysandbox.h"

namespace appframework::preferencetest {

// The registry key paths of the test product's registry scopes.
inline constexpr char16_t kInstanceKey[] = u"Software\\T\\Preferences";
inline constexpr char16_t kConfigurationKey[] = u"Software\\T\\Configuration\\Preferences";

// Registers the test product once per process; it stays the first product.
inline void RegisterTestProduct() {
  auto* products = ext::CProductExtensions::GetInstance();
  if (!products->GetProducts().empty()) return;
  products->AddProduct(sgutil::TMngPointer<IProduct>(
      new ext::CProduct(u"T.product", u"T", u"T.application", u"",
                        {{u"InstancePreferencesProfileKey", kInstanceKey},
                         {u"ConfigurationPreferencesProfileKey", kConfigurationKey}})));
}

class PreferenceTest : public testenvironment::RegistrySandboxTest {
 protected:
  PreferenceTest() { RegisterTestProduct(); }
  ~PreferenceTest() override { internal::CPreferencesService::ReleaseForNextTest(); }

  static sgutil::TMngPointer<IEclipsePreferences> Root() {
    return internal::CPreferencesService::GetPreferencesService()->GetRootNode();
  }
};

}  // namespace appframework::preferencetest
