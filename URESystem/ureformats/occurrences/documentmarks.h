#pragma once
// CDocumentMarks: where the document records of one occurrence list lie,
// every kStep-th document of each publication, learnt by the decoders as
// they walk the list and shared by all decoders over that list. A seek far
// ahead then starts at the last mark before its target instead of reading
// (and, for small documents, passing occurrence by occurrence) every
// document record in between. The marks are only ever taken from records a
// decoder has read, so a decoder that jumps to one ends where a walk would.
//
// Documents whose occurrences lie out of line are marked inside as well:
// every kOccurrenceStep-th occurrence record, with the places its delta
// counts on from and the highest end in that sentence, so that a seek far
// into a long document starts at the last mark whose occurrences all lie
// before its target. A document is marked only up to where its places fall
// (damage), so that a mark's occurrences lie at or before its own place.
//
// Guarded by a lock of its own: decoders over one list may be used by
// different threads. The marks themselves are also read without it
// (CPublicationMarks, COccurrenceMarks): they are only ever appended and
// never move.

#include <atomic>
#include <bit>
#include <compare>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace ure {

namespace internal {

// Marks that are only ever appended, which readers on any thread read
// without a lock: a mark never moves once written (the marks lie in blocks
// of 16, 32, 64 … that are never reallocated), and the count is raised only
// after the mark is in place. Appends are made under the owner's lock.
template <class Mark>
class TAppendOnlyMarks {
 public:
  static constexpr uint32_t kFirstBlock = 16;
  // Blocks of kFirstBlock << k marks for k below kBlocks.
  static constexpr uint32_t kBlocks = 13;
  static constexpr uint32_t kCapacity = (kFirstBlock << kBlocks) - kFirstBlock;

  TAppendOnlyMarks() = default;
  TAppendOnlyMarks(const TAppendOnlyMarks&) = delete;
  TAppendOnlyMarks& operator=(const TAppendOnlyMarks&) = delete;

  uint32_t GetCount() const { return m_count.load(std::memory_order_acquire); }
  // The mark at an index below a count read before (so below kCapacity).
  const Mark& At(uint32_t index) const {
    const SSlot slot = SlotOf(index);
    return m_blocks[slot.block][slot.offset];
  }
  // Under the owner's lock; false, with nothing appended, when kCapacity
  // marks are there.
  bool Append(const Mark& mark) {
    const uint32_t index = m_count.load(std::memory_order_relaxed);
    if (index >= kCapacity) return false;
    const SSlot slot = SlotOf(index);
    if (slot.offset == 0) m_blocks[slot.block].reset(new Mark[kFirstBlock << slot.block]);
    m_blocks[slot.block][slot.offset] = mark;
    m_count.store(index + 1, std::memory_order_release);
    return true;
  }

 private:
  // Where the mark at an index lies: block k holds the indexes from
  // (kFirstBlock << k) - kFirstBlock on. An index at or past kCapacity has
  // no block; it is taken as the last place of the last block, which no
  // caller asks for.
  struct SSlot {
    uint32_t block = 0;
    uint32_t offset = 0;
  };
  static SSlot SlotOf(uint32_t index) {
    const uint32_t shifted = (index < kCapacity ? index : kCapacity - 1) + kFirstBlock;
    const auto block = static_cast<uint32_t>(std::bit_width(shifted) - std::bit_width(kFirstBlock));
    return {block, shifted - (kFirstBlock << block)};
  }

 private:
  std::atomic<uint32_t> m_count{0};
  std::unique_ptr<Mark[]> m_blocks[kBlocks];
};

}  // namespace internal

class CDocumentMarks {
 public:
  // Documents between two marks: every document is marked, as a
  // publication of many small documents (a topical work's entries) is
  // otherwise passed record by record and occurrence by occurrence between
  // two of its hits. The section's budget bounds what they hold.
  static constexpr uint32_t kStep = 1;
  // Marks kept for one list at most; the documents after the last one are
  // walked.
  static constexpr uint32_t kMaxMarks = 1u << 16;

  // The marks that the lists of one section may hold together, shared by
  // their marks: a mark is kept only while some are left, and given back
  // when the marks that hold it go.
  class CBudget {
   public:
    explicit CBudget(uint32_t marks) : m_left(marks) {}
    bool Take();
    void Give(uint32_t marks) { m_left.fetch_add(marks); }

   private:
    std::atomic<uint32_t> m_left;
  };

  // Marks of a list, without a limit beyond kMaxMarks, or drawing on the
  // budget.
  CDocumentMarks() = default;
  explicit CDocumentMarks(std::shared_ptr<CBudget> budget) : m_budget(std::move(budget)) {}
  ~CDocumentMarks();
  CDocumentMarks(const CDocumentMarks&) = delete;
  CDocumentMarks& operator=(const CDocumentMarks&) = delete;

