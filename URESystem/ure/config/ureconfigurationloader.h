#pragma once
// The callbacks through which a research configuration module hands its
// creators and associations to a registry. Each holds the registry only
// for the call it is made for.

#include "ure/config/ureconfiguration.h"

namespace ure {

class CUREConfigurationCreatorLoader : public IEnumerateResearchConfigurationCreatorCallback {
 public:
  explicit CUREConfigurationCreatorLoader(CUREConfiguration* registry) : m_registry(registry) {}
  void AddResearchConfigurationCreator(
      const std::u16string& name, const sgutil::TMngPointer<IResearchConfigurationCreator>& creator,
      bool makeDefault) override {
    m_registry->RegisterCreator(name, creator, makeDefault);
  }

 private:
  CUREConfiguration* m_registry;
};

class CUREConfigurationAssociationLoader : public IEnumerateConfigurationIdAssociationCallback {
 public:
  explicit CUREConfigurationAssociationLoader(CUREConfiguration* registry) : m_registry(registry) {}
  void AddConfigurationIdAssociation(const std::u16string& configurationId,
                                     const std::u16string& creatorName) override {
    m_registry->AddAssociation(configurationId, creatorName);
  }

 private:
  CUREConfiguration* m_registry;
};

}  // namespace ure
