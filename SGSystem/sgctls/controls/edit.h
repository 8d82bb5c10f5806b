#pragma once
// CEdit: a single-line edit field. The text is the window's text (WM_SETTEXT
// and WM_GETTEXT reach it); the selection runs from an anchor to the caret.
// Characters typed replace the selection; Left, Right, Home and End move
// the caret (with Shift they stretch the selection), Backspace and Delete
// remove. Every change of the text, typed or set by the program, sends
// WM_COMMAND with kEnChange to the parent. An owner may filter what is
// typed: the filter sees each character and Backspace (u'\b') and refuses
// what it returns false for. Text wider than the field scrolls to keep the
// caret in view. A double or triple click selects the whole text. Cut,
// copy, paste, delete, select all and undo of the last change work by their
// keys, by the edit messages and from the field's context menu
// (CTextFieldCommands); text the program sets cannot be undone.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sgctls/controls/control.h"
#include "sgctls/controls/textfieldcommands.h"

namespace sgctls::controls {

// WM_COMMAND code of a changed text.
inline constexpr uint32_t kEnChange = 0x0300;

// Edit messages: selection (wParam start, lParam end; -1 start removes the
// selection, -1 end runs to the end of the text), replacing the selection
// (lParam points at a terminated string), and the most characters the
// field takes (0: no limit beyond the default).
inline constexpr uint32_t kEmGetSel = 0x00B0;
inline constexpr uint32_t kEmSetSel = 0x00B1;
inline constexpr uint32_t kEmReplaceSel = 0x00C2;
inline constexpr uint32_t kEmLimitText = 0x00C5;

class CEdit : public CControl, private ITextField {
 public:
  using CharacterFilter = std::function<bool(char16_t)>;

  std::u16string GetText() const;
  // Replaces the text (cut to the limit), caret at its end; sends kEnChange.
  void SetText(std::u16string_view text);
  // start and end of the selection, in order; the caret is at one of them.
  void GetSel(int32_t& start, int32_t& end) const;
  int32_t GetCaret() const { return m_caret; }
  void SetSel(int32_t start, int32_t end);
  // Replaces the selection as typing would, but unfiltered.
  void ReplaceSel(std::u16string_view text);
  bool CanUndo() const { return m_commands.CanUndo(); }
  void SetLimitText(int32_t limit);
  void SetCharacterFilter(CharacterFilter filter) { m_filter = std::move(filter); }

  // What a user does: each unit goes through WM_CHAR.
  void TypeText(std::u16string_view text);

  static constexpr int32_t kDefaultLimit = 30000;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  bool OnKeyDown(int32_t key) override;
  bool OnChar(char16_t unit) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  void OnSetFocus() override { Invalidate(); }
  // Whether the press ends a triple click: it follows a double click in
  // the double-click time, near where that was.
  bool EndsTripleClick(platform::Point point) const;
  void OnKillFocus() override { Invalidate(); }

 private:
  bool Accepts(char16_t unit) const { return !m_filter || m_filter(unit); }
  // Stores the text without the WM_SETTEXT path, then reports the change.
  void StoreText(const std::u16string& text);
  int32_t Length() const;

  // What the commands see of the field.
  platform::WindowHandle GetFieldWindow() const override { return GetHandle(); }
  std::u16string GetFieldText() const override { return GetText(); }
  void GetFieldSelection(int32_t& start, int32_t& end) const override { GetSel(start, end); }
  void SetFieldSelection(int32_t anchor, int32_t caret) override;
  void ReplaceFieldSelection(std::u16string_view text) override;
  void RestoreFieldText(std::u16string_view text) override;
  bool IsFieldEnabled() const override;

  int32_t m_anchor = 0;
  int32_t m_caret = 0;
  int32_t m_limit = kDefaultLimit;
  int32_t m_scroll = 0;  // pixels of text hidden on the left
  // Where each caret position fell at the last paint (client x), for clicks.
  std::vector<int32_t> m_positions;
  // The font the text was last drawn in, which lays it out for the arrows.
  std::shared_ptr<const platform::Font> m_font;
  CharacterFilter m_filter;
  CTextFieldCommands m_commands{*this};
  // The last double click: its message time and place, for a third click.
  bool m_doubleClicked = false;
  uint32_t m_doubleClickTime = 0;
  platform::Point m_doubleClickPoint{};
};

}  // namespace sgctls::controls
