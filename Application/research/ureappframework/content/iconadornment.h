#pragma once
// CIconAdornment: a small icon of the program's resources drawn at a text
// position (the audio and picture marks of a generated multimedia list).
// Its extent is fixed, 121 by 121 tenths of a point (16 pixels at 96 dpi);
// the 16 by 16 icon is stretched to it. An icon name that names no icon
// draws nothing and keeps the space. The name is not copied: it must live
// as long as the adornment (the callers pass string constants). No state
// between draws; user-interface thread only.

#include "urectls/abstractgraphicadornment.h"

namespace ureappframework {

inline constexpr char16_t kAudioIconName[] = u"SG.UI.UREAPPFRAMEWORK.AUDIOICON";
inline constexpr char16_t kImageIconName[] = u"SG.UI.UREAPPFRAMEWORK.IMAGEICON";

class CIconAdornment : public urectls::CAbstractGraphicAdornment {
 public:
  static constexpr fenk::CAdornmentExtent kExtent{121.0, 121.0};

  explicit CIconAdornment(const char16_t* iconName) : m_iconName(iconName) {}

  void GetExtent(fenk::CAdornmentExtent& size, const sggui::IGraphics&) override { size = kExtent; }
  fenk::CAdornmentExtent GetExtentWithoutGraphics() const { return kExtent; }
  // Draws at the rectangle's top left; the graphics' origin ends at
  // (0, 0). Throws what the graphics throws when it has no device context.
  void Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
            int32_t graphicId) override;

 private:
  const char16_t* m_iconName;
};

}  // namespace ureappframework
