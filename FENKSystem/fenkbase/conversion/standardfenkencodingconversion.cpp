/*
 * Runs single steps of the conversions between Unicode, FENK codes and code pages. Each step
 * function picks the algorithm class of its direction and passes its arguments through RunStep,
 * whose result it returns unchanged. The object itself keeps just the session pointer, so a caller
 * carries the progress through position and next. The two plain-end functions run no algorithm and
 * read only the source's length.
 */
#include "fenkbase/conversion/standardfenkencodingconversion.h"

#include <algorithm>
#include <utility>

#include "fenkbase/conversion/conversionalgorithm.h"

namespace fenk {

namespace {

// One step of a direction: its algorithm lives for the step alone.
template <class Algorithm, class... Arguments>
bool RunStep(sgutil::CSession* session, Arguments&&... arguments) {
  // A local object, so no member of it carries anything over from an earlier step.
  Algorithm algorithm(session);
  // Forwarding hands on next and output as the caller's own variables; copies would lose what the
  // algorithm writes to them.
  return algorithm.ConvertNext(std::forward<Arguments>(arguments)...);
}

}  // namespace

bool CStandardFENKEncodingConversion::UnicodeToFENKStep(
    int32_t mode, TICharacterDataSource<std::u16string>& source, uint32_t position, uint32_t& next,
    CFENKString& output, IUnicodeToFENKDataTransform* preTransform,
    IUnicodeToFENKDataTransform* fallbackTransform, IFENKDataTransform* outputTransform) {
  // The transforms go on unexamined, nulls included. preTransform and fallbackTransform have the
  // same type, so swapping them would still compile.
  return RunStep<CUnicodeToFENKConversionAlgorithm>(m_session, mode, source, position, next, output,
                                                    preTransform, fallbackTransform,
                                                    outputTransform);
}

bool CStandardFENKEncodingConversion::FENKToUnicodeStep(
    int32_t mode, TICharacterDataSource<CFENKString>& source, uint32_t position, uint32_t& next,
    std::u16string& output, IFENKToUnicodeDataTransform* preTransform,
    IFENKToUnicodeDataTransform* fallbackTransform, IUnicodeDataTransform* outputTransform) {
  return RunStep<CFENKToUnicodeConversionAlgorithm>(m_session, mode, source, position, next, output,
                                                    preTransform, fallbackTransform,
                                                    outputTransform);
}

bool CStandardFENKEncodingConversion::CodePageToFENKStep(
    int32_t mode, TICharacterDataSource<std::string>& source, uint32_t position, uint32_t& next,
    CFENKString& output, ICodePageToFENKDataTransform* preTransform,
    ICodePageToFENKDataTransform* fallbackTransform, IFENKDataTransform* outputTransform) {
  return RunStep<CCodePageToFENKConversionAlgorithm>(m_session, mode, source, position, next,
                                                     output, preTransform, fallbackTransform,
                                                     outputTransform);
}

bool CStandardFENKEncodingConversion::FENKToCodePageStep(
    int32_t mode, TICharacterDataSource<CFENKString>& source, uint32_t position, uint32_t& next,
    std::string& output, IFENKToCodePageDataTransform* preTransform,
    IFENKToCodePageDataTransform* fallbackTransform, ICodePageDataTransform* outputTransform) {
  return RunStep<CFENKToCodePageConversionAlgorithm>(m_session, mode, source, position, next,
                                                     output, preTransform, fallbackTransform,
                                                     outputTransform);
}

uint32_t CStandardFENKEncodingConversion::FENKToUnicodePlainEnd(
    TICharacterDataSource<CFENKString>& source, uint32_t position) {
  // The maximum keeps the result from lying before position: in a text of 10 codes, position 4
  // gives 10 and position 12 gives 12, an empty stretch.
  return std::max(position, source.GetLength());
}

uint32_t CStandardFENKEncodingConversion::UnicodeToFENKPlainEnd(
    TICharacterDataSource<std::u16string>& source, uint32_t position) {
  return std::max(position, source.GetLength());
}

}  // namespace fenk
