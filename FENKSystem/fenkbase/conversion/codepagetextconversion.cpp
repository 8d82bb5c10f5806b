/*
 * Two functions here do the work, one for each direction, and the rest forward to them with the
 * default session, null transforms or no language filled in. Each of the two wraps the text in a
 * data source and hands a step function to RunConversionSteps, which gives it the position and the
 * growing output. The state of a conversion is thus local to the call, apart from what the
 * session's conversion object and the caller's transforms hold.
 */
#include "fenkbase/conversion/codepagetextconversion.h"

#include "fenkbase/conversion/ifenkencodingconversion.h"
#include "fenkbase/internal/conversionsteps.h"
#include "fenkbase/internal/services.h"
#include "fenkbase/strings/codepagestringdatasource.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"

namespace fenk {

namespace {

using Provider = CFENKSystemObjectsProvider;

// In this mode a table entry is usable only when its usage byte is 0; one with usage 1, say, is
// passed over.
constexpr int32_t kNoMode = -1;

}  // namespace

CFENKString ConvertCodePageToFENK(sgutil::CSession* session, const std::string& text,
                                  uint16_t language, int32_t mode) {
  CCodePageStringDataSource source(session, text, language, true);
  IFENKEncodingConversion* conversion = &internal::EncodingConversionOf(session);
  auto output = internal::RunConversionSteps<CFENKString>(
      source.GetLength(), [&](uint32_t& position, CFENKString& text) {
        // Position goes in twice: as the place where the step starts and as the variable that
        // receives the next start. Inside the lambda, text is the output and hides the source text
        // of the outer function.
        return conversion->CodePageToFENKStep(mode, source, position, position, text, nullptr,
                                              nullptr, nullptr);
      });
  return output;
}

CFENKString CodePageToFENK(const std::string& text, uint16_t language, int32_t mode) {
  return ConvertCodePageToFENK(Provider::GetDefaultSession(), text, language, mode);
}

std::string ConvertFENKToCodePageEx(sgutil::CSession* session, const CFENKString& text,
                                    uint16_t language, int32_t mode,
                                    IFENKToCodePageDataTransform* preTransform,
                                    IFENKToCodePageDataTransform* fallbackTransform,
                                    ICodePageDataTransform* outputTransform) {
  CFENKStringDataSource source(session, text, language, true);
  IFENKEncodingConversion* conversion = &internal::EncodingConversionOf(session);
  auto output = internal::RunConversionSteps<std::string>(
      source.GetLength(), [&](uint32_t& position, std::string& text) {
        // The same transform objects serve each step, so the caller must keep them alive until
        // this function returns.
        return conversion->FENKToCodePageStep(mode, source, position, position, text, preTransform,
                                              fallbackTransform, outputTransform);
      });
  return output;
}

std::string FENKToCodePageEx(const CFENKString& text, uint16_t language, int32_t mode,
                             IFENKToCodePageDataTransform* preTransform,
                             IFENKToCodePageDataTransform* fallbackTransform,
                             ICodePageDataTransform* outputTransform) {
  return ConvertFENKToCodePageEx(Provider::GetDefaultSession(), text, language, mode, preTransform,
                                 fallbackTransform, outputTransform);
}

std::string ConvertFENKToCodePage(sgutil::CSession* session, const CFENKString& text,
                                  uint16_t language, int32_t mode) {
  return ConvertFENKToCodePageEx(session, text, language, mode, nullptr, nullptr, nullptr);
}

std::string FENKToCodePage(const CFENKString& text, uint16_t language, int32_t mode) {
  return ConvertFENKToCodePage(Provider::GetDefaultSession(), text, language, mode);
}

std::u16string CFENKTextConversion::CodePageToFENK(std::string_view text) const {
  // The fenk:: qualifier is needed: inside the class the plain name finds this member, which hides
  // the free function and takes other arguments.
  return fenk::CodePageToFENK(std::string(text), kNoLanguageIndex, kNoMode);
}

std::string CFENKTextConversion::FENKToCodePage(std::u16string_view codes) const {
  return fenk::FENKToCodePageEx(CFENKString(std::u16string(codes)), kNoLanguageIndex, kNoMode,
                                nullptr, nullptr, nullptr);
}

}  // namespace fenk
