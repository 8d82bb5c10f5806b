#pragma once
// CNot: the units of its left (first) operand in which none of the other
// operands occurs; a hit's count is the left operand's. The excluded
// operands (an OR made by the NOT once there are two of them) only move
// forward, when they fall behind the left operand's unit, and never
// collect occurrences.

#include <memory>

#include "uresearch/iexpression.h"
#include "uresearch/internal/operands.h"

namespace ure {

class CNot final : public IExpression {
 public:
  explicit CNot(int32_t scope);
  CNot(const CNot&) = delete;
  CNot& operator=(const CNot&) = delete;

  void SetScope(int32_t scope) override;
  // The first operand is the left one, the second the excluded one; further
  // operands join the excluded one under an OR.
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
  // Moves the excluded operand up to the left operand's unit.
  void CatchUp();
  bool IsComplete() const { return m_left && m_right; }

  internal::SOperatorScope m_scope;
  std::unique_ptr<internal::SOperand> m_left;
  std::unique_ptr<internal::SOperand> m_right;
  bool m_rightIsGroup = false;
};

}  // namespace ure
