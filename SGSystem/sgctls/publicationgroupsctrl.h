#pragma once
// CPublicationGroupsCtrl: an owner-drawn vertical list of entries (an icon
// and a one-line text each) in groups parted by thin separator lines. One
// entry is selected, one may be hot (under the mouse or reached with the
// arrow keys). Selection and keyboard moves go to the parent as WM_NOTIFY
// (kPgnSelected, kPgnHotMoved, followed by the entry's icon type and the
// selected index), losing the focus as NM_KILLFOCUS. An invisible caret
// follows the current entry for screen magnifiers, and the accessibility
// answers describe a list of list items. User-interface thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "sgctls/controls/control.h"

namespace sgctls {

inline constexpr int32_t kPgnSelected = 1550;
inline constexpr int32_t kPgnHotMoved = 1551;

struct NmPublicationGroups {
  controls::NmHdr hdr;
  int32_t iconType = 0;
  int32_t selected = -1;
};

class CPublicationGroupsCtrl : public controls::CControl {
 public:
  static constexpr int32_t kSeparator = 0;
  static constexpr int32_t kRowHeight = 20;
  static constexpr int32_t kMargin = 4;
  static constexpr int32_t kSpacing = 4;

  bool Create(uint32_t exStyle, uint32_t style, const platform::Rect& rect,
              platform::WindowHandle parent, int32_t id);
  // The picture drawn for entries of an icon type (1 to 6), 20 × 20.
  void SetIcon(int32_t iconType, platform::Image icon);

  int32_t AddItem(const std::u16string& text, int32_t iconType);
  int32_t AddSeparator();
  // A separator or an index outside the entries is ignored.
  void Select(int32_t index);
  int32_t GetSelected() const { return m_selected; }
  int32_t GetHot() const { return m_hot; }
  void SetItemBold(int32_t index, bool bold);
  int32_t GetItemCount() const { return static_cast<int32_t>(m_entries.size()); }
  // The entry's rectangle grown by 2 on every side; empty outside.
  platform::Rect GetItemRect(int32_t index) const;
  // The first entry in view whose rectangle holds the point, or -1.
  int32_t HitTest(platform::Point point) const;
  int32_t GetFirstVisible() const { return m_first; }

  // Accessibility: child 0 is the list, child k the entry k - 1.
  int32_t GetAccessibleChildCount() const { return GetItemCount() + 1; }
  // kEInvalidArg for a child id outside.
  int32_t GetAccessibleName(int32_t childId, std::u16string& name) const;
  int32_t GetAccessibleRole(int32_t childId) const;
  int32_t GetAccessibleState(int32_t childId) const;
  static constexpr int32_t kEInvalidArg = static_cast<int32_t>(0x80070057);
  static constexpr int32_t kRoleList = 0x21;
  static constexpr int32_t kRoleListItem = 0x22;
  static constexpr int32_t kStateSelectable = 0x200000;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  bool OnKeyDown(int32_t key) override;
  void OnSetFocus() override;
  void OnKillFocus() override;

 private:
  struct Entry {
    int32_t iconType = 0;
    int32_t state = 1;
    std::u16string text;
    bool bold = false;
    int32_t top = 0;
    std::u16string tooltip;
  };
  bool IsSeparator(int32_t index) const;
  void RepaintItem(int32_t index);
  void SetHot(int32_t index);
  void ClearHot();
  void Notify(int32_t code, int32_t index);
  int32_t CountFitting(int32_t first, int32_t direction) const;
  void MakeVisible(int32_t index);
  int32_t TargetBefore(int32_t from) const;
  int32_t TargetAfter(int32_t from) const;
  void PlaceCaret(int32_t index);
  const std::shared_ptr<const platform::Font>& GetBoldFont();

  std::vector<Entry> m_entries;
  std::map<int32_t, platform::Image> m_icons;
  int32_t m_selected = -1;
  int32_t m_hot = -1;
  bool m_flatMenu = false;
  bool m_keyboardHot = false;
  bool m_focused = false;
  platform::Point m_hotPoint;
  bool m_buttonPressed = false;
  int32_t m_first = 0;
  std::shared_ptr<const platform::Font> m_boldOf;
  std::shared_ptr<const platform::Font> m_boldFont;
};

}  // namespace sgctls
