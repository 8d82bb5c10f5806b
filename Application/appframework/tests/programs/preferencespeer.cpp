// A second program over the same preferences, for the tests of what other
// processes see. Reads lines "get QUALIFIER KEY" (answers the int read
// through the service, or "none") and "set QUALIFIER KEY VALUE" (puts the
// int into the instance node, answers "ok"); shuts the preferences down at
// the end of its input.

#include <iostream>
#include <sstream>
#include <string>

#include "appframework/preferences/preferencesservice.h"
#include "appframework/preferences/product.h"

namespace {

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

int main() {
  using namespace appframework;
  ext::CProductExtensions::GetInstance()->AddProduct(
      sgutil::TMngPointer<IProduct>(new ext::CProduct(
          u"T.product", u"T", u"T.application", u"",
          {{u"InstancePreferencesProfileKey", u"Software\\T\\Preferences"},
           {u"ConfigurationPreferencesProfileKey", u"Software\\T\\Configuration\\Preferences"}})));
  auto service = internal::CPreferencesService::GetPreferencesService();
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command, qualifier, key;
    words >> command >> qualifier >> key;
    if (command == "get") {
      const int32_t value = service->GetInt(Wide(qualifier), Wide(key), INT32_MIN, {});
      std::cout << (value == INT32_MIN ? std::string("none") : std::to_string(value)) << std::endl;
    } else if (command == "set") {
      int32_t value = 0;
      words >> value;
      service->GetRootNode()->Node(u"/instance/" + Wide(qualifier))->PutInt(Wide(key), value);
      std::cout << "ok" << std::endl;
    }
  }
  service.Release();
  internal::CPreferencesService::Shutdown();
  return 0;
}
