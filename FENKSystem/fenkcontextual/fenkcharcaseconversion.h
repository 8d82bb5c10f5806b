#pragma once
// CFENKCharCaseConversion: the contextual module's case conversion: the
// standard one, except that lower-casing Greek text writes the sigma that
// ends a word in its final form (CGreekSigmaTransform). Upper-casing takes
// no transform. Any thread may call.

#include "fenkbase/conversion/ifenkcharcaseconversion.h"
#include "fenkbase/conversion/standardfenkcharcaseconversion.h"

namespace fenkcontextual {

class CFENKCharCaseConversion : public fenk::IFENKCharCaseConversion {
 public:
  explicit CFENKCharCaseConversion(sgutil::CSession* session)
      : m_session(session), m_standard(session) {}

  bool ToUpperStep(fenk::TICharacterDataSource<fenk::CFENKString>& source, uint32_t position,
                   uint32_t& next, fenk::CFENKString& output,
                   fenk::IFENKDataTransform* transform) override;
  bool ToLowerStep(fenk::TICharacterDataSource<fenk::CFENKString>& source, uint32_t position,
                   uint32_t& next, fenk::CFENKString& output,
                   fenk::IFENKDataTransform* transform) override;
  bool ToWordInitialStep(fenk::TICharacterDataSource<fenk::CFENKString>& source, uint32_t position,
                         uint32_t& next, fenk::CFENKString& output,
                         fenk::IFENKDataTransform* transform) override;

 private:
  sgutil::CSession* m_session;
  fenk::CStandardFENKCharCaseConversion m_standard;
};

}  // namespace fenkcontextual
