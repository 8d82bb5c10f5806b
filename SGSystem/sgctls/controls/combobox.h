#pragma once
// CComboBox: an editable combo box: an edit field over a drop-down list of
// strings. The user types into the field (arrows, Home/End, Backspace and
// Delete edit it), steps through the list with Up and Down, opens it with
// F4, Alt+Down or a click on the button, and picks with Enter or a click;
// Esc or a click elsewhere cancels. It tells its parent what happens with
// the WM_COMMAND codes below, in the order the owners expect (edit update
// before edit change; select-end before close-up). Calls that change it
// from the program send no notification, except that closing an open list
// sends close-up. Typing into the field takes the list's selection to the
// first string that begins with the text while the list is open, and
// clears it while the list is closed. String searches ignore case. The
// field cuts, copies, pastes, deletes, selects all and undoes its last
// change as a one-line edit field does (CTextFieldCommands); a double click
// in it selects its text.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sgctls/controls/control.h"
#include "sgctls/controls/textfieldcommands.h"

namespace sgctls::controls {

inline constexpr uint32_t kCbnSelChange = 1;
inline constexpr uint32_t kCbnEditChange = 5;
inline constexpr uint32_t kCbnEditUpdate = 6;
inline constexpr uint32_t kCbnDropDown = 7;
inline constexpr uint32_t kCbnCloseUp = 8;
inline constexpr uint32_t kCbnSelEndOk = 9;
inline constexpr uint32_t kCbnSelEndCancel = 10;
inline constexpr int32_t kCbErr = -1;

class CComboBox : public CControl, private ITextField {
 public:
  CComboBox();
  ~CComboBox() override;

  bool Create(uint32_t style, const platform::Rect& rect, platform::WindowHandle parent,
              int32_t id);

  int32_t GetCount() const { return static_cast<int32_t>(m_strings.size()); }
  int32_t AddString(std::u16string text);
  // index -1 appends. Returns the index, kCbErr outside the list.
  int32_t InsertString(int32_t index, std::u16string text);
  // Returns the strings left, kCbErr outside the list.
  int32_t DeleteString(int32_t index);
  void ResetContent();
  // kCbErr outside the list.
  int32_t GetLBText(int32_t index, std::u16string& text) const;
  // The first string after start (-1: from the beginning), wrapping, that
  // equals (begins with) the text, ignoring case; kCbErr for none.
  int32_t FindStringExact(int32_t start, std::u16string_view text) const;
  int32_t FindString(int32_t start, std::u16string_view prefix) const;
  // Selects the string FindString finds and shows it whole in the field,
  // all selected; kCbErr (and nothing changes) for none.
  int32_t SelectString(int32_t start, std::u16string_view prefix);
  int32_t GetCurSel() const { return m_current; }
  // -1 clears the selection and the field. Returns the index, or kCbErr.
  int32_t SetCurSel(int32_t index);

  void ShowDropDown(bool show);
  bool GetDroppedState() const { return m_dropped; }

  std::u16string GetText() const;
  // Replaces the field's text with the caret at its end.
  void SetText(std::u16string_view text);
  // The field's selection, start and end (end = the caret).
  void GetEditSel(int32_t& start, int32_t& end) const;
  // end -1 runs to the end of the text; start -1 removes the selection.
  void SetEditSel(int32_t start, int32_t end);

  // What a user does (tests and accessibility drive the combo through
  // these as through keys and clicks).
  void TypeText(std::u16string_view text);
  void PickFromList(int32_t index);

 protected:
  // The font a string of the open list is drawn in; null: the combo's own.
  virtual std::shared_ptr<const platform::Font> GetItemFont(int32_t /*index*/) { return nullptr; }
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  bool OnKeyDown(int32_t key) override;
  bool OnChar(char16_t unit) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  void OnSetFocus() override { Invalidate(); }
  void OnKillFocus() override;
  void OnDestroy() override;

 private:
  class CDropList;
  friend class CDropList;
  int32_t FindFrom(int32_t start, std::u16string_view text, bool whole) const;
  void ReplaceSelection(std::u16string_view text);
  void EditChanged();
  void Close(bool accept);
  void MoveSelection(int32_t index);

  // What the commands see of the field.
  platform::WindowHandle GetFieldWindow() const override { return GetHandle(); }
  std::u16string GetFieldText() const override { return GetText(); }
  void GetFieldSelection(int32_t& start, int32_t& end) const override;
  void SetFieldSelection(int32_t anchor, int32_t caret) override;
  void ReplaceFieldSelection(std::u16string_view text) override { ReplaceSelection(text); }
  void RestoreFieldText(std::u16string_view text) override;
  bool IsFieldEnabled() const override;

  std::vector<std::u16string> m_strings;
  int32_t m_current = -1;
  bool m_dropped = false;
  int32_t m_selStart = 0;
  int32_t m_selEnd = 0;
  std::unique_ptr<CDropList> m_list;
  CTextFieldCommands m_commands{*this};
};

}  // namespace sgctls::controls
