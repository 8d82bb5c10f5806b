#pragma once
// The framework's image registry: made on first use, it holds the keys of
// the images that the framework's menus show beside their items (a
// document, a sound, a picture). The images themselves are not drawn yet:
// each key holds a descriptor that makes none, so items show no image.
// User-interface thread only; the registry lives until the program ends.

#include "appframework/actions/imageregistry.h"

namespace ureappframework {

inline constexpr char16_t kDocumentIconKey[] = u"sg.ui.ureappframework.documentIcon";
inline constexpr char16_t kMultimediaAudioIconKey[] = u"sg.ui.ureappframework.multimediaAudioIcon";
inline constexpr char16_t kMultimediaImageIconKey[] = u"sg.ui.ureappframework.multimediaImageIcon";

appframework::CImageRegistry& GetImageRegistry();

}  // namespace ureappframework
