#pragma once
// The substitute-character transforms that a conversion uses as output
// transform: for each character of the converted text that the font cannot
// show, the font registry's substitute (fenkbase/fonts/fontregistry.h).
//   CUnicodeSubstituteCharDataTransform   Unicode text
//   CCodePageSubstituteCharDataTransform  code-page bytes
// A transform holds the font description it was given (not owned, which must
// outlive it) and lives for one conversion on one thread. The substitutes
// returned stay valid to the end of the process. Also the conversions of
// FENK text to Unicode with a font's substitutes
// (fenkbase/conversion/unicodeconversion.h with the transform).

#include <cstdint>
#include <string>

#include "fenkbase/conversion/datatransform.h"
#include "fenkbase/strings/fenkstring.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class CFontInfo;

class CUnicodeSubstituteCharDataTransform : public IUnicodeDataTransform {
 public:
  explicit CUnicodeSubstituteCharDataTransform(const CFontInfo& font);

  // Takes the character at the position (end after it); null when the font
  // shows it or has no substitute for it, else the substitute (count its
  // units).
  const char16_t* Transform(DataSource& source, uint32_t position, uint32_t length, uint32_t& end,
                            uint32_t& count) override;

 private:
  const CFontInfo& m_font;
};

class CCodePageSubstituteCharDataTransform : public ICodePageDataTransform {
 public:
  // Code page 0, or one the platform does not know, is the thread's.
  CCodePageSubstituteCharDataTransform(const CFontInfo& font, uint32_t codePage);

  // As above with bytes. On a system whose ANSI code page is double-byte,
  // a substitute of one byte of 0x80 or more would read as half a
  // character: the character is removed instead (an empty result).
  const char* Transform(DataSource& source, uint32_t position, uint32_t length, uint32_t& end,
                        uint32_t& count) override;

 private:
  const CFontInfo& m_font;
  uint32_t m_codePage;
  bool m_doubleByteSystem;
};

// With the font's substitutes for the characters it cannot show
// (CUnicodeSubstituteCharDataTransform as output transform; the font
// description must outlive the call).
std::u16string ConvertFENKToUnicodeWithSubstitute(sgutil::CSession* session,
                                                  const CFENKString& text, const CFontInfo& font,
                                                  uint16_t language, int32_t mode);
std::u16string FENKToUnicodeWithSubstitute(const CFENKString& text, const CFontInfo& font,
                                           uint16_t language, int32_t mode);
std::u16string ConvertFENKToWStringWithSubstitute(sgutil::CSession* session,
                                                  const CFENKString& text, const CFontInfo& font,
                                                  uint16_t language, int32_t mode);
std::u16string FENKToWStringWithSubstitute(const CFENKString& text, const CFontInfo& font,
                                           uint16_t language, int32_t mode);

}  // namespace fenk
