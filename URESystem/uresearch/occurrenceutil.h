#pragma once
// IOccurrenceUtil: the questions a search scope answers about word
// occurrences: whether two lie in one unit of the scope, which unit comes
// first, where a unit starts and where the next one begins. Units are given
// by key fields: the publication; ... down to the sentence; and in the
// adjacent scope a word that starts exactly where the other one ends.
//
// Each scope is one stateless shared instance, chosen by scope number with
// GetOccurrenceUtil; the instances live for the whole program and may be
// used by any thread. All comparisons are unsigned.
//
// In the adjacent scope the tests are not symmetric: a unit is named by its
// first occurrence a, and b lies in it when b starts where a ends. A
// position whose length fields are 0 (as Truncate leaves it) names the unit
// of the occurrences that start at its word.

#include <cstdint>

#include "ureformats/occurrences/occurrence.h"

namespace ure {

class IOccurrenceUtil {
 public:
  virtual ~IOccurrenceUtil() = default;
  virtual bool IsSameUnit(const COccurrence& a, const COccurrence& b) const = 0;
  // a's unit comes after b's.
  virtual bool IsAfter(const COccurrence& a, const COccurrence& b) const = 0;
  // a's unit comes before b's.
  virtual bool IsBefore(const COccurrence& a, const COccurrence& b) const = 0;
  // Moves the position to the start of its unit.
  virtual COccurrence& Truncate(COccurrence& position) const = 0;
  // Moves the position to the start of the next unit. A key field already
  // at its highest value carries into the field above it (the next
  // document of 0xFFFFFFFF is the next publication's first), so that an
  // advanced position never lies before the one it came from; the end
  // marker stays the end marker.
  virtual COccurrence& Advance(COccurrence& position) const = 0;
};

class CPublicationScopeOccurrenceUtil final : public IOccurrenceUtil {
 public:
  bool IsSameUnit(const COccurrence& a, const COccurrence& b) const override;
  bool IsAfter(const COccurrence& a, const COccurrence& b) const override;
  bool IsBefore(const COccurrence& a, const COccurrence& b) const override;
  COccurrence& Truncate(COccurrence& position) const override;
  COccurrence& Advance(COccurrence& position) const override;
};

class CDocumentScopeOccurrenceUtil final : public IOccurrenceUtil {
 public:
  bool IsSameUnit(const COccurrence& a, const COccurrence& b) const override;
  bool IsAfter(const COccurrence& a, const COccurrence& b) const override;
  bool IsBefore(const COccurrence& a, const COccurrence& b) const override;
  COccurrence& Truncate(COccurrence& position) const override;
  COccurrence& Advance(COccurrence& position) const override;
};

class CSectionScopeOccurrenceUtil final : public IOccurrenceUtil {
 public:
  bool IsSameUnit(const COccurrence& a, const COccurrence& b) const override;
  bool IsAfter(const COccurrence& a, const COccurrence& b) const override;
  bool IsBefore(const COccurrence& a, const COccurrence& b) const override;
  COccurrence& Truncate(COccurrence& position) const override;
  COccurrence& Advance(COccurrence& position) const override;
};

class CParagraphScopeOccurrenceUtil final : public IOccurrenceUtil {
 public:
  bool IsSameUnit(const COccurrence& a, const COccurrence& b) const override;
  bool IsAfter(const COccurrence& a, const COccurrence& b) const override;
  bool IsBefore(const COccurrence& a, const COccurrence& b) const override;
  COccurrence& Truncate(COccurrence& position) const override;
  COccurrence& Advance(COccurrence& position) const override;
};

class CSentenceScopeOccurrenceUtil final : public IOccurrenceUtil {
 public:
  bool IsSameUnit(const COccurrence& a, const COccurrence& b) const override;
  bool IsAfter(const COccurrence& a, const COccurrence& b) const override;
  bool IsBefore(const COccurrence& a, const COccurrence& b) const override;
  COccurrence& Truncate(COccurrence& position) const override;
  COccurrence& Advance(COccurrence& position) const override;
};

class CAdjacentScopeOccurrenceUtil final : public IOccurrenceUtil {
 public:
  bool IsSameUnit(const COccurrence& a, const COccurrence& b) const override;
  bool IsAfter(const COccurrence& a, const COccurrence& b) const override;
  bool IsBefore(const COccurrence& a, const COccurrence& b) const override;
  COccurrence& Truncate(COccurrence& position) const override;
  COccurrence& Advance(COccurrence& position) const override;
};

// The adjacent scope's tests under a name of its own, for exact matches; no
// scope number selects it.
class CExactMatchOccurrenceUtil final : public IOccurrenceUtil {
 public:
  bool IsSameUnit(const COccurrence& a, const COccurrence& b) const override;
  bool IsAfter(const COccurrence& a, const COccurrence& b) const override;
  bool IsBefore(const COccurrence& a, const COccurrence& b) const override;
  COccurrence& Truncate(COccurrence& position) const override;
  COccurrence& Advance(COccurrence& position) const override;

  static const CExactMatchOccurrenceUtil& Instance();
};

// Scope numbers.
inline constexpr int32_t kPublicationScope = 0;
inline constexpr int32_t kDocumentScope = 1;
inline constexpr int32_t kSectionScope = 2;
inline constexpr int32_t kParagraphScope = 3;
inline constexpr int32_t kSentenceScope = 4;
inline constexpr int32_t kAdjacentScope = 5;

// The shared utility of the scope number; 0 and every number outside 1 to
// 5 give the publication scope. Never freed by the caller.
const IOccurrenceUtil& GetOccurrenceUtil(int32_t scope);

// Position order: the first six fields, as unsigned numbers (-1, 0, 1).
int ComparePosition(const COccurrence& a, const COccurrence& b);
// Full order: all eight fields.
int CompareOccurrence(const COccurrence& a, const COccurrence& b);
// The position right after the occurrence (word + span1 + span2, wrapping).
inline uint32_t EndOf(const COccurrence& o) { return o.word + o.span1 + o.span2; }

}  // namespace ure
