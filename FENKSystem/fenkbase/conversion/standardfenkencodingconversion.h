#pragma once
// CStandardFENKEncodingConversion: the encoding conversion of a session
// that has no other: each step builds the conversion algorithm of its
// direction with the session (not owned) and runs one step of it.

#include "fenkbase/conversion/ifenkencodingconversion.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class CStandardFENKEncodingConversion : public IFENKEncodingConversion {
 public:
  explicit CStandardFENKEncodingConversion(sgutil::CSession* session) : m_session(session) {}

  bool UnicodeToFENKStep(int32_t mode, TICharacterDataSource<std::u16string>& source,
                         uint32_t position, uint32_t& next, CFENKString& output,
                         IUnicodeToFENKDataTransform* preTransform,
                         IUnicodeToFENKDataTransform* fallbackTransform,
                         IFENKDataTransform* outputTransform) override;
  bool FENKToUnicodeStep(int32_t mode, TICharacterDataSource<CFENKString>& source,
                         uint32_t position, uint32_t& next, std::u16string& output,
                         IFENKToUnicodeDataTransform* preTransform,
                         IFENKToUnicodeDataTransform* fallbackTransform,
                         IUnicodeDataTransform* outputTransform) override;
  bool CodePageToFENKStep(int32_t mode, TICharacterDataSource<std::string>& source,
                          uint32_t position, uint32_t& next, CFENKString& output,
                          ICodePageToFENKDataTransform* preTransform,
                          ICodePageToFENKDataTransform* fallbackTransform,
                          IFENKDataTransform* outputTransform) override;
  bool FENKToCodePageStep(int32_t mode, TICharacterDataSource<CFENKString>& source,
                          uint32_t position, uint32_t& next, std::string& output,
                          IFENKToCodePageDataTransform* preTransform,
                          IFENKToCodePageDataTransform* fallbackTransform,
                          ICodePageDataTransform* outputTransform) override;
  // Every step converts one character with the tables: the whole text.
  uint32_t FENKToUnicodePlainEnd(TICharacterDataSource<CFENKString>& source,
                                 uint32_t position) override;
  uint32_t UnicodeToFENKPlainEnd(TICharacterDataSource<std::u16string>& source,
                                 uint32_t position) override;

 private:
  sgutil::CSession* m_session;
};

}  // namespace fenk
