// A research configuration module in library form: it registers the
// creator "PlugInCreator" for the id "plugin.id", whose code lives here, so
// that the creator and its configurations are usable only while the
// library stays loaded.

#include <cstdint>

#include "ure/config/ureconfiguration.h"

namespace {

class CPlugInConfiguration : public ure::IResearchConfiguration {
 public:
  bool Open(const sgutil::TMngPointer<ure::ICollectionIDProvider>& provider) override {
    m_open = !(provider == nullptr);
    return m_open;
  }
  bool IsOpen() override { return m_open; }
  bool GetCreationFlag() override { return true; }
  bool IsBlocked() override { return false; }
  void Close() override { m_open = false; }

 private:
  bool m_open = false;
};

class CPlugInCreator : public ure::IResearchConfigurationCreator {
 public:
  std::u16string GetId() override { return u"plugin.id"; }
  bool IsConfigurationSupported(const std::u16string& id) override { return id == u"plugin.id"; }
  sgutil::TMngPointer<ure::IResearchConfiguration> CreateResearchConfiguration(
      const std::u16string&) override {
    return sgutil::TMngPointer<ure::IResearchConfiguration>(new CPlugInConfiguration());
  }
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void GetUREConfigVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 1;
}

__attribute__((visibility("default"))) int32_t IsSystemCompatible(int32_t major, int32_t minor) {
  return major == 2 && minor == 4 ? 1 : 0;
}

__attribute__((visibility("default"))) void EnumerateResearchConfigurationCreators(
    sgutil::CSession*, ure::IEnumerateResearchConfigurationCreatorCallback* callback) {
  callback->AddResearchConfigurationCreator(
      u"PlugInCreator",
      sgutil::TMngPointer<ure::IResearchConfigurationCreator>(new CPlugInCreator()), false);
}

__attribute__((visibility("default"))) void EnumerateConfigurationIdAssociations(
    sgutil::CSession*, ure::IEnumerateConfigurationIdAssociationCallback* callback) {
  callback->AddConfigurationIdAssociation(u"plugin.id", u"PlugInCreator");
}

}  // extern "C"
