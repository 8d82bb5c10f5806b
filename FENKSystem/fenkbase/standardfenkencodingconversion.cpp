/*
 * Converts text one step at a time between FENK codes and Unicode or code page text, each
 * direction handing its step to an algorithm class of its own. The methods share only m_session;
 * the algorithm object lives for a single call, so a caller that walks a text carries its place
 * from step to step in position and next. Whatever the algorithm returns or throws reaches the
 * caller unchanged.
 */
#include "fenkbase/standardfenkencodingconversion.h"

#include "fenkbase/conversionalgorithm.h"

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

// The source unit is a byte here, so position is a byte index and a two-byte character takes up
// two of them.
bool CStandardFENKEncodingConversion::CodePageToFENKStep(
    int32_t mode, TICharacterDataSource<std::string>& source, uint32_t position, uint32_t& next,
    CFENKString& output, ICodePageToFENKDataTransform* preTransform,
    ICodePageToFENKDataTransform* fallbackTransform, IFENKDataTransform* outputTransform) {
  CCodePageToFENKConversionAlgorithm algorithm(m_session);
  return algorithm.ConvertNext(mode, source, position, next, output, preTransform,
                               fallbackTransform, outputTransform);
}

// Here position indexes FENK codes while output is made of bytes, so neither can be worked out
// from the other.
bool CStandardFENKEncodingConversion::FENKToCodePageStep(
    int32_t mode, TICharacterDataSource<CFENKString>& source, uint32_t position, uint32_t& next,
    std::string& output, IFENKToCodePageDataTransform* preTransform,
    IFENKToCodePageDataTransform* fallbackTransform, ICodePageDataTransform* outputTransform) {
  CFENKToCodePageConversionAlgorithm algorithm(m_session);
  return algorithm.ConvertNext(mode, source, position, next, output, preTransform,
                               fallbackTransform, outputTransform);
}

}  // namespace fenk
