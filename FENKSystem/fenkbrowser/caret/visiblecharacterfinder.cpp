/*
 * Measures how far a position lies from the character boundaries around it, and finds the next
 * glyph with a width on a laid-out line. The two length methods read codes through a reader made
 * for the call, whereas FindVisibleCharacter works on the prepared items of a line and reads no
 * document.
 */
#include "fenkbrowser/caret/visiblecharacterfinder.h"

#include <algorithm>

#include "fenkbrowser/caret/internal/caretcodereader.h"
#include "fenkbrowser/layout/visibleobject.h"
#include "fenkbrowser/model/browserdocument.h"

namespace fenk {

uint32_t CFENKVisibleCharacterFinder::GetForwardLength(IBrowserDocument& document,
                                                       uint32_t position) const {
  internal::CCaretCodeReader reader(document);
  if (position >= reader.End()) return 0;
  const uint32_t from = std::max(position, reader.Start());
  for (uint32_t scan = from; scan < reader.End(); scan += 2) {
    // Counted from the position given, not from the raised start: position 0 in a document that
    // starts at 10 with a letter there gives 12.
    if (reader.IsCharacterCodeAt(scan)) return scan + 2 - position;
  }
  return reader.End() - position;
}

// With letters at 10 and 16, markers at 12 and 14 and position 18, the walk starts at 16, passes
// the markers and meets the letter at 10. The character being measured then begins at 12, and the
// length is 6.
uint32_t CFENKVisibleCharacterFinder::GetBackwardLength(IBrowserDocument& document,
                                                        uint32_t position) const {
  internal::CCaretCodeReader reader(document);
  if (position <= reader.Start()) return 0;
  const uint32_t at = std::min(position, reader.End());
  // The code at at - 2 belongs to the character being measured; the one
  // that ends the character before it lies further down.
  for (uint32_t scan = at - 2; scan >= reader.Start() + 2;) {
    scan -= 2;
    if (reader.IsCharacterCodeAt(scan)) return position - (scan + 2);
  }
  return position - reader.Start();
}

uint32_t FindVisibleCharacter(const CVisibleObject& object, uint32_t position) {
  constexpr uint32_t kNone = 0xFFFFFFFF;
  if (!object.HasText() || position < object.GetStartPosition() ||
      position >= object.GetEndPosition()) {
    return kNone;
  }
  const int32_t index = object.GetLineIndexOfPosition(position);
  if (index < 0 || (object.GetLineCount() > 0 && index >= object.GetLineCount())) return kNone;
  const CFormattedLine& line = object.GetLine(index);
  const uint32_t lineStart = line.GetStartPosition();
  const uint32_t lineEnd = line.GetEndPosition();
  const auto text = line.GetPreparedText();
  if (text.Get() == nullptr || position < lineStart) return kNone;
  const auto& items = text->GetItems();
  while (position < lineEnd && !items.empty()) {
    // Items are found by code index within the line, so the byte offset is made relative to the
    // line and halved.
    const uint32_t codeIndex = (position - lineStart) / 2;
    const auto& item = items[text->FindItemIndex(codeIndex)];
    if (item.width != 0) return position;
    // The run's codes past the position; at least one, so the walk moves.
    const uint32_t taken = item.character != nullptr ? item.character->codesTaken : 1;
    const uint32_t runEnd = item.codeIndex + std::max<uint32_t>(taken, 1);
    // Jumps past the whole run of an item without width. In a line that starts at 100, an item at
    // code 4 that takes 3 codes ends at code 7, so the search goes on at 114.
    position = lineStart + 2 * std::max(runEnd, codeIndex + 1);
  }
  return kNone;
}

}  // namespace fenk
