#pragma once
// CXor: the units of its scope in which exactly one operand has a hit (two
// or more make no hit, whatever their number); a hit's count is that
// operand's count. Operands are grouped by the unit of their positions, so
// that a shared unit is recognised in one step and skipped by moving its
// operands straight to the next unit.

#include <vector>

#include "uresearch/iexpression.h"
#include "uresearch/internal/operands.h"
#include "uresearch/internal/orderheap.h"

namespace ure {

class CXor final : public IExpression {
 public:
  explicit CXor(int32_t scope);
  CXor(const CXor&) = delete;
  CXor& operator=(const CXor&) = delete;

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
  // Both throw sgutil::CNotSupportedException.
  bool ResolveWord(const COccurrence& target, bool limited, bool& exact, COccurrence& out) override;
  bool ResolveNextWord(COccurrence& out) override;

 private:
  using SEntry = internal::SOperand;

  bool Find(const COccurrence& start, bool limited, COccurrence& out, int32_t& count,
            COccurrenceList* list);
  bool Core(COccurrence& out, bool limited, int32_t& count, COccurrenceList* list);
  // Into the order, keyed by its unit, when the entry has a position.
  void Insert(SEntry* entry);
  // The entries of the earliest unit, in the order they were inserted.
  bool TakeGroup(std::vector<SEntry*>& group);
  void InsertGroup(const std::vector<SEntry*>& group);

  internal::SOperatorScope m_scope;
  std::vector<SEntry> m_entries;
  internal::TOrderHeap<SEntry> m_units;
  std::vector<SEntry*> m_group;
};

}  // namespace ure
