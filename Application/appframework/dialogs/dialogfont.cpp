/*
 * Makes the shared dialog font and uses its measurements to turn dialog units into pixels. The
 * font is made on first use from the face named in the resource bundle, and each conversion
 * measures it again on a small device context.
 */
#include "appframework/dialogs/dialogfont.h"

#include <string>

#include "appframework/widgets/jfaceresourcebundle.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "platform/graphics/devicecontext.h"

namespace appframework {

namespace {

constexpr int32_t kDialogFontPoints = 8;

std::shared_ptr<const platform::Font> MakeDialogFont() {
  std::u16string face;
  using ext::CResourceBundle;
  auto bundle = CResourceBundle::GetBundle(internal::win32::CJFaceResourceBundle::kId);
  if (bundle == nullptr) {
    // The framework's own bundle, registered here when no shell did yet.
    bundle = sgutil::TMngPointer<CResourceBundle>(new internal::win32::CJFaceResourceBundle);
    CResourceBundle::RegisterBundle(bundle);
  }
  if (bundle != nullptr) face = bundle->GetString(u"org.eclipse.jface.dialogfont");
  platform::DeviceContext screen(1, 1);
  const int pixelsPerInch = screen.GetDeviceCaps(platform::kLogPixelsY);
  // At 96 pixels per inch 8 points give (768 + 36) / 72 = 11, passed as -11; a negative height
  // asks for character height, not cell height.
  platform::LogFont request;
  // Rounded as the points-to-pixels conversion of the platform rounds.
  request.height = -((kDialogFontPoints * pixelsPerInch + 36) / 72);
  request.charSet = platform::kDefaultCharSet;
  request.faceName = face;
  const uint32_t resolution = pixelsPerInch > 0 ? static_cast<uint32_t>(pixelsPerInch) : 96;
  std::shared_ptr<const platform::Font> font = platform::Font::Create(request, resolution);
  // If the second font cannot be made, the first one stays in use.
  if (font != nullptr && font->GetFaceName() != request.faceName) {
    request.faceName = font->GetFaceName();
    std::shared_ptr<const platform::Font> chosen = platform::Font::Create(request, resolution);
    if (chosen != nullptr) font = std::move(chosen);
  }
  return font;
}

}  // namespace

std::shared_ptr<const platform::Font> GetDialogFont() {
  // The static is set once, so a null result is kept as well and not retried.
  static const std::shared_ptr<const platform::Font> font = MakeDialogFont();
  return font;
}

// The starting values, 6 and 13, stand in for whichever measurement fails.
sggui::CSize DialogUnitsToPixels(int32_t width, int32_t height) {
  int32_t averageWidth = 6;
  int32_t lineHeight = 13;
  const std::shared_ptr<const platform::Font> font = GetDialogFont();
  if (font != nullptr) {
    platform::DeviceContext measure(1, 1);
    measure.SelectFont(font);
    platform::TextMetric metrics;
    if (measure.GetTextMetrics(metrics) && metrics.height > 0) lineHeight = metrics.height;
    int32_t extentWidth = 0;
    int32_t extentHeight = 0;
    static constexpr std::u16string_view kAlphabet =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (measure.GetTextExtentPoint(kAlphabet, extentWidth, extentHeight) && extentWidth > 0) {
      // 52 letters divided by 26 give twice the average width, which is then halved with rounding
      // up: an extent of 338 gives 13, then 7.
      averageWidth = (extentWidth / 26 + 1) / 2;
    }
  }
  // Adding half the divisor rounds to the nearest pixel: 280 × 160 units at 7 and 15 give 490 ×
  // 300.
  return {(width * averageWidth + 2) / 4, (height * lineHeight + 4) / 8};
}

}  // namespace appframework
