#include "fenkbase/standardfenkencodingconversion.h"

#include "fenkbase/conversionalgorithm.h"
#include "sgutil/exception.h"

namespace fenk {

bool CStandardFENKEncodingConversion::UnicodeToFENKStep(
    int32_t mode, TICharacterDataSource<std::u16string>& source, uint32_t position,
    uint32_t& next, CFENKString& output, IUnicodeToFENKDataTransform* preTransform,
    IUnicodeToFENKDataTransform* fallbackTransform, IFENKDataTransform* outputTransform) {
  CUnicodeToFENKConversionAlgorithm algorithm(m_session);
  return algorithm.ConvertNext(mode, source, position, next, output, preTransform,
                               fallbackTransform, outputTransform);
}

bool CStandardFENKEncodingConversion::FENKToUnicodeStep(
    int32_t mode, TICharacterDataSource<CFENKString>& source, uint32_t position, uint32_t& next,
    std::u16string& output, IFENKToUnicodeDataTransform* preTransform,
    IFENKToUnicodeDataTransform* fallbackTransform, IUnicodeDataTransform* outputTransform) {
  CFENKToUnicodeConversionAlgorithm algorithm(m_session);
  return algorithm.ConvertNext(mode, source, position, next, output, preTransform,
                               fallbackTransform, outputTransform);
}

bool CStandardFENKEncodingConversion::CodePageToFENKStep(
    int32_t, TICharacterDataSource<std::string>&, uint32_t, uint32_t&, CFENKString&,
    ICodePageToFENKDataTransform*, ICodePageToFENKDataTransform*, IFENKDataTransform*) {
  SG_THROW(sgutil::CNotSupportedException, u"CodePageToFENKStep");
}

bool CStandardFENKEncodingConversion::FENKToCodePageStep(
    int32_t, TICharacterDataSource<CFENKString>&, uint32_t, uint32_t&, std::string&,
    IFENKToCodePageDataTransform*, IFENKToCodePageDataTransform*, ICodePageDataTransform*) {
  SG_THROW(sgutil::CNotSupportedException, u"FENKToCodePageStep");
}

}  // namespace fenk
