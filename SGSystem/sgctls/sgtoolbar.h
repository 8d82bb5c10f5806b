#pragma once
// CSGToolBar: the program's tool bar. Buttons come from a tool-bar resource
// (their command identifiers, 0 for a separator) and show high-colour
// images in three looks (normal, disabled, hot) when a high-colour bitmap
// is given, else the classic bitmap of the tool-bar resource's name. Every
// button is sized by its own content, rows break after separators where
// possible, and embedded controls (child windows over separators with a
// command identifier) keep their places when rows change.
//
// A click on an enabled button sends WM_COMMAND (its command id, code 0,
// the tool bar as lParam) to the parent; a check button turns over first.
// A drop-down button (kTbStyleDropDown) has an arrow part of its own,
// kToolBarDropDownArrowWidth pixels at its right: a press there sinks the
// arrow alone and sends the parent WM_NOTIFY with kTbnDropDown (an
// NmToolBar: the button's command and rectangle), typically to show a menu
// under the button; the face still sends the command. A whole drop-down
// button (kTbStyleWholeDropDown) is all arrow: a press anywhere on it sends
// kTbnDropDown and no command. The parent may
// destroy the tool bar (and the object) while it handles the notification.
// The owner updates the buttons' states when idle by sending
// kWmIdleUpdateCmdUI (wParam: disable buttons nobody answers for); the
// parent answers for commands when its control implements
// ICommandStateTarget. A right click opens no menu.
//
// A button the pointer rests on for kToolBarTipDelayMs shows its tool tip
// below it; moving on to another button while a tip shows shows that
// button's at once. The text is asked for with WM_NOTIFY kTtnNeedTextW (an
// NmTtDispInfoW, idFrom the button's command), first of the tool bar's own
// window procedure, where tool bars that know their texts answer, then of
// the parent; an empty answer shows no tip. Leaving the bar or pressing a
// button hides the tip.
//
// Lifetime as CControl. User-interface thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/graphics/geometry.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/tooltipctrl.h"
#include "sgctls/sgimagelist.h"
#include "sggui/rect.h"
#include "sgutil/resources/applicationresources.h"

