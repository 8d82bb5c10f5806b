/*
 * Ties the codec services to the session: the destructor body releases them before m_system is
 * destroyed.
 */
#include "librarywriter/collationsystem.h"

#include "sgcodec/sgcodec.h"

namespace librarywriter {

CCollationSystem::CCollationSystem() {
  sgcodec::InitializeCodecServices(u"", m_system.GetSession());
}

CCollationSystem::~CCollationSystem() { sgcodec::ReleaseCodecServices(m_system.GetSession()); }

}  // namespace librarywriter
