#pragma once
// CNull: the term that finds nothing, put in place of a word the index does
// not hold. Every find returns false with a count of 0 and an empty list.

#include "uresearch/iexpression.h"
#include "uresearch/sharedpool.h"

namespace ure {

class CNull final : public ITerm {
 public:
  CNull() = default;
  CNull(const CNull&) = delete;
  CNull& operator=(const CNull&) = delete;

  URE_SHARED_POOL_ALLOCATION(CNull)

  void SetScope(int32_t) override {}
  // Throws sgutil::CNotSupportedException "CNull::AddExpression".
  void AddExpression(const TExpressionPointer& operand) override;
  fenk::CFENKString GetText() override { return {}; }
  bool FindFirstPublication(const COccurrence&, bool, COccurrence&, int32_t& count) override;
  bool FindNextPublication(COccurrence&, int32_t& count) override;
  bool FindFirstDocumentOccurrences(const COccurrence&, bool, COccurrence&, int32_t& count,
                                    COccurrenceList& list) override;
  bool FindFirstDocument(const COccurrence&, bool, COccurrence&, int32_t& count) override;
  bool FindNextDocument(COccurrence&, int32_t& count) override;
  bool Prepare(const COccurrence&, bool, int32_t) override { return true; }
  bool FindFirstOccurrences(const COccurrence&, bool, COccurrence&, int32_t& count,
                            COccurrenceList& list) override;
  bool FindFirst(const COccurrence&, bool, COccurrence&, int32_t& count) override;
  bool FindNextOccurrences(COccurrence&, int32_t& count, COccurrenceList& list) override;
  bool FindNext(COccurrence&, int32_t& count) override;
  bool ResolveWord(const COccurrence&, bool, bool& exact, COccurrence&) override;
  bool ResolveNextWord(COccurrence&) override { return false; }
};

}  // namespace ure
