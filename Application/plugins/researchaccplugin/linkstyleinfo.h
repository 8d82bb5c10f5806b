#pragma once
// The link colours of the accessible browser, from the accessibility
// plug-in's preferences: CLinkStyleInfo for text links, CImageLinkStyleInfo
// for the hot spots of pictures. With high contrast allowed (a constructor
// flag) and the high-contrast display on, the high-contrast link colours
// are used. A link of state 4 shows in the base colour: white in the
// high-contrast display for text links, else the window's text colour.
// The colours are read anew at every call. User-interface thread only.

#include <cstdint>

#include "fenkbrowser/model/textlink.h"
#include "urectls/imagelinkstyleinfo.h"

namespace researchaccplugin {

class CLinkStyleInfo : public fenk::ITextLinkStyleInfo {
 public:
  explicit CLinkStyleInfo(bool highContrastAllowed) : m_highContrastAllowed(highContrastAllowed) {}
  // Hover, hover, normal, visited; valid until the next call.
  const sggui::CLinkColors& GetLinkColors(int32_t state) override;

 private:
  bool m_highContrastAllowed;
  sggui::CLinkColors m_colors;
};

class CImageLinkStyleInfo : public urectls::IImageLinkStyleInfo {
 public:
  explicit CImageLinkStyleInfo(bool highContrastAllowed)
      : m_highContrastAllowed(highContrastAllowed) {}
  // Hover, hover, normal, visited; valid until the next call.
  const urectls::CImageLinkStyleInfoColors& GetStyle(int32_t state) override;

 private:
  bool m_highContrastAllowed;
  urectls::CImageLinkStyleInfoColors m_colors;
};

}  // namespace researchaccplugin
