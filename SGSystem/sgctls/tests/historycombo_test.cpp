/*
 * Checks the history kept by CSGHistoryCombo: its order and capacity, its form in the registry,
 * auto-completion, and when a commit is reported. Fixture places the combo in a CommitCounter
 * window that counts commit notifications and Enter keys reaching the parent. The stored form is
 * also tested without a window, by passing byte sequences to ReadHistoryValue.
 */
#include "sgctls/historycombo.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/registry/registry.h"
#include "testenvironment/registrysandbox.h"

namespace sgctls {
namespace historycombo_test {

using controls::CControl;
using internal::SHistoryEntry;

constexpr int32_t kComboId = 77;
const std::u16string kKey = u"Software\\Quillan\\Search";

class CommitCounter : public CControl {
 public:
  CommitCounter() {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 300, 200},
                  platform::kNoWindow, 0);
  }
  int commits = 0;
  // Counts Enter keys that the combo passed on instead of keeping.
  int enters = 0;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // WM_COMMAND carries the notification code in the high 16 bits of wParam and the control's id
    // in the low 16, so both must match to count as a commit.
    if (message == platform::kWmCommand && (wParam >> 16) == kHistoryComboCommit &&
        (wParam & 0xFFFF) == kComboId) {
      ++commits;
    }
    if (message == platform::kWmKeyDown && wParam == controls::kVkReturn) ++enters;
    return CControl::WindowProc(message, wParam, lParam);
  }
};

struct Fixture {
  CommitCounter parent;
  CSGHistoryCombo combo;
  // The history holds 12 entries, a number the tests below rely on. The parent is declared before
  // the combo, so its window exists first and is destroyed last.
  explicit Fixture(bool keepEnter = true, bool autoComplete = false)
      : combo(12, keepEnter, autoComplete) {
    combo.Create(platform::kWsVisible, {10, 10, 210, 32}, parent.GetHandle(), kComboId);
    platform::SetFocus(combo.GetHandle());
  }
  // Sends the key press alone, without a character; text goes in through TypeText.
  void Key(int32_t key) {
    platform::SendMessage(combo.GetHandle(), platform::kWmKeyDown, static_cast<uint32_t>(key), 0);
  }
};

std::u16string Number(int n) {
  const std::string text = std::to_string(n);
  return u"entry " + std::u16string(text.begin(), text.end());
}

TEST(HistoryComboTest, KeepsTheNewestEntriesWithoutCaseDuplicates) {
  Fixture f;
  // Thirteen entries for twelve places: "entry 0" drops out, the newest is at index 0 and "entry
  // 1" at index 11.
  for (int n = 0; n < 13; ++n) f.combo.AddEntry(Number(n));
  ASSERT_EQ(f.combo.GetCount(), 12);
  ASSERT_EQ(f.combo.GetEntryCount(), 12);
  std::u16string text;
  f.combo.GetEntryText(0, text);
  EXPECT_EQ(text, Number(12));
  f.combo.GetEntryText(11, text);
  EXPECT_EQ(text, Number(1));
  const uint8_t data[] = {1, 2, 3};
  // Equal to "entry 5" but for case, so it replaces that entry: the count stays 12, and the new
  // spelling and data move to the front.
  f.combo.AddEntry(u"ENTRY 5", data, 3);
  EXPECT_EQ(f.combo.GetCount(), 12);
  std::vector<uint8_t> stored;
  uint32_t length = 0;
  f.combo.GetEntry(0, text, stored, length);
  EXPECT_EQ(text, u"ENTRY 5");
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(f.combo.FindStringExact(0, u"entry 5"), 0);
  EXPECT_EQ(f.combo.GetText(), u"ENTRY 5");
  // The entries and the rows of the list are read separately and must stay in step, index by
  // index.
  for (int32_t i = 0; i < 12; ++i) {
    f.combo.GetEntryText(i, text);
    std::u16string listed;
    f.combo.GetLBText(i, listed);
    EXPECT_EQ(text, listed);
  }
  EXPECT_THROW(f.combo.GetEntryText(12, text), std::out_of_range);
  EXPECT_THROW(f.combo.GetEntryText(-1, text), std::out_of_range);
}

