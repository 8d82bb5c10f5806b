#include "ureapputil/caches/themestyle.h"

#include "sgdas/istreambuffercreator.h"
#include "sgdas/redirector.h"

namespace ureapputil {

sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetInstalledThemeStyle(
    IResearchObjectsProvider& objects, const ure::CDocumentReference& reference) {
  try {
    return objects.GetThemeStyle(reference);
  } catch (const sgdas::CStreamBufferCreatorBufferNotAvailableException&) {
    // No installed theme: the default style below.
  } catch (const sgdas::CRedirectorAssocMissingException&) {
    // No installed theme: the default style below.
  }
  return {};
}

}  // namespace ureapputil
