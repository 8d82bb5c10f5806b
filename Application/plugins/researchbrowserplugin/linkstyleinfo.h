#pragma once
// The link colours of the plug-in's preferences ("HoverLinkTextColorRGB",
// "VisitedLinkTextColorRGB", "UnvisitedLinkTextColorRGB"):
// CLinkStyleInfo for text links, CImageLinkStyleInfo for the hot spots of
// pictures. A link of state 4 shows in the window's text colour where
// other links show the unvisited colour. User-interface thread only.

#include <cstdint>

#include "fenkbrowser/model/textlink.h"
#include "urectls/imagelinkstyleinfo.h"

namespace researchbrowserplugin {

// Text links: the colours are read at construction and again by Reload,
// which an editor calls when a link colour preference changes.
class CLinkStyleInfo : public fenk::ITextLinkStyleInfo {
 public:
  CLinkStyleInfo();
  // The state-4 style for state 4, the usual style for every other state
  // (pressed, hovered, normal, flagged: hover, hover, unvisited or the
  // window text, visited). Valid until the next Reload.
  const sggui::CLinkColors& GetLinkColors(int32_t state) override;
  void Reload();

 private:
  sggui::CLinkColors m_usual;
  sggui::CLinkColors m_stateFour;
};

// Picture hot spots: the colours are read at each call, so a change shows
// at once.
class CImageLinkStyleInfo : public urectls::IImageLinkStyleInfo {
 public:
  // Hover, hover, unvisited (the window text for state 4), visited; valid
  // until the next call.
  const urectls::CImageLinkStyleInfoColors& GetStyle(int32_t state) override;

 private:
  urectls::CImageLinkStyleInfoColors m_colors;
};

}  // namespace researchbrowserplugin
