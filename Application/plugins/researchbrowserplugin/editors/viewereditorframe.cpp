/*
 * Holds a viewer editor's content window in a composite and works out its place from the size last
 * given to Resize and the tool-bar preference. The constructor, Resize, SetContent and the
 * composite's layout callback all end in LayOut, which reads the preference afresh and moves the
 * content. Paint uses the size and strip flag those calls left behind, so it reads no preference
 * itself.
 */
#include "researchbrowserplugin/editors/viewereditorframe.h"

#include <algorithm>

#include "appframework/nativewindow/layout.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "sggui/igraphics.h"

namespace researchbrowserplugin {

namespace {

// The composite's toolkit style, as the document editor's.
constexpr uint32_t kFrameStyle = 0xC0000;

}  // namespace

sggui::CColor SystemColour(int32_t index) {
  return sggui::CColor::FromPlatformColor(platform::GetSysColor(index));
}

class CViewerEditorFrame::CFrameLayout : public appframework::CLayout {
 public:
  explicit CFrameLayout(CViewerEditorFrame* frame) : m_frame(frame) {}
  sggui::CSize ComputeSize(appframework::ext::win32::CWin32Composite&, int32_t widthHint,
                           int32_t heightHint, bool) override {
    // A hint of -1 means no size is prescribed; the frame then asks for 0, since its real size
    // comes from Resize.
    return sggui::CSize(widthHint == -1 ? 0 : widthHint, heightHint == -1 ? 0 : heightHint);
  }
  void Layout(appframework::ext::win32::CWin32Composite&, bool) override { m_frame->LayOut(); }

 private:
  CViewerEditorFrame* m_frame;
};

CViewerEditorFrame::CViewerEditorFrame(appframework::ext::win32::CWin32Composite* parent) {
  m_composite.Reset(new appframework::ext::win32::CWin32Composite(parent, kFrameStyle));
  m_composite->SetLayout(sgutil::TMngPointer<appframework::CLayout>(new CFrameLayout(this)));
  m_composite->AddPaintListener(this);
  platform::Rect client{};
  platform::GetClientRect(parent->GetHWND(), client);
  // Needs m_composite in place, because Resize moves its window. No content is set yet, so this
  // first pass only stores the size and the strip flag.
  Resize(client.right - client.left, client.bottom - client.top);
}

CViewerEditorFrame::~CViewerEditorFrame() {
  m_composite->RemovePaintListener(this);
  // The layout points back at the frame: it goes first.
  m_composite->SetLayout({});
  // The window may already be gone, for instance destroyed along with its parent, hence the test.
  if (platform::IsWindow(m_composite->GetHWND())) platform::DestroyWindow(m_composite->GetHWND());
}

platform::WindowHandle CViewerEditorFrame::GetWindow() const { return m_composite->GetHWND(); }

void CViewerEditorFrame::SetContent(platform::WindowHandle content) {
  m_content = content;
  LayOut();
}

void CViewerEditorFrame::Resize(int32_t width, int32_t height) {
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
  platform::MoveWindow(m_composite->GetHWND(), 0, 0, m_width, m_height, true);
  LayOut();
}

platform::Rect CViewerEditorFrame::ContentRect(int32_t width, int32_t height, bool strip) {
  // With the strip, a 200 by 100 area gives top 34 and height 100 - 8 - 30 = 62, so the content
  // ends at 96. At height 20 the height is cut to 0 and top and bottom are both 34.
  const int32_t top = (strip ? kStripHeight : 0) + kVerticalMargin;
  const int32_t contentWidth = std::max(width - kRightMargin, 0);
  const int32_t contentHeight =
      std::max(height - 2 * kVerticalMargin - (strip ? kStripHeight : 0), 0);
  return platform::Rect{0, top, contentWidth, top + contentHeight};
}

void CViewerEditorFrame::LayOut() {
  // Read before the early return, so that Paint knows about the strip even while there is no
  // content window.
  m_strip = CResearchBrowserPluginPreferencesUtil::GetInstance().IsToolbarVisible();
  if (m_content == platform::kNoWindow || !platform::IsWindow(m_content)) return;
  const platform::Rect place = ContentRect(m_width, m_height, m_strip);
  platform::MoveWindow(m_content, place.left, place.top, place.right - place.left,
                       place.bottom - place.top, true);
}

void CViewerEditorFrame::Paint(sggui::IGraphics& graphics) {
  graphics.FillSolidRectangle(sggui::CRect(0, 0, m_width, m_height),
                              SystemColour(platform::kColorBtnFace));
  if (!m_strip) return;
  const sggui::CPen pen(platform::kPsSolid, SystemColour(platform::kColorBtnShadow), 1);
  graphics.SetPen(pen);
  graphics.DrawLine(0, 0, 0, kStripHeight - 1);
}

}  // namespace researchbrowserplugin
