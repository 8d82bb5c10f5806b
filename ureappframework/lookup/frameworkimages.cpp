/*
 * Builds the image registry on the first request and returns the same heap object to later
 * callers; it is never deleted, so the reference stays valid.
 */
#include "ureappframework/lookup/frameworkimages.h"

namespace ureappframework {

appframework::CImageRegistry& GetImageRegistry() {
  static appframework::CImageRegistry* registry = [] {
    auto* made = new appframework::CImageRegistry();
    for (const char16_t* key : {kDocumentIconKey, kMultimediaAudioIconKey, kMultimediaImageIconKey}) {
      made->Put(key, sgutil::TMngPointer<appframework::CImageDescriptor>(new appframework::CImageDescriptor()));
    }
    return made;
  }();
  return *registry;
}

}  // namespace ureappframework