class HistoryComboRegistryTest : public testenvironment::RegistrySandboxTest {};

TEST_F(HistoryComboRegistryTest, SavedHistoryLoadsBackWithItsData) {
  Fixture saved;
  // The zero in the middle shows that the data is stored by length and not ended at the first zero
  // byte.
  const uint8_t data[] = {9, 0, 7};
  saved.combo.AddEntry(u"grace");
  saved.combo.AddEntry(u"faith", data, 3);
  // Longer than a 16-bit length can state, so it comes back cut to 65535 characters, with the
  // entries after it still readable.
  saved.combo.AddEntry(std::u16string(70000, u'x'));
  saved.combo.SaveHistory(kKey, u"History");

  Fixture loaded;
  loaded.combo.LoadHistory(kKey, u"History");
  ASSERT_EQ(loaded.combo.GetEntryCount(), 3);
  std::u16string text;
  std::vector<uint8_t> stored;
  uint32_t length = 0;
  loaded.combo.GetEntry(0, text, stored, length);
  EXPECT_EQ(text, std::u16string(65535, u'x'));
  loaded.combo.GetEntry(1, text, stored, length);
  EXPECT_EQ(text, u"faith");
  EXPECT_EQ(stored, std::vector<uint8_t>(data, data + 3));
  loaded.combo.GetEntry(2, text, stored, length);
  EXPECT_EQ(text, u"grace");
  EXPECT_EQ(length, 0u);

  Fixture missing;
  // A missing key and a missing value are both treated as an empty history, without an exception.
  missing.combo.LoadHistory(u"Software\\Nothing", u"History");
  missing.combo.LoadHistory(kKey, u"Other");
  EXPECT_EQ(missing.combo.GetEntryCount(), 0);
}

TEST(HistoryValueTest, ReadsOlderFormsAndStopsCleanlyAtDamage) {
  const std::vector<uint8_t> good =
      internal::WriteHistoryValue({{u"ab", {5}}, {u"cd", {}}, {u"ef", {1, 2}}});
  struct Case {
    const char* what;
    std::vector<uint8_t> value;
    size_t capacity;
    std::vector<SHistoryEntry> expected;
    bool dropped;
  };
  // Keeps the count, the whole first entry and the beginning of the second. Reading must return
  // the first and report the loss.
  std::vector<uint8_t> cutInSecond(good.begin(), good.begin() + 4 + 11 + 5);
  // The bytes are a 4-byte count, lowest byte first, then per entry a 2-byte text length, a kind
  // byte, the text, a 4-byte data length and the data. Kind 1 has two bytes per character, kind 0
  // has one, and the oldest form lacks the kind byte. In "huge count" the bytes suffice for "a"
  // and one empty entry, and then they run out. An entry whose length exceeds the remaining bytes
  // is dropped as a whole.
  const std::vector<Case> cases = {
      {"count 0", {0, 0, 0, 0}, 12, {}, false},
      {"kind 0", {1, 0, 0, 0, 2, 0, 0, 'h', 'i', 1, 0, 0, 0, 4}, 12, {{u"hi", {4}}}, false},
      {"no kind byte", {1, 0, 0, 0, 2, 0, 'h', 'i', 0, 0, 0, 0}, 12, {{u"hi", {}}}, false},
      {"8-bit text in the ANSI page",
       {1, 0, 0, 0, 1, 0, 0, 0xE9, 0, 0, 0, 0},
       12,
       {{u"\u00e9", {}}},
       false},
      {"cut inside the second entry", cutInSecond, 12, {{u"ab", {5}}}, true},
      {"more than the capacity", good, 2, {{u"ab", {5}}, {u"cd", {}}}, true},
      {"huge count",
       {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 1, 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       12,
       {{u"a", {}}, {u"", {}}},
       true},
      {"huge data length", {1, 0, 0, 0, 1, 0, 1, 'a', 0, 0xF0, 0xFF, 0xFF, 0x0F}, 12, {}, true},
      {"huge text length", {1, 0, 0, 0, 0xFF, 0xFF, 1, 'a', 0}, 12, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool dropped = false;
    EXPECT_EQ(internal::ReadHistoryValue(c.value, c.capacity, dropped), c.expected);
    EXPECT_EQ(dropped, c.dropped);
  }
  bool dropped = false;
  // The third entry ends with the last byte, so any shorter piece must yield fewer than three
  // entries, wherever it is cut.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_LT(internal::ReadHistoryValue(std::span(good).first(cut), 12, dropped).size(), 3u);
  }
}

TEST(HistoryComboTest, AutoCompletionSelectsTheRestAndBackspaceDoesNotCompleteAgain) {
  Fixture f(true, true);
  f.combo.AddEntry(u"Jerusalem");
  f.combo.AddEntry(u"Bethlehem");
  // Adding an entry also puts its text into the field, so the field is emptied before typing.
  f.combo.SetText(u"");
  for (const char16_t unit : std::u16string(u"jE")) {
    f.Key(0x41);  // a letter key goes down before its character
    f.combo.TypeText(std::u16string(1, unit));
  }
  EXPECT_EQ(f.combo.GetText(), u"Jerusalem");
  int32_t start = 0, end = 0;
  f.combo.GetEditSel(start, end);
  // Two characters were typed, so the completed part, 2 to 9, is selected and the next key would
  // replace it. The field takes the entry's spelling, not the typed "jE".
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 9);
  // Backspace deletes just the selected rest. "Je" still matches the entry, so completing again
  // here would make the text impossible to shorten.
  f.Key(controls::kVkBack);
  EXPECT_EQ(f.combo.GetText(), u"Je");
}

