#pragma once
// CFENKEncodingConversion: the contextual module's encoding conversion:
// the standard one, with the Greek (and, from FENK, the Chinese) table
// transforms of contextualdatatransforms.h run before the caller's
// pre-transform. The code-page steps are the standard ones.
//
// Building it leaves the default session alone: a session's configuration
// must not redirect the conversions of other sessions. Any thread may
// call.

#include "fenkbase/conversion/ifenkencodingconversion.h"
#include "fenkbase/conversion/standardfenkencodingconversion.h"

namespace fenkcontextual {

class CFENKEncodingConversion : public fenk::IFENKEncodingConversion {
 public:
  explicit CFENKEncodingConversion(sgutil::CSession* session) : m_standard(session) {}

  bool UnicodeToFENKStep(int32_t mode, fenk::TICharacterDataSource<std::u16string>& source,
                         uint32_t position, uint32_t& next, fenk::CFENKString& output,
                         fenk::IUnicodeToFENKDataTransform* preTransform,
                         fenk::IUnicodeToFENKDataTransform* fallbackTransform,
                         fenk::IFENKDataTransform* outputTransform) override;
  bool FENKToUnicodeStep(int32_t mode, fenk::TICharacterDataSource<fenk::CFENKString>& source,
                         uint32_t position, uint32_t& next, std::u16string& output,
                         fenk::IFENKToUnicodeDataTransform* preTransform,
                         fenk::IFENKToUnicodeDataTransform* fallbackTransform,
                         fenk::IUnicodeDataTransform* outputTransform) override;
  bool CodePageToFENKStep(int32_t mode, fenk::TICharacterDataSource<std::string>& source,
                          uint32_t position, uint32_t& next, fenk::CFENKString& output,
                          fenk::ICodePageToFENKDataTransform* preTransform,
                          fenk::ICodePageToFENKDataTransform* fallbackTransform,
                          fenk::IFENKDataTransform* outputTransform) override;
  bool FENKToCodePageStep(int32_t mode, fenk::TICharacterDataSource<fenk::CFENKString>& source,
                          uint32_t position, uint32_t& next, std::string& output,
                          fenk::IFENKToCodePageDataTransform* preTransform,
                          fenk::IFENKToCodePageDataTransform* fallbackTransform,
                          fenk::ICodePageDataTransform* outputTransform) override;
  // Up to where one of the tables may begin.
  uint32_t FENKToUnicodePlainEnd(fenk::TICharacterDataSource<fenk::CFENKString>& source,
                                 uint32_t position) override;
  uint32_t UnicodeToFENKPlainEnd(fenk::TICharacterDataSource<std::u16string>& source,
                                 uint32_t position) override;

 private:
  fenk::CStandardFENKEncodingConversion m_standard;
};

}  // namespace fenkcontextual
