#pragma once
// IFENKNormalize: a normaliser of FENK text, the form in which a find or an
// index compares words. Known by its name, "<kind>.<variant>" ("find.standard",
// "indexedword.standard"); the session's configuration hands normalisers out
// by name (fenkbase/system/fenkconfiguration.h).
//
// NormalizeStep works like the conversion steps: it normalises one cluster
// of characters, appends the result, writes the position after what it
// examined and returns true; false when nothing (more) is produced. The
// options are bits whose meaning each normaliser states. Held by the
// session's configuration; any thread may call.

#include <cstdint>
#include <string>

#include "fenkbase/strings/characterdatasource.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class IFENKNormalize {
 public:
  virtual ~IFENKNormalize() = default;

  // The full name.
  virtual std::u16string GetName() const = 0;
  // The kind, the part of the name before its first '.'.
  virtual std::u16string GetKind() const = 0;
  virtual bool NormalizeStep(TICharacterDataSource<CFENKString>& source, uint32_t position,
                             uint32_t& next, CFENKString& output, uint32_t options) = 0;
};

}  // namespace fenk