TEST(HistoryComboTest, EnterAndPickingCommitOnceAndCancellingRestoresTheText) {
  {
    // Enter commits once in both modes; the flag decides only whether the parent sees the key as
    // well.
    Fixture keeping(true);
    keeping.combo.AddEntry(u"one");
    keeping.Key(controls::kVkReturn);
    EXPECT_EQ(keeping.parent.commits, 1);
    EXPECT_EQ(keeping.parent.enters, 0);
  }
  {
    Fixture passing(false);
    passing.combo.AddEntry(u"one");
    passing.Key(controls::kVkReturn);
    EXPECT_EQ(passing.parent.commits, 1);
    EXPECT_EQ(passing.parent.enters, 1);
  }
  Fixture f;
  f.combo.AddEntry(u"older");
  f.combo.AddEntry(u"newer");
  f.combo.SetText(u"typed");
  f.combo.ShowDropDown(true);
  f.Key(controls::kVkDown);  // shows "older" in the field
  EXPECT_EQ(f.combo.GetText(), u"older");
  // Escape brings back the text from before the list was opened, and moving through the list has
  // not committed anything.
  f.Key(controls::kVkEscape);
  EXPECT_EQ(f.combo.GetText(), u"typed");
  EXPECT_FALSE(f.combo.GetDroppedState());
  EXPECT_EQ(f.parent.commits, 0);

  f.combo.ShowDropDown(true);
  f.combo.PickFromList(1);
  EXPECT_EQ(f.parent.commits, 1);
  EXPECT_EQ(f.combo.GetText(), u"older");
  EXPECT_FALSE(f.combo.GetDroppedState());
}

TEST(HistoryComboTest, EnterInTheOpenListKeepsATextTypedOverAListedOne) {
  Fixture f;
  f.combo.AddEntry(u"older");
  f.combo.AddEntry(u"newer");
  f.combo.SetText(u"");
  f.combo.TypeText(u"gamma");
  f.Key(controls::kVkF4);
  ASSERT_TRUE(f.combo.GetDroppedState());
  // "gamma" matches no entry, so no row is selected and Enter has nothing to take from the list:
  // it commits the typed text, closes the list and selects the whole field, 0 to 5.
  EXPECT_EQ(f.combo.GetCurSel(), -1);
  f.Key(controls::kVkReturn);
  EXPECT_EQ(f.parent.commits, 1);
  EXPECT_EQ(f.combo.GetText(), u"gamma");
  EXPECT_FALSE(f.combo.GetDroppedState());
  int32_t start = 0, end = 0;
  f.combo.GetEditSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
}

}  // namespace historycombo_test
}  // namespace sgctls
