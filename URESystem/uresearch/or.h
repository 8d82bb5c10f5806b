#pragma once
// COr: the units of its scope in which any operand has a hit; a hit's count
// is the sum of all operands' counts in it. Operands are visited in the
// order of their positions (of equal positions, the one positioned later
// comes later). An OR is also a term: inside a phrase it steps word by word
// through the merged occurrences of its operands. Its operand entries come
// from a block pool shared by the process's threads.

#include <memory>
#include <vector>

#include "uresearch/iexpression.h"
#include "uresearch/internal/operands.h"
#include "uresearch/internal/orderheap.h"
#include "uresearch/sharedpool.h"

namespace ure {

class COr final : public ITerm {
 public:
  explicit COr(int32_t scope);
  // With distinctPlaces, operands that may match at the same places (the
  // splits of one query run: a word-list entry of two words and the phrase
  // of those words) count each place once: the OR then reads its
  // operands' matched occurrences unit by unit and counts the distinct
  // places among them.
  COr(int32_t scope, bool distinctPlaces);
  ~COr() override;
  COr(const COr&) = delete;
  COr& operator=(const COr&) = delete;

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
  // The limit kWordByWordLimit (inside a phrase) positions the operands
  // word by word.
  bool Prepare(const COccurrence& start, bool collect, int32_t limitScope) override;
  bool FindFirstOccurrences(const COccurrence& start, bool limited, COccurrence& out,
                            int32_t& count, COccurrenceList& list) override;
  bool FindFirst(const COccurrence& start, bool limited, COccurrence& out, int32_t& count) override;
  bool FindNextOccurrences(COccurrence& out, int32_t& count, COccurrenceList& list) override;
  bool FindNext(COccurrence& out, int32_t& count) override;
  bool ResolveWord(const COccurrence& target, bool limited, bool& exact, COccurrence& out) override;
  bool ResolveNextWord(COccurrence& out) override;

 private:
  struct SEntry : internal::SOperand {
    using SOperand::SOperand;
    URE_SHARED_POOL_ALLOCATION(SEntry)
  };

  bool Find(const COccurrence& start, bool limited, COccurrence& out, int32_t& count,
            COccurrenceList* list);
  bool Core(COccurrence& out, bool limited, int32_t& count, COccurrenceList* list);
  bool MergedCore(COccurrence& out, bool limited, int32_t& count, COccurrenceList* list);
  // The list that a find collects into: the caller's, or with distinct
  // places m_places.
  COccurrenceList* Collecting(COccurrenceList* list) {
    return list == nullptr && m_distinctPlaces ? &m_places : list;
  }
  // Into the order when the entry has a position.
  void Insert(SEntry* entry);

  internal::SOperatorScope m_scope;
  int32_t m_limitScope = kParagraphScope;
  std::vector<SEntry*> m_entries;
  internal::TOrderHeap<SEntry> m_order;
  bool m_distinctPlaces = false;
  // Prepared by a walk that collects one document's occurrences at a wider
  // own scope (a document's hits shown at publication scope).
  bool m_documentOccurrences = false;
  // The occurrences of a find that its caller does not collect, when
  // counting distinct places.
  COccurrenceList m_places;
};

}  // namespace ure
