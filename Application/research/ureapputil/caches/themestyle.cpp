#include "ureapputil/caches/themestyle.h"

#include "sgdas/istreambuffercreator.h"
#include "sgdas/redirector.h"

namespace ureapputil {

sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetInstalledThemeStyle(IResearchObjectsProvider& objects,
                                                                    const ure::CDocumentReference& reference) {
  try {
    return objects.GetThemeStyle(reference);
  } catch (const sgdas::CStreamBufferCreatorBufferNotAvailableException&) {
  } catch (const sgdas::CRedirectorAssocMissingException&) {
  }
  return {};
}

}  // namespace ureapputil
