#pragma once
// CResearchConfiguration: the research configuration of a FENK session,
// made closed by the built-in creator and opened once with the process's
// collection id provider. Its collections come from the research list files
// of the session's "RESEARCH" folder.

#include "sgutil/core/mngpointer.h"
#include "ure/config/iresearchconfiguration.h"

namespace sgutil {
class CSession;
}

namespace ure {

class CResearchConfiguration : public IResearchConfiguration {
 public:
  // verifyEntries leaves out list entries whose files or language are
  // missing. The session must outlive the configuration.
  CResearchConfiguration(sgutil::CSession* session, bool verifyEntries, bool creationFlag);
  CResearchConfiguration(const CResearchConfiguration&) = delete;
  CResearchConfiguration& operator=(const CResearchConfiguration&) = delete;

  bool Open(const sgutil::TMngPointer<ICollectionIDProvider>& provider) override;
  bool IsOpen() override { return !(m_provider == nullptr); }
  bool GetCreationFlag() override { return m_creationFlag; }
  bool IsBlocked() override { return false; }
  void Close() override;

 private:
  sgutil::CSession* m_session;
  bool m_verifyEntries;
  bool m_creationFlag;
  sgutil::TMngPointer<ICollectionIDProvider> m_provider;
};

}  // namespace ure
