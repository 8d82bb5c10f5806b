#pragma once
// What the document areas ask of the scripts information of the default
// session: the number of FENK scripts (a font-to-script map has four
// entries per script) and whether a code is a diacritic or a numeric code
// (automarkup rules match classes of codes).
//
// The scripts information is not read yet. Until it is, these questions go
// to the object installed here, and without one the fixed answers hold:
// 44 scripts (0 to 43), no diacritics, and as numeric codes the Latin
// digits 0x0834-0x083D. Tests install the scripts they need.

#include <cstdint>

namespace fenk {

class IScriptCodeQueries {
 public:
  virtual ~IScriptCodeQueries() = default;
  virtual uint32_t GetScriptCount() = 0;
  virtual bool IsDiacritic(char16_t code) = 0;
  virtual bool IsNumericCode(char16_t code) = 0;
};

// Installs the answers (not owned; they must stay alive until replaced) and
// returns the ones installed before; null brings back the fixed answers.
// Safe while other threads ask.
IScriptCodeQueries* SetScriptCodeQueries(IScriptCodeQueries* queries);

// The installed answers, or the fixed ones.
IScriptCodeQueries& GetScriptCodeQueries();

}  // namespace fenk
