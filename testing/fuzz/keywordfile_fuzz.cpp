// The keyword-file parser and the readers built on it: the
// conversion-override files and their rules, over a test unit with the
// standard parse tables. The first byte picks (its value modulo 4):
//   0 the parser over the rest as a bare stream, with a keyword list that
//     holds a numbered keyword and keywords that begin alike;
//   1 a Unicode and 2 a code-page override file whose text is the rest (as
//     little-endian codes), inside a FENK document;
//   3 the rest as one rule.
// Bad data must end in an exception of the family, never in a crash or a
// hang. Seeds in testing/fuzz/corpus/keywordfile/.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/conversion/codepageconversionoverridetables.h"
#include "fenkbase/conversion/overriderule.h"
#include "fenkbase/conversion/unicodeconversionoverridetables.h"
#include "fenkbase/system/fenkconfigurationfileparser.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/keywordfiles.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"

namespace {

volatile uint32_t g_sink = 0;

fenksystem::CStandardFENKSystem& System() {
  static auto* standard = new fenksystem::CStandardFENKSystem();
  return *standard;
}

class CCounter : public fenk::IFENKKeywordProcessor, public fenk::IFENKLineProcessor {
 public:
  bool ProcessKeyword(uint32_t keywordNumber, int32_t number, const fenk::CFENKString&,
                      const fenk::CFENKString& value) override {
    g_sink = g_sink + keywordNumber + static_cast<uint32_t>(number) + value.size();
    return true;
  }
  bool ProcessUnknownParagraph(const fenk::CFENKString& paragraph) override {
    g_sink = g_sink + paragraph.size();
    return true;
  }
  void EndOfFile() override {}
};

std::u16string Codes(const uint8_t* data, std::size_t size) {
  std::u16string codes;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    codes.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return codes;
}

void Stream(sgutil::TMemStream<char>& stream, const std::string& bytes) {
  stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  System();
  const uint8_t* rest = data + 1;
  const std::size_t restSize = size - 1;
  try {
    switch (data[0] % 4) {
      case 0: {
        sgutil::TMemStream<char> stream;
        Stream(stream, std::string(reinterpret_cast<const char*>(rest), restSize));
        const std::vector<fenk::CFENKString> keywords{
            fenkunit::LatinCodes("NAME"), fenkunit::LatinCodes("NAMES"),
            fenkunit::LatinCodes("ITEM") + u'\xFB76' + fenkunit::LatinCodes(":"), u""};
        CCounter counter;
        fenk::ParseConfigurationFile(stream, counter, keywords, counter, data[0] % 8 < 4);
        break;
      }
      case 1:
      case 2: {
        sgutil::TMemStream<char> stream;
        Stream(stream, fenkunit::KeywordFileOfText(Codes(rest, restSize)));
        if (data[0] % 4 == 1) {
          const fenk::CUnicodeConversionOverrideTables tables(stream);
          g_sink = g_sink + (tables.GetFENKToUnicodeTable() != nullptr);
        } else {
          const fenk::CCodePageConversionOverrideTables tables(stream);
          g_sink = g_sink + (tables.GetFENKToCodePageTables()[6] != nullptr);
        }
        break;
      }
      default: {
        std::vector<fenk::CFENKString> first, second;
        std::vector<fenk::OverrideConditions> firstConditions, secondConditions;
        g_sink = g_sink + fenk::ParseOverrideRule(Codes(rest, restSize), first, firstConditions,
                                                  second, secondConditions);
        break;
      }
    }
  } catch (const sgutil::CException&) {
  }
  return 0;
}
