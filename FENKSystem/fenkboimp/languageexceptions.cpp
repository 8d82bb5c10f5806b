/*
 * Defines the language exceptions that have a fixed text and composes the messages for those that
 * name a value. Each composing function hands its own opening words to Quoted, which adds the
 * value and the common ending.
 */
#include "fenkboimp/languageexceptions.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CLanguageSymbolNotFoundException, sgutil::CLogicException,
                    u"An attempt was made to find an invalid language symbol.");
SG_DEFINE_EXCEPTION(CInvalidLanguageIndexException, sgutil::CLogicException,
                    kInvalidLanguageIndexText);
SG_DEFINE_EXCEPTION(CBibleBookInvalidNumberException, sgutil::CLogicException,
                    u"An invalid Bible book number was specified.");

namespace {

// The prefix must end with the opening quote, as only the closing one is added here.
std::u16string Quoted(const char16_t* prefix, const std::u16string& value) {
  return prefix + value + u"' used.";
}

}  // namespace

std::u16string EnvironmentNameInvalidMessage(const std::u16string& name) {
  return Quoted(u"Invalid environment name '", name);
}

std::u16string TokenFormatInvalidMessage(const std::u16string& format) {
  return Quoted(u"Invalid token format '", format);
}

std::u16string LanguageTokenInvalidMessage(const std::u16string& token) {
  return Quoted(u"Invalid language token '", token);
}

std::u16string LanguageIndexInvalidMessage(uint16_t index) {
  const std::string digits = std::to_string(index);
  // Decimal digits are plain ASCII, so widening them one by one is enough: 7 gives "Invalid
  // language index '7' used."
  return Quoted(u"Invalid language index '", std::u16string(digits.begin(), digits.end()));
}

}  // namespace fenk
