/*
 * Carries a publication citation to the place that a library synchronization rule pairs with it.
 * Both public methods go to Apply, which fetches the rules by the citation's first document id,
 * views each through SidesOf as a near and a far side, and lets the first one that fits write the
 * target. A citation without a start paragraph fits only rules without ranges; one with a start
 * paragraph needs a near range that holds it.
 */
#include "ure/references/basicsynchronizereferenceresolver.h"

#include <vector>

#include "ure/references/publicationcitationinfo.h"
#include "ureformats/library/libraryinformation.h"

namespace ure {

namespace {

constexpr uint32_t kStartParagraph = 8;
constexpr uint32_t kEndParagraph = 9;
constexpr uint32_t kWholeDocumentFlag = 0;
constexpr uint32_t kFromStartFlag = 1;
constexpr uint32_t kToEndFlag = 2;

// One side of a rule as seen from the citation: near is the side it comes
// from, far the side it goes to.
struct SSides {
  int32_t farKey;
  bool nearRange;
  bool farRange;
  // Inclusive paragraph bounds; 0 leaves that end of the range open.
  uint32_t nearFirst, nearLast, farFirst, farLast;
};

// With reverse the rule's source and target trade places, so Apply needs no second set of cases.
// The values must stand in the field order of SSides.
SSides SidesOf(const CSynchronizationRule& rule, bool reverse) {
  if (reverse) {
    return {rule.GetSourceKey(),
            rule.HasTargetRange(),
            rule.HasSourceRange(),
            static_cast<uint32_t>(rule.GetTargetFirst()),
            static_cast<uint32_t>(rule.GetTargetLast()),
            static_cast<uint32_t>(rule.GetSourceFirst()),
            static_cast<uint32_t>(rule.GetSourceLast())};
  }
  return {rule.GetTargetKey(),
          rule.HasSourceRange(),
          rule.HasTargetRange(),
          static_cast<uint32_t>(rule.GetSourceFirst()),
          static_cast<uint32_t>(rule.GetSourceLast()),
          static_cast<uint32_t>(rule.GetTargetFirst()),
          static_cast<uint32_t>(rule.GetTargetLast())};
}

int32_t Signed(uint32_t value) { return static_cast<int32_t>(value); }

}  // namespace

bool CBasicSynchronizeReferenceResolver::Resolve(const CPublicationCitationInfo& source,
                                                 CSynchronizedCitation& target) {
  return Apply(source, target, false);
}

bool CBasicSynchronizeReferenceResolver::ResolveReverse(const CPublicationCitationInfo& source,
                                                        CSynchronizedCitation& target) {
  return Apply(source, target, true);
}

bool CBasicSynchronizeReferenceResolver::Apply(const CPublicationCitationInfo& source,
                                               CSynchronizedCitation& target, bool reverse) {
  // Without a document id there is no key to look up; the target stays as it was.
  if (source.GetNumberList().empty()) return false;
  const uint32_t key = source.GetNumberList().front();
  std::vector<CSynchronizationRule> rules;
  // The rules are looked up by the key of the side the citation comes from.
  const bool found = reverse ? m_information->GetRulesByTarget(key, rules)
                             : m_information->GetRulesBySource(key, rules);
  if (!found || rules.empty()) return false;

  const int32_t startParagraph = source.GetNumber(kStartParagraph);
  const int32_t endParagraph = source.GetNumber(kEndParagraph);
  // Paragraph numbers compare as unsigned values, as the rules store them.
  const uint32_t b = static_cast<uint32_t>(startParagraph);
  for (const CSynchronizationRule& rule : rules) {
    const SSides side = SidesOf(rule, reverse);
    CPublicationCitationInfo result;
    if (startParagraph == CPublicationCitationInfo::kNotSet) {
      if (side.nearRange || side.farRange) continue;
      result.GetNumberList().assign(1, static_cast<uint32_t>(side.farKey));
      for (const uint32_t flag : {kWholeDocumentFlag, kFromStartFlag, kToEndFlag}) {
        if (source.GetFlag(flag) != 0) result.SetFlag(flag, source.GetFlag(flag));
      }
      if (endParagraph != CPublicationCitationInfo::kNotSet) {
        result.SetNumber(kEndParagraph, endParagraph);
      }
      target.SetFound(true);
      target = result;
      return true;
    }

    const uint32_t d = side.nearFirst, e = side.nearLast;
    // A bound of 0 does not limit: with d = 5 and e = 0 every paragraph from 5 on fits.
    if (!side.nearRange || b < d || (e != 0 && b > e)) continue;
    // The near range fits but the far side names no place. The rule still decides, so the search
    // ends with true and a found flag of false.
    if (!side.farRange) {
      target.SetFound(false);
      return true;
    }
    const uint32_t g = side.farFirst, f = side.farLast;
    // The paragraph's place counted from the near range's first paragraph.
    const uint32_t offset = d != 0 ? b - d : b - 1;
    target.SetFound(true);
    result.GetNumberList().assign(1, static_cast<uint32_t>(side.farKey));
    if (g != 0 && f != 0) {
      const uint32_t nearSpan = d != 0 ? e - d : e - 1;
      // Equal spans map paragraph by paragraph: near 5-9, far 15-19 and paragraph 7 give offset 2
      // and so 17. Otherwise the whole far range is the answer.
      if (e != 0 && nearSpan == f - g) {
        result.SetNumber(kStartParagraph, Signed(g + offset));
        target.SetNumberMapped(true);
      } else {
        result.SetNumber(kStartParagraph, Signed(g));
        if (f != g) result.SetNumber(kEndParagraph, Signed(f));
      }
    } else if (g != 0) {
      // The far range has no end. A closed near range leads to all of it, from g on; an open one
      // keeps the offset: near from 5, far from 20, paragraph 7 gives 22.
      if (e != 0) {
        result.SetNumber(kStartParagraph, Signed(g));
        result.SetFlag(kToEndFlag, 1);
      } else {
        result.SetNumber(kStartParagraph, Signed(g + offset));
        target.SetNumberMapped(true);
      }
    } else if (f != 0) {
      bool mapped = false;
      uint32_t mappedNumber = 0;
      // The far range runs from paragraph 1 to f, so numbers carry over only when the near range
      // also has f paragraphs. Near 5-9 with f = 5 turns paragraph 7 into 3.
      if (d <= 1) {
        mapped = e == f;
        mappedNumber = b;
      } else if (e != 0) {
        mapped = f == e - d + 1;
        mappedNumber = b - d + 1;
      }
      if (mapped) {
        result.SetNumber(kStartParagraph, Signed(mappedNumber));
        target.SetNumberMapped(true);
      } else {
        result.SetNumber(kStartParagraph, Signed(f));
        result.SetFlag(kFromStartFlag, 1);
      }
    } else if (d != 0 || e != 0) {
      // The far range is open at both ends and the near one is not, so no single paragraph can be
      // named.
      result.SetFlag(kWholeDocumentFlag, 1);
    } else {
      result.SetNumber(kStartParagraph, startParagraph);
      target.SetNumberMapped(true);
    }
    target = result;
    return true;
  }
  return false;
}

}  // namespace ure
