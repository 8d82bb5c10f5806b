#pragma once
// Whole texts between FENK codes and code-page bytes: each function builds
// a data source over the text in the language given (fixed), takes the
// session's encoding conversion (through the system objects provider) and
// runs its steps to the end of the text. The code page of each character is
// that of the language (fenkbase/conversion/languagecodepages.h). No reordering is
// done. The forms whose names begin with Convert take a session; the others
// use the default session.
//
// Characters that nothing converts are dropped. The provider's and the
// services' exceptions pass. Any thread may call.
//
// CFENKTextConversion puts these behind the utility library's seam for
// code-page text (sgutil/text/fenktextconversion.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "fenkbase/conversion/datatransform.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/text/fenktextconversion.h"

namespace sgutil {
class CSession;
}

namespace fenk {

CFENKString ConvertCodePageToFENK(sgutil::CSession* session, const std::string& text,
                                  uint16_t language, int32_t mode);
CFENKString CodePageToFENK(const std::string& text, uint16_t language, int32_t mode);

// With the transforms of a conversion step (any may be null).
std::string ConvertFENKToCodePageEx(sgutil::CSession* session, const CFENKString& text,
                                    uint16_t language, int32_t mode,
                                    IFENKToCodePageDataTransform* preTransform,
                                    IFENKToCodePageDataTransform* fallbackTransform,
                                    ICodePageDataTransform* outputTransform);
std::string FENKToCodePageEx(const CFENKString& text, uint16_t language, int32_t mode,
                             IFENKToCodePageDataTransform* preTransform,
                             IFENKToCodePageDataTransform* fallbackTransform,
                             ICodePageDataTransform* outputTransform);
std::string ConvertFENKToCodePage(sgutil::CSession* session, const CFENKString& text,
                                  uint16_t language, int32_t mode);
std::string FENKToCodePage(const CFENKString& text, uint16_t language, int32_t mode);

// The default session's conversions for the utility library's code-page
// text wrappers: no language, mode -1, no transforms. Stateless; install
// one with sgutil::SetFENKTextConversion once the FENK system is started.
class CFENKTextConversion : public sgutil::IFENKTextConversion {
 public:
  std::u16string CodePageToFENK(std::string_view text) const override;
  std::string FENKToCodePage(std::u16string_view codes) const override;
};

}  // namespace fenk
