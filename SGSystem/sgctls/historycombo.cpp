/*
 * Keeps the drop-down list and m_entries in step, index for index, so that a list index also finds
 * the data remembered with a text. AddEntry puts a text in front of both, and LoadHistory and
 * SaveHistory move m_entries from and to one registry value. Notifications and keys steer three
 * flags: m_typed says whether the field's text or the list's selection counts,
 * m_selectionCancelled holds back a commit, and m_autoCompleteNow, set by a key, lets the edit
 * that follows be completed once.
 */
#include "sgctls/historycombo.h"

#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/vectorat.h"
#include "sgutil/messages/trace.h"
#include "sgutil/registry/registry.h"

namespace sgctls {

CSGHistoryCombo::CSGHistoryCombo(int32_t capacity, bool keepEnter, bool autoComplete)
    : m_capacity(std::max(capacity, 0)), m_keepEnter(keepEnter), m_autoComplete(autoComplete) {
  // A negative capacity has become 0 by now; cast to size_t unclamped, it would ask for an
  // enormous reservation.
  m_entries.reserve(static_cast<size_t>(m_capacity));
}

int32_t CSGHistoryCombo::AddEntry(const std::u16string& text, const uint8_t* data,
                                  uint32_t dataLength) {
  // Removes earlier copies first, so that adding a known text moves it to the front: with c, b, a
  // in the list, adding b gives b, c, a. The search ignores case, so the new spelling and data
  // replace the old.
  for (int32_t found = FindStringExact(-1, text); found != controls::kCbErr;
       found = FindStringExact(-1, text)) {
    DeleteString(found);
    if (static_cast<size_t>(found) < m_entries.size()) m_entries.erase(m_entries.begin() + found);
  }
  InsertString(0, text);
  internal::SHistoryEntry entry{text, {}};
  if (data != nullptr) entry.data.assign(data, data + dataLength);
  m_entries.insert(m_entries.begin(), std::move(entry));
  // Trims the oldest from the end of both lists. With capacity 3, adding d to c, b, a drops a.
  while (GetCount() > m_capacity) {
    DeleteString(GetCount() - 1);
    if (m_entries.size() > static_cast<size_t>(GetCount())) m_entries.pop_back();
  }
  ShowDropDown(false);
  SetCurSel(0);
  return 0;
}

void CSGHistoryCombo::GetEntry(int32_t index, std::u16string& text, std::vector<uint8_t>& data,
                               uint32_t& dataLength) const {
  // The cast to unsigned turns -1 into 4294967295, so a negative index fails the same range check
  // as one that is too large.
  const internal::SHistoryEntry& entry =
      sgutil::VectorAt(m_entries, static_cast<size_t>(static_cast<uint32_t>(index)));
  text = entry.text;
  data = entry.data;
  dataLength = static_cast<uint32_t>(entry.data.size());
}

void CSGHistoryCombo::GetEntryText(int32_t index, std::u16string& text) const {
  text = sgutil::VectorAt(m_entries, static_cast<size_t>(static_cast<uint32_t>(index))).text;
}

void CSGHistoryCombo::Clear() {
  ResetContent();
  m_entries.clear();
}

void CSGHistoryCombo::LoadHistory(const std::u16string& keyPath, const std::u16string& valueName) {
  if (!sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, keyPath)) return;
  sgutil::CRegistry registry(sgutil::kRegistryUser, keyPath, sgutil::kRegistryRead);
  std::vector<uint8_t> value;
  if (!registry.GetBinaryValue(valueName, value) || value.empty()) return;
  bool dropped = false;
  // The capacity limits the load too, so a value saved by a combo with a larger one comes in
  // shortened.
  m_entries = internal::ReadHistoryValue(value, static_cast<size_t>(m_capacity), dropped);
  if (dropped) {
    sgutil::CTrace::Trace(u"historycombo.cpp", __LINE__, u"Controls",
                          u"History value %s cut or damaged: %d entries kept", valueName.c_str(),
                          static_cast<int>(m_entries.size()));
  }
  // Appending keeps the stored order, newest first. This needs an unsorted list, or the indexes
  // would no longer match m_entries.
  for (const internal::SHistoryEntry& entry : m_entries) AddString(entry.text);
}

void CSGHistoryCombo::SaveHistory(const std::u16string& keyPath, const std::u16string& valueName) {
  sgutil::CRegistry registry(
      sgutil::kRegistryUser, keyPath,
      sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate);
  registry.SetBinaryValue(valueName, internal::WriteHistoryValue(m_entries));
}

