#pragma once
// IExpression: a node of a boolean search expression: an operator over
// other nodes, or a term that walks the occurrences of one indexed word.
// The search sets the scope on the root (which reaches every node), then
// asks it, one hit at a time, for the publications or documents in which the
// expression holds, with the number of matched word occurrences in each, or
// for the matched occurrences of one document.
//
// A find call reports one hit: a limit unit (the publication, the document,
// or the node's own scope unit, chosen by Prepare) holding at least one hit
// unit of the node's scope. Operators report the start of their first hit
// unit truncated to the limit unit, terms and phrases the first matched
// occurrence; the count is the number of matched occurrences in the limit
// unit (phrase matches for a phrase); an occurrence list given is cleared
// and receives every counted occurrence. A find returns false when nothing
// more is found. With limited set, a find-first ends at the limit unit of
// its start; find-next calls continue after the last hit.
//
// Operators own their operands. A tree keeps cursor state between calls and
// is used by one thread at a time; trees of different searches are
// independent, and may be made and released on any thread.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ureformats/occurrences/occurrence.h"
#include "uresearch/occurrencelist.h"

namespace ure {

class IExpression {
 public:
  virtual ~IExpression() = default;

  // The scope number (0 publication … 5 adjacent words), passed on to every
  // operand.
  virtual void SetScope(int32_t scope) = 0;
  // Appends an operand and gives it the node's scope. Terms throw
  // sgutil::CNotSupportedException.
  virtual void AddExpression(const sgutil::TMngPointer<IExpression>& operand) = 0;
  // The expression as FENK text.
  virtual fenk::CFENKString GetText() = 0;
  virtual bool FindFirstPublication(const COccurrence& start, bool limited, COccurrence& out,
                                    int32_t& count) = 0;
  virtual bool FindNextPublication(COccurrence& out, int32_t& count) = 0;
  virtual bool FindFirstDocumentOccurrences(const COccurrence& start, bool limited,
                                            COccurrence& out, int32_t& count,
                                            COccurrenceList& list) = 0;
  virtual bool FindFirstDocument(const COccurrence& start, bool limited, COccurrence& out,
                                 int32_t& count) = 0;
  virtual bool FindNextDocument(COccurrence& out, int32_t& count) = 0;
  // Records the start and the limit scope (0 publication, 1 document,
  // otherwise the node's own scope) and positions the operands at their
  // first hits at or after the start, collecting occurrences when asked.
  // A phrase prepares its operands with kWordByWordLimit.
  virtual bool Prepare(const COccurrence& start, bool collect, int32_t limitScope) = 0;
  virtual bool FindFirstOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                                    int32_t& count, COccurrenceList& list) = 0;
  virtual bool FindFirst(const COccurrence& start, bool limited, COccurrence& out,
                         int32_t& count) = 0;
  virtual bool FindNextOccurrences(COccurrence& out, int32_t& count, COccurrenceList& list) = 0;
  virtual bool FindNext(COccurrence& out, int32_t& count) = 0;
  // Word by word, for phrases: the first occurrence at or after the target,
  // exact when it stands at the target; then the next one. AND, NOT and XOR
  // throw sgutil::CNotSupportedException.
  virtual bool ResolveWord(const COccurrence& target, bool limited, bool& exact,
                           COccurrence& out) = 0;
  virtual bool ResolveNextWord(COccurrence& out) = 0;
};

// A leaf of the tree (a word term, an OR of variants, the empty term).
class ITerm : public virtual IExpression {};

using TExpressionPointer = sgutil::TMngPointer<IExpression>;

// The limit with which a phrase prepares its operands: an OR among them
// then steps word by word with ResolveWord and ResolveNextWord. It is no
// scope number, so an OR under an operator of the adjacent scope still
// walks its operands unit by unit, whatever they are.
inline constexpr int32_t kWordByWordLimit = -1;

}  // namespace ure
