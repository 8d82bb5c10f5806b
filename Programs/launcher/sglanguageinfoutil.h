#pragma once
// The launcher's table of FENK language symbols by language index, built
// into the program.

#include <cstdint>
#include <string>

class SGLanguageInfoUtil {
 public:
  SGLanguageInfoUtil() = delete;

  // The symbol of the language index (1 to 3 ASCII letters). Throws
  // sgutil::CException for an index the table does not hold.
  static std::u16string GetLanguageSymbol(uint32_t languageIndex);
};
