/*
 * Puts a picture in a frameless popup window and paints up to four lines of text over it. Create
 * registers the window class, makes an empty window, stores the object's address in the window's
 * user data and calls Initialise, which loads the picture and gives the window its size and place.
 * After that, messages reach the static Procedure, which finds the object through that address and
 * passes paint messages to Paint, and from there to PaintTexts. The file path must be set before
 * Create, which reads it once, while the texts are read again at each paint.
 */
#include "sgappshare/sgbitmapsplashscreen.h"

#include <cstdlib>
#include <cwctype>
#include <memory>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/system/lasterror.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgappshare {

namespace {

constexpr char16_t kClassName[] = u"SGBitmapSplashScreen";
constexpr uint32_t kWsExToolWindow = 0x00000080;

bool RegisterSplashClass(platform::WindowProcedure procedure) {
  platform::WindowClass windowClass;
  windowClass.procedure = procedure;
  windowClass.className = kClassName;
  windowClass.windowExtraBytes = 0;
  // Registered once per process; a second registration fails with 1410.
  return platform::RegisterClass(windowClass) != 0 || platform::GetLastError() == 1410;
}

constexpr platform::ColorRef kBlack = 0x000000;
constexpr platform::ColorRef kGrey = 0x808080;

// An empty text counts as blank too, as the loop then finds nothing to object to, so one call
// covers both a line never set and one of spaces.
bool IsBlank(const std::u16string& text) {
  for (char16_t unit : text) {
    if (!std::iswspace(static_cast<wint_t>(unit))) return false;
  }
  return true;
}

// The points of a size text, as an integer (0 when it holds none).
int32_t PointsOf(const std::u16string& size) {
  // The conversion stops at the first character that is not part of a number, and the sign is
  // dropped: "12pt" and "-12" both give 12.
  const std::string narrow(size.begin(), size.end());
  return std::abs(static_cast<int32_t>(std::strtol(narrow.c_str(), nullptr, 10)));
}

enum class EVertical { kTop, kBottom };

// One line centred across the rectangle, at its top or bottom, cut with an
// ellipsis at the end when it is wider.
void DrawLine(platform::DeviceContext& context, const platform::Rect& rect, std::u16string text,
              EVertical vertical) {
  int32_t width = 0, height = 0;
  context.GetTextExtentPoint(text, width, height);
  const int32_t available = rect.right - rect.left;
  if (width > available) {
    // Takes one unit off the end until the rest and the dots fit. If the dots alone are too wide,
    // the text runs empty and only the dots are drawn, cut at the rectangle by the clipping below.
    while (!text.empty()) {
      text.pop_back();
      context.GetTextExtentPoint(text + u"...", width, height);
      if (width <= available) break;
    }
    text += u"...";
    context.GetTextExtentPoint(text, width, height);
  }
  // With 200 pixels available and a text 150 wide, the line starts 25 pixels in from the left
  // edge.
  const int32_t x = rect.left + (available - width) / 2;
  const int32_t y = vertical == EVertical::kTop ? rect.top : rect.bottom - height;
  context.ExtTextOut(x, y, platform::kEtoClipped, &rect, text);
}

}  // namespace

CSGBitmapSplashScreen::CSGBitmapSplashScreen(std::span<const uint8_t> bitmapResource,
                                             platform::WindowHandle parent)
    : m_resource(bitmapResource.begin(), bitmapResource.end()), m_parent(parent) {}

CSGBitmapSplashScreen::~CSGBitmapSplashScreen() {
  if (m_window != platform::kNoWindow) platform::DestroyWindow(m_window);
}

bool CSGBitmapSplashScreen::Create(platform::WindowHandle parent) {
  if (m_window != platform::kNoWindow || !RegisterSplashClass(&Procedure)) return false;
  // A parent given here replaces the constructor's; without one, the constructor's stays in use.
  if (parent != platform::kNoWindow) m_parent = parent;
  // The size stays 0 by 0 until Initialise knows the picture, and without a visible style the
  // window is not shown yet.
  m_window = platform::CreateWindowEx(kWsExToolWindow, kClassName, u"", platform::kWsPopup, 0, 0, 0,
                                      0, m_parent, 0, 0, nullptr);
  if (m_window == platform::kNoWindow) return false;
  // Messages sent while the window was being created found no object here and got default
  // handling. From this line on Procedure can reach the object, so it must not move while the
  // window exists.
  platform::SetWindowLongPtr(m_window, platform::kGwlpUserData, reinterpret_cast<intptr_t>(this));
  Initialise();
  return true;
}

void CSGBitmapSplashScreen::Initialise() {
  // Resource bytes win over the file path, which is read only when there are none.
  if (m_resource.empty()) {
    m_picture.LoadFromFile(m_strFilePath);
  } else {
    m_picture.LoadFromResource(m_resource);
  }
  const sggui::CSize size = m_picture.GetSize();
  const platform::Rect area = platform::GetWorkArea();
  // In a work area from 0 to 1920, a picture 400 wide gets x = 0 + (1920 - 400) / 2 = 760. Adding
  // the area's own left and top keeps this right when the area does not begin at 0.
  const int32_t x = area.left + (area.right - area.left - size.cx) / 2;
  const int32_t y = area.top + (area.bottom - area.top - size.cy) / 2;
  platform::MoveWindow(m_window, x, y, size.cx, size.cy, false);
}

