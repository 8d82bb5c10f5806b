/*
 * Runs two independent searches on one text and joins their groups: topic keywords, tried as
 * written and then in capitals, and verse entries when the text is a Bible citation. Both go
 * through CResearchQueryParseUtility and fill local lists, so a failed or empty search costs
 * neither the other's hits nor the caller's data. The topic search runs first because its text,
 * when there is one, takes precedence over the verse search's display text.
 */
#include "ureapputil/lookup/referenceworktopics.h"

#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/ureexceptions.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/caches/versecitationindexcache.h"
#include "ureapputil/lookup/itemlookupparsers.h"
#include "ureapputil/query/researchqueryparseutility.h"

namespace ureapputil {

namespace {

// LookupItems asks its callback before each parser and each scan step; this one lets it run to the
// end, so false from it means that nothing was found.
class CNeverCancelled : public ure::ISearchCancelledCallback {
 public:
  bool IsCancelled() override { return false; }
};

// The topic as written, else in capitals: topic lists are often kept in
// capitals while a picked word is in running text.
bool FindTopics(IResearchObjectsProvider& provider, const fenk::CFENKString& text,
                CLookupItemList& groups, fenk::CFENKString& cleaned) {
  if (CResearchQueryParseUtility::LookupTopicInReferenceWorks(provider, text, groups, cleaned))
    return true;
  const sgutil::TMngPointer<ure::ILibrary> library = provider.GetLibrary();
  if (library == nullptr) return false;
  fenk::CFENKString upper = text;
  upper.MakeUpper(library->GetLanguage());
  // Text already in capitals, such as "NOAH", is not looked up twice; "Noah" gets a second try as
  // "NOAH".
  return upper != text &&
         CResearchQueryParseUtility::LookupTopicInReferenceWorks(provider, upper, groups, cleaned);
}

// The verse entries of the reference works for a text that is a Bible
// citation; only kind 1 hits are kept.
bool FindVerseEntries(IResearchObjectsProvider& provider, const fenk::CFENKString& text,
                      CLookupItemList& groups, fenk::CFENKString& cleaned) {
  const sgutil::TMngPointer<ure::ILibrary> library = provider.GetLibrary();
  const sgutil::TMngPointer<ure::IReferenceWorkCollection> collection =
      provider.GetReferenceWorkCollection();
  if (library == nullptr || collection == nullptr || collection->GetEntryCount() == 0) return false;
  const uint16_t language = library->GetLanguage();
  // An ordinary word ends here, before the verse index is asked for and a parser is made for each
  // reference work.
  if (!CResearchQueryParseUtility::IsBibleCitationText(text, language)) return false;
  const sgutil::TMngPointer<CVerseCitationIndex> verses = GetCachedVerseCitationIndex(library);
  if (verses == nullptr) return false;
  CResearchQueryParseUtility::CItemLookupParsers parsers;
  const uint32_t count = collection->GetEntryCount();
  for (uint32_t entry = 0; entry < count; ++entry) {
    try {
      // The parser gets a bare pointer to the index, so verses has to live until LookupItems is
      // done with the parsers.
      parsers.emplace_back(new CResearchQueryParseUtility::CRefworkItemLookupParser(
          collection, entry, verses.Get()));
    } catch (const ure::CPublicationNotAvailableException&) {
      // A reference work that is not there cites nothing.
    }
  }
  CNeverCancelled callback;
  CLookupItemList found;
  fenk::CFENKString display;
  if (!CResearchQueryParseUtility::LookupItems(std::move(parsers), language, text, callback, found,
                                               display)) {
    return false;
  }
  bool any = false;
  for (CLookupItem& item : found) {
    // A group is kept for its verse hits alone: with one topic hit and two verse hits it goes on
    // with two, with topic hits only it is dropped.
    std::erase_if(item.hits,
                  [](const CLookupHit& hit) { return hit.kind != CLookupHit::kVersePlace; });
    if (item.hits.empty()) continue;
    groups.push_back(std::move(item));
    any = true;
  }
  if (any && cleaned.empty()) cleaned = display;
  return any;
}

}  // namespace

bool LookupReferenceWorkTopics(IResearchObjectsProvider& provider, const fenk::CFENKString& text,
                               CLookupItemList& groups, fenk::CFENKString& cleanedText) {
  CLookupItemList found;
  fenk::CFENKString cleaned;
  try {
    if (!FindTopics(provider, text, found, cleaned)) {
      found.clear();
      cleaned.clear();
    }
  } catch (const sgutil::CException&) {
    found.clear();
    cleaned.clear();
  }
  try {
    CLookupItemList verses;
    // Starting from the topic text makes FindVerseEntries keep it; its own display text is used
    // only when this is empty.
    fenk::CFENKString verseText = cleaned;
    if (FindVerseEntries(provider, text, verses, verseText)) {
      found.insert(found.end(), verses.begin(), verses.end());
      cleaned = verseText;
    }
  } catch (const sgutil::CException&) {
    // The topics found stand on their own.
  }
  if (found.empty()) return false;
  groups.insert(groups.end(), found.begin(), found.end());
  cleanedText = cleaned;
  return true;
}

}  // namespace ureapputil
