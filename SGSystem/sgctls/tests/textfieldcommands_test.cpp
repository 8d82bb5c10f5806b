// The editing commands of the one-line text fields (the edit control and
// the field of the combo box): keys, edit messages, the context menu,
// undo, and the clipboard's text as another program or this one left it.

#include "sgctls/controls/textfieldcommands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/windows/clipboard.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/edit.h"
#include "sgctls/controls/popupmenu.h"

namespace sgctls::controls {
namespace {

// Empties the clipboard first, so this block is the one format on offer afterwards. A failed
// ASSERT_TRUE leaves only this helper: the calling test runs on with the old clipboard.
void PutOnClipboard(uint32_t format, const std::vector<uint8_t>& block) {
  ASSERT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  platform::EmptyClipboard();
  platform::SetClipboardData(format, block);
  platform::CloseClipboard();
}

// Two bytes for each UTF-16 unit and a zeroed unit as the end mark: "Mose" gives (4 + 1) * 2 = 10
// bytes, the last two zero.
std::vector<uint8_t> UnicodeBlock(std::u16string_view text) {
  std::vector<uint8_t> block((text.size() + 1) * 2, 0);
  std::memcpy(block.data(), text.data(), text.size() * 2);
  return block;
}

std::vector<uint8_t> NarrowBlock(const std::string& bytes) {
  std::vector<uint8_t> block(bytes.begin(), bytes.end());
  block.push_back(0);
  return block;
}

// Failures come back as marker texts, so a comparison that fails shows whether the clipboard could
// not be opened or held no Unicode text.
std::u16string ClipboardText() {
  if (!platform::OpenClipboard(platform::kNoWindow)) return u"<not opened>";
  const auto block = platform::GetClipboardData(platform::kCfUnicodeText);
  platform::CloseClipboard();
  if (!block) return u"<none>";
  // Halving rounds down, so an odd last byte is ignored and the copy stays within the block.
  // Without an end mark find gives npos and substr keeps the whole text.
  std::u16string text(block->size() / 2, u'\0');
  std::memcpy(text.data(), block->data(), text.size() * 2);
  return text.substr(0, text.find(u'\0'));
}

// A field that, while its context menu waits, types the keys it was given
// into the menu: each a key and its character, as the display sends them.
template <class Field>
class CMenuTyping : public Field {
 public:
  std::vector<int32_t> menuKeys;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // The menu runs a message loop of its own and tells its owner with this message that it is
    // waiting. The keys are posted, not sent, so that this loop picks them up.
    if (message == kWmEnterIdle && !menuKeys.empty()) {
      for (const int32_t key : menuKeys) {
        platform::PostMessage(this->GetHandle(), platform::kWmKeyDown, key, 0);
        // 'E' (69) becomes 'e' (101); the sum holds for the letters A to Z only.
        platform::PostMessage(this->GetHandle(), platform::kWmChar, key - 'A' + 'a', 0);
      }
      // Keeps the keys from being typed twice if the menu waits again, and the empty list is
      // Menu's proof that the menu was shown.
      menuKeys.clear();
    }
    return Field::WindowProc(message, wParam, lParam);
  }
};

class CParent : public CControl {
 public:
  CParent() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {20, 20, 320, 120},
                  platform::kNoWindow, 0);
  }
};

// Each field as the tests drive it.
struct SEditField {
  // Declared before the field: members are built in this order and destroyed in reverse, so the
  // parent window exists for the field's whole life.
  CParent parent;
  CMenuTyping<CEdit> field;
  SEditField() {
    field.CreateControl(0, platform::kWsChild | platform::kWsVisible, {10, 10, 210, 34},
                        parent.GetHandle(), 5);
  }
  std::u16string Text() const { return field.GetText(); }
  void SetText(std::u16string_view text) { field.SetText(text); }
  void Select(int32_t start, int32_t end) { field.SetSel(start, end); }
  void Selection(int32_t& start, int32_t& end) const { field.GetSel(start, end); }
  void Type(std::u16string_view text) { field.TypeText(text); }
};

