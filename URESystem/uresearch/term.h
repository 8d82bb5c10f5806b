#pragma once
// CTerm: a leaf of the search expression that walks the occurrences of one
// indexed word or Bible verse through its occurrence cursor. It ignores the
// scope and the limited flag: at publication and document scope it reports
// the cursor's per-publication and per-document counts (one step per unit),
// otherwise one occurrence per call. In a walk that its cancel callback
// cancels, a term finds nothing more. Terms come from a block pool shared by
// the process's threads.
//
// MakeWordTerm gives the expression a query word stands for: the word's
// term, or an OR of it and the words that count as the same word (its
// equivalent variations, and its neighbours in the word list that differ
// from it only in the language's ignorable characters).

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "ureformats/occurrences/ioccurrenceinfo.h"
#include "ureformats/occurrences/occurrencedecoder.h"
#include "uresearch/iexpression.h"
#include "uresearch/internal/cancelprobe.h"
#include "uresearch/sharedpool.h"

namespace fenk {
class ILanguageCharacterInfo;
}

namespace ure {

class CTerm final : public ITerm {
 public:
  explicit CTerm(const sgutil::TMngPointer<IOccurrenceInfo>& occurrences,
                 const fenk::CFENKString& text = {});
  CTerm(const CTerm&) = delete;
  CTerm& operator=(const CTerm&) = delete;

  URE_SHARED_POOL_ALLOCATION(CTerm)

  void SetScope(int32_t) override {}
  // Throws sgutil::CNotSupportedException "CTerm::AddExpression".
  void AddExpression(const TExpressionPointer& operand) override;
  fenk::CFENKString GetText() override { return m_text; }
  bool FindFirstPublication(const COccurrence& start, bool limited, COccurrence& out,
                            int32_t& count) override;
  bool FindNextPublication(COccurrence& out, int32_t& count) override;
  bool FindFirstDocumentOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                                    int32_t& count, COccurrenceList& list) override;
  bool FindFirstDocument(const COccurrence& start, bool limited, COccurrence& out,
                         int32_t& count) override;
  bool FindNextDocument(COccurrence& out, int32_t& count) override;
  bool Prepare(const COccurrence&, bool, int32_t) override { return true; }
  bool FindFirstOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                            int32_t& count, COccurrenceList& list) override;
  bool FindFirst(const COccurrence& start, bool, COccurrence& out, int32_t& count) override {
    const bool found = Seek(start, out);
    count = found ? 1 : 0;
    return found;
  }
  bool FindNextOccurrences(COccurrence& out, int32_t& count, COccurrenceList& list) override;
  bool FindNext(COccurrence& out, int32_t& count) override {
    const bool found = !Stopped(out) && NextOccurrence(out);
    count = found ? 1 : 0;
    return found;
  }
  bool ResolveWord(const COccurrence& target, bool limited, bool& exact, COccurrence& out) override;
  bool ResolveNextWord(COccurrence& out) override;

 private:
  // True, with out at the end of the list, once the walk on this thread is
  // cancelled (internal::CCancelProbe).
  bool Stopped(COccurrence& out) {
    if (!internal::CCancelProbe::IsStepCancelled()) return false;
    out = COccurrence::End();
    return true;
  }
  bool Seek(const COccurrence& start, COccurrence& out) {
    if (Stopped(out)) return false;
    bool exact = false;
    return m_decoder != nullptr ? m_decoder->Seek(start, false, exact, out)
                                : m_occurrences->Seek(start, false, exact, out);
  }
  // A step of the cursor: the index's decoder is called directly, as a
  // walk steps through every occurrence of its words.
  bool NextOccurrence(COccurrence& out) {
    return m_decoder != nullptr ? m_decoder->Next(out) : m_occurrences->Next(out);
  }

  sgutil::TMngPointer<IOccurrenceInfo> m_occurrences;
  // The cursor as the index's decoder, or null for another implementation.
  COccurrenceDecoder* m_decoder;
  fenk::CFENKString m_text;
};

// The word's term, or an OR (paragraph scope) of the word's term and the
// terms of the words that count as the same word. The word must be in the
// set.
TExpressionPointer MakeWordTerm(IIndexedWordInfoSet& words, uint32_t word);

// Replaces the text by its form without the language's ignorable
// characters; false, with the text unchanged, when that form is empty.
bool StripIgnorableCharacters(fenk::ILanguageCharacterInfo& characters, fenk::CFENKString& text);

}  // namespace ure
