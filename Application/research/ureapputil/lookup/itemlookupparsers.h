#pragma once
// The item lookup parsers of the query utility's reference lookup: one per
// reference work (its topics, and the places of cited verses in a Bible
// entry of the reference-work collection) and one per multimedia manager
// (its dictionary terms, and the items its index gives for Bible and
// publication citations). LookupItems scans a query with each parser in
// turn (researchqueryparseutility.h); a parser's Lookup answers whether
// something starts at the position, adds what it found to the item map
// (keyed by the position where an item was first found) and gives the
// position after it.
//
// A topic is the longest entry that the query begins with, compared under
// the language's collation, cleaned when the plain comparison fails. The
// parsers hold what they look in for their own life; they are made for one
// lookup and used by one thread.

#include <cstdint>
#include <map>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/lookup/lookupitems.h"
#include "ureapputil/query/researchqueryparseutility.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace ure {
class IEntryCleaner;
class ILibrary;
class IMultimediaManager;
class IReferenceWorkCollection;
class IReferenceWorkPublication;
class CPublicationCitationInfo;
}  // namespace ure

namespace ureapputil {

class CVerseCitationIndex;

// Positions are code offsets into the query. Parsers of different works
// may find different items at one position: each keeps its own entry,
// in the order found.
using CLookupItemMap = std::multimap<size_t, CLookupItem>;

class CResearchQueryParseUtility::IItemLookupParser {
 public:
  virtual ~IItemLookupParser() = default;
  virtual uint16_t GetLanguage() = 0;
  virtual bool IsAvailable() = 0;
  virtual uint32_t GetEntryCount() = 0;
  virtual bool Lookup(const fenk::CFENKString& query, size_t position, size_t& next,
                      CLookupItemMap& items) = 0;
};

class CResearchQueryParseUtility::CAbstractItemLookupParser : public IItemLookupParser {
 public:
  virtual bool GetEntryText(uint32_t index, fenk::CFENKString& text) = 0;
  virtual bool GetEntryDisplayText(uint32_t index, fenk::CFENKString& text) = 0;
  // The entry of the text, or where it would stand in `index`.
  virtual bool FindEntry(const fenk::CFENKString& text, const ure::IEntryCleaner& cleaner,
                         uint32_t& index) = 0;
  // The longest topic that the query begins with: its display text, its
  // entry and the codes of the query it takes (attribute codes and
  // 0xFB65, 0xFB66 not counted).
  virtual bool FindTopic(const fenk::CFENKString& query, fenk::CFENKString& topic, uint32_t& index,
                         size_t& length);
  virtual bool LookupTopicAt(const fenk::CFENKString& query, size_t position, size_t& next,
                             CLookupItemMap& items);
  virtual void AddEntryHits(uint32_t index, CLookupItem& item) = 0;

 protected:
  // The item of the key text (compared upper-cased for the language), or
  // a new one at the position; true when its position is `position`.
  CLookupItem& ItemFor(CLookupItemMap& items, size_t position, const fenk::CFENKString& key,
                       const fenk::CFENKString& display, bool caseless, bool& here);
};

class CResearchQueryParseUtility::CRefworkItemLookupParser : public CAbstractItemLookupParser {
 public:
  // Throws ure::CPublicationNotAvailableException when the entry's
  // publication cannot be provided.
  CRefworkItemLookupParser(sgutil::TMngPointer<ure::IReferenceWorkCollection> collection,
                           uint32_t entry, CVerseCitationIndex* verses);

  uint16_t GetLanguage() override { return m_language; }
  bool IsAvailable() override;
  uint32_t GetEntryCount() override;
  bool Lookup(const fenk::CFENKString& query, size_t position, size_t& next,
              CLookupItemMap& items) override;
  bool GetEntryText(uint32_t index, fenk::CFENKString& text) override;
  bool GetEntryDisplayText(uint32_t index, fenk::CFENKString& text) override;
  bool FindEntry(const fenk::CFENKString& text, const ure::IEntryCleaner& cleaner,
                 uint32_t& index) override;
  void AddEntryHits(uint32_t index, CLookupItem& item) override;
  virtual bool LookupBibleCitationsAt(const fenk::CFENKString& query, size_t position, size_t& next,
                                      CLookupItemMap& items);

 private:
  sgutil::TMngPointer<ure::IReferenceWorkCollection> m_collection;
  uint32_t m_entry;
  CVerseCitationIndex* m_verses;
  sgutil::TMngPointer<ure::IReferenceWorkPublication> m_publication;
  uint16_t m_language = 0;
};

class CResearchQueryParseUtility::CMultimediaItemLookupParser : public CAbstractItemLookupParser {
 public:
  CMultimediaItemLookupParser(sgutil::TMngPointer<ure::ILibrary> library,
                              ure::ISearchCancelledCallback* callback, int32_t managerIndex,
                              sgutil::TMngPointer<ure::IMultimediaManager> manager);

  uint16_t GetLanguage() override;
  bool IsAvailable() override;
  uint32_t GetEntryCount() override;
  bool Lookup(const fenk::CFENKString& query, size_t position, size_t& next,
              CLookupItemMap& items) override;
  bool GetEntryText(uint32_t index, fenk::CFENKString& text) override;
  bool GetEntryDisplayText(uint32_t index, fenk::CFENKString& text) override;
  bool FindEntry(const fenk::CFENKString& text, const ure::IEntryCleaner& cleaner,
                 uint32_t& index) override;
  void AddEntryHits(uint32_t index, CLookupItem& item) override;
  virtual bool LookupBibleCitationsAt(const fenk::CFENKString& query, size_t position, size_t& next,
                                      CLookupItemMap& items);
  virtual bool LookupPublicationCitationsAt(const fenk::CFENKString& query, size_t position,
                                            size_t& next, CLookupItemMap& items);

  // Whether an index entry (kind 0 chapter, 1 verse) stands for a place
  // of the citation.
  static bool MatchesBibleCitation(const ure::CMultimediaIndexEntry& entry,
                                   const fenk::CBibleCitation& citation);
  // Whether an index entry (kinds 2 to 7) stands for a place of the
  // publication citation's numbers.
  static bool MatchesPublicationCitation(const ure::CMultimediaIndexEntry& entry,
                                         const ure::CPublicationCitationInfo& citation);

 private:
  // A loaded manager may still lack its index or dictionary: the part
  // that needs the missing one finds nothing.
  bool HasIndex();
  bool HasDictionary();
  // The language the set's words and citations are read in.
  uint16_t ReadIn(uint16_t dataLanguage) const;

  sgutil::TMngPointer<ure::ILibrary> m_library;
  ure::ISearchCancelledCallback* m_callback;
  int32_t m_managerIndex;
  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
};

}  // namespace ureapputil
