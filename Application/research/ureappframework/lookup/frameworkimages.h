#pragma once
// The framework's image registry: made on first use, it holds the images
// that the framework's menus show beside their items (a document, a sound,
// a picture), each the image of its command on the framework's tool bar
// 800 (bitmap 800, or its high-colour form 801 on screens of 8 bits and
// more). User-interface thread only; the registry lives until the program
// ends.

#include <cstdint>

#include "appframework/actions/imageregistry.h"

namespace ureappframework {

inline constexpr char16_t kDocumentIconKey[] = u"sg.ui.ureappframework.documentIcon";
inline constexpr char16_t kMultimediaAudioIconKey[] = u"sg.ui.ureappframework.multimediaAudioIcon";
inline constexpr char16_t kMultimediaImageIconKey[] = u"sg.ui.ureappframework.multimediaImageIcon";

inline constexpr uint16_t kFrameworkToolBar = 800;
inline constexpr uint16_t kFrameworkHighColourBitmap = 801;
inline constexpr uint32_t kDocumentCommand = 2017;
inline constexpr uint32_t kMultimediaAudioCommand = 2009;
inline constexpr uint32_t kMultimediaImageCommand = 2010;

appframework::CImageRegistry& GetImageRegistry();

}  // namespace ureappframework