namespace sgctls {

// Button styles.
inline constexpr uint8_t kTbStyleButton = 0x00;
inline constexpr uint8_t kTbStyleSep = 0x01;
inline constexpr uint8_t kTbStyleCheck = 0x02;
inline constexpr uint8_t kTbStyleDropDown = 0x08;
inline constexpr uint8_t kTbStyleAutoSize = 0x10;
inline constexpr uint8_t kTbStyleWholeDropDown = 0x80;
// Button states.
inline constexpr uint8_t kTbStateChecked = 0x01;
inline constexpr uint8_t kTbStatePressed = 0x02;
inline constexpr uint8_t kTbStateEnabled = 0x04;
inline constexpr uint8_t kTbStateHidden = 0x08;
inline constexpr uint8_t kTbStateWrap = 0x20;

// Layout modes of CalcDynamicLayout.
inline constexpr uint32_t kLmStretch = 0x01;
inline constexpr uint32_t kLmHorz = 0x02;
inline constexpr uint32_t kLmMruWidth = 0x04;
inline constexpr uint32_t kLmHorzDock = 0x08;
inline constexpr uint32_t kLmVertDock = 0x10;
inline constexpr uint32_t kLmLengthY = 0x20;
inline constexpr uint32_t kLmCommit = 0x40;

// Tool-tip text requests (WM_NOTIFY codes) and their records; idFrom is the
// command identifier. The answer goes into buffer (terminated) with text
// pointing at it.
inline constexpr int32_t kTtnNeedTextA = -520;
inline constexpr int32_t kTtnNeedTextW = -530;
inline constexpr size_t kToolTipBufferSize = 80;

struct NmTtDispInfoW {
  controls::NmHdr hdr;
  char16_t* text = nullptr;
  char16_t buffer[kToolTipBufferSize]{};
  uint32_t flags = 0;
  platform::LParam lParam = 0;
};

struct NmTtDispInfoA {
  controls::NmHdr hdr;
  char* text = nullptr;
  char buffer[kToolTipBufferSize]{};
  uint32_t flags = 0;
  platform::LParam lParam = 0;
};

// How long the pointer rests on a button before its tip shows, and the
// timer that counts it.
inline constexpr uint32_t kToolBarTipDelayMs = 500;
inline constexpr uintptr_t kToolBarTipTimer = 0x7469;

// Bar styles.
inline constexpr uint32_t kCbrsSizeDynamic = 0x0001;
inline constexpr uint32_t kCbrsSizeFixed = 0x0002;
inline constexpr uint32_t kCbrsFloating = 0x0004;

// Sent by the owner when idle; wParam non-zero disables buttons whose
// commands nobody answers for.
inline constexpr uint32_t kWmIdleUpdateCmdUI = 0x0363;

// Queries and changes by message, by command id: TB_BUTTONCOUNT answers
// the number of buttons; TB_GETBUTTON (wParam the index, lParam a
// TbButton*) copies a button and answers 1, 0 for an index out of range;
// TB_ENABLEBUTTON and TB_CHECKBUTTON (wParam the command, lParam non-zero to
// enable or check) answer 1, 0 when no button has the command.
inline constexpr uint32_t kTbEnableButton = 0x0401;
inline constexpr uint32_t kTbCheckButton = 0x0402;
inline constexpr uint32_t kTbGetButton = 0x0417;
inline constexpr uint32_t kTbButtonCount = 0x0418;

// The version of the control layer that the tool bar's separator sizes
// follow (major × 100 + minor).
inline constexpr int32_t kToolBarControlVersion = 600;

// A separator's width when it holds none of its own.
inline constexpr int32_t kToolBarSeparatorWidth = 8;
// The arrow part of a drop-down button.
inline constexpr int32_t kToolBarDropDownArrowWidth = 12;

// The notification of a press on a drop-down button's arrow; the parent's
// answer is not used.
inline constexpr int32_t kTbnDropDown = -710;

struct TbButton {
  int32_t image = 0;     // image index; a separator's width
  uint32_t command = 0;  // 0 for a plain separator
  uint8_t state = kTbStateEnabled;
  uint8_t style = kTbStyleButton;
  friend bool operator==(const TbButton&, const TbButton&) = default;
};

// WM_NOTIFY record of kTbnDropDown.
struct NmToolBar {
  controls::NmHdr header;
  uint32_t command = 0;   // the button's command id
  platform::Rect button;  // the whole button, in the tool bar's coordinates
};

// Answers the state of commands for a tool bar's buttons.
class ICommandStateTarget {
 public:
  virtual ~ICommandStateTarget() = default;
  // True when the target answers for the command; enabled and checked are
  // then set.
  virtual bool GetCommandState(uint32_t command, bool& enabled, bool& checked) = 0;
};

class CSGToolBar : public controls::CControl {
 public:
  CSGToolBar();
  ~CSGToolBar() override;

  // A child tool bar of the parent (style: extra window styles; bar style:
  // kCbrs… flags).
  bool Create(platform::WindowHandle parent, int32_t id, uint32_t barStyle = kCbrsSizeDynamic);

  // Sets the buttons from the tool-bar resource and their images from the
  // high-colour bitmap (when given, and the screen has more than 7 bits per
  // pixel) or else from the bitmap of the tool-bar resource's name. False
  // for a missing or unreadable resource or bitmap, or images that cannot be
  // built; lists built before a failure stay in use.
  bool LoadToolBar(const sgutil::CResourceName& toolBar,
                   const sgutil::CResourceName& highColour = {});
  bool LoadToolBar(uint16_t toolBarId, uint16_t highColourId);

  // The buttons: a command id per button, 0 for a separator; images are
  // numbered in order over the buttons that are not separators.
  bool SetButtons(std::span<const uint32_t> commands);
  int32_t GetButtonCount() const { return static_cast<int32_t>(m_buttons.size()); }
  TbButton GetButton(int32_t index) const { return m_buttons.at(index); }
  // Replaces a button (a separator with a command id holds a control).
  void SetButton(int32_t index, const TbButton& button);
  // -1 when no button has the command.
  int32_t CommandToIndex(uint32_t command) const;
  // The button's rectangle in the tool bar (empty for a hidden button).
  platform::Rect GetItemRect(int32_t index) const;
  void SetButtonState(int32_t index, uint8_t state);
  uint8_t GetButtonState(int32_t index) const { return m_buttons.at(index).state; }
  platform::Point GetImageSize() const { return m_imageSize; }
  // Every button this size (a drop-down one the arrow wider, a separator
  // this high) with its image centred; the images are drawn at the image
  // size. Without it a button is its image and a margin.
  void SetSizes(const sggui::CSize& button, const sggui::CSize& image);

