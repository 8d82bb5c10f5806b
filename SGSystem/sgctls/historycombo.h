#pragma once
// CSGHistoryCombo: an editable combo that remembers what the user entered:
// newest first, no two entries equal ignoring case, at most a fixed number,
// each with an optional block of data. It tells its parent when the user
// commits a text (Enter, or picking from the list) with WM_COMMAND code
// kHistoryComboCommit, can complete typed text from the list, and saves its
// history as one binary registry value of the user's compartment.
// User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "sgctls/controls/combobox.h"
#include "sgctls/internal/historyvalue.h"

namespace sgctls {

inline constexpr uint32_t kHistoryComboCommit = 0x400;

class CSGHistoryCombo : public controls::CComboBox {
 public:
  // keepEnter: Enter is the combo's and does not reach the dialog.
  CSGHistoryCombo(int32_t capacity, bool keepEnter, bool autoComplete);

  // The new entry's list index (0).
  int32_t AddEntry(const std::u16string& text, const uint8_t* data, uint32_t dataLength);
  int32_t AddEntry(const std::u16string& text) { return AddEntry(text, nullptr, 0); }
  // Throw std::out_of_range ("invalid vector<T> subscript") for an index
  // outside the entries.
  void GetEntry(int32_t index, std::u16string& text, std::vector<uint8_t>& data,
                uint32_t& dataLength) const;
  void GetEntryText(int32_t index, std::u16string& text) const;
  int32_t GetEntryCount() const { return static_cast<int32_t>(m_entries.size()); }
  void Clear();

  // Nothing when the key or value is missing or the value is empty;
  // otherwise the stored entries replace the list's (meant for a combo
  // whose list is empty). A damaged value loads the complete entries before
  // the damage, and at most the capacity. Registry errors throw the
  // registry's exceptions.
  void LoadHistory(const std::u16string& keyPath, const std::u16string& valueName);
  // Creates the key when missing.
  void SaveHistory(const std::u16string& keyPath, const std::u16string& valueName);

  // Moves the combo and puts the field's selection back.
  void MoveWindowKeepSelection(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);

 protected:
  bool OnCommandReflect(uint32_t code) override;
  bool OnKeyDown(int32_t key) override;

 private:
  void SendCommit();
  void AutoComplete();

  int32_t m_capacity;
  bool m_keepEnter;
  bool m_autoCompleteNow = false;
  bool m_autoComplete;
  bool m_selectionCancelled = false;
  std::u16string m_textBeforeDropDown;
  bool m_typed = true;
  std::vector<internal::SHistoryEntry> m_entries;
};

}  // namespace sgctls
