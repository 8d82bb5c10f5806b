#pragma once
// CDocumentTabCtrl: a one-row strip of tabs for documents or views that
// share one area. Tabs are laid out from the left with equal widths; those
// that do not fit are reached through the list button at the right end,
// whose menu brings the chosen item to the front. A tab may carry an image,
// a close box, a group and a data pointer; a right click opens a menu of
// close commands. The control keeps its items and reports every change to
// its owner's listener, which may veto each close command.
//
// A screen reader reads the control as a tab control: it answers
// TCM_GETCURFOCUS (the current item), TCM_GETITEMCOUNT and TCM_GETITEMW
// (an accessibility::STabItem), and tells its parent of a tab the user
// brings forward with TCN_SELCHANGE.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/image.h"
#include "sgctls/controls/popupmenu.h"

namespace sgctls {

class CDocumentTabCtrl : public controls::CControl {
 public:
  // Pictures of one size, drawn by index.
  using ImageList = std::vector<platform::Image>;

  class IEventListener {
   public:
    virtual ~IEventListener() = default;
    virtual void ItemSelected(int32_t index) = 0;
    virtual void CurrentItemClicked(int32_t index) = 0;
    virtual void ItemLeaving(int32_t index) = 0;
    virtual void ExtraMenuItemChosen(int32_t index) = 0;
    // True lets the control carry out the close command.
    virtual bool BeforeCommand(int32_t command) = 0;
    virtual void CloseButtonClicked() = 0;
    virtual bool IsItemClosable(int32_t index) = 0;
  };

  // A pop-up menu whose items may show an image of an image list, in the
  // flat or the classic look.
  class CImageListMenu : public controls::IMenuItemPainter {
   public:
    explicit CImageListMenu(bool flatMenus = false);
    // Identifier 0 with platform::kMfSeparator appends a separator.
    void AppendItem(uint32_t flags, uint32_t id, std::u16string_view text,
                    const ImageList* imageList, int32_t imageIndex);
    // The chosen identifier (kTpmReturnCmd) or 0.
    uint32_t Track(uint32_t flags, platform::Point screen, platform::WindowHandle owner);

    void MeasureItem(controls::MeasureItemRequest& request) override;
    void DrawItem(const controls::DrawItemRequest& request) override;
    int32_t GetIconColumnWidth() const { return m_iconColumn; }

   private:
    struct Item {
      std::u16string text;
      const ImageList* imageList = nullptr;
      int32_t imageIndex = -1;
    };
    void DrawImage(const controls::DrawItemRequest& request, const Item& item) const;
    void DrawTexts(const controls::DrawItemRequest& request, const Item& item, bool clip) const;

    bool m_flat;
    std::vector<controls::MenuEntry> m_entries;
    std::map<uint32_t, Item> m_items;
    std::shared_ptr<const platform::Font> m_font;
    int32_t m_leftGap;
    int32_t m_textGap;
    int32_t m_iconOffset;
    int32_t m_iconMargin;
    int32_t m_iconColumn;
    int32_t m_minimumHeight;
  };

  // Close commands.
  static constexpr int32_t kClose = 0;
  static constexpr int32_t kCloseGroup = 1;
  static constexpr int32_t kCloseOthers = 2;
  static constexpr int32_t kCloseAll = 3;
  static constexpr uint32_t kMenuIdBase = 0x3000;

  CDocumentTabCtrl();

  bool Create(uint32_t style, const platform::Rect& rect, platform::WindowHandle parent,
              int32_t id);
  int32_t GetPreferredHeight() const { return 28; }
  void SetEventListener(IEventListener* listener) { m_listener = listener; }

  void InsertItem(std::u16string_view text, uintptr_t group, void* data, const ImageList* imageList,
                  int32_t imageIndex);
  void RemoveItem(int32_t index);
  void SelectItem(int32_t index);
  void SetItemText(int32_t index, std::u16string_view text);
  void SetItemImage(int32_t index, const ImageList* imageList, int32_t imageIndex);
  void SetItemImageIndex(int32_t index, int32_t imageIndex);
  int32_t GetItemImageIndex(int32_t index) const;
  void* GetItemData(int32_t index) const;
  int32_t FindItem(const void* data) const;
  int32_t GetItemCount() const { return static_cast<int32_t>(m_items.size()); }
  int32_t GetCurrentItem() const { return m_current; }
  std::u16string GetItemText(int32_t index) const;
  void ShowCloseButton(bool show);
  void SetAllowCloseLast(bool allow) { m_allowCloseLast = allow; }
  void SetCommandEnabled(int32_t command, bool enabled);
  bool IsCommandEnabled(int32_t command) const;

  // Where the parts lie after the last layout, in client coordinates.
  const std::vector<platform::Rect>& GetTabRects() const { return m_tabRects; }
  const std::vector<platform::Rect>& GetCloseBoxRects() const { return m_closeBoxRects; }
  const platform::Rect& GetListButtonRect() const { return m_listButton; }
  const platform::Rect& GetCloseButtonRect() const { return m_closeButton; }
  bool IsItemClosable(int32_t index);

 protected:
  virtual void DrawTabText(platform::DeviceContext& context, const platform::Rect& rect,
                           std::u16string_view text, bool selected);
  // The menus; overridable so that a test can choose for the user.
  virtual int32_t TrackListMenu(CImageListMenu& menu, platform::Point screen);
  virtual int32_t TrackContextMenu(CImageListMenu& menu, platform::Point screen);

  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnSize(int32_t width, int32_t height) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;

 private:
  struct Item {
    std::u16string text;
    uintptr_t group = 0;
    void* data = nullptr;
    const ImageList* imageList = nullptr;
    int32_t imageIndex = -1;
  };
  struct Command {
    std::u16string text;
    int32_t id;
    bool enabled;
  };

  bool Valid(int32_t index) const { return index >= 0 && index < GetItemCount(); }
  void Leaving();
  void Refresh();
  void ClampCurrent();
  void MoveToFront(int32_t index);
  void SetCurrent(int32_t index);
  void KeepOnlyCurrent();
  void ClickTab(int32_t index);
  void NotifySelChange();
  platform::LResult GetItemRecord(int32_t index, platform::LParam record) const;
  void RunCommand(int32_t command, int32_t index);
  void Layout();
  int32_t HitTest(platform::Point point) const;
  int32_t TabAt(platform::Point point) const;
  void RepaintNow();
  void OpenListMenu();
  void OpenContextMenu();
  void DrawHotBackground(platform::DeviceContext& context, const platform::Rect& rect,
                         bool pressed) const;

  std::vector<Item> m_items;
  int32_t m_current = -1;
  std::vector<std::u16string> m_extraMenuTexts;
  IEventListener* m_listener = nullptr;
  std::vector<platform::Rect> m_tabRects;
  std::vector<platform::Rect> m_closeBoxRects;
  platform::Rect m_listButton{};
  platform::Rect m_closeButton{};
  int32_t m_pressedTab = -1;
  int32_t m_rightPressedTab = -1;
  bool m_closeBoxPressed = false;
  bool m_closeButtonPressed = false;
  bool m_listButtonPressed = false;
  int32_t m_lastHit = 0;
  platform::Point m_cursor{-1, -1};
  std::vector<Command> m_commands;
  bool m_showCloseButton = true;
  bool m_allowCloseLast = false;
  std::shared_ptr<const platform::Font> m_tabFont;
};

}  // namespace sgctls
