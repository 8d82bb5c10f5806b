// A research configuration module in library form: it registers the
// creator "PlugInCreator" for the id "plugin.id", whose code lives here, so
// that the creator and its configurations are usable only while the
// library stays loaded.

#include <cstdint>

#include "sgdas/ifilestorage.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/ureconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"

namespace {

// An empty configuration whose only behaviour is being open or closed. Lookups answer with false,
// 0, -1 or an empty value, so a caller can walk through it without finding a collection.
class CPlugInConfiguration : public ure::IResearchConfiguration {
 public:
  // The provider is only tested for null and not kept. A call with null fails and also leaves an
  // already open configuration closed.
  bool Open(const sgutil::TMngPointer<ure::ICollectionIDProvider>& provider) override {
    m_open = !(provider == nullptr);
    return m_open;
  }
  bool IsOpen() override { return m_open; }
  bool GetCreationFlag() override { return true; }
  bool IsBlocked() override { return false; }
  void Close() override { m_open = false; }
  // It holds no collections.
  bool HasCollection(uint32_t) override { return false; }
  bool IsCollectionAvailable(uint32_t) override { return false; }
  fenk::CFENKString GetCollectionTitle(uint32_t) override { return {}; }
  fenk::CFENKString GetCollectionSymbol(uint32_t) override { return {}; }
  sgutil::TMngPointer<ure::IPublicationCollection> GetCollection(uint32_t) override { return {}; }
  // The kind is -1 here, while ids and counts answer 0.
  int GetCollectionKind(uint32_t) override { return -1; }
  // The storage argument stays as the caller passed it; only the result tells that there is none.
  bool GetCollectionFileStorage(uint32_t, sgutil::TMngPointer<sgdas::IFileStorage>&) override {
    return false;
  }
  // Repeated calls give the same 0, so the result cannot serve as a fresh id; registration is
  // refused anyway.
  uint32_t NewCollectionID() override { return 0; }
  bool RegisterCollection(ure::CCollectionRegistration) override { return false; }
  uint32_t GetLibraryCount() override { return 0; }
  uint32_t GetLibraryID(uint32_t) override { return 0; }
  void SelectLibrary(uint32_t) override {}
  uint32_t GetCurrentLibraryID() override { return 0; }
  // None of the three output arguments is written, so they mean nothing after the false.
  bool GetLibraryInformation(uint32_t, fenk::CFENKString&, fenk::CFENKString&, uint16_t&) override {
    return false;
  }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary(uint32_t) override { return {}; }
  uint32_t GetReferenceWorkCollectionCount() override { return 0; }
  uint32_t GetReferenceWorkCollectionID(uint32_t) override { return 0; }
  void SelectReferenceWorkCollection(uint32_t) override {}
  uint32_t GetCurrentReferenceWorkCollectionID() override { return 0; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection(uint32_t) override {
    return {};
  }
  uint32_t GetBibleCollectionCount() override { return 0; }
  uint32_t GetBibleCollectionID(uint32_t) override { return 0; }
  void SelectBibleCollection(uint32_t) override {}
  uint32_t GetCurrentBibleCollectionID() override { return 0; }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection(uint32_t) override { return {}; }
  uint32_t GetPublicationCollectionCount() override { return 0; }
  uint32_t GetPublicationCollectionID(uint32_t) override { return 0; }
  // The list is not cleared: entries the caller left in it remain, and only the returned count
  // says that there are no choices.
  uint32_t GetReferenceWorkChoices(uint32_t, std::vector<ure::CPublicationChoice>&) override {
    return 0;
  }
  ure::CPublicationReference GetPreferredReferenceWork(uint32_t) override { return {}; }
  // The choices are dropped, so a later GetReferenceWorkChoices still answers 0.
  void SetReferenceWorkChoices(uint32_t, const std::vector<ure::CPublicationChoice>&,
                               uint32_t) override {}
  uint32_t GetBibleChoices(uint32_t, std::vector<ure::CPublicationChoice>&) override { return 0; }
  ure::CPublicationReference GetPreferredBible(uint32_t) override { return {}; }
  void SetBibleChoices(uint32_t, const std::vector<ure::CPublicationChoice>&, uint32_t) override {}
  uint32_t GetMultimediaEntries(uint32_t, std::vector<ure::CMultimediaEntryReference>&) override {
    return 0;
  }
  void SetMultimediaEntries(uint32_t, const std::vector<ure::CMultimediaEntryReference>&) override {
  }
  uint32_t GetMultimediaCollectionCount() override { return 0; }
  void SelectMultimediaCollection(uint32_t) override {}
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetCurrentMultimediaCollection() override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaCollection(
      uint32_t) override {
    return {};
  }
  bool FindMultimediaCollection(const fenk::CFENKString&, uint32_t&) override { return false; }

 private:
  // Set by Open, cleared by Close and read by IsOpen; no other method depends on it.
  bool m_open = false;
};

// Holds no state. Its id must stay the same in GetId, in IsConfigurationSupported and in the
// association registered below, or the configuration is not found through it.
class CPlugInCreator : public ure::IResearchConfigurationCreator {
 public:
  std::u16string GetId() override { return u"plugin.id"; }
  bool IsConfigurationSupported(const std::u16string& id) override { return id == u"plugin.id"; }
  sgutil::TMngPointer<ure::IResearchConfiguration> CreateResearchConfiguration(
      const std::u16string&) override {
    // Each call makes a new, closed configuration, and the id argument is not checked. The
    // object's destructor is code of this library too, so the last pointer has to be released
    // before unloading.
    return sgutil::TMngPointer<ure::IResearchConfiguration>(new CPlugInConfiguration());
  }
};

}  // namespace

extern "C" {

// C linkage and default visibility keep the plain name in the library's symbol table, where a
// loader can look it up. Both pointers are written without a test and must not be null.
__attribute__((visibility("default"))) void GetUREConfigVersion(int32_t* major, int32_t* minor) {
  *major = 1;
  *minor = 1;
}

// Accepts exactly 2.4; 2.5 and 3.4 both give 0.
__attribute__((visibility("default"))) int32_t IsSystemCompatible(int32_t major, int32_t minor) {
  return major == 2 && minor == 4 ? 1 : 0;
}

// Calls back once, before returning, and hands over the creator in a managed pointer. The session
// is not used.
__attribute__((visibility("default"))) void EnumerateResearchConfigurationCreators(
    sgutil::CSession*, ure::IEnumerateResearchConfigurationCreatorCallback* callback) {
  callback->AddResearchConfigurationCreator(
      u"PlugInCreator",
      sgutil::TMngPointer<ure::IResearchConfigurationCreator>(new CPlugInCreator()), false);
}

__attribute__((visibility("default"))) void EnumerateConfigurationIdAssociations(
    sgutil::CSession*, ure::IEnumerateConfigurationIdAssociationCallback* callback) {
  // The second string must equal the name given to AddResearchConfigurationCreator, since it is
  // what joins the id to the creator.
  callback->AddConfigurationIdAssociation(u"plugin.id", u"PlugInCreator");
}

}  // extern "C"
