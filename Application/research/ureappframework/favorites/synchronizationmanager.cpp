/*
 * Hands out the one shared switch, made on the first call.
 */
#include "ureappframework/favorites/synchronizationmanager.h"

namespace ureappframework {

CSynchronizationManager& CSynchronizationManager::GetInstance() {
  static CSynchronizationManager manager;
  return manager;
}

}  // namespace ureappframework
