#pragma once
// ISGReadableDocumentController: the text a sentence finder walks, read
// character by character. Positions are byte positions into the text (two
// bytes a code); a character is a run of codes up to one that ends a
// character.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class ISGReadableDocumentController {
 public:
  virtual ~ISGReadableDocumentController() = default;

  // The byte length of the character that starts at the position, cut at
  // the end of the text; 0 at or past the end.
  virtual int32_t GetCharacterLength(int32_t position) = 0;
  // The byte length of the character that ends at the position; 2 near the
  // start of the text.
  virtual int32_t GetPreviousCharacterLength(int32_t position) = 0;
  // Reads the codes of [start, end) into text (cut to what the text holds)
  // and answers their count.
  virtual int32_t ReadRange(int32_t start, int32_t end, CFENKString& text) = 0;
  virtual bool TestPosition(int32_t position) = 0;
  // The number of characters that end in [start, end).
  virtual int32_t CountCharacters(int32_t start, int32_t end) = 0;
};

}  // namespace fenk
