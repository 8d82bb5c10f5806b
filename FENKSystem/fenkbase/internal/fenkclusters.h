#pragma once
// What the standard case conversion and normalisers share: the start of a
// step, the test for a code that ends a character, and the call of a character-information
// operation that writes into a buffer and asks for a larger one when it
// does not fit.

#include <algorithm>
#include <cstdint>
#include <string>

#include "fenkbase/strings/characterdatasource.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace sgutil {
class CSession;
}

namespace fenk {
class ILanguageCharacterInfo;
}

namespace fenk::internal {

// The size of the first buffer; the operations say how much they need.
inline constexpr uint32_t kClusterBufferSize = 512;

inline bool EndsCharacter(IScriptsInfo& scripts, char16_t code) {
  return scripts.HasScript(code) && scripts.IsCharacterEnd(code);
}

// The start of a step: the language at the position and the session's
// character information of it; null when the text has ended or the session
// does not have the language available.
ILanguageCharacterInfo* LanguageAtStep(sgutil::CSession* session,
                                       TICharacterDataSource<CFENKString>& source,
                                       uint32_t position, uint16_t& language);

// Calls write(buffer, capacity, produced) with a buffer of 512 codes, and
// once more with the size it asks for when it answers false; the codes it
// produced.
template <class Write>
std::u16string CallWithBuffer(Write write) {
  char16_t stackBuffer[kClusterBufferSize];
  uint32_t produced = 0;
  if (write(stackBuffer, kClusterBufferSize, produced)) {
    return std::u16string(stackBuffer, std::min(produced, kClusterBufferSize));
  }
  std::u16string heap(produced, u'\0');
  uint32_t written = 0;
  if (!write(heap.data(), produced, written)) return {};
  heap.resize(std::min(written, produced));
  return heap;
}

}  // namespace fenk::internal
