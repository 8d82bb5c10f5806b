#pragma once
// The steps that turn the program's speech markup into the voice's markup
// before it is spoken: each works on the text in place and never reads
// outside it, whatever the text holds.

#include <string>

namespace sgctls::accessibility::internal {

// Drops the "tts:" prefix of tags and replaces each say-as element by the
// text of its "sub=" attribute; stops at the first other "<".
void ConvertSpeechMarkup(std::u16string& text);
// A bookmark right after a pronunciation tag (white space between them)
// goes in front of it, so that it is reached before the pronounced word.
void MoveBookmarksBeforePronunciations(std::u16string& text);
// Bookmarks inside a pronunciation element are dropped.
void DeleteBookmarksInPronunciations(std::u16string& text);
// Double quotes in the text between tags become "&quot;"; those after the
// last tag stay.
void EscapeQuotesInText(std::u16string& text);
// "&amp;" becomes "&" again: the first simplification of markup the voice
// refused.
void UnescapeAmpersands(std::u16string& text);
// Pronunciation tags are removed, their words kept: the second one.
void RemovePronunciationMarkup(std::u16string& text);

}  // namespace sgctls::accessibility::internal