struct SComboField {
  CParent parent;
  CMenuTyping<CComboBox> field;
  SComboField() { field.Create(0, {10, 10, 210, 34}, parent.GetHandle(), 5); }
  std::u16string Text() const { return field.GetText(); }
  void SetText(std::u16string_view text) { field.SetText(text); }
  void Select(int32_t start, int32_t end) { field.SetEditSel(start, end); }
  void Selection(int32_t& start, int32_t& end) const {
    field.GetEditSel(start, end);
    // A selection reported as (8, 0) becomes (0, 8), the order in which the tests write their
    // pairs.
    if (start > end) std::swap(start, end);
  }
  void Type(std::u16string_view text) { field.TypeText(text); }
};

// Key, Send and Menu reach the field by its window handle, so commands go through its message
// handling; the calls on f prepare and read its state.
template <class Fixture>
class TextFieldCommands : public testing::Test {
 protected:
  // Key states and clipboard are not part of the fixture object, so they are reset here for the
  // next test, even after a failed one.
  ~TextFieldCommands() override {
    platform::SetKeyDown(platform::kVkControl, false);
    platform::SetKeyDown(platform::kVkShift, false);
    if (platform::OpenClipboard(platform::kNoWindow)) {
      platform::EmptyClipboard();
      platform::CloseClipboard();
    }
  }
  // SendMessage returns once the field has handled the key, so the modifiers are down exactly that
  // long. No character message is sent with it.
  void Key(int32_t key, bool control = false, bool shift = false) {
    platform::SetKeyDown(platform::kVkControl, control);
    platform::SetKeyDown(platform::kVkShift, shift);
    platform::SendMessage(f.field.GetHandle(), platform::kWmKeyDown,
                          static_cast<platform::WParam>(key), 0);
    platform::SetKeyDown(platform::kVkControl, false);
    platform::SetKeyDown(platform::kVkShift, false);
  }
  platform::LResult Send(uint32_t message) {
    return platform::SendMessage(f.field.GetHandle(), message, 0, 0);
  }
  // Opens the context menu as the user would (the right button or the menu
  // key) and types the keys into it.
  void Menu(std::vector<int32_t> keys, bool byMouse) {
    // Stored before the click, because the menu opens and takes its keys while SendMessage is
    // still running.
    f.field.menuKeys = std::move(keys);
    const platform::WindowHandle window = f.field.GetHandle();
    if (byMouse) {
      platform::SendMessage(window, platform::kWmRButtonDown, 2, LParamFromPoint({20, 8}));
      platform::SendMessage(window, platform::kWmRButtonUp, 0, LParamFromPoint({20, 8}));
    } else {
      platform::SendMessage(window, platform::kWmKeyUp, platform::kVkApps, 0);
    }
    EXPECT_TRUE(f.field.menuKeys.empty()) << "the menu was shown";
  }
  std::pair<int32_t, int32_t> Selection() const {
    int32_t start = 0, end = 0;
    f.Selection(start, end);
    return {start, end};
  }

  Fixture f;
};

using Fields = testing::Types<SEditField, SComboField>;
TYPED_TEST_SUITE(TextFieldCommands, Fields);

TYPED_TEST(TextFieldCommands, TheKeysCutCopyPasteSelectAllAndUndo) {
  auto& f = this->f;
  f.SetText(u"Joh 3:16");
  this->Key('A', true);
  EXPECT_EQ(this->Selection(), std::make_pair(0, 8));
  this->Key('C', true);
  EXPECT_EQ(ClipboardText(), u"Joh 3:16");

  f.Select(4, 8);
  this->Key('X', true);
  EXPECT_EQ(f.Text(), u"Joh ");
  EXPECT_EQ(ClipboardText(), u"3:16");
  // Undo brings the cut text back; a second undo takes it out again.
  this->Key('Z', true);
  EXPECT_EQ(f.Text(), u"Joh 3:16");
  this->Key('Z', true);
  EXPECT_EQ(f.Text(), u"Joh ");

  // Both paste keys; Strg+Einfg copies and Umschalt+Entf cuts.
  this->Key('V', true);
  EXPECT_EQ(f.Text(), u"Joh 3:16");
  // The caret stands behind the text just pasted, at 8, so the second paste lands there and gives
  // 12 characters.
  this->Key(kVkInsert, false, true);
  EXPECT_EQ(f.Text(), u"Joh 3:163:16");
  f.Select(0, 3);
  this->Key(kVkInsert, true);
  EXPECT_EQ(ClipboardText(), u"Joh");
  f.Select(3, 12);
  this->Key(kVkDelete, false, true);
  EXPECT_EQ(f.Text(), u"Joh");
  EXPECT_EQ(ClipboardText(), u" 3:163:16");
}

