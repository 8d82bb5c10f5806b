#pragma once
// CURESystemResearchConfigurationCreator: the built-in creator of a
// session's own research configuration, made at once and handed to every
// caller, so that all holders of one session share it.

#include <string>

#include "ure/config/ureconfiguration.h"

namespace ure {

class CURESystemResearchConfigurationCreator : public IResearchConfigurationCreator {
 public:
  // The session must outlive the creator's configuration.
  CURESystemResearchConfigurationCreator(sgutil::CSession* session,
                                         const std::u16string& configurationId);

  std::u16string GetId() override { return m_configurationId; }
  bool IsConfigurationSupported(const std::u16string& id) override {
    return id == m_configurationId;
  }
  // The one configuration, whatever the id.
  sgutil::TMngPointer<IResearchConfiguration> CreateResearchConfiguration(
      const std::u16string& id) override;

 private:
  std::u16string m_configurationId;
  sgutil::TMngPointer<IResearchConfiguration> m_configuration;
};

}  // namespace ure
