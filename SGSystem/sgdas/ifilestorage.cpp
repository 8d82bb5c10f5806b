/*
 * Defines the two storage exceptions; they share one fixed text, so a handler must tell them apart
 * by type.
 */
#include "sgdas/ifilestorage.h"

namespace sgdas {

SG_DEFINE_EXCEPTION(CFileStorageNotAvailableException, sgutil::CLogicException,
                    u"The requested file storage is unavailable.")
SG_DEFINE_EXCEPTION(CFileStorageNotPersistableException, sgutil::CLogicException,
                    u"The requested file storage is unavailable.")

}  // namespace sgdas
