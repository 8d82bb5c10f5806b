/*
 * Keeps one table from link kind to borrowed factory pointer; the setter fills it and the getter
 * searches it.
 */
#include "ureappframework/browser/linkcontextproviders.h"

#include <map>

namespace ureappframework {

namespace {

// Built on first use, so a registration made during static initialisation already finds the table.
std::map<int32_t, ILinkContextProviderFactory*>& LinkContextFactories() {
  static std::map<int32_t, ILinkContextProviderFactory*> factories;
  return factories;
}

}  // namespace

void SetLinkContextProviderFactory(int32_t linkKind, ILinkContextProviderFactory* factory) {
  if (factory == nullptr) {
    LinkContextFactories().erase(linkKind);
  } else {
    LinkContextFactories()[linkKind] = factory;
  }
}

ILinkContextProviderFactory* GetLinkContextProviderFactory(int32_t linkKind) {
  // Searching with find leaves no null entry behind for an unknown kind.
  const auto found = LinkContextFactories().find(linkKind);
  return found == LinkContextFactories().end() ? nullptr : found->second;
}

}  // namespace ureappframework
