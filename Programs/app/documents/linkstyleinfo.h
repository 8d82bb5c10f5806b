#pragma once
// The colours of links in the research area's documents.
//
// CLinkStyleInfo: the colours of text links by link state, from the link
// colour preferences (the accessible ones when accessibility is on, the
// high-contrast ones too when the object was made for high contrast and
// the option is on). Kept until UpdateColors reads them again; the
// research area view calls it when the preferences change.
//
// CImageLinkStyleInfo: the colours of image-link hot spots, read afresh at
// every GetStyle.
//
// Without a preferences facade both read the link colours of the research
// browser's defaults. User-interface thread only.

#include <cstdint>

#include "fenkbrowser/model/textlink.h"
#include "urectls/imagelinkstyleinfo.h"

class CLinkStyleInfo : public fenk::ITextLinkStyleInfo {
 public:
  // The state whose links show in the text colour until they are pointed
  // at or followed.
  static constexpr int32_t kTextColouredState = 4;

  explicit CLinkStyleInfo(bool highContrast);

  void UpdateColors();
  // The colours of state 4, or the normal link colours for any other.
  const sggui::CLinkColors& GetLinkColors(int32_t state) override;

 private:
  uint32_t m_highContrast;
  sggui::CLinkColors m_normal;
  sggui::CLinkColors m_textColoured;
};

class CImageLinkStyleInfo : public urectls::IImageLinkStyleInfo {
 public:
  explicit CImageLinkStyleInfo(bool highContrast) : m_highContrast(highContrast ? 1 : 0) {}

  // (hover, hover, third, visited): the third the window-text colour for
  // state 4, else the unvisited link colour.
  const urectls::CImageLinkStyleInfoColors& GetStyle(int32_t state) override;

 private:
  urectls::CImageLinkStyleInfoColors m_colors;
  uint8_t m_highContrast;
};
