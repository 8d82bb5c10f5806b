#pragma once
// CChainedTextToSpeechItemIterator: the items of a first iterator, then
// those of a second; it puts a spoken prelude before a document. Only the
// second iterator moves the cursor. With a one-item first iterator a reader
// never steps back across the seam, since the chain has no previous item
// once the second has none.

#include <cstdint>

#include "sgutil/core/mngpointer.h"
#include "ureappframework/accessibility/itexttospeechitemiterator.h"

namespace ureappframework::accessibility {

class CChainedTextToSpeechItemIterator : public ITextToSpeechItemIterator {
 public:
  CChainedTextToSpeechItemIterator(const sgutil::TMngPointer<ITextToSpeechItemIterator>& first,
                                   const sgutil::TMngPointer<ITextToSpeechItemIterator>& second);
  // Releases the second iterator, then the first.
  ~CChainedTextToSpeechItemIterator() override;

  bool HasNext() override;
  bool HasPrevious() override;
  void Next() override;
  void Previous() override;
  std::u16string GetCurrentItem() override;
  void MoveCursorToCurrentItem() override;

 private:
  sgutil::TMngPointer<ITextToSpeechItemIterator> m_first;
  sgutil::TMngPointer<ITextToSpeechItemIterator> m_second;
  int32_t m_phase = 0;  // 1 once the second iterator was entered
};

}  // namespace ureappframework::accessibility
