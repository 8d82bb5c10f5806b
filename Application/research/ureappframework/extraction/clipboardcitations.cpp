/*
 * Gathers citations by trying the parser at one position after another, from the start of the text
 * to its end. A successful parse hands its citations to the caller's collection and moves the
 * position by the length it matched. When a parse fails or matches nothing, SkipWord picks the
 * next position, and the script and character information serves only that skipping.
 */
#include "ureappframework/extraction/clipboardcitations.h"

#include <utility>

#include "fenkboimp/bible/ibiblecitationparser.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "ureappframework/extraction/biblecitationcollectionbuilder.h"

namespace ureappframework {

namespace {

constexpr char16_t kFirstControlCode = 0xFA00;
constexpr char16_t kLastControlCode = 0xFBFF;

using CCodeClass = std::pair<int32_t, uint32_t>;

// Codes without a script share the class {-1, 0}, so a run of them is skipped as one word.
CCodeClass ClassOf(fenk::IScriptsInfo& scripts, fenk::ILanguageCharacterInfo& characters,
                   char16_t code) {
  if (!scripts.HasScript(code)) return {-1, 0};
  return {static_cast<int32_t>(scripts.GetScriptOfCode(code)),
          characters.GetCharacterProperties(code)};
}

// The position after the word that starts at `position` (< size).
size_t SkipWord(const fenk::CFENKString& text, size_t position, fenk::IScriptsInfo& scripts,
                fenk::ILanguageCharacterInfo& characters) {
  // The first code is consumed before any comparison, which guarantees progress even when the next
  // code has another class.
  const CCodeClass first = ClassOf(scripts, characters, text[position]);
  ++position;
  while (position < text.size() && ClassOf(scripts, characters, text[position]) == first)
    ++position;
  while (position < text.size() && text[position] >= kFirstControlCode &&
         text[position] <= kLastControlCode) {
    ++position;
  }
  return position;
}

}  // namespace

void CollectBibleCitations(const fenk::CFENKString& text, fenk::IBibleCitationParser& parser,
                           fenk::IScriptsInfo& scripts, fenk::ILanguageCharacterInfo& characters,
                           fenk::CBibleCitationCollection& collection) {
  const char16_t* const begin = text.data();
  const size_t size = text.size();
  size_t position = 0;
  while (position < size) {
    const size_t rest = size - position;
    // One parse collects into a scratch list; its citations count only
    // when the parse succeeds and moves the walk.
    fenk::CBibleCitationCollection found;
    // List and builder are new for each attempt, so citations reported before a parse fails are
    // dropped with them.
    fenk::TBibleCitationCollectionBuilder<fenk::CBibleCitationCollection> builder(found);
    bool stopped = false;
    int errorStart = 0;
    int errorEnd = 0;
    int lastEnd = 0;
    if (parser.Parse(begin + position, begin + size, stopped, errorStart, errorEnd, lastEnd,
                     &builder) == 0) {
      // A stop outside the rest counts as matching all of it.
      const size_t matched = !stopped || errorStart < 0 || static_cast<size_t>(errorStart) > rest
                                 ? rest
                                 : static_cast<size_t>(errorStart);
      // errorStart counts from the current position, not from the start of the text: at position
      // 10, a stop at 12 takes the walk to 22. With 0 matched the position would stay put and the
      // loop would never end, so a word is skipped instead.
      if (matched > 0) {
        auto& out = collection.GetCitations();
        out.insert(out.end(), found.GetCitations().begin(), found.GetCitations().end());
        position += matched;
        continue;
      }
    }
    position = SkipWord(text, position, scripts, characters);
  }
}

}  // namespace ureappframework
