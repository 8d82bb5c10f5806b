#pragma once
// The exceptions of the language layer (languages, scripts, environment
// languages, Bible data). All are misuse of the layer or bad language data
// and derive from sgutil::CLogicException.
//
// Texts that name a value are composed with the functions below and passed
// as the message:
//
//   SG_THROW(CLanguageIndexInvalidException, LanguageIndexInvalidMessage(index));

#include <cstdint>
#include <string>

#include "sgutil/core/exception.h"

namespace fenk {

// The languages file is malformed; the loader's own text.
SG_DECLARE_EXCEPTION(CInvalidLanguageFileException, sgutil::CLogicException);
// "An attempt was made to find an invalid language symbol."
SG_DECLARE_EXCEPTION(CLanguageSymbolNotFoundException, sgutil::CLogicException);
// kInvalidLanguageIndexText; callers outside this library throw it with
// that text, since they do not link the fixed-text constructor.
SG_DECLARE_EXCEPTION(CInvalidLanguageIndexException, sgutil::CLogicException);
inline constexpr char16_t kInvalidLanguageIndexText[] =
    u"An attempt was made to find a language index that does not exist.";
// A script number or code that names no valid script; the thrower's text.
SG_DECLARE_EXCEPTION(CInvalidScriptException, sgutil::CLogicException);
// EnvironmentNameInvalidMessage.
SG_DECLARE_EXCEPTION(CEnvironmentNameInvalidException, sgutil::CLogicException);
// TokenFormatInvalidMessage.
SG_DECLARE_EXCEPTION(CTokenFormatInvalidException, sgutil::CLogicException);
// LanguageTokenInvalidMessage.
SG_DECLARE_EXCEPTION(CLanguageTokenInvalidException, sgutil::CLogicException);
// LanguageIndexInvalidMessage.
SG_DECLARE_EXCEPTION(CLanguageIndexInvalidException, sgutil::CLogicException);
// The environment languages file is malformed; the loader's own text.
SG_DECLARE_EXCEPTION(CInvalidEnvironmentLanguageFileException, sgutil::CLogicException);
// "An invalid Bible book number was specified."
SG_DECLARE_EXCEPTION(CBibleBookInvalidNumberException, sgutil::CLogicException);

// The names are put in as they are, neither quoted nor escaped.
// "Invalid environment name '<name>' used."
std::u16string EnvironmentNameInvalidMessage(const std::u16string& name);
// "Invalid token format '<format>' used."
std::u16string TokenFormatInvalidMessage(const std::u16string& format);
// "Invalid language token '<token>' used."
std::u16string LanguageTokenInvalidMessage(const std::u16string& token);
// "Invalid language index '<index in decimal>' used."
std::u16string LanguageIndexInvalidMessage(uint16_t index);

}  // namespace fenk
