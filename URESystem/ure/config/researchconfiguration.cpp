#include "ure/config/researchconfiguration.h"

namespace ure {

CResearchConfiguration::CResearchConfiguration(sgutil::CSession* session, bool verifyEntries,
                                               bool creationFlag)
    : m_session(session), m_verifyEntries(verifyEntries), m_creationFlag(creationFlag) {}

bool CResearchConfiguration::Open(const sgutil::TMngPointer<ICollectionIDProvider>& provider) {
  Close();
  m_provider = provider;
  return true;
}

void CResearchConfiguration::Close() { m_provider.Release(); }

}  // namespace ure
