#pragma once
// A document index that holds only link records, kind by kind, for the
// link provider's tests, fuzz target and benchmark: each range query hands
// back every record of its group whose range meets [start, end] as the
// real index would, records of no length or past the text included, so
// that the provider's own checks are what decides. A library fake that
// answers the language, the card catalogue and the librarian.

#include <cstdint>
#include <map>
#include <vector>

#include "librarystubs.h"
#include "queryfakes/queryfakes.h"
#include "ure/records/documentindexcitations.h"
#include "ure/ureexceptions.h"

namespace linkfakes {

// One record: start, length, a book (Bible citations) or flag byte.
struct SRecord {
  int32_t start = 0;
  int32_t length = 0;
  int32_t extra = 1;
};

// Group numbers, in the provider's order.
enum EGroup {
  kBible,
  kPublication,
  kFootnote,
  kReferenceFootnote,
  kRangeLink,
  kQuestion,
  kText,
  kGeneral,
  kGroups
};

class CLinkRecordIndex : public stubs::CStubDocumentIndex {
 public:
  std::vector<SRecord> groups[kGroups];
  // A group that claims its area but holds no record (count 0).
  bool indexed[kGroups] = {true, true, true, true, true, true, true, true};
  uint16_t language = 0;
  // Publication citations: the symbol, year and document ids of each.
  std::vector<ure::CPublicationCitationInfo> citations;
  int queries = 0;

  bool HasBibleCitations() override { return indexed[kBible]; }
  bool HasPublicationCitations() override { return indexed[kPublication]; }
  bool HasFootnotes() override { return indexed[kFootnote]; }
  bool HasReferenceFootnotes() override { return indexed[kReferenceFootnote]; }
  bool HasRangeLinks() override { return indexed[kRangeLink]; }
  bool HasQuestionTexts() override { return indexed[kQuestion]; }
  bool HasTextCitations() override { return indexed[kText]; }
  bool HasGeneralLinks() override { return indexed[kGeneral]; }
  uint16_t GetLanguage() override { return language; }

  uint32_t GetBibleCitationGroupCount() override { return Count(kBible); }
  uint32_t GetPublicationCitationBlockCount() override { return Count(kPublication); }
  uint32_t GetFootnoteCount() override { return Count(kFootnote); }
  uint32_t GetReferenceFootnoteCount() override { return Count(kReferenceFootnote); }
  uint32_t GetRangeLinkCount() override { return Count(kRangeLink); }
  uint32_t GetQuestionTextCount() override { return Count(kQuestion); }
  uint32_t GetTextCitationCount() override { return Count(kText); }
  uint32_t GetGeneralLinkCount() override { return Count(kGeneral); }

  void GetBibleCitations(int32_t start, int32_t end,
                         std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    for (const SRecord& r : Meeting(kBible, start, end)) {
      out.emplace_back(static_cast<uint8_t>(r.extra), 1, 1, 0, r.start, r.length);
    }
  }
  void GetPublicationCitations(
      int32_t start, int32_t end, bool,
      std::vector<ure::CDocumentIndexPublicationCitationInfo>& out) override {
    const std::vector<SRecord>& all = groups[kPublication];
    for (size_t i = 0; i < all.size(); ++i) {
      if (!Meets(all[i], start, end)) continue;
      const ure::CPublicationCitationInfo info =
          i < citations.size() ? citations[i] : ure::CPublicationCitationInfo();
      out.emplace_back(info, all[i].length, all[i].start);
    }
  }
  void GetFootnotesAnchoredIn(int32_t start, int32_t end, std::vector<CElementInfo>& out) override {
    Elements(kFootnote, start, end, out);
  }
  void GetReferenceFootnotesAnchoredIn(int32_t start, int32_t end,
                                       std::vector<CElementInfo>& out) override {
    Elements(kReferenceFootnote, start, end, out);
  }
  void GetRangeLinks(int32_t start, int32_t end, std::vector<CElementInfo>& out) override {
    Elements(kRangeLink, start, end, out);
  }
  void GetQuestionTexts(int32_t start, int32_t end, std::vector<CElementInfo>& out) override {
    Elements(kQuestion, start, end, out);
  }
  void GetTextCitations(int32_t start, int32_t end,
                        std::vector<ure::CDocumentIndexTextCitationInfo>& out) override {
    for (const SRecord& r : Meeting(kText, start, end)) {
      out.emplace_back(0, ure::CDocumentTextCitationInfo(0), r.start, r.length);
    }
  }
  void GetGeneralLinks(int32_t start, int32_t end, std::vector<CGeneralLinkInfo>& out) override {
    for (const SRecord& r : Meeting(kGeneral, start, end))
      out.emplace_back(0, r.start, r.length, 0, 0, u"");
  }

 private:
  uint32_t Count(EGroup group) { return static_cast<uint32_t>(groups[group].size()); }
  static bool Meets(const SRecord& r, int32_t start, int32_t end) {
    const int64_t s = r.start;
    return s <= end && s + r.length >= start;
  }
  std::vector<SRecord> Meeting(EGroup group, int32_t start, int32_t end) {
    ++queries;
    std::vector<SRecord> out;
    for (const SRecord& r : groups[group]) {
      if (Meets(r, start, end)) out.push_back(r);
    }
    return out;
  }
  void Elements(EGroup group, int32_t start, int32_t end, std::vector<CElementInfo>& out) {
    for (const SRecord& r : Meeting(group, start, end)) {
      out.emplace_back(0, language, 0, r.start, r.length, 0, 0, static_cast<uint8_t>(r.extra), 0);
    }
  }
};

class CPublicationCard final : public stubs::CStubPublicationCard {
 public:
  explicit CPublicationCard(bool included) : m_included(included) {}
  bool IsIncluded() override { return m_included; }

 private:
  bool m_included;
};

// Cards by (symbol, year); year 0 finds the first card of the symbol.
class CCardCatalog final : public stubs::CStubCardCatalog {
 public:
  struct SCard {
    fenk::CFENKString symbol;
    uint32_t year;
    bool included;
  };
  std::vector<SCard> cards;
  std::vector<uint32_t> askedYears;

  bool FindCardBySymbol(const fenk::CFENKString& symbol, uint32_t year, uint32_t& card, bool,
                        uint32_t, uint32_t) override {
    askedYears.push_back(year);
    for (size_t i = 0; i < cards.size(); ++i) {
      if (cards[i].symbol == symbol && (year == 0 || cards[i].year == year)) {
        card = static_cast<uint32_t>(i);
        return true;
      }
    }
    return false;
  }
  ure::IPublicationCard* GetCard(uint32_t index) override {
    m_cards.clear();
    for (const SCard& c : cards) m_cards.emplace_back(c.included);
    return index < m_cards.size() ? &m_cards[index] : nullptr;
  }

 private:
  std::vector<CPublicationCard> m_cards;
};

// The library's language, catalogue and librarian (which knows the
// document ids of its `documents` map); publications are absent or, for
// the listed entries, not available.
class CLinkLibrary final : public stubs::CStubLibrary {
 public:
  CLinkLibrary()
      : librarian([](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; }) {}
  uint16_t GetLanguage() override { return language; }
  ure::ICardCatalog* GetCardCatalog() override { return &catalog; }
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    publication.Reset();
    for (uint32_t missing : unavailable) {
      if (missing == entry) throw ure::CPublicationNotAvailableException(u"linkfakes", __LINE__);
    }
  }

  uint16_t language = 0;
  CCardCatalog catalog;
  queryfakes::CScriptedLibrarian librarian;
  std::vector<uint32_t> unavailable;
};

}  // namespace linkfakes
