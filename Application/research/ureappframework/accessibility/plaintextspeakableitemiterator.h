#pragma once
// CPlainTextSpeakableItemIterator: one item, the text given (an empty text
// is still one item). It has no view, so moving the cursor does nothing.

#include <cstdint>
#include <string>

#include "ureappframework/accessibility/itexttospeechitemiterator.h"

namespace ureappframework::accessibility {

class CPlainTextSpeakableItemIterator : public ITextToSpeechItemIterator {
 public:
  explicit CPlainTextSpeakableItemIterator(std::u16string text);

  bool HasNext() override;
  bool HasPrevious() override;
  void Next() override;
  void Previous() override;
  // The text, wherever the iterator stands.
  std::u16string GetCurrentItem() override;
  void MoveCursorToCurrentItem() override;

 private:
  std::u16string m_text;
  int32_t m_count = 1;
  int32_t m_current = -1;
};

}  // namespace ureappframework::accessibility
