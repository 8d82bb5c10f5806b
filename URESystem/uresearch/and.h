#pragma once
// CAnd: the units of its scope in which every operand has a hit; a hit's
// count is the sum of the operands' counts in it. A lagging operand is only
// ever moved forward to its first hit at or after the unit in which the
// others meet, so units lacking some operand are never scanned.

#include <vector>

#include "uresearch/iexpression.h"
#include "uresearch/internal/operands.h"

namespace ure {

class CAnd final : public IExpression {
 public:
  explicit CAnd(int32_t scope);
  CAnd(const CAnd&) = delete;
  CAnd& operator=(const CAnd&) = delete;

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
  bool Find(const COccurrence& start, bool limited, COccurrence& out, int32_t& count,
            COccurrenceList* list);
  bool Core(COccurrence& out, bool limited, int32_t& count, COccurrenceList* list);
  void ElectLeader();
  size_t Next(size_t entry) const { return entry + 1 == m_operands.size() ? 0 : entry + 1; }

  internal::SOperatorScope m_scope;
  std::vector<internal::SOperand> m_operands;
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t m_leader = kNone;
};

}  // namespace ure
