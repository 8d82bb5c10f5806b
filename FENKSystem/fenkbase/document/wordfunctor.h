#pragma once
// TWordFunctor: the test by which the word searches of
// CTokenizerLanguageContext tell a word character from a mark that breaks
// words. The iterator type names the text the searches run over; the test
// itself looks at one code. Derived functors narrow or widen the test; a
// functor holds nothing the searches depend on, and may be shared.

#include <cstdint>

#include "fenkbase/document/tokenizerlanguagecontext.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"

namespace fenk {

// The character flags that mark a code as standing before or after a word
// (quotes, brackets, punctuation) or ending a sentence.
inline constexpr uint32_t kWordBreakFlags = 0x13800;

template <class TIterator>
class TWordFunctor {
 public:
  virtual ~TWordFunctor() = default;
  // True for a code whose flags in the context's character information
  // have a bit of kWordBreakFlags; false without character information.
  virtual bool IsWordBreak(const CTokenizerLanguageContext& context, char16_t code) const {
    return context.characterInfo != nullptr &&
           (context.characterInfo->GetCharacterProperties(code) & kWordBreakFlags) != 0;
  }
};

}  // namespace fenk
