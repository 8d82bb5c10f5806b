#pragma once
// Find in a FENK document: looks for a typed text forwards or backwards in
// a range of a document, comparing what the reader sees. The walk goes by
// character units (IDocument::GetNextCharacter / GetPreviousCharacter),
// passes over units that the text presentation hides and units that the
// find traits call ignorable, compares in upper case with ligatures split
// into their letters, and never matches across a line end (0xFB68, 0xFB72,
// 0xFB93).
//
// Positions are byte offsets into the document's text; counts and lengths
// are in codes. A forward match is reported by its start and its length; a
// backward match by its end and a negative length (the start is position +
// 2 × length), so that a caller can select from the end back to the start.
//
// A presentation that keeps a hidden-span state is asked about each unit
// exactly once, in the order of the walk (IsVisible forward,
// IsVisibleBackward backward); it should be fresh (or Reset) when a search
// starts. A unit of more than 25 codes never matches.
//
// Runs on the caller's thread and only reads the document; the document's
// language needs character information (CFENKSystemObjectsProvider), whose
// exceptions pass unchanged, as do the document's.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IDocument;
class IFindCharTraits;
class ILanguageCharacterInfo;
class ITextPresentation;

// Asked as a search goes on; true ends it without a match.
class IFindCancel {
 public:
  virtual ~IFindCancel() = default;
  virtual bool IsCancelled() = 0;
};

// The search over count codes from the byte position start (cut at the
// end of the text), forward or backward; none when the pattern prepares
// to nothing.
bool FindInDocument(const CFENKString& pattern, IDocument& document, uint32_t start, uint32_t count,
                    const sgutil::TMngPointer<ITextPresentation>& presentation,
                    const IFindCharTraits& traits, uint32_t& position, int32_t& length,
                    bool forward);
bool FindInDocumentForward(const CFENKString& pattern, IDocument& document, uint32_t start,
                           uint32_t count, ITextPresentation* presentation,
                           const IFindCharTraits& traits, uint32_t& position, int32_t& length,
                           IFindCancel* cancel);
bool FindInDocumentBackward(const CFENKString& pattern, IDocument& document, uint32_t start,
                            uint32_t count, ITextPresentation* presentation,
                            const IFindCharTraits& traits, uint32_t& position, int32_t& length,
                            IFindCancel* cancel);

// Prepares a text for comparing: removes the attribute codes, leaves out
// the characters that the presentation (when given) hides going forward or
// the traits call ignorable, and puts the rest into upper case, a ligature
// split into its letters. Returns the number of characters of the result.
uint32_t PrepareFindText(ILanguageCharacterInfo& characters, ITextPresentation* presentation,
                         const IFindCharTraits& traits, CFENKString& text);
// Whether the text begins with the pattern, character by character under
// the traits (both prepared).
bool MatchFindText(const IFindCharTraits& traits, const CFENKString& pattern,
                   const CFENKString& text);

}  // namespace fenk
