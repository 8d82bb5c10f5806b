#pragma once
// Find in a research document browser: the text that pre-fills the find
// dialog (the selection's, up to the first citation marker) and the search
// itself, from the selection on (or back), wrapping once over the whole
// document, the match selected and shown. CFindCharTraits tells the FENK
// search which codes it passes over, which characters count as equal
// (blanks alike, scripts that map to Latin as Latin, a few Latin and Greek
// letters folded, longer characters by the language's collation) and which
// codes make words.
//
// Positions are byte offsets into the document's 16-bit text, counts are
// counts of codes. User-interface thread; the FENK system must be started
// (the traits take the scripts and the language's character information
// from the default session and pass its exceptions on).

#include <cstdint>

#include "fenkbase/regex/findchartraits.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {
class ILanguageCharacterInfo;
class IScriptsInfo;
class IStringCompare;
class ITextPresentation;
}  // namespace fenk
namespace fenkctls {
class CBrowserWnd;
}

namespace ureappframework {

class CFindCharTraits : public fenk::IFindCharTraits {
 public:
  // The collation is the language's unless one is given (not owned; it
  // must outlive the traits).
  CFindCharTraits(uint16_t language,
                  const sgutil::TMngPointer<fenk::ITextPresentation>& presentation,
                  fenk::IStringCompare* collation = nullptr);

  // The zero-width and joining codes, and codes the language marks as
  // ignorable (property 64).
  bool IsIgnorable(char16_t code) const override;
  // Two characters (code runs) are equal when their last codes normalise
  // alike and, for longer runs, their collation keys agree and all codes
  // but the last are identical. A key longer than its buffer is compared
  // over the buffer and by its reported length.
  bool Matches(const char16_t* text, uint32_t count, const char16_t* pattern,
               uint32_t patternCount) const;
  bool AreEqual(const char16_t* codes, uint32_t count, const char16_t* other,
                uint32_t otherCount) const override {
    return Matches(other, otherCount, codes, count);
  }
  bool IsWordCharacter(char16_t code) const override;
  // The code compared: blanks become 0xFB61, codes of scripts that map to
  // Latin become their Latin code, then the Latin and Greek folds.
  char16_t NormalizeCode(char16_t code) const;

 private:
  uint16_t m_language;
  sgutil::TMngPointer<fenk::ITextPresentation> m_presentation;
  fenk::IScriptsInfo* m_scripts;
  fenk::ILanguageCharacterInfo* m_characters;
  fenk::IStringCompare* m_collation;
};

// The selected text up to the first citation marker found in its first
// 4,096 codes (0xFB68, 0xFB93 or 0xFB72; before 0xFB72 one code less),
// trimmed of blanks; empty without a document or selection.
fenk::CFENKString GetFindTextFromSelection(fenkctls::CBrowserWnd& browser);

// Searches the browser's document for the pattern from the selection's end
// to the document's end (backward: from its start to the selection's
// start), then once over the whole document; the match found is selected
// (backward: from its end back to its start) and shown. False for an empty
// pattern, without a document, or when nothing matched: the selection
// stays.
bool FindInDocumentBrowser(const fenk::CFENKString& pattern, fenkctls::CBrowserWnd& browser,
                           bool forward);

}  // namespace ureappframework
