#pragma once
// CSimpleTabCtrl: a row of owner-drawn tabs hanging from a thin rule, in
// the system colours: the research area's switch between its two forms of
// search results. One tab is selected (0 from construction, even before
// any tab exists); the one under the mouse or pressed is hot. Selecting a
// tab, by code, mouse or keyboard, sends kSelectedCode (header only) to
// the parent, also when the tab was selected already; losing the focus
// sends NM_KILLFOCUS. With the focus the selected tab shows a focus
// rectangle and an invisible caret for screen magnifiers. The control
// repaints when the "Accessibility" preference changes: it listens to the
// application's preferences facade from creation to destruction of its
// window. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/propertychange.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "sgctls/controls/control.h"

class CSimpleTabCtrl : public sgctls::controls::CControl,
                       public appframework::IPropertyChangeListener {
 public:
  static constexpr int32_t kSelectedCode = 2000;
  static constexpr int32_t kIconSize = 16;
  static constexpr int32_t kIconMargin = 4;
  static constexpr int32_t kTopOffset = 4;
  static constexpr int32_t kHorizontalSpacing = 4;
  static constexpr int32_t kVerticalSpacing = 4;
  // Accessibility answers: the control is a list, each tab a list item.
  static constexpr int32_t kRoleList = 0x21;
  static constexpr int32_t kRoleListItem = 0x22;
  static constexpr int32_t kStateSelectable = 0x200000;

  // A tab: its text and picture (not owned; null for none). Position and
  // width are written by painting.
  struct STab {
    std::u16string text;
    int32_t left = 0;
    int32_t width = 0;
    const platform::Image* icon = nullptr;
  };

  CSimpleTabCtrl() = default;
  ~CSimpleTabCtrl() override;

  // A child window (kWsChild is added to the style). False when it cannot
  // be made.
  bool Create(uint32_t style, const platform::Rect& rect, platform::WindowHandle parent,
              int32_t id);
  // Appends a copy of the tab; its index.
  int32_t AddTab(const STab& tab);
  // False for an index outside the tabs; otherwise selects it and tells
  // the parent.
  bool SelectTab(int32_t index);
  int32_t GetSelectedTab() const { return m_selected; }
  int32_t GetHotTab() const { return m_hot; }
  int32_t GetTabCount() const { return static_cast<int32_t>(m_tabs.size()); }
  const STab& GetTab(int32_t index) const { return m_tabs.at(static_cast<size_t>(index)); }
  int32_t GetPreferredHeight() const { return 16 + 2 * kVerticalSpacing; }
  // The tabs' text is drawn in the font, the selected tab's in its bold;
  // a null font is ignored.
  void SetUIFont(std::shared_ptr<const platform::Font> font);
  // The tab's place as last painted, grown by 2 on every side.
  platform::Rect GetTabRect(int32_t index) const;
  // The first tab whose rectangle holds the point, or -1.
  int32_t HitTest(platform::Point point) const;

  int32_t GetAccessibleRole(int32_t childId) const {
    return childId == 0 ? kRoleList : kRoleListItem;
  }
  int32_t GetAccessibleState(int32_t childId) const { return childId == 0 ? 0 : kStateSelectable; }

  // --- appframework::IPropertyChangeListener ---
  void PropertyChange(const appframework::CPropertyChangeEvent& event) override;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnCreate() override;
  void OnDestroy() override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  bool OnKeyDown(int32_t key) override;
  void OnSetFocus() override;
  void OnKillFocus() override;

 private:
  void MakeFonts();
  void RepaintTab(int32_t index);
  void ClearHot();

  std::vector<STab> m_tabs;
  std::shared_ptr<const platform::Font> m_regularFont;
  std::shared_ptr<const platform::Font> m_boldFont;
  int32_t m_selected = 0;
  int32_t m_hot = -1;
  bool m_pressed = false;
  bool m_focused = false;
  bool m_listening = false;
  platform::Point m_mouseDown{0, 0};
};
