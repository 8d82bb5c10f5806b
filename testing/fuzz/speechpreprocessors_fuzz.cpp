// Document text is outside data: any FENK codes, as a text and as a
// document range, must pass the six speech-markup preprocessors (bounded:
// the markup repair deletes a code a round) and the voice's translation of
// their markup, reading nothing outside the text. Conversion failures of
// the FENK session are allowed to throw its exception.
//
// Input: two bytes range start, two bytes range end (in codes), then the
// codes as UTF-16LE.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "fenksystem/sessionunit.h"
#include "platform/internal/speechmarkup.h"
#include "printfixture/printfixture.h"
#include "sgutil/core/exception.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"

namespace {

void SpeechFuzzTranslate(const std::u16string& markup) {
  const platform::internal::SSpeechText speech =
      platform::internal::TranslateSpeechMarkup(markup, true);
  if (speech.ssml.rfind("<speak>", 0) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static printfixture::CPrintSession session(fenksystem::kTestSessionName);
  if (size < 4) return 0;
  const uint32_t start = 2u * static_cast<uint32_t>(data[0] | data[1] << 8);
  const uint32_t end = 2u * static_cast<uint32_t>(data[2] | data[3] << 8);
  std::u16string codes;
  for (std::size_t i = 4; i + 1 < size; i += 2)
    codes.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  const fenk::CFENKString text(codes);
  std::unique_ptr<printfixture::CTextDocument> document(
      printfixture::CTextDocument::FromCodes(codes));

  namespace tts = ureappframework::accessibility;
  tts::CEnglishTextToSpeechPreprocessor englishText(true);
  tts::CLanguageNeutralTextToSpeechPreprocessor neutralText(0);
  tts::CEnglishDocumentTextToSpeechPreprocessor englishDocument(true);
  tts::CLanguageNeutralDocumentTextToSpeechPreprocessor neutralDocument(0, true);
  tts::CEnglishIndexedTextToSpeechPreprocessor englishIndexed(true, true);
  tts::CLanguageNeutralIndexedTextToSpeechPreprocessor neutralIndexed(0);
  const auto run = [](auto&& preprocess) {
    try {
      SpeechFuzzTranslate(preprocess());
    } catch (const sgutil::CException&) {
    }
  };
  run([&] { return englishText.Preprocess(text); });
  run([&] { return neutralText.Preprocess(text); });
  run([&] { return englishDocument.Preprocess(*document, start, end); });
  run([&] { return neutralDocument.Preprocess(*document, start, end); });
  run([&] { return englishIndexed.Preprocess(nullptr, *document, start, end); });
  run([&] { return neutralIndexed.Preprocess(nullptr, *document, start, end); });
  return 0;
}