TYPED_TEST(TextFieldCommands, PastedTextIsTheClipboardsFirstLineInAnyTextFormat) {
  struct SRow {
    const char* name;
    uint32_t format;
    std::vector<uint8_t> block;
    std::u16string pasted;
  };
  // Pasting ends at the first line break and turns a tab into a space. The lone byte E9 is not
  // valid UTF-8 and is expected as Latin-1. The block without its end has three bytes: one whole
  // unit, 'a', and half of another, which is dropped. The last row offers no text format, so
  // nothing goes in.
  const SRow rows[] = {
      {"Unicode text, one line of several", platform::kCfUnicodeText,
       UnicodeBlock(u"Ps 23\r\nsecond line"), u"Ps 23"},
      {"Unicode text with a tab", platform::kCfUnicodeText, UnicodeBlock(u"Mose\tAaron"),
       u"Mose Aaron"},
      {"code-page text in UTF-8", platform::kCfText, NarrowBlock("caf\xC3\xA9"), u"caf\u00E9"},
      {"code-page text in Latin-1", platform::kCfText, NarrowBlock("caf\xE9\n"), u"caf\u00E9"},
      {"a block without its end", platform::kCfUnicodeText, std::vector<uint8_t>{'a', 0, 'b'},
       u"a"},
      {"no text at all", 0xC123, NarrowBlock("x"), u""},
  };
  auto& f = this->f;
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    PutOnClipboard(row.format, row.block);
    f.SetText(u"[]");
    // The caret between the brackets shows that the text on either side survives. Pasting "Ps 23"
    // must leave it at 1 + 5 = 6; with nothing pasted it stays at 1.
    f.Select(1, 1);
    this->Key('V', true);
    EXPECT_EQ(f.Text(), u"[" + row.pasted + u"]");
    EXPECT_EQ(this->Selection(), std::make_pair(1 + static_cast<int32_t>(row.pasted.size()),
                                                1 + static_cast<int32_t>(row.pasted.size())));
  }
}

TYPED_TEST(TextFieldCommands, TheEditMessagesAndWhatUndoTakesBack) {
  auto& f = this->f;
  f.SetText(u"Ruth");
  EXPECT_EQ(this->Send(kEmCanUndo), 0) << "text the program sets is not undone";
  // A run of typed characters is one change; the caret's move ends it.
  f.Select(4, 4);
  // Typing makes "Ruth 1:1" with the caret at 8; Left moves it to 7, where the x goes in. The
  // first undo therefore takes back the x alone, not the run before it.
  f.Type(u" 1:1");
  this->Key(kVkLeft);
  f.Type(u"x");
  EXPECT_EQ(f.Text(), u"Ruth 1:x1");
  EXPECT_EQ(this->Send(kEmUndo), 1);
  EXPECT_EQ(f.Text(), u"Ruth 1:1");
  this->Send(kWmUndo);
  EXPECT_EQ(f.Text(), u"Ruth 1:x1") << "undo of the undo";
  this->Send(kWmUndo);
  f.Select(0, 5);
  this->Send(kWmCut);
  EXPECT_EQ(f.Text(), u"1:1");
  EXPECT_EQ(ClipboardText(), u"Ruth ");
  f.Select(3, 3);
  this->Send(kWmPaste);
  EXPECT_EQ(f.Text(), u"1:1Ruth ");
  f.Select(0, 3);
  this->Send(kWmClear);
  EXPECT_EQ(f.Text(), u"Ruth ");
  EXPECT_EQ(ClipboardText(), u"Ruth ") << "delete leaves the clipboard";
  this->Send(kWmUndo);
  EXPECT_EQ(f.Text(), u"1:1Ruth ");
  // Backspace is a change of its own.
  f.Select(8, 8);
  this->Key(kVkBack);
  EXPECT_EQ(f.Text(), u"1:1Ruth");
  this->Send(kWmUndo);
  EXPECT_EQ(f.Text(), u"1:1Ruth ");
}

