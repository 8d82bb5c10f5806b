#pragma once
// CTextFieldCommands: what a one-line text field of the program's own
// controls does besides typing, as a desktop's edit fields do: cut, copy,
// paste, delete, select all and undo of the last change, by their keys
// (Strg+X or Umschalt+Entf, Strg+C or Strg+Einfg, Strg+V or Umschalt+Einfg,
// Strg+A, Strg+Z or Alt+Rücktaste), by the edit messages (WM_CUT, WM_COPY,
// WM_PASTE, WM_CLEAR, WM_UNDO, EM_UNDO, EM_CANUNDO) and from the field's
// context menu (WM_CONTEXTMENU: the right button or the menu key).
//
// The field owns one of these and tells it of each change before it makes
// it (RecordChange), so that undo brings back the text and selection the
// change replaced; a run of typed characters is one change. Undo after undo
// brings the undone change back. Text the program sets is no change a user
// undoes (Forget). User-interface thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/geometry.h"
#include "platform/windows/message.h"

namespace sgctls::controls {

inline constexpr int32_t kVkInsert = 0x2D;

inline constexpr uint32_t kWmCut = 0x0300;
inline constexpr uint32_t kWmCopy = 0x0301;
inline constexpr uint32_t kWmPaste = 0x0302;
inline constexpr uint32_t kWmClear = 0x0303;
inline constexpr uint32_t kWmUndo = 0x0304;
inline constexpr uint32_t kEmCanUndo = 0x00C6;
inline constexpr uint32_t kEmUndo = 0x00C7;

// The context menu's commands, in its order.
inline constexpr uint32_t kTextUndoCommand = 1;
inline constexpr uint32_t kTextCutCommand = 2;
inline constexpr uint32_t kTextCopyCommand = 3;
inline constexpr uint32_t kTextPasteCommand = 4;
inline constexpr uint32_t kTextDeleteCommand = 5;
inline constexpr uint32_t kTextSelectAllCommand = 6;

// What a field gives the commands.
class ITextField {
 public:
  virtual ~ITextField() = default;
  virtual platform::WindowHandle GetFieldWindow() const = 0;
  virtual std::u16string GetFieldText() const = 0;
  // The selection in order.
  virtual void GetFieldSelection(int32_t& start, int32_t& end) const = 0;
  virtual void SetFieldSelection(int32_t anchor, int32_t caret) = 0;
  // Replaces the selection with text the user gave (the field's limit and
  // filter apply), the caret after it; reports the change as typing does.
  virtual void ReplaceFieldSelection(std::u16string_view text) = 0;
  // Replaces the whole text unfiltered (undo), reporting the change.
  virtual void RestoreFieldText(std::u16string_view text) = 0;
  // False for a disabled field: it neither changes nor copies.
  virtual bool IsFieldEnabled() const = 0;
};

class CTextFieldCommands {
 public:
  explicit CTextFieldCommands(ITextField& field) : m_field(field) {}
  CTextFieldCommands(const CTextFieldCommands&) = delete;
  CTextFieldCommands& operator=(const CTextFieldCommands&) = delete;

  // Before the field changes its text for the user; typing joins a run of
  // typed characters into one change.
  void RecordChange(bool typing);
  // The caret moved or the text was set by the program.
  void EndTyping() { m_typing = false; }
  void Forget();
  bool CanUndo() const { return m_canUndo; }

  // The key with the modifiers now held: true when it was one of the
  // commands' keys (and was carried out).
  bool OnKeyDown(int32_t key);
  // An edit message or WM_CONTEXTMENU: true with its answer when handled.
  bool OnMessage(uint32_t message, platform::WParam wParam, platform::LParam lParam,
                 platform::LResult& result);

  void Undo();
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  void SelectAll();
  // Shows the context menu at the screen point ((-1, -1): under the field)
  // and carries out the entry chosen.
  void ShowContextMenu(platform::Point screen);

  // The clipboard's text as a one-line field takes it: Unicode text, else
  // code-page text (UTF-8 when it is valid UTF-8, else Latin-1), up to its
  // first line break, without control characters. Nothing when the
  // clipboard holds no text or another thread holds it open.
  static std::optional<std::u16string> ReadClipboardLine();
  // Puts the text on the clipboard as Unicode text; false when the
  // clipboard cannot be opened.
  static bool WriteClipboardText(platform::WindowHandle owner, std::u16string_view text);

 private:
  std::u16string Selected() const;

  ITextField& m_field;
  std::u16string m_undoText;
  int32_t m_undoStart = 0;
  int32_t m_undoEnd = 0;
  bool m_canUndo = false;
  bool m_typing = false;
};

}  // namespace sgctls::controls
