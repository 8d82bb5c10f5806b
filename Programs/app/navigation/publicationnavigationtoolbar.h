#pragma once
// CPublicationNavigationToolBar: a navigation tool bar of the research area
// with a small number field in which the user types the number of the
// result, page, chapter or link to go to. Its creator gives it buttons; the
// field sits over the separator with command kNumberFieldCommand, between
// the backward and forward buttons, and stays where it was when there is
// none. A hidden label names what the number counts for a screen reader.
//
// The tool bar tells its parent (WM_NOTIFY, its own id): kNumberEnteredCode
// (SNumberEntered) when Enter is pressed in a field that holds digits,
// kEditFocusCode when the field gets the focus, kEditChangedCode when its
// text changes, NM_KILLFOCUS when it loses the focus. A number too large
// for 32 bits arrives as the largest 32-bit number, which names no item.
// Lifetime as CControl. User-interface thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/controls/accessiblecontrols.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/controls/tooltipctrl.h"
#include "sgctls/sgnoncommandupdatingtoolbar.h"

namespace platform {
class Font;
}

class CPublicationNavigationToolBar : public sgctls::CSGNonCommandUpdatingToolBar {
 public:
  static constexpr int32_t kLabelId = 2001;
  static constexpr int32_t kEditId = 2002;
  static constexpr uint32_t kNumberFieldCommand = 30057;
  static constexpr int32_t kNumberEnteredCode = 1750;
  static constexpr int32_t kEditFocusCode = 1751;
  static constexpr int32_t kEditChangedCode = 1752;
  static constexpr int32_t kEditSelectionCode = 1753;
  // The field's first tool tip.
  static constexpr uint16_t kDefaultToolTipId = 32146;

  struct SNumberEntered {
    sgctls::controls::NmHdr hdr;
    int32_t number = 0;
  };

  // The number field: digits only, centred; its accessible description
  // reads the tool bar's label and the number entered.
  class CAccessibleNavigationEdit : public CAccessibleEdit {
   public:
    explicit CAccessibleNavigationEdit(CPublicationNavigationToolBar& toolBar)
        : m_toolBar(toolBar) {}
    // Child 0: the label, " edit control, entered: " and the text; nothing
    // in the application's accessibility mode. E_INVALIDARG for any other.
    sgctls::accessibility::HRESULT GetAccessibleDescription(int32_t childId,
                                                            std::u16string& description) override;

   protected:
    platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;

   private:
    CPublicationNavigationToolBar& m_toolBar;
  };

  CPublicationNavigationToolBar();
  ~CPublicationNavigationToolBar() override;

  // The bar, its hidden label, the field and its tool tip, as a child of
  // the parent with the id and styles given. False when any of them cannot
  // be made.
  bool Create(platform::WindowHandle parent, int32_t id, uint32_t style, uint32_t exStyle);

  // The label's string resource (what the number counts).
  void SetLabel(uint16_t stringId);
  // The field's tool tip from a string resource.
  void SetToolTipText(uint16_t stringId);
  // n > 0 shows n, otherwise the field is empty; the field is enabled for
  // n >= 0 only.
  void SetNumber(int32_t number);
  // The field takes the focus with its whole text selected.
  void FocusEdit();
  bool HasEditSelection();
  void CopyEditSelection();

  CAccessibleNavigationEdit& GetEdit() { return m_edit; }
  std::u16string GetLabelText() const;
  std::u16string GetToolTipText() const { return m_toolTipText; }

  // The decimal number at the start of the text; past 32 bits the largest
  // 32-bit number. Empty for a text that does not start with a digit.
  static std::optional<int32_t> ParseNumber(std::u16string_view text);

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  // Whether the application reads its controls in accessibility mode.
  virtual bool IsAccessibilityMode();
  // Places the field over its separator.
  void LayoutEdit();

 private:
  friend class CAccessibleNavigationEdit;
  // From the field.
  bool OnEditKeyDown(int32_t key);
  void OnEditMouse(uint32_t message);
  void OnEditFocus(bool gained);
  void ApplyFont();
  void Notify(int32_t code);

  sgctls::controls::CStaticText m_label;
  CAccessibleNavigationEdit m_edit;
  std::shared_ptr<const platform::Font> m_font;
  sgctls::controls::CToolTipCtrl m_tip;
  uint16_t m_labelId = 0;
  std::u16string m_toolTipText;
  bool m_tipShown = false;
  // Cleared when the bar goes, for code that sent a notification.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