void CSGBitmapSplashScreen::Paint() {
  platform::PaintStruct paint;
  platform::DeviceContext* context = platform::BeginPaint(m_window, paint);
  if (context != nullptr) {
    const platform::Image& image = m_picture.GetImage();
    const platform::ImageRect whole{0, 0, static_cast<int32_t>(image.width),
                                    static_cast<int32_t>(image.height)};
    // Source and destination are the same rectangle, so the picture is drawn unscaled.
    platform::DrawImage(*context, image, whole, whole);
    if (!m_strFontFace.empty() && !m_strTitle.empty() && !m_strTitleSize.empty()) {
      PaintTexts(*context);
    }
  }
  platform::EndPaint(m_window, paint);
}

// Lays the lines out in bands measured from the client height, each starting from the bottom of
// the one before. A line left out does not move the rectangle, so the lines after it move up.
void CSGBitmapSplashScreen::PaintTexts(platform::DeviceContext& context) {
  if (IsBlank(m_strTitle)) return;
  platform::Rect client;
  platform::GetClientRect(m_window, client);
  const int32_t clientHeight = client.bottom - client.top;
  const int32_t pixelsPerInch = context.GetDeviceCaps(platform::kLogPixelsY);
  const auto fontOf = [&](const std::u16string& size, int32_t weight) {
    platform::LogFont request;
    request.faceName = m_strFontFace;
    request.weight = weight;
    request.charSet = platform::kDefaultCharSet;
    // A negative height asks for the character height without the internal leading. 24 points at
    // 96 pixels per inch give -(24 * 96 / 72) = -32.
    request.height = -(PointsOf(size) * pixelsPerInch / 72);
    return platform::Font::Create(request, static_cast<uint32_t>(pixelsPerInch));
  };
  // The grey copy goes first, one pixel right and down, so that the black text lies on top of it.
  const auto drawShadowed = [&](const platform::Rect& rect, const std::u16string& text,
                                EVertical vertical) {
    context.SetTextColor(kGrey);
    DrawLine(context, {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1}, text,
             vertical);
    context.SetTextColor(kBlack);
    DrawLine(context, rect, text, vertical);
  };
  // With an opaque background, the black text would wipe out its own shadow and the picture behind
  // it.
  context.SetBkMode(platform::kTransparent);
  // DrawLine works out y as the top of the text, so the alignment has to match.
  const uint32_t previousAlign = context.SetTextAlign(platform::kTaTop);
  const std::shared_ptr<const platform::Font> previous =
      context.SelectFont(fontOf(m_strTitleSize, platform::kFwBold));

  // In a client area 400 high the title band runs from 2 to 98, the second line's from 103 to 148,
  // the third's from 148 to 168 and the fourth's from 168 to 188.
  platform::Rect rect{client.left + 2, client.top + 2, client.right - 2, clientHeight / 4 - 2};
  drawShadowed(rect, m_strTitle, EVertical::kBottom);
  if (!IsBlank(m_strLine2)) {
    rect = {rect.left, rect.bottom + 5, rect.right, rect.bottom + clientHeight / 8};
    context.SelectFont(fontOf(m_strLine2Size, platform::kFwBold));
    drawShadowed(rect, m_strLine2, EVertical::kTop);
  }
  context.SetTextColor(kBlack);
  if (!IsBlank(m_strLine3)) {
    // The third line sits at the bottom of its band and the fourth at the top of the next, so the
    // two stay close together.
    rect = {rect.left, rect.bottom, rect.right, rect.bottom + clientHeight / 20};
    context.SelectFont(fontOf(m_strLine3Size, platform::kFwNormal));
    DrawLine(context, rect, m_strLine3, EVertical::kBottom);
  }
  if (!IsBlank(m_strLine4)) {
    rect = {rect.left, rect.bottom, rect.right, rect.bottom + clientHeight / 20};
    context.SelectFont(fontOf(m_strLine4Size, platform::kFwNormal));
    DrawLine(context, rect, m_strLine4, EVertical::kTop);
  }
  // The context gets back the font and alignment it came with.
  context.SelectFont(previous);
  context.SetTextAlign(previousAlign);
}

platform::LResult CSGBitmapSplashScreen::Procedure(platform::WindowHandle window, uint32_t message,
                                                   platform::WParam wParam,
                                                   platform::LParam lParam) {
  auto* splash = reinterpret_cast<CSGBitmapSplashScreen*>(
      platform::GetWindowLongPtr(window, platform::kGwlpUserData));
  if (splash != nullptr && message == platform::kWmPaint) {
    splash->Paint();
    return 0;
  }
  // If something other than the destructor destroys the window, clearing the handle keeps the
  // destructor from destroying it a second time.
  if (splash != nullptr && message == platform::kWmDestroy) splash->m_window = platform::kNoWindow;
  return platform::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace sgappshare
