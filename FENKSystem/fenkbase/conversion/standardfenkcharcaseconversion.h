#pragma once
// CStandardFENKCharCaseConversion: the case conversion of a session that
// has no other. A step converts one cluster: the codes up to the end of a
// character, continued over the following characters while the ending
// code has no class of its own in the language's character information
// (property 0x80000), through MakeUpper or MakeLower of the character
// information of the language at the position. Upper-casing leaves out
// Greek accent characters (last code 0x0789-0x079D).
//
// A step at a position whose language the session does not have
// available returns false without moving (next is left alone), so a
// caller can tell it from the end of the text; the whole-text functions
// (fenkbase/strings/fenktextcase.h) copy such characters unchanged and go on.
//
// The session (not owned) gives the scripts and character information
// through the direct accessors. No state between steps; any thread may
// call.

#include "fenkbase/conversion/ifenkcharcaseconversion.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class ILanguageCharacterInfo;

class CStandardFENKCharCaseConversion : public IFENKCharCaseConversion {
 public:
  explicit CStandardFENKCharCaseConversion(sgutil::CSession* session) : m_session(session) {}

  bool ToUpperStep(TICharacterDataSource<CFENKString>& source, uint32_t position, uint32_t& next,
                   CFENKString& output, IFENKDataTransform* transform) override;
  bool ToLowerStep(TICharacterDataSource<CFENKString>& source, uint32_t position, uint32_t& next,
                   CFENKString& output, IFENKDataTransform* transform) override;
  bool ToWordInitialStep(TICharacterDataSource<CFENKString>& source, uint32_t position,
                         uint32_t& next, CFENKString& output,
                         IFENKDataTransform* transform) override;

  // The conversion of one cluster with the character information of the
  // language at the position: upper or lower case, a single character
  // when stopAtFirst is set, Greek accent characters left out when
  // dropAccents is set.
  virtual bool ConvertCluster(TICharacterDataSource<CFENKString>& source, uint32_t position,
                              uint32_t& next, CFENKString& output, IFENKDataTransform* transform,
                              ILanguageCharacterInfo* info, uint16_t language, bool upper,
                              bool stopAtFirst, bool dropAccents);

 private:
  sgutil::CSession* m_session;
};

}  // namespace fenk
