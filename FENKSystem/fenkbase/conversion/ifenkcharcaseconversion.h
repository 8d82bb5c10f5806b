#pragma once
// IFENKCharCaseConversion: a session's case conversion of FENK text, in
// steps like the encoding conversion's: each step converts one character
// (or one cluster of characters that belong together), appends the result
// to the output, writes the position after what it handled and returns
// true; it returns false when nothing is left (or the language at the
// position is not available in the session). Callers start at position 0
// with an empty output and repeat the step with the same output.
//
// The transform, when given, may take a cluster over before it is
// converted (see the standard conversion). Held by the session's
// configuration; any thread may call.

#include <cstdint>

#include "fenkbase/conversion/datatransform.h"
#include "fenkbase/strings/characterdatasource.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class IFENKCharCaseConversion {
 public:
  virtual ~IFENKCharCaseConversion() = default;

  // Upper case; accents of Greek capitals are left out.
  virtual bool ToUpperStep(TICharacterDataSource<CFENKString>& source, uint32_t position,
                           uint32_t& next, CFENKString& output, IFENKDataTransform* transform) = 0;
  virtual bool ToLowerStep(TICharacterDataSource<CFENKString>& source, uint32_t position,
                           uint32_t& next, CFENKString& output, IFENKDataTransform* transform) = 0;
  // The first letter of a word upper case, the others lower case.
  virtual bool ToWordInitialStep(TICharacterDataSource<CFENKString>& source, uint32_t position,
                                 uint32_t& next, CFENKString& output,
                                 IFENKDataTransform* transform) = 0;
};

}  // namespace fenk
