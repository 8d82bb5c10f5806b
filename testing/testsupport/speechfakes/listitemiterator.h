#pragma once
// A speakable item iterator over a list of texts that writes down where it
// was asked to move the cursor ("cursor(i)", i the current index, -1 before
// the first item).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ureappframework/accessibility/itexttospeechitemiterator.h"

namespace ureappframework::accessibility::testkit {

class CListItemIterator : public ITextToSpeechItemIterator {
 public:
  explicit CListItemIterator(std::vector<std::u16string> items) : m_items(std::move(items)) {}

  bool HasNext() override { return m_current + 1 < static_cast<int32_t>(m_items.size()); }
  bool HasPrevious() override { return m_current > 0; }
  void Next() override { ++m_current; }
  void Previous() override { --m_current; }
  std::u16string GetCurrentItem() override {
    if (m_current < 0 || m_current >= static_cast<int32_t>(m_items.size())) return u"<none>";
    return m_items[static_cast<size_t>(m_current)];
  }
  void MoveCursorToCurrentItem() override { cursorMoves.push_back(m_current); }

  std::vector<int32_t> cursorMoves;

 private:
  std::vector<std::u16string> m_items;
  int32_t m_current = -1;
};

}  // namespace ureappframework::accessibility::testkit
