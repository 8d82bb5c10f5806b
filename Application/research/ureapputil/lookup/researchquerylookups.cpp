// The reference and topic lookups of the query utility: the scan of a
// query with the item lookup parsers, and the lookup of a whole text.

#include <algorithm>

#include "fenkbase/document/tokenizerlanguagecontext.h"
#include "fenkbase/document/wordfunctor.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/publication/ipublication.h"
#include "ure/search/entrycleaners.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/ureexceptions.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/lookup/itemlookupparsers.h"
#include "ureapputil/lookup/multimediadictionarylookup.h"
#include "ureapputil/text/textfunctions.h"

namespace ureapputil {

namespace querylookups {

constexpr char16_t kScanVariantClose = 0xFBF7;

// The number of codes of the character at the position. A zero or too long answer from the script
// info becomes the rest of the text, so the result stays inside the text and is at least 1 for a
// position before its end.
size_t LookupCharacterLength(const fenk::CFENKString& text, size_t position) {
  fenk::IScriptsInfo& scripts = *fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
  const size_t rest = text.size() - position;
  const uint32_t length =
      scripts.GetFirstCharacterLength(text.data() + position, static_cast<uint32_t>(rest));
  return length == 0 || length > rest ? rest : length;
}

// A position at or past the end is no operator, so callers may pass one without a check of their
// own.
bool IsOperatorCharacterAt(const fenk::CFENKString& text, size_t position) {
  return position < text.size() && CResearchQueryParseUtility::IsSearchOperatorText(text.substr(
                                       position, LookupCharacterLength(text, position)));
}

// The word searches of one scan, over the query's bytes.
class CScanUnits {
 public:
  // Keeps a reference to the query, which must outlive this object and stay unchanged, as the
  // bytes are copied only once.
  CScanUnits(const fenk::CFENKString& query, uint16_t language)
      : m_query(query), m_context(language) {
    // Each 16-bit code becomes two bytes, low byte first: 0x0842 at index 3 fills bytes 6 and 7
    // with 0x42 and 0x08. Byte offsets are therefore twice the code positions.
    m_bytes.resize(query.size() * 2);
    for (size_t i = 0; i < query.size(); ++i) {
      m_bytes[2 * i] = static_cast<char>(query[i] & 0xFF);
      m_bytes[2 * i + 1] = static_cast<char>(query[i] >> 8);
    }
  }

  // The end of the unit (a word with its blanks, or one character that
  // is no word) that starts at the position; always past it.
  size_t UnitEnd(size_t position) const {
    const char* begin = m_bytes.data();
    const char* end = begin + m_bytes.size();
    // The functor works on bytes, so the position is doubled going in and the distance halved
    // coming out: a word end at byte 12 is position 6.
    const size_t wordEnd =
        static_cast<size_t>(m_context.FindWordEnd(begin, end, begin + 2 * position, m_functor) -
                            begin) /
        2;
    return wordEnd > position ? wordEnd : position + LookupCharacterLength(m_query, position);
  }

  // Where the scan goes on when no lookup matched at the position.
  size_t NextWordStart(size_t position) const {
    const size_t unitEnd = UnitEnd(position);
    // An operator is passed alone, so that the text right after it gets its own lookup.
    if (IsOperatorCharacterAt(m_query, position))
      return position + LookupCharacterLength(m_query, position);
    // When the unit stops at this code, the unit that begins with the code is passed too, and so
    // is the one after it if text remains, so the scan does not resume inside them.
    if (unitEnd < m_query.size() && m_query[unitEnd] == kScanVariantClose) {
      const size_t second = UnitEnd(unitEnd);
      return second < m_query.size() ? UnitEnd(second) : second;
    }
    // An operator inside the unit cuts it short: for a unit from 4 to 10 with an operator at 7 the
    // answer is 7, and the next step starts on the operator itself.
    for (size_t i = position + 1; i < unitEnd; ++i) {
      if (IsOperatorCharacterAt(m_query, i)) return i;
    }
    return unitEnd;
  }

