/*
 * Changes the case of FENK text one step at a time by handing each step to the standard conversion
 * in m_standard. Only lower-casing adds something: where the text may be Greek, a sigma transform
 * goes in front of the caller's transform. That transform is built anew for each such step.
 */
#include "fenkcontextual/fenkcharcaseconversion.h"

#include "fenkcontextual/contextualdatatransforms.h"
#include "fenkcontextual/greeksigmatransform.h"

namespace fenkcontextual {

bool CFENKCharCaseConversion::ToUpperStep(fenk::TICharacterDataSource<fenk::CFENKString>& source,
                                          uint32_t position, uint32_t& next,
                                          fenk::CFENKString& output, fenk::IFENKDataTransform*) {
  return m_standard.ToUpperStep(source, position, next, output, nullptr);
}

bool CFENKCharCaseConversion::ToLowerStep(fenk::TICharacterDataSource<fenk::CFENKString>& source,
                                          uint32_t position, uint32_t& next,
                                          fenk::CFENKString& output,
                                          fenk::IFENKDataTransform* transform) {
  // A tracking source may reach Greek at a later position, so only a source of fixed language is
  // ruled out here. The length is tested first so that GetLanguage(0) is not asked of an empty
  // source.
  if (!source.IsLanguageTracking() &&
      (source.GetLength() == 0 || source.GetLanguage(0) != kGreekLanguage)) {
    return m_standard.ToLowerStep(source, position, next, output, nullptr);
  }
  // compound points to sigma, and sigma owns the buffer its result points into, so both must live
  // until the step returns.
  CGreekSigmaTransform sigma(m_session);
  fenk::TCompoundDataTransform<fenk::IFENKDataTransform> compound(&sigma, transform);
  return m_standard.ToLowerStep(source, position, next, output, &compound);
}

bool CFENKCharCaseConversion::ToWordInitialStep(
    fenk::TICharacterDataSource<fenk::CFENKString>& source, uint32_t position, uint32_t& next,
    fenk::CFENKString& output, fenk::IFENKDataTransform* transform) {
  return m_standard.ToWordInitialStep(source, position, next, output, transform);
}

}  // namespace fenkcontextual
