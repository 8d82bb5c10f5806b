#pragma once
// The Bible citations written anywhere in a text that came from another
// program. The text is walked by position from its start: where the parser
// recognises citations they are taken and the walk moves past what it
// matched; elsewhere one word is skipped (a code, the following codes of
// the same script and character class, then any codes 0xFA00 to 0xFBFF).
// Every step moves at least one code, also when the parser claims a match
// of no codes, and each parse reads only from the step's position, so the
// walk ends and reads nothing outside the text.

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"

namespace fenk {
class IBibleCitationParser;
class ILanguageCharacterInfo;
class IScriptsInfo;
}  // namespace fenk

namespace ureappframework {

// Appends the citations to the collection in text order. Exceptions of the
// parser pass to the caller.
void CollectBibleCitations(const fenk::CFENKString& text, fenk::IBibleCitationParser& parser,
                           fenk::IScriptsInfo& scripts, fenk::ILanguageCharacterInfo& characters,
                           fenk::CBibleCitationCollection& collection);

}  // namespace ureappframework
