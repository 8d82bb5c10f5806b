#include "fenkbase/strings/fenktextcase.h"

#include "fenkbase/conversion/ifenkcharcaseconversion.h"
#include "fenkbase/conversion/ifenknormalize.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/system/fenkconfiguration.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"

namespace fenk {

namespace {

// Repeats the step to the end of the text; where it stops before the end,
// the character there is copied unchanged and the walk goes on after it.
template <class Step>
CFENKString Drive(CFENKStringDataSource& source, Step step) {
  CFENKString output;
  const uint32_t length = source.GetLength();
  output.reserve(length);
  uint32_t position = 0;
  while (position < length) {
    uint32_t next = position;
    if (step(position, next, output) && next > position) {
      position = next;
      continue;
    }
    if (next > position) {
      position = next;
      continue;
    }
    uint32_t characterLength = source.GetCharacterLength(position);
    if (characterLength == 0 || characterLength > length - position) characterLength = 1;
    for (uint32_t k = 0; k < characterLength; ++k) output.push_back(source.GetAt(position + k));
    position += characterLength;
  }
  return output;
}

CFENKString ChangeCase(sgutil::CSession* session, const CFENKString& text, uint16_t language,
                       bool upper) {
  if (session == nullptr) session = CFENKSystemObjectsProvider::GetDefaultSession();
  CFENKStringDataSource source(session, text, language, false);
  IFENKCharCaseConversion* conversion = CFENKSystemObjectsProvider::GetCharCaseConversion(session);
  // A system without a case service changes no case: a text that needs one
  // is refused rather than read through a null service.
  if (conversion == nullptr && !text.empty()) SG_THROW(CFENKConfigurationInvalidException);
  return Drive(source, [&](uint32_t position, uint32_t& next, CFENKString& output) {
    return upper ? conversion->ToUpperStep(source, position, next, output, nullptr)
                 : conversion->ToLowerStep(source, position, next, output, nullptr);
  });
}

}  // namespace

CFENKString ConvertToUpperFENK(sgutil::CSession* session, const CFENKString& text,
                               uint16_t language) {
  return ChangeCase(session, text, language, true);
}

CFENKString ToUpperFENK(const CFENKString& text, uint16_t language) {
  return ChangeCase(nullptr, text, language, true);
}

CFENKString ToLowerFENK(const CFENKString& text, uint16_t language) {
  return ChangeCase(nullptr, text, language, false);
}

CFENKString NormalizeFENK(const CFENKString& text, const std::u16string& normalizerName,
                          uint16_t language, uint32_t options) {
  CFENKStringDataSource source(text, language, true);
  IFENKNormalize* normalize = CFENKSystemObjectsProvider::GetNormalize(normalizerName);
  return Drive(source, [&](uint32_t position, uint32_t& next, CFENKString& output) {
    return normalize->NormalizeStep(source, position, next, output, options);
  });
}

}  // namespace fenk
