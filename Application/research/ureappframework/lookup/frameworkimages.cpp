/*
 * Builds the registry of menu images on the first call and returns that same registry on later
 * ones.
 */
#include "ureappframework/lookup/frameworkimages.h"

#include "appframework/nativewindow/mfcimagedescriptor.h"

// The framework's compiled resources (resources/ureappframework.sgrc).
void RegisterUREAppFrameworkResources();

namespace ureappframework {

appframework::CImageRegistry& GetImageRegistry() {
  static appframework::CImageRegistry* registry = [] {
    // Comes first, so that the tool bar and bitmap named below are registered before a descriptor
    // can look for them.
    RegisterUREAppFrameworkResources();
    // Not deleted anywhere here, so the reference handed out stays valid even while static objects
    // are being destroyed.
    auto* made = new appframework::CImageRegistry();
    const struct {
      const char16_t* key;
      uint32_t command;
    } images[] = {{kDocumentIconKey, kDocumentCommand},
                  {kMultimediaAudioIconKey, kMultimediaAudioCommand},
                  {kMultimediaImageIconKey, kMultimediaImageCommand}};
    for (const auto& image : images) {
      made->Put(image.key,
                sgutil::TMngPointer<appframework::CImageDescriptor>(
                    new appframework::ext::win32::CMFCImageDescriptor(
                        kFrameworkToolBar, kFrameworkHighColourBitmap, image.command, false)));
    }
    return made;
  }();
  return *registry;
}

}  // namespace ureappframework
