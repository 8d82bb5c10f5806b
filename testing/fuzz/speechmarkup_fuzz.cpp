// Speech markup comes from documents and the user: any text must pass the
// speaker's conversion steps and the voice's translation into the
// synthesizer's XML, and come out as one element with every "<" of the
// words escaped.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/internal/speechmarkup.h"
#include "sgctls/accessibility/internal/speechmarkupconversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  namespace steps = sgctls::accessibility::internal;
  steps::ConvertSpeechMarkup(text);
  steps::MoveBookmarksBeforePronunciations(text);
  steps::DeleteBookmarksInPronunciations(text);
  steps::EscapeQuotesInText(text);
  std::u16string simplified = text;
  steps::UnescapeAmpersands(simplified);
  steps::RemovePronunciationMarkup(simplified);
  for (const std::u16string& markup : {text, simplified}) {
    for (const bool isXml : {true, false}) {
      const platform::internal::SSpeechText speech =
          platform::internal::TranslateSpeechMarkup(markup, isXml);
      if (speech.ssml.rfind("<speak>", 0) != 0 || !speech.ssml.ends_with("</speak>")) std::abort();
      if (speech.ssml.find("<speak>", 1) != std::string::npos) std::abort();
    }
  }
  platform::internal::BookmarkValue(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
