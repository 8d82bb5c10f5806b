/*
 * Converts between FENK codes, Unicode and code pages by handing each step to m_standard, changing
 * at most the pre-transform it receives. The Unicode steps put the contextual tables in front of
 * the caller's pre-transform wherever MayTransformAt says a table may begin. The two PlainEnd
 * methods report how far the text is free of such places, so their search and MayTransformAt must
 * agree.
 */
#include "fenkcontextual/fenkencodingconversion.h"

#include "fenkcontextual/contextualdatatransforms.h"

namespace fenkcontextual {

bool CFENKEncodingConversion::UnicodeToFENKStep(
    int32_t mode, fenk::TICharacterDataSource<std::u16string>& source, uint32_t position,
    uint32_t& next, fenk::CFENKString& output, fenk::IUnicodeToFENKDataTransform* preTransform,
    fenk::IUnicodeToFENKDataTransform* fallbackTransform,
    fenk::IFENKDataTransform* outputTransform) {
  // Where the Greek table cannot begin, the compound would only pass the
  // caller's transform on.
  if (!MayTransformAt(source, position)) {
    return m_standard.UnicodeToFENKStep(mode, source, position, next, output, preTransform,
                                        fallbackTransform, outputTransform);
  }
  // In Greek text 0x0386 becomes the two codes 0x0789 0x0700 through this table. The table
  // transform comes by reference from its getter and is not owned here.
  fenk::TCompoundDataTransform<fenk::IUnicodeToFENKDataTransform> pre(
      &GetGreekUnicodeToFENKDataTransform(), preTransform);
  return m_standard.UnicodeToFENKStep(mode, source, position, next, output, &pre, fallbackTransform,
                                      outputTransform);
}

bool CFENKEncodingConversion::FENKToUnicodeStep(
    int32_t mode, fenk::TICharacterDataSource<fenk::CFENKString>& source, uint32_t position,
    uint32_t& next, std::u16string& output, fenk::IFENKToUnicodeDataTransform* preTransform,
    fenk::IFENKToUnicodeDataTransform* fallbackTransform,
    fenk::IUnicodeDataTransform* outputTransform) {
  // Where neither the Greek nor the Chinese table can begin, the compounds
  // would only pass the caller's transform on.
  if (!MayTransformAt(source, position)) {
    return m_standard.FENKToUnicodeStep(mode, source, position, next, output, preTransform,
                                        fallbackTransform, outputTransform);
  }
  // The chain is built from the inside out: chinese wraps the caller's transform and pre wraps
  // chinese, which gives the order Greek, Chinese, caller. pre keeps a pointer to the local
  // chinese, so both must live until the step returns.
  fenk::TCompoundDataTransform<fenk::IFENKToUnicodeDataTransform> chinese(
      &GetChsFENKToUnicodeDataTransform(), preTransform);
  fenk::TCompoundDataTransform<fenk::IFENKToUnicodeDataTransform> pre(
      &GetGreekFENKToUnicodeDataTransform(), &chinese);
  return m_standard.FENKToUnicodeStep(mode, source, position, next, output, &pre, fallbackTransform,
                                      outputTransform);
}

uint32_t CFENKEncodingConversion::FENKToUnicodePlainEnd(
    fenk::TICharacterDataSource<fenk::CFENKString>& source, uint32_t position) {
  // Gives the first index from position on where MayTransformAt holds, which may be position
  // itself, or the source's length if there is none. A result past a possible start would let a
  // caller convert a table key as plain text.
  return FindPossibleTransform(source, position);
}

uint32_t CFENKEncodingConversion::UnicodeToFENKPlainEnd(
    fenk::TICharacterDataSource<std::u16string>& source, uint32_t position) {
  return FindPossibleTransform(source, position);
}

bool CFENKEncodingConversion::CodePageToFENKStep(
    int32_t mode, fenk::TICharacterDataSource<std::string>& source, uint32_t position,
    uint32_t& next, fenk::CFENKString& output, fenk::ICodePageToFENKDataTransform* preTransform,
    fenk::ICodePageToFENKDataTransform* fallbackTransform,
    fenk::IFENKDataTransform* outputTransform) {
  return m_standard.CodePageToFENKStep(mode, source, position, next, output, preTransform,
                                       fallbackTransform, outputTransform);
}

bool CFENKEncodingConversion::FENKToCodePageStep(
    int32_t mode, fenk::TICharacterDataSource<fenk::CFENKString>& source, uint32_t position,
    uint32_t& next, std::string& output, fenk::IFENKToCodePageDataTransform* preTransform,
    fenk::IFENKToCodePageDataTransform* fallbackTransform,
    fenk::ICodePageDataTransform* outputTransform) {
  // The contextual tables have no part here: the standard conversion itself turns 0x0789 0x0700 in
  // language 72 into the byte 0xA2.
  return m_standard.FENKToCodePageStep(mode, source, position, next, output, preTransform,
                                       fallbackTransform, outputTransform);
}

}  // namespace fenkcontextual
