/*
 * Carries out the editing commands of a one-line text field: undo, cut, copy, paste, delete and
 * select all. Keys, window messages and the context menu lead to the same methods, which reach the
 * text and selection through m_field. Clear and Paste call RecordChange before they alter the
 * text, which saves the single state that Undo exchanges with the current one. The clipboard is
 * opened and closed again within one helper call.
 */
#include "sgctls/controls/textfieldcommands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/system/utf.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/popupmenu.h"

namespace sgctls::controls {

namespace {

// The high bit of the key state tells that the key is down; the low bit is the toggle state and
// must not count.
bool Held(int32_t key) { return (platform::GetKeyState(key) & 0x8000) != 0; }

// The text of a Unicode block: its units up to the first 0 (an odd last
// byte is no unit).
std::u16string UnicodeText(const std::vector<uint8_t>& block) {
  std::u16string text(block.size() / 2, u'\0');
  // Copied as bytes because the block is no array of char16_t. The test keeps memcpy away from the
  // null pointer an empty vector may give.
  if (!text.empty()) std::memcpy(text.data(), block.data(), text.size() * 2);
  return text.substr(0, text.find(u'\0'));
}

// The text of a code-page block up to its first 0: the program's own
// 8-bit text is UTF-8; another program's may be Latin-1, which is taken
// byte for byte when it is no valid UTF-8.
std::u16string NarrowText(const std::vector<uint8_t>& block) {
  const std::string bytes(block.begin(), std::find(block.begin(), block.end(), uint8_t{0}));
  std::u16string text = platform::FromUtf8(bytes);
  const bool replaced = text.find(u'\uFFFD') != std::u16string::npos;
  // U+FFFD in the result is the sign of invalid UTF-8, unless the source itself contains that
  // character's three bytes. A lone byte 0xE4 is thus read again as Latin-1 and becomes U+00E4.
  if (replaced && bytes.find("\xEF\xBF\xBD") == std::string::npos) {
    text.assign(bytes.begin(), bytes.end());
    // The assign above sets the length, but where char is signed it would turn 0xE4 into 0xFFE4.
    // Going through uint8_t gives the right unit.
    for (size_t index = 0; index < text.size(); ++index) {
      text[index] = static_cast<char16_t>(static_cast<uint8_t>(bytes[index]));
    }
  }
  return text;
}

// What a one-line field takes of pasted text: its first line, without
// the control characters it cannot show.
std::u16string FirstLine(std::u16string_view text) {
  // "a\tb\r\nc" gives "a b". Text that begins with a line break gives an empty line, which Paste
  // then ignores.
  const std::u16string_view line = text.substr(0, text.find_first_of(u"\r\n"));
  std::u16string kept;
  kept.reserve(line.size());
  for (const char16_t unit : line) {
    if (unit == u'\t') {
      kept.push_back(u' ');
    } else if (unit >= 0x20 && unit != 0x7F) {
      kept.push_back(unit);
    }
  }
  return kept;
}

}  // namespace

// Prefers the Unicode form and falls back to the code-page one. No value means the clipboard could
// not be opened or holds neither; an empty string means there was text but nothing usable in its
// first line.
std::optional<std::u16string> CTextFieldCommands::ReadClipboardLine() {
  if (!platform::OpenClipboard(platform::kNoWindow)) return std::nullopt;
  std::optional<std::u16string> text;
  if (const auto unicode = platform::GetClipboardData(platform::kCfUnicodeText)) {
    text = UnicodeText(*unicode);
  } else if (const auto narrow = platform::GetClipboardData(platform::kCfText)) {
    text = NarrowText(*narrow);
  }
  platform::CloseClipboard();
  if (!text) return std::nullopt;
  return FirstLine(*text);
}

bool CTextFieldCommands::WriteClipboardText(platform::WindowHandle owner,
                                            std::u16string_view text) {
  // One unit more than the text, left at 0 as the terminator the format requires: "ab" takes 6
  // bytes. Built before the clipboard is opened, so a failed allocation cannot leave it open.
  std::vector<uint8_t> block((text.size() + 1) * sizeof(char16_t), 0);
  if (!text.empty()) std::memcpy(block.data(), text.data(), text.size() * sizeof(char16_t));
  if (!platform::OpenClipboard(owner)) return false;
  // Removes the former contents in every format, so that older text in another format does not
  // stay beside the new one. If setting the data fails, the clipboard is left empty.
  platform::EmptyClipboard();
  const bool set = platform::SetClipboardData(platform::kCfUnicodeText, std::move(block));
  platform::CloseClipboard();
  return set;
}

void CTextFieldCommands::RecordChange(bool typing) {
  // A run of typing keeps the state from before its first character: typing "cde" after "ab" saves
  // "ab" once, and one Undo takes back all three. A change that is not typing saves a new state
  // and ends the run.
  if (typing && m_typing) return;
  m_undoText = m_field.GetFieldText();
  m_field.GetFieldSelection(m_undoStart, m_undoEnd);
  m_canUndo = true;
  m_typing = typing;
}

void CTextFieldCommands::Forget() {
  m_undoText.clear();
  m_undoStart = m_undoEnd = 0;
  m_canUndo = false;
  m_typing = false;
}

std::u16string CTextFieldCommands::Selected() const {
  const std::u16string text = m_field.GetFieldText();
  int32_t start = 0, end = 0;
  m_field.GetFieldSelection(start, end);
  // Brings the selection into the text before substr, which throws for a start past the end. In a
  // text of 5 units, 3..9 gives the last two; an end before the start gives nothing.
  start = std::clamp(start, 0, static_cast<int32_t>(text.size()));
  end = std::clamp(end, start, static_cast<int32_t>(text.size()));
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

void CTextFieldCommands::Undo() {
  if (!m_canUndo || !m_field.IsFieldEnabled()) return;
  // The state undone becomes the one a second undo brings back.
  std::u16string text = m_field.GetFieldText();
  int32_t start = 0, end = 0;
  m_field.GetFieldSelection(start, end);
  std::swap(text, m_undoText);
  std::swap(start, m_undoStart);
  std::swap(end, m_undoEnd);
  // Ends the typing run, so the next character typed saves a fresh state.
  m_typing = false;
  m_field.RestoreFieldText(text);
  // Set after the text, since the positions belong to the restored text and may lie past the end
  // of the one replaced.
  m_field.SetFieldSelection(start, end);
}

// Works in a disabled field too, as nothing in it changes. Without a selection the clipboard keeps
// what it has.
void CTextFieldCommands::Copy() {
  const std::u16string selected = Selected();
  if (selected.empty()) return;
  WriteClipboardText(m_field.GetFieldWindow(), selected);
}

void CTextFieldCommands::Cut() {
  // Tested before Copy, which would otherwise fill the clipboard from a disabled field. Clear
  // records the change, so a cut is one undo step.
  if (!m_field.IsFieldEnabled() || Selected().empty()) return;
  Copy();
  Clear();
}

void CTextFieldCommands::Clear() {
  if (!m_field.IsFieldEnabled() || Selected().empty()) return;
  RecordChange(false);
  m_field.ReplaceFieldSelection(u"");
}

void CTextFieldCommands::Paste() {
  if (!m_field.IsFieldEnabled()) return;
  // Read before RecordChange, so a clipboard without usable text does not overwrite the saved undo
  // state.
  const std::optional<std::u16string> text = ReadClipboardLine();
  if (!text || text->empty()) return;
  RecordChange(false);
  m_field.ReplaceFieldSelection(*text);
}

void CTextFieldCommands::SelectAll() {
  // Typing after this replaces the whole text, so it must start a new undo step.
  m_typing = false;
  m_field.SetFieldSelection(0, static_cast<int32_t>(m_field.GetFieldText().size()));
}

bool CTextFieldCommands::OnKeyDown(int32_t key) {
  const bool control = Held(platform::kVkControl);
  const bool shift = Held(platform::kVkShift);
  // AltGr arrives as Ctrl with Alt on Windows; without this test, characters typed with it could
  // be taken for commands.
  if (Held(platform::kVkMenu)) return false;
  if (control && !shift) {
    switch (key) {
      case 'Z':
        Undo();
        return true;
      case 'X':
        Cut();
        return true;
      case 'C':
      case kVkInsert:
        Copy();
        return true;
      case 'V':
        Paste();
        return true;
      case 'A':
        SelectAll();
        return true;
      default:
        return false;
    }
  }
  if (shift && !control) {
    if (key == kVkDelete) {
      Cut();
      return true;
    }
    if (key == kVkInsert) {
      Paste();
      return true;
    }
  }
  return false;
}

bool CTextFieldCommands::OnMessage(uint32_t message, platform::WParam, platform::LParam lParam,
                                   platform::LResult& result) {
  // Set for every message, but it is an answer only when the method returns true.
  result = 0;
  switch (message) {
    case kWmCut:
      Cut();
      return true;
    case kWmCopy:
      Copy();
      return true;
    case kWmPaste:
      Paste();
      return true;
    case kWmClear:
      Clear();
      return true;
    case kWmUndo:
    case kEmUndo:
      result = m_canUndo ? 1 : 0;
      Undo();
      return true;
    case kEmCanUndo:
      result = m_canUndo ? 1 : 0;
      return true;
    case platform::kWmContextMenu:
      ShowContextMenu(PointFromLParam(lParam));
      return true;
    default:
      return false;
  }
}

void CTextFieldCommands::ShowContextMenu(platform::Point screen) {
  const platform::WindowHandle window = m_field.GetFieldWindow();
  platform::SetFocus(window);
  // A position of -1, -1 is how WM_CONTEXTMENU reports a request from the keyboard.
  if (screen.x == -1 && screen.y == -1) {
    // Asked from the keyboard: under the field's left end.
    platform::Rect client;
    platform::GetClientRect(window, client);
    screen = {client.left + 2, client.bottom};
    platform::ClientToScreen(window, screen);
  }
  const bool enabled = m_field.IsFieldEnabled();
  const bool selected = !Selected().empty();
  const bool all = static_cast<int32_t>(m_field.GetFieldText().size()) > 0;
  const auto state = [](bool on) { return on ? 0u : kMfGrayed; };
  // Paste stays offered: whether another program holds text is known
  // only by asking it, which may take long.
  const std::array<MenuEntry, 8> entries{{
      {kTextUndoCommand, state(enabled && m_canUndo), u"&Rückgängig\tStrg+Z"},
      {0, platform::kMfSeparator, u""},
      {kTextCutCommand, state(enabled && selected), u"Aus&schneiden\tStrg+X"},
      {kTextCopyCommand, state(selected), u"&Kopieren\tStrg+C"},
      {kTextPasteCommand, state(enabled), u"&Einfügen\tStrg+V"},
      {kTextDeleteCommand, state(enabled && selected), u"&Löschen\tEntf"},
      {0, platform::kMfSeparator, u""},
      {kTextSelectAllCommand, state(all), u"&Alles auswählen\tStrg+A"},
  }};
  // With kTpmReturnCmd the choice comes back as the result instead of being sent as a command. The
  // commands below test the field again, so the greyed states need not still be true by then.
  const uint32_t chosen =
      TrackPopupMenu(entries, kTpmReturnCmd | kTpmRightButton, screen, window, nullptr);
  // Messages are handled while the menu is open and may destroy the field's window, so this comes
  // before any further use of the field.
  if (!platform::IsWindow(window)) return;
  // The character of a key that chose an entry is the menu's, not text
  // for the field.
  platform::Message typed;
  while (platform::PeekMessage(typed, window, platform::kWmChar, platform::kWmChar,
                               platform::kPmRemove)) {
  }
  switch (chosen) {
    case kTextUndoCommand:
      Undo();
      break;
    case kTextCutCommand:
      Cut();
      break;
    case kTextCopyCommand:
      Copy();
      break;
    case kTextPasteCommand:
      Paste();
      break;
    case kTextDeleteCommand:
      Clear();
      break;
    case kTextSelectAllCommand:
      SelectAll();
      break;
    // Reached when the menu was closed without a choice.
    default:
      break;
  }
}

}  // namespace sgctls::controls
