#pragma once
// CAdjacent: a phrase: its operands at consecutive word positions, in
// order, inside one sentence. A match is reported as the first operand's
// occurrence lengthened to end where the last operand ends; the count is
// the number of matches, and each distinct occurrence of the first operand
// starts at most one. Operands are stepped word by word (ResolveWord,
// ResolveNextWord): terms, ORs and nested phrases; an AND, NOT or XOR
// inside a phrase makes the search throw sgutil::CNotSupportedException.

#include <vector>

#include "uresearch/iexpression.h"
#include "uresearch/occurrenceutil.h"

namespace ure {

class CAdjacent final : public IExpression {
 public:
  CAdjacent();
  CAdjacent(const CAdjacent&) = delete;
  CAdjacent& operator=(const CAdjacent&) = delete;

  void SetScope(int32_t scope) override;
  void AddExpression(const TExpressionPointer& operand) override;
  fenk::CFENKString GetText() override;
  bool FindFirstPublication(const COccurrence& start, bool limited, COccurrence& out,
                            int32_t& count) override;
  bool FindNextPublication(COccurrence& out, int32_t& count) override;
  bool FindFirstDocumentOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                                    int32_t& count, COccurrenceList& list) override;
  bool FindFirstDocument(const COccurrence& start, bool limited, COccurrence& out,
                         int32_t& count) override;
  bool FindNextDocument(COccurrence& out, int32_t& count) override;
  bool Prepare(const COccurrence& start, bool collect, int32_t limitScope) override;
  bool FindFirstOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                            int32_t& count, COccurrenceList& list) override;
  bool FindFirst(const COccurrence& start, bool limited, COccurrence& out, int32_t& count) override;
  bool FindNextOccurrences(COccurrence& out, int32_t& count, COccurrenceList& list) override;
  bool FindNext(COccurrence& out, int32_t& count) override;
  bool ResolveWord(const COccurrence& target, bool limited, bool& exact, COccurrence& out) override;
  bool ResolveNextWord(COccurrence& out) override;

 private:
  struct SEntry {
    TExpressionPointer operand;
    bool has = false;
    COccurrence position = COccurrence::End();
  };

  bool Find(const COccurrence& start, bool limited, COccurrence& out, int32_t& count,
            COccurrenceList* list, bool stopAfterFirst);
  bool Core(COccurrence& out, bool limited, int32_t& count, COccurrenceList* list,
            bool stopAfterFirst);
  bool PastLimit(const COccurrence& position, bool limited, int32_t count,
                 const COccurrence& out) const;
  bool ResolveNext(SEntry& entry);
  bool Resolve(SEntry& entry, const COccurrence& target);

  COccurrence m_start;
  int32_t m_scope = kAdjacentScope;
  const IOccurrenceUtil* m_limit;
  std::vector<SEntry> m_entries;
};

}  // namespace ure