  void SetBarStyle(uint32_t style) { m_barStyle = style; }
  uint32_t GetBarStyle() const { return m_barStyle; }

  bool UsesHighColourImages() const { return m_useHighColourImages; }
  const CSGImageList& GetNormalImageList() const { return m_normalList; }
  const CSGImageList& GetDisabledImageList() const { return m_disabledList; }
  const CSGImageList& GetHotImageList() const { return m_hotList; }
  int32_t GetCommonControlsVersion() const { return m_commonControlsVersion; }
  // The buttons' tool tip (no window before the first tip shows).
  const controls::CToolTipCtrl& GetToolTip() const { return m_tip; }

  // Layout entry points: the bar's size for the mode (kLm… flags); with
  // kLmCommit the buttons take the rows found.
  virtual sggui::CSize CalcFixedLayout(bool stretch, bool horizontal);
  virtual sggui::CSize CalcDynamicLayout(int32_t length, uint32_t mode);
  // The width and height that layout uses for the button: its rectangle's
  // size, except that a separator ending a row is 0 wide (and, in this
  // control version, as high as it was wide).
  virtual sggui::CSize GetButtonSize(std::span<const TbButton> buttons, int32_t index) const;

  // Sets the buttons' enabled and checked states from the target.
  virtual void OnUpdateCmdUI(ICommandStateTarget* target, bool disableIfNoHandler);

  // The inside margins of the bar, left, top, right and bottom.
  static constexpr int32_t kBorder = 2;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  // Planes × bits per pixel of the screen.
  virtual int32_t GetScreenColourBits() const;

 private:
  // The button's size as the control makes it from its style and images.
  sggui::CSize ItemSize(const TbButton& button) const;
  // Row breaking for a width; the number of rows.
  int32_t WrapToolBar(std::vector<TbButton>& buttons, int32_t width) const;
  sggui::CSize CalcSize(std::span<const TbButton> buttons) const;
  void SizeToolBar(std::vector<TbButton>& buttons, int32_t length, bool vertical) const;
  sggui::CSize CalcLayout(uint32_t mode, int32_t length);
  void CommitButtons(const std::vector<TbButton>& buttons);
  std::vector<platform::Rect> ItemRects(std::span<const TbButton> buttons) const;
  bool BuildHighColourLists(const sgutil::CResourceName& bitmap);
  int32_t HitTest(platform::Point point) const;
  // Whether the point lies on the arrow part of the drop-down button.
  bool OnArrow(int32_t index, platform::Point point) const;
  void DropDown(int32_t index);
  void DrawButton(platform::DeviceContext& context, int32_t index,
                  const platform::Rect& rect) const;
  // Tool tips: the pointer came onto a button (or off every button, -1);
  // the rest is over; the tip goes.
  void PointerOnButton(int32_t index);
  void OnTimer(uintptr_t id) override;
  void ShowTip();
  void HideTip();
  // The button's tip text: the bar's own answer, else the parent's.
  std::u16string AskTipText(uint32_t command);

  std::vector<TbButton> m_buttons;
  std::vector<platform::Rect> m_rects;
  platform::Point m_imageSize{16, 15};
  // Set by SetSizes; 0 wide: the image and a margin.
  sggui::CSize m_buttonSize{0, 0};
  uint32_t m_barStyle = kCbrsSizeDynamic;
  int32_t m_mruWidth = 32767;
  int32_t m_hot = -1;
  int32_t m_pressed = -1;
  // The arrow part of m_pressed is the part pressed.
  bool m_arrowPressed = false;
  // False once the object is gone, for code that called out.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  // Without high-colour images: the classic bitmap of the tool-bar
  // resource's name.
  CSGImageList m_classicList;

  bool m_useHighColourImages = false;
  CSGImageList m_normalList;
  CSGImageList m_disabledList;
  CSGImageList m_hotList;
  sgutil::CResourceName m_bitmapResource;
  int32_t m_commonControlsVersion = 0;

  // The button the pointer rests on (-1 none) and the tip, made when first
  // shown.
  int32_t m_tipButton = -1;
  controls::CToolTipCtrl m_tip;
};

}  // namespace sgctls
