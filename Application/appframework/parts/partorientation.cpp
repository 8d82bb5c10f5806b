/*
 * Turns the orientation that a part reports into two extended style bits of its native window, and
 * writes the style only when it would change.
 */
#include "appframework/parts/partorientation.h"

#include "appframework/widgets/componentorientation.h"
#include "appframework/widgets/locale.h"
#include "platform/windows/screen.h"

namespace appframework::internal {

void ApplyPartOrientation(IWorkbenchPart* part, platform::WindowHandle window) {
  auto* oriented = dynamic_cast<IWorkbenchPartOrientation*>(part);
  if (oriented == nullptr || window == platform::kNoWindow) return;
  bool rightToLeft = false;
  switch (oriented->GetOrientation()) {
    case kOrientationLeftToRight:
      break;
    case kOrientationRightToLeft:
      rightToLeft = true;
      break;
    // A part without a preference follows the reading direction of the default locale.
    case kOrientationNone:
      rightToLeft =
          !ext::CComponentOrientation::GetOrientation(ext::CLocale::GetDefault())->IsLeftToRight();
      break;
    default:
      return;
  }
  constexpr uintptr_t kBits = platform::kWsExLayoutRtl | platform::kWsExNoInheritLayout;
  const auto style =
      static_cast<uintptr_t>(platform::GetWindowLongPtr(window, platform::kGwlExStyle));
  // Both bits are set or cleared together and all other bits are kept. With only one of them set,
  // either direction still leads to a write.
  const uintptr_t wanted = rightToLeft ? (style | kBits) : (style & ~kBits);
  if (wanted != style)
    platform::SetWindowLongPtr(window, platform::kGwlExStyle, static_cast<intptr_t>(wanted));
}

}  // namespace appframework::internal
