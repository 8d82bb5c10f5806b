// The reader of the environment languages file "LANGUAGESENVIRONMENT.XML"
// over a test unit: the input is the whole file. A converter that loads is
// asked for every environment's formats, tokens and languages. Bad data
// must end in an exception of the family or the standard library's
// out-of-range error, never in a crash or a hang. Seeds in
// testing/fuzz/corpus/environmentlanguages/.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fenkboimp/languages/environmentlanguageconverter.h"
#include "fenksystem/standardsystem.h"
#include "sgutil/core/exception.h"

namespace {

volatile uint32_t g_sink = 0;

fenksystem::CStandardFENKSystem& System() {
  static auto* standard = new fenksystem::CStandardFENKSystem();
  return *standard;
}

void Ask(const fenk::CEnvironmentLanguageConverter& converter) {
  for (uint32_t e = 0; e < converter.GetEnvironmentCount(); ++e) {
    const std::u16string environment = converter.GetEnvironmentName(e);
    for (uint32_t f = 0; f < converter.GetTokenFormatCount(environment); ++f) {
      const std::u16string format = converter.GetTokenFormatName(environment, f);
      std::vector<std::u16string> tokens;
      converter.GetTokens(environment, format, tokens);
      for (const std::u16string& token : tokens) {
        const uint32_t count = converter.GetTokenLanguageCount(token, environment, format);
        for (uint32_t i = 0; i < count; ++i) {
          const uint16_t language = converter.GetTokenLanguage(token, environment, format, i);
          g_sink = g_sink + converter.GetLanguageToken(language, environment, format).size();
        }
      }
      std::vector<uint16_t> languages;
      g_sink = g_sink + converter.GetLanguageIndexes(environment, format, languages);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fenksystem::CStandardFENKSystem& standard = System();
  // The file is served from memory: no input costs a write and a read of
  // the disk.
  standard.Unit().HoldInMemory(u"SYSTEM_TEXT\\LANGUAGESENVIRONMENT.XML",
                               std::string(reinterpret_cast<const char*>(data), size));
  try {
    const fenk::CEnvironmentLanguageConverter converter(standard.System().GetSession());
    Ask(converter);
  } catch (const sgutil::CException&) {
  }
  return 0;
}