  struct SMark {
    // The document's number, and that of the document before it (0 for
    // the first), which its record counts on from.
    uint32_t document = 0;
    uint32_t previous = 0;
    // The bits of the document's record and of its out-of-line run.
    uint64_t record = 0;
    uint64_t outOfLine = 0;
  };

  // A place in a document, ordered as seeks order occurrences against
  // their targets: last is the word or the word the occurrence ends at.
  struct SPlace {
    uint32_t section = 0;
    uint32_t paragraph = 0;
    uint32_t sentence = 0;
    uint64_t last = 0;
    auto operator<=>(const SPlace&) const = default;
  };

  // Occurrence records between two marks of a document.
  static constexpr uint32_t kOccurrenceStep = 16;

  struct SOccurrenceMark {
    // The bits of the occurrence's record.
    uint64_t record = 0;
    // The place of the occurrence before it, which its record counts on
    // from, and the highest word that the occurrences of that sentence end
    // at.
    uint32_t section = 0;
    uint32_t paragraph = 0;
    uint32_t sentence = 0;
    uint32_t word = 0;
    uint64_t end = 0;
  };

  // The document marks of one publication, which readers on any thread
  // search without a lock.
  class CPublicationMarks {
   public:
    // The last mark whose document is at most the document, when its
    // index lies after the given one (any index when after is 0xFFFFFFFF).
    bool Find(uint32_t document, uint32_t after, uint32_t& index, SMark& mark) const;
    // The mark of the document at the index, when it is kept.
    bool Get(uint32_t index, SMark& mark) const {
      if (index % kStep != 0 || index / kStep >= m_marks.GetCount()) return false;
      mark = m_marks.At(index / kStep);
      return true;
    }

   private:
    friend class CDocumentMarks;
    internal::TAppendOnlyMarks<SMark> m_marks;
  };
  static_assert(internal::TAppendOnlyMarks<SMark>::kCapacity >= kMaxMarks);

  // The occurrence marks of one document, which readers on any thread
  // search without a lock.
  class COccurrenceMarks {
   public:
    // As FindOccurrence.
    void Find(const SPlace& target, bool useEnd, uint32_t& index, SOccurrenceMark& mark,
              uint32_t& nextIndex, SOccurrenceMark& next) const;

   private:
    friend class CDocumentMarks;
    internal::TAppendOnlyMarks<SOccurrenceMark> m_marks;
  };

  // The document marks of the publication, kept for as long as this
  // object; null while it has none.
  const CPublicationMarks* GetPublication(uint32_t publication) const;

  // Keeps the mark of the document at the index of the publication's
  // documents when it is the next one missing (index = kStep times the
  // publication's marks); returns the index of the next mark missing, so
  // that a decoder passes the marks held without asking again.
  uint32_t Add(uint32_t publication, uint32_t index, const SMark& mark);
  // The last mark of the publication whose document is at most the
  // document, when its index lies after the given one (any index when
  // after is 0xFFFFFFFF).
  bool Find(uint32_t publication, uint32_t document, uint32_t after, uint32_t& index,
            SMark& mark) const;
  // Keeps the mark of the occurrence at the index of the document (the
  // index-th of the publication's documents) when it is the next one
  // missing (index = kOccurrenceStep times the document's marks plus one);
  // returns the index up to which the document is marked.
  uint32_t AddOccurrence(uint32_t publication, uint32_t document, uint32_t index,
                         const SOccurrenceMark& mark);
  // The occurrence marks of the document (the index-th of the
  // publication's documents), kept for as long as this object; null while
  // it has none.
  const COccurrenceMarks* GetDocument(uint32_t publication, uint32_t document) const;
  // The last mark of the document whose occurrences before it all lie
  // before the target (by their ends when useEnd), and the mark after it
  // (index 0 for none). No later mark takes a seek to a target at or
  // before the mark after it: marks are only ever added at the end.
  void FindOccurrence(uint32_t publication, uint32_t document, const SPlace& target, bool useEnd,
                      uint32_t& index, SOccurrenceMark& mark, uint32_t& nextIndex,
                      SOccurrenceMark& next) const;
  // The place of the mark that seeks compare with their targets.
  static SPlace PlaceOf(const SOccurrenceMark& mark, bool useEnd) {
    return {mark.section, mark.paragraph, mark.sentence, useEnd ? mark.end : mark.word};
  }
  // The marks kept, of documents and of occurrences.
  uint32_t GetCount() const;

 private:
  const std::shared_ptr<CBudget> m_budget;
  mutable std::mutex m_mutex;
  uint32_t m_count = 0;
  // Nodes of the map do not move, so that readers keep the marks of a
  // publication they looked up.
  std::unordered_map<uint32_t, CPublicationMarks> m_publications;
  // By publication index and document index.
  std::unordered_map<uint64_t, COccurrenceMarks> m_documents;
};

}  // namespace ure
