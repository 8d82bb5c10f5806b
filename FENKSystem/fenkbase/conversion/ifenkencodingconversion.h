#pragma once
// IFENKEncodingConversion: a session's conversions between FENK codes,
// Unicode and code pages, as single steps (fenkbase/conversion/conversionalgorithm.h):
// each step converts one character or what a transform takes, appends to
// the output, writes the next position and returns false, leaving it
// unchanged, when nothing is left. Callers start at position 0 with an
// empty output and repeat the step with the same output. Transforms may be
// null. Held by the session's configuration; any thread may call.

#include <cstdint>
#include <string>

#include "fenkbase/conversion/datatransform.h"
#include "fenkbase/strings/characterdatasource.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class IFENKEncodingConversion {
 public:
  virtual ~IFENKEncodingConversion() = default;

  virtual bool UnicodeToFENKStep(int32_t mode, TICharacterDataSource<std::u16string>& source,
                                 uint32_t position, uint32_t& next, CFENKString& output,
                                 IUnicodeToFENKDataTransform* preTransform,
                                 IUnicodeToFENKDataTransform* fallbackTransform,
                                 IFENKDataTransform* outputTransform) = 0;
  virtual bool FENKToUnicodeStep(int32_t mode, TICharacterDataSource<CFENKString>& source,
                                 uint32_t position, uint32_t& next, std::u16string& output,
                                 IFENKToUnicodeDataTransform* preTransform,
                                 IFENKToUnicodeDataTransform* fallbackTransform,
                                 IUnicodeDataTransform* outputTransform) = 0;
  virtual bool CodePageToFENKStep(int32_t mode, TICharacterDataSource<std::string>& source,
                                  uint32_t position, uint32_t& next, CFENKString& output,
                                  ICodePageToFENKDataTransform* preTransform,
                                  ICodePageToFENKDataTransform* fallbackTransform,
                                  IFENKDataTransform* outputTransform) = 0;
  virtual bool FENKToCodePageStep(int32_t mode, TICharacterDataSource<CFENKString>& source,
                                  uint32_t position, uint32_t& next, std::string& output,
                                  IFENKToCodePageDataTransform* preTransform,
                                  IFENKToCodePageDataTransform* fallbackTransform,
                                  ICodePageDataTransform* outputTransform) = 0;

  // How far from the position this conversion's steps, given no transforms,
  // would only convert character by character with the session's tables
  // (ConvertFENKCharacterToUnicode, ConvertUnicodeCharacterToFENK): the end
  // of that stretch, or the position itself where nothing is known. A
  // whole-text conversion takes such a stretch without a step per character.
  virtual uint32_t FENKToUnicodePlainEnd(TICharacterDataSource<CFENKString>& source,
                                         uint32_t position) {
    (void)source;
    return position;
  }
  virtual uint32_t UnicodeToFENKPlainEnd(TICharacterDataSource<std::u16string>& source,
                                         uint32_t position) {
    (void)source;
    return position;
  }
};

}  // namespace fenk