// The keys are the letters of the German menu items, and mouse and menu key take turns so that
// both ways of opening are covered.
TYPED_TEST(TextFieldCommands, TheContextMenuByTheRightButtonAndTheMenuKey) {
  auto& f = this->f;
  PutOnClipboard(platform::kCfUnicodeText, UnicodeBlock(u"Mose"));
  f.SetText(u"Joh");
  f.Select(3, 3);
  this->Menu({'E'}, true);  // Einfügen
  EXPECT_EQ(f.Text(), u"JohMose");
  this->Menu({'A'}, false);  // Alles auswählen
  EXPECT_EQ(this->Selection(), std::make_pair(0, 7));
  this->Menu({'S'}, true);  // Ausschneiden
  EXPECT_EQ(f.Text(), u"");
  EXPECT_EQ(ClipboardText(), u"JohMose");
  this->Menu({'R'}, false);  // Rückgängig
  EXPECT_EQ(f.Text(), u"JohMose");
  // This selection has to outlast the right button's press and the menu itself, since Kopieren and
  // then Löschen both work on it.
  f.Select(0, 3);
  this->Menu({'K'}, true);  // Kopieren
  EXPECT_EQ(ClipboardText(), u"Joh");
  this->Menu({'L'}, false);  // Löschen
  EXPECT_EQ(f.Text(), u"Mose");
  EXPECT_EQ(ClipboardText(), u"Joh");
}

TYPED_TEST(TextFieldCommands, ADisabledFieldChangesByNoCommand) {
  auto& f = this->f;
  PutOnClipboard(platform::kCfUnicodeText, UnicodeBlock(u"Mose"));
  f.SetText(u"Joh");
  f.Select(0, 3);
  // SendMessage delivers to a disabled window too, so the field itself has to refuse the commands.
  // The clipboard is checked because a cut that merely spared the text would still replace "Mose"
  // by "Joh".
  platform::EnableWindow(f.field.GetHandle(), false);
  this->Key('V', true);
  this->Key('X', true);
  this->Send(kWmClear);
  EXPECT_EQ(f.Text(), u"Joh");
  EXPECT_EQ(ClipboardText(), u"Mose");
}

TEST(EditTest, ADoubleOrTripleClickSelectsTheWholeLine) {
  SEditField f;
  f.SetText(u"Lobpreis");
  const platform::WindowHandle window = f.field.GetHandle();
  const auto click = [&](uint32_t message, platform::Point at) {
    platform::SendMessage(window, message, 1, LParamFromPoint(at));
    platform::SendMessage(window, platform::kWmLButtonUp, 0, LParamFromPoint(at));
  };
  int32_t start = 0, end = 0;
  click(platform::kWmLButtonDown, {30, 10});
  click(platform::kWmLButtonDblClk, {30, 10});
  f.Selection(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 8)) << "after the double click";
  // Windows has no triple-click message: the third press arrives as a plain button-down. One pixel
  // off the double click, it must still count as part of it.
  click(platform::kWmLButtonDown, {31, 11});
  f.Selection(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 8)) << "after the third click";
  // A press elsewhere is a click of its own: it puts the caret down.
  click(platform::kWmLButtonDown, {150, 10});
  f.Selection(start, end);
  EXPECT_EQ(start, end);
}

}  // namespace
}  // namespace sgctls::controls
