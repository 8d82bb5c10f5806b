#include "sgappshare/sgbitmapsplashscreen.h"

#include "platform/devicecontext.h"
#include "platform/image.h"
#include "platform/lasterror.h"
#include "platform/screen.h"
#include "platform/window.h"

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

}  // namespace

CSGBitmapSplashScreen::CSGBitmapSplashScreen(std::span<const uint8_t> bitmapResource,
                                             platform::WindowHandle parent)
    : m_resource(bitmapResource.begin(), bitmapResource.end()), m_parent(parent) {}

CSGBitmapSplashScreen::~CSGBitmapSplashScreen() {
  if (m_window != platform::kNoWindow) platform::DestroyWindow(m_window);
}

bool CSGBitmapSplashScreen::Create(platform::WindowHandle parent) {
  if (m_window != platform::kNoWindow || !RegisterSplashClass(&Procedure)) return false;
  if (parent != platform::kNoWindow) m_parent = parent;
  m_window = platform::CreateWindowEx(kWsExToolWindow, kClassName, u"", platform::kWsPopup, 0, 0, 0,
                                      0, m_parent, 0, 0, nullptr);
  if (m_window == platform::kNoWindow) return false;
  platform::SetWindowLongPtr(m_window, platform::kGwlpUserData, reinterpret_cast<intptr_t>(this));
  Initialise();
  return true;
}

void CSGBitmapSplashScreen::Initialise() {
  if (m_resource.empty()) {
    m_picture.LoadFromFile(m_strFilePath);
  } else {
    m_picture.LoadFromResource(m_resource);
  }
  const sggui::CSize size = m_picture.GetSize();
  const platform::Rect area = platform::GetWorkArea();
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
    platform::DrawImage(*context, image, whole, whole);
  }
  platform::EndPaint(m_window, paint);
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
  if (splash != nullptr && message == platform::kWmDestroy) splash->m_window = platform::kNoWindow;
  return platform::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace sgappshare