 private:
  const fenk::CFENKString& m_query;
  fenk::CTokenizerLanguageContext m_context;
  fenk::TWordFunctor<const char*> m_functor;
  std::vector<char> m_bytes;
};

// The separator and its blank go in front of each part but the first, so the joined text does not
// end in one.
void AppendJoined(fenk::CFENKString& text, bool& first, char16_t separator,
                  const fenk::CFENKString& part) {
  if (!first) {
    text += separator;
    text += fenk::kRegularSpaceCode;
  }
  first = false;
  text += part;
}

fenk::CFENKString UpperInLanguage(fenk::CFENKString text, uint16_t language) {
  text.MakeUpper(language);
  return text;
}

}  // namespace querylookups

using namespace querylookups;

// Runs each available parser over the whole query from left to right and lets all of them add to
// one map. Both outputs stay as they were on false; on true the items are appended while the
// display text is replaced.
bool CResearchQueryParseUtility::LookupItems(CItemLookupParsers parsers, uint16_t language,
                                             const fenk::CFENKString& query,
                                             ure::ISearchCancelledCallback& callback,
                                             CLookupItemList& items,
                                             fenk::CFENKString& displayText) {
  CLookupItemMap found;
  bool cancelled = false;
  for (const auto& parser : parsers) {
    if (callback.IsCancelled()) {
      cancelled = true;
      break;
    }
    if (parser == nullptr || !parser->IsAvailable()) continue;
    // Units are cut by the parser's own language, which need not be the one that gives the list
    // separator below.
    const CScanUnits units(query, parser->GetLanguage());
    size_t position = 0;
    while (position < query.size()) {
      if (callback.IsCancelled()) {
        cancelled = true;
        break;
      }
      size_t next = position;
      // A lookup that answers its own position (or one before it) would
      // be asked the same again for ever: it counts as failed.
      if (!parser->Lookup(query, position, next, found) || next <= position)
        next = units.NextWordStart(position);
      // At least one code forward in each round, whatever the steps above answered, so the loop
      // ends.
      position = std::max(next, position + 1);
    }
    if (cancelled) break;
  }
  // A cancelled scan gives up even the items it had found, since they would cover only part of the
  // query.
  if (cancelled || found.empty()) return false;
  const char16_t separator = GetListSeparatorCode(language);
  CLookupItemList appended;
  fenk::CFENKString text;
  bool first = true;
  for (auto& [position, item] : found) {
    // An item without hits adds neither a group nor its text to the list.
    if (item.hits.empty()) continue;
    AppendJoined(text, first, separator, item.keyText);
    appended.push_back(std::move(item));
  }
  if (appended.empty()) return false;
  items.insert(items.end(), appended.begin(), appended.end());
  displayText = text;
  return true;
}

// Builds one parser per reference work and per multimedia manager, then leaves the scan to
// LookupItems. The library passed in gives only the language; the multimedia parsers get the
// provider's library.
bool CResearchQueryParseUtility::LookupReferences(
    ure::ILibrary& library, IResearchObjectsProvider& provider, CVerseCitationIndex* verses,
    const fenk::CFENKString& query, sgutil::TMngPointer<ure::IReferenceWorkCollection> collection,
    ure::ISearchCancelledCallback& callback, CLookupItemList& items,
    fenk::CFENKString& displayText) {
  CItemLookupParsers parsers;
  if (collection != nullptr) {
    const uint32_t count = collection->GetEntryCount();
    for (uint32_t entry = 0; entry < count; ++entry) {
      try {
        parsers.emplace_back(new CRefworkItemLookupParser(collection, entry, verses));
      } catch (const ure::CPublicationNotAvailableException&) {
        // A reference work that is not there has nothing to look in.
      }
    }
  }
  const sgutil::TMngPointer<ure::ILibrary> held = provider.GetLibrary();
  const std::vector<CMultimediaManagerInfo> managers = provider.GetMultimediaManagers();
  for (size_t i = 0; i < managers.size(); ++i) {
    // The index handed over is the place in the provider's list, gaps included: with the second of
    // three managers empty, the third still gets 2.
    if (managers[i].manager == nullptr) continue;
    parsers.emplace_back(new CMultimediaItemLookupParser(held, &callback, static_cast<int32_t>(i),
                                                         managers[i].manager));
  }
  return LookupItems(std::move(parsers), library.GetLanguage(), query, callback, items,
                     displayText);
}

// Tries the trimmed text and then its language variant, and stops at the first form that one of
// the works knows. The hits of all works for that form make one item.
bool CResearchQueryParseUtility::LookupTopicInReferenceWorks(IResearchObjectsProvider& provider,
                                                             const fenk::CFENKString& text,
                                                             CLookupItemList& items,
                                                             fenk::CFENKString& displayText) {
  const sgutil::TMngPointer<ure::ILibrary> library = provider.GetLibrary();
  const auto works = provider.GetReferenceWorks();
  const auto references = provider.GetReferenceWorkReferences();
  if (library == nullptr || works.empty()) return false;
  const uint16_t language = library->GetLanguage();
  fenk::CFENKString trimmed = text;
  trimmed.TrimWhiteSpace();
  std::vector<fenk::CFENKString> forms{trimmed};
  const fenk::CFENKString variant = ExtractLanguageVariant(language, trimmed);
  if (variant != trimmed) forms.push_back(variant);
  for (const fenk::CFENKString& form : forms) {
    CLookupItem item;
    for (size_t i = 0; i < works.size(); ++i) {
      if (works[i] == nullptr) continue;
      // References are matched to works by index; a work beyond the end of that list gets an empty
      // reference but is still searched.
      const ure::CPublicationReference reference =
          i < references.size() ? references[i] : ure::CPublicationReference();
      try {
        const ure::CTopicEntryCleaner cleaner(language);
        uint32_t keyword = 0;
        if (!works[i]->FindCleanedKeyword(form, cleaner, keyword)) continue;
        std::vector<uint32_t> documents;
        works[i]->GetKeywordEntries(keyword, documents);
        for (const uint32_t document : documents) {
          CLookupHit hit =
              CLookupHit::Topic(reference.GetPublication(), static_cast<int32_t>(document));
          hit.reference =
              ure::CDocumentReference(static_cast<int32_t>(document), reference.GetPublication(),
                                      reference.GetCollection());
          item.hits.push_back(hit);
        }
      } catch (const ure::CPublicationNotAvailableException&) {
        // The others are still searched.
      }
    }
    if (item.hits.empty()) continue;
    item.displayText = form;
    item.keyText = form;
    items.push_back(std::move(item));
    displayText = form;
    return true;
  }
  return false;
}

// Collects the hits of all managers for this library in one item: the single entry and the pairs
// of each. False leaves items as it was.
bool CResearchQueryParseUtility::LookupTopicInMultimedia(IResearchObjectsProvider& provider,
                                                         const fenk::CFENKString& text,
                                                         CLookupItemList& items) {
  const sgutil::TMngPointer<ure::IMultimediaManagerCollection> managers =
      provider.GetMultimediaManagerCollection();
  if (managers == nullptr || managers->GetCount() == 0) return false;
  const sgutil::TMngPointer<ure::ILibrary> library = provider.GetLibrary();
  if (library == nullptr) return false;
  std::u16string symbol;
  library->GetSymbol(symbol);
  const uint16_t language = library->GetLanguage();
  CLookupItem item;
  fenk::CFENKString matched;
  for (uint32_t u = 0; u < managers->GetCount(); ++u) {
    // The index u goes into the hits, so managers of other libraries are skipped but still
    // counted.
    if (!managers->IsForLibrary(u, symbol)) continue;
    const sgutil::TMngPointer<ure::IMultimediaManager> manager = managers->GetMultimediaManager(u);
    if (manager == nullptr || !manager->HasData()) continue;
    fenk::CFENKString term = text;
    CleanLookupText(term, language);
    CMultimediaDictionaryLookup lookup(manager);
    uint32_t found = 0;
    fenk::CFENKString entryText;
    if (lookup.FindEntry(term, found, entryText)) {
      matched = entryText;
      item.AddHit(
          CLookupHit::Multimedia(static_cast<int32_t>(u), static_cast<int32_t>(found), -1, -1));
    }
    CMultimediaDictionaryLookup::CPairs pairs;
    lookup.FindEntries(term, pairs, matched);
    for (const auto& [id, second] : pairs) {
      item.AddHit(CLookupHit::Multimedia(static_cast<int32_t>(u), static_cast<int32_t>(id), -1,
                                         static_cast<int32_t>(second)));
    }
  }
  if (item.hits.empty()) return false;
  item.displayText = matched;
  item.keyText = matched;
  items.push_back(std::move(item));
  return true;
}

// Merges both sources under one key instead of listing a topic twice. A reference work's form is
// kept as the display text; with multimedia hits alone it is the text as passed in.
bool CResearchQueryParseUtility::LookupTopicsInText(ure::ILibrary& library,
                                                    IResearchObjectsProvider& provider,
                                                    const fenk::CFENKString& text,
                                                    CLookupItemList& items,
                                                    fenk::CFENKString& displayText) {
  const bool inWorks = LookupTopicInReferenceWorks(provider, text, items, displayText);
  CLookupItemList multimedia;
  const bool inMultimedia = LookupTopicInMultimedia(provider, text, multimedia);
  if (inMultimedia) {
    if (!inWorks) displayText = text;
    const uint16_t language = library.GetLanguage();
    for (CLookupItem& found : multimedia) {
      // Keys are compared in capitals, so "Noah" from one source and "NOAH" from the other share
      // an item. The search also covers items the caller already had.
      const fenk::CFENKString key = UpperInLanguage(found.keyText, language);
      auto same = std::find_if(items.begin(), items.end(), [&](const CLookupItem& held) {
        return UpperInLanguage(held.keyText, language) == key;
      });
      if (same == items.end()) {
        items.push_back(std::move(found));
        continue;
      }
      for (const CLookupHit& hit : found.hits) same->AddHit(hit);
    }
  }
  return inWorks || inMultimedia;
}

}  // namespace ureapputil
