#pragma once
// The voice's markup (see speech.h) turned into what the synthesizer reads:
// SSML in UTF-8, and the same text as plain words for text output.
//
// The markup comes from documents and the user, so it is read as untrusted:
// a "<" that begins no well-formed tag is spoken as a character, a bare "&"
// likewise; attribute values are escaped again; unknown elements are dropped
// with their text kept; open elements are closed at the end of the text; a
// closing tag that closes nothing open is dropped.

#include <optional>
#include <string>
#include <string_view>

namespace platform::internal {

// Voice settings of the empty elements <volume level="0..100"/>,
// <rate absspeed="-10..10"/> and <pitch absmiddle="-10..10"/>: each holds
// for the whole request, the last one of a kind winning; values out of range
// are held to it, a value that is no number is ignored.
struct SVoiceSettings {
  std::optional<int> volume;
  std::optional<int> rate;
  std::optional<int> pitch;
};

struct SSpeechText {
  std::string ssml;   // one <speak> element
  std::string plain;  // the words alone, entities decoded
  SVoiceSettings settings;
};

SSpeechText TranslateSpeechMarkup(std::u16string_view text, bool isXml);

// The leading decimal number of a bookmark name (an optional sign, then
// digits, at most the 64-bit range), 0 when it has none.
int64_t BookmarkValue(std::string_view name);

}  // namespace platform::internal
