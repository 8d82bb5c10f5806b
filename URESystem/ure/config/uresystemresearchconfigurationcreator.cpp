/*
 * Makes the configuration together with the creator, so that a later create call merely returns
 * the stored pointer.
 */
#include "ure/config/uresystemresearchconfigurationcreator.h"

#include "ure/config/researchconfiguration.h"

namespace ure {

CURESystemResearchConfigurationCreator::CURESystemResearchConfigurationCreator(
    sgutil::CSession* session, const std::u16string& configurationId)
    : m_configurationId(configurationId),
      m_configuration(new CResearchConfiguration(session, true, false)) {}

sgutil::TMngPointer<IResearchConfiguration>
CURESystemResearchConfigurationCreator::CreateResearchConfiguration(const std::u16string&) {
  // Callers share the object's open state too.
  return m_configuration;
}

}  // namespace ure
