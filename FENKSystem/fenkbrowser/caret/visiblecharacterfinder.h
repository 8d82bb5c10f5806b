#pragma once
// CFENKVisibleCharacterFinder measures runs of marker codes (codes that do
// not end a character) around a position of a browser document, and
// FindVisibleCharacter finds the first position of a laid-out line whose
// glyph takes width. Positions are byte offsets (two bytes a code); no
// search reads outside the document's [GetStartPosition,
// GetEndPosition). Which codes end a character comes from the default
// session's scripts information, asked at each call.

#include <cstdint>

namespace fenk {

class CVisibleObject;
class IBrowserDocument;

class CFENKVisibleCharacterFinder {
 public:
  virtual ~CFENKVisibleCharacterFinder() = default;

  // The bytes from the position up to and including the first code at or
  // after it that ends a character (2 when the code there does); the
  // distance to the document's end when none does; 0 at or past the end.
  uint32_t GetForwardLength(IBrowserDocument& document, uint32_t position) const;
  // The bytes from the position back to just after the last code that ends
  // a character before the code at position - 2, or back to the document's
  // start when there is none; 0 at or before the start.
  uint32_t GetBackwardLength(IBrowserDocument& document, uint32_t position) const;
};

// The first position from the given one to the end of its line in the
// object whose glyph has a width; 0xFFFFFFFF when there is none before the
// line's end, at the line's end, and for a position in no line of the
// object.
uint32_t FindVisibleCharacter(const CVisibleObject& object, uint32_t position);

}  // namespace fenk
