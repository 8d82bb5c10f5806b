#pragma once
// Data transforms: objects that take over pieces of a text while it is
// converted between FENK codes and Unicode. At each position the
// conversion offers the transform the source; a transform that takes the
// text over up to `end` returns `count` units that replace it, and the
// conversion goes on at `end`. A null result (count 0) leaves the unit to
// the conversion itself. The units returned belong to the transform and
// stay valid until its next call.

#include <cstdint>
#include <string>

#include "fenkbase/characterdatasource.h"
#include "fenkbase/fenkstring.h"

namespace fenk {

// FENK source, Unicode result.
class IFENKToUnicodeDataTransform {
 public:
  virtual ~IFENKToUnicodeDataTransform() = default;
  // length is the source's length, passed in.
  virtual const char16_t* Transform(TICharacterDataSource<CFENKString>& source, uint32_t position,
                                    uint32_t length, uint32_t& end, uint32_t& count) = 0;
};

// Unicode source, FENK result.
class IUnicodeToFENKDataTransform {
 public:
  virtual ~IUnicodeToFENKDataTransform() = default;
  virtual const char16_t* Transform(TICharacterDataSource<std::u16string>& source,
                                    uint32_t position, uint32_t length, uint32_t& end,
                                    uint32_t& count) = 0;
};

}  // namespace fenk