void CSGHistoryCombo::MoveWindowKeepSelection(int32_t x, int32_t y, int32_t width, int32_t height,
                                              bool repaint) {
  int32_t start = 0, end = 0;
  GetEditSel(start, end);
  platform::MoveWindow(GetHandle(), x, y, width, height, repaint);
  SetEditSel(start, end);
}

void CSGHistoryCombo::SendCommit() { SendCommand(kHistoryComboCommit); }

bool CSGHistoryCombo::OnCommandReflect(uint32_t code) {
  switch (code) {
    case controls::kCbnDropDown:
      // Until something is typed, the open list decides the text; the field's text is kept for a
      // cancelled selection to bring back.
      m_selectionCancelled = false;
      m_typed = false;
      m_textBeforeDropDown = GetText();
      break;
    case controls::kCbnCloseUp:
      m_selectionCancelled = false;
      m_typed = true;
      break;
    case controls::kCbnSelChange:
      m_typed = false;
      break;
    case controls::kCbnSelEndCancel:
      m_selectionCancelled = true;
      // Text typed while the list was open stays; only a text that came from moving through the
      // list is taken back.
      if (GetDroppedState() && !m_typed) {
        if (m_textBeforeDropDown.empty()) {
          SetCurSel(-1);
        } else {
          SetText(m_textBeforeDropDown);
          SetEditSel(0, -1);
        }
      }
      break;
    case controls::kCbnSelEndOk: {
      if (m_selectionCancelled) break;
      const int32_t selected = GetCurSel();
      if (!m_typed) {
        if (selected < 0) break;
        std::u16string text;
        GetLBText(selected, text);
        // The picked text goes into the field before the commit, so that a parent reading the
        // field in its handler finds the new text.
        SetText(text);
      }
      if (selected >= 0) SendCommit();
      break;
    }
    case controls::kCbnEditUpdate:
      m_typed = true;
      AutoComplete();
      break;
    default:
      break;
  }
  return false;
}

void CSGHistoryCombo::AutoComplete() {
  // Only the character the last key typed completes: text pasted or
  // brought back by undo stays as it came.
  if (!m_autoCompleteNow) return;
  // Used up by one edit, so a later change that no key prepared is not completed.
  m_autoCompleteNow = false;
  const std::u16string typed = GetText();
  const int32_t length = static_cast<int32_t>(typed.size());
  int32_t start = 0, end = 0;
  GetEditSel(start, end);
  if (length == 0) return;
  // Takes the first entry that begins with the typed text. Without a match the text and caret are
  // put back as the user left them.
  if (SelectString(-1, typed) == controls::kCbErr) {
    SetText(typed);
    SetEditSel(start, end);
  }
  // Selects the completed part so that the next character replaces it: "ab" completed to "abcd"
  // leaves "cd" selected. With the caret inside the text nothing is selected.
  if (end >= length) SetEditSel(length, -1);
}

bool CSGHistoryCombo::OnKeyDown(int32_t key) {
  // Keys with Strg, and Umschalt+Einfg, paste or edit rather than type.
  const bool control = (platform::GetKeyState(platform::kVkControl) & 0x8000) != 0;
  const bool shift = (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0;
  m_autoCompleteNow = m_autoComplete && !control && !(shift && key == controls::kVkInsert);
  const bool focused = platform::GetFocus() == GetHandle();
  if (key == controls::kVkBack || key == controls::kVkDelete) {
    // The edit the key makes must not be completed again.
    m_autoCompleteNow = false;
    return CComboBox::OnKeyDown(key);
  }
  if (key != controls::kVkReturn) return CComboBox::OnKeyDown(key);
  if (!GetDroppedState() && focused) {
    SendCommit();
    return m_keepEnter;
  }
  if (GetDroppedState() && focused && GetCurSel() < 0) {
    // Set before the list closes, because closing sends notifications back to OnCommandReflect,
    // which would otherwise restore the text from before the list opened.
    m_typed = true;
    const std::u16string text = GetText();
    int32_t start = 0, end = 0;
    GetEditSel(start, end);
    ShowDropDown(false);
    // Closing the list can put a matching entry into the field; what the user typed is what gets
    // committed.
    if (GetText() != text) {
      SetText(text);
      SetEditSel(start, end);
      Update();
    }
    SendCommit();
    // The parent's handler may have moved the focus, so it is asked for again here.
    if (platform::GetFocus() == GetHandle()) SetEditSel(0, -1);
    return true;
  }
  return m_keepEnter ? CComboBox::OnKeyDown(key) : false;
}

}  // namespace sgctls
