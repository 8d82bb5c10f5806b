#pragma once
// IPublicationReferenceFormatInfo: how references into one publication are
// written, per reference format type 1 to 12: whether the publication has
// the format and which of its language's publication clues (clue sets of
// words and numbers) give its texts.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace ure {

class IPublicationReferenceFormatInfo {
 public:
  virtual ~IPublicationReferenceFormatInfo() = default;

  // The language's general clues, unchanged.
  virtual uint32_t GetGeneralClueNumber(int id) = 0;
  virtual fenk::CFENKString GetGeneralClueText(int id, uint32_t value) = 0;
  // The format types the publication has, in the order the language lists
  // them.
  virtual std::vector<int> GetFormatTypes() = 0;
  virtual bool HasFormat(int formatType) = 0;
  // The clue of the format's clue set; 0, or an empty text, when the
  // publication does not have the format.
  virtual uint32_t GetClueNumber(int formatType, int clueField) = 0;
  virtual fenk::CFENKString GetClueText(int formatType, int clueField, uint32_t value) = 0;
  virtual int32_t GetLanguage() = 0;
  virtual uint8_t GetFlag() = 0;
};

}  // namespace ure
