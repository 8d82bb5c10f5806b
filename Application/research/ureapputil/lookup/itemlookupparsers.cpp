/*
 * Matches the text at a position of a query against a reference work or a multimedia set and
 * collects the hits in lookup items kept by position. Lookup tries Bible citations, then topics,
 * then for multimedia publication citations; the first that succeeds ends the search and sets
 * where parsing goes on. Topic matching is shared by both parsers and reaches their data through
 * GetEntryCount, GetEntryDisplayText, FindEntry and AddEntryHits. ItemFor joins items of equal
 * key, and hits are added only to an item that stands at the position being parsed.
 */
#include "ureapputil/lookup/itemlookupparsers.h"

#include <algorithm>

#include "fenkapputil/bibleversetable.h"
#include "fenkbase/document/documentcodepredicates.h"
#include "fenkbase/document/tokenizerlanguagecontext.h"
#include "fenkbase/document/wordfunctor.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/elqbiblecitationformatter.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkboimp/text/istringcompare.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/library/ilibrarian.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublication.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/entrycleaners.h"
#include "ure/ureexceptions.h"
#include "ureapputil/lookup/multimediadictionarylookup.h"
#include "ureapputil/text/textfunctions.h"
#include "ureapputil/verses/versecitationindex.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"

namespace ureapputil {

namespace itemlookup {

using Utility = CResearchQueryParseUtility;

constexpr char16_t kItemSpanOpen = 0xFBE4;
constexpr char16_t kItemPlainSpan = 0xFA3D;
constexpr char16_t kItemUpperSpan = 0xFA34;
constexpr uint32_t kItemIgnoredClass = 0x40;
constexpr uint8_t kAbsentVerse = 255;
// The Bible category key: the FENK text "bi".
const fenk::CFENKString& ItemBibleCategoryKey() {
  static const fenk::CFENKString key{0x081D, 0x0831};
  return key;
}

bool IsSkippedInTopic(char16_t code) {
  return fenk::AllFenkAttributes(code) || code == 0xFB65 || code == 0xFB66;
}

fenk::CFENKString WithoutTopicMarkup(fenk::CFENKString text) {
  text.erase(std::remove_if(text.begin(), text.end(), IsSkippedInTopic), text.end());
  return text;
}

// A word break is a search operator character, and nothing else.
class CTopicWordFunctor final : public fenk::TWordFunctor<const char*> {
 public:
  // Sees one code at a time, so an operator that takes several codes can slip through; FindTopic
  // therefore checks the first word again by whole characters.
  bool IsWordBreak(const fenk::CTokenizerLanguageContext&, char16_t code) const override {
    return Utility::IsSearchOperatorText(fenk::CFENKString(1, code));
  }
};

// The query's codes as the bytes the word searches read.
class CQueryBytes {
 public:
  // The low byte goes first whatever the machine's byte order: 0x081D is stored as 1D, 08.
  explicit CQueryBytes(const fenk::CFENKString& text) : m_bytes(text.size() * 2) {
    for (size_t i = 0; i < text.size(); ++i) {
      m_bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
      m_bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
  }
  const char* Begin() const { return m_bytes.data(); }
  const char* End() const { return m_bytes.data() + m_bytes.size(); }
  const char* At(size_t code) const { return Begin() + 2 * code; }
  // The inverse of At: code 3 starts at byte 6, and byte 6 gives code 3 again. The pointer must
  // come from this object's bytes.
  size_t Code(const char* at) const { return static_cast<size_t>(at - Begin()) / 2; }

 private:
  std::vector<char> m_bytes;
};

// The position must not lie past the end, or the subtraction wraps around. A length of 0, or one
// longer than what is left, becomes the whole rest, so a caller standing inside the text moves on
// by at least one code.
size_t ItemCharacterLength(const fenk::CFENKString& text, size_t position) {
  fenk::IScriptsInfo& scripts = *fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
  const size_t rest = text.size() - position;
  const uint32_t length =
      scripts.GetFirstCharacterLength(text.data() + position, static_cast<uint32_t>(rest));
  return length == 0 || length > rest ? rest : length;
}

bool IsOperatorAt(const fenk::CFENKString& text, size_t position) {
  return position < text.size() &&
         Utility::IsSearchOperatorText(text.substr(position, ItemCharacterLength(text, position)));
}

// Equal under the collation (its equivalent letters), or code by code
// without one.
bool SameUnderCollation(fenk::IStringCompare* collation, const char16_t* a, const char16_t* b,
                        size_t count) {
  // Both pointers must have count codes behind them; callers cap the count at the shorter text
  // first.
  if (collation == nullptr) return std::equal(a, a + count, b);
  return collation->CompareEquivalent(a, static_cast<uint32_t>(count), b,
                                      static_cast<uint32_t>(count)) == 0;
}

fenk::CFENKString UpperFor(fenk::CFENKString text, uint16_t language) {
  text.MakeUpper(language);
  return text;
}

// The number of codes of the text that hold as many characters as the
// reference text has.
size_t CodesForCharactersOf(const fenk::CFENKString& text, const fenk::CFENKString& reference) {
  fenk::IScriptsInfo& scripts = *fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
  const uint32_t characters =
      scripts.CountCharacters(reference.data(), static_cast<uint32_t>(reference.size()));
  return CharactersToCodes(text, characters);
}

// The text of the citations at the start of the rest: up to the end of the
// last one when the parser stopped early, else all of it.
fenk::CFENKString CitationText(const fenk::CFENKString& rest, bool stopped, int32_t lastEnd) {
  if (!stopped) return rest;
  // A negative end counts as 0 and one past the text as its size: for a rest of 10 codes, -1 gives
  // an empty text and 14 gives all 10 codes.
  return rest.substr(0, std::min<size_t>(static_cast<size_t>(std::max(lastEnd, 0)), rest.size()));
}

// Verse 0 is a psalm's superscription, a verse like any other.
bool VersePresent(uint8_t verse) { return verse != kAbsentVerse; }

}  // namespace itemlookup

using namespace itemlookup;

// ---- The abstract parser ----------------------------------------------------------------------

CLookupItem& CResearchQueryParseUtility::CAbstractItemLookupParser::ItemFor(
    CLookupItemMap& items, size_t position, const fenk::CFENKString& key,
    const fenk::CFENKString& display, bool caseless, bool& here) {
  // Searches the items for the key, comparing both sides in upper case when caseless, and adds a
  // new item only when none has it. An item found at another position is returned with here false,
  // which tells the caller that this is a repetition and that its hits are not to be added again.
  const uint16_t language = GetLanguage();
  const fenk::CFENKString wanted = caseless ? UpperFor(key, language) : key;
  for (auto& [at, item] : items) {
    const bool same =
        caseless ? UpperFor(item.keyText, language) == wanted : item.keyText == wanted;
    if (same) {
      // An equal key at the same position leaves here true, so a further lookup of that place can
      // add its hits to the item already there.
      here = at == position;
      return item;
    }
  }
  // The result of emplace is used directly as an iterator, so the map keeps several items under
  // one position, as a list of citations read at one place needs.
  CLookupItem& added = items.emplace(position, CLookupItem{})->second;
  added.displayText = display;
  added.keyText = key;
  here = true;
  return added;
}

bool CResearchQueryParseUtility::CAbstractItemLookupParser::FindTopic(
    const fenk::CFENKString& query, fenk::CFENKString& topic, uint32_t& index, size_t& length) {
  // Works in three steps: cut out the query's first word, gather the entries that could begin
  // there, then take the longest one the query really starts with. The length handed back counts
  // codes of the text without topic markup, not codes of the query.
  if (query.empty()) return false;
  const uint16_t language = GetLanguage();
  fenk::IStringCompare* collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(language);
  const fenk::CTokenizerLanguageContext context(language);
  const CTopicWordFunctor functor;
  const CQueryBytes bytes(query);

  // The first word, cut at an operator character inside it.
  const size_t s =
      bytes.Code(context.FindWordStart(bytes.Begin(), bytes.End(), bytes.Begin(), functor));
  size_t e = bytes.Code(context.FindWordEnd(bytes.Begin(), bytes.End(), bytes.Begin(), functor));
  // A query that begins with an operator has no topic at this place.
  if (IsOperatorAt(query, s)) return false;
  for (size_t i = s; i < e; ++i) {
    if (IsOperatorAt(query, i)) {
      e = i;
      break;
    }
  }
  if (e == 0) return false;
  // The cut starts at code 0 and not at s, so blanks before the word come along and are trimmed
  // off. A word made of blanks or markup alone ends up empty and gives no topic.
  fenk::CFENKString word = query.substr(0, e);
  word.TrimWhiteSpace();
  word = WithoutTopicMarkup(word);
  if (word.empty()) return false;

  const ure::CTopicEntryCleaner cleaner(language);
  std::vector<fenk::CFENKString> candidates;
  uint32_t start = 0;
  // start is used below even when the answer is false: the multimedia parser has then stored the
  // index its dictionary search gave. If nothing was stored it stays 0 and the scan begins at the
  // first entry.
  if (FindEntry(word, cleaner, start)) candidates.push_back(word);
  // The entries that begin with the first word follow where it stands.
  const fenk::CFENKString wordSpace = word + fenk::kRegularSpaceCode;
  fenk::CFENKString cleanedWordSpace;
  const bool wordCleans = cleaner.CleanAll(word, cleaner.GetLevelCount(), cleanedWordSpace);
  if (wordCleans) cleanedWordSpace += fenk::kRegularSpaceCode;
  const uint32_t count = GetEntryCount();
  for (uint32_t i = start; i < count; ++i) {
    fenk::CFENKString entry;
    if (!GetEntryDisplayText(i, entry)) continue;
    size_t n = std::min(entry.size(), wordSpace.size());
    // An entry that differs as displayed gets a second try in its cleaned form, and the scan stops
    // when that differs too; this relies on entries with the same first word standing together. An
    // entry that cannot be cleaned, or cleans to nothing, goes on unmatched and is sorted out by
    // the comparison with the query below.
    if (!SameUnderCollation(collation, entry.data(), wordSpace.data(), n)) {
      fenk::CFENKString cleaned;
      if (cleaner.CleanAll(entry, cleaner.GetLevelCount(), cleaned) && !cleaned.empty()) {
        entry = cleaned;
        const fenk::CFENKString& against = wordCleans ? cleanedWordSpace : wordSpace;
        n = std::min(entry.size(), against.size());
        if (!SameUnderCollation(collation, entry.data(), against.data(), n)) break;
      }
    }
    // The comparison covers the shorter of the two texts, so an entry LA would agree with the word
    // LAMB; here it is dropped.
    if (entry.size() < word.size()) continue;
    // A candidate ends where a word of the query ends (the first word's
    // own end included: an entry that is the word under the collation).
    const size_t target = std::min(entry.size(), query.size());
    // With word ends at 4, 7 and 11 codes of the query, an entry of 7 codes becomes a candidate
    // and one of 6 does not. An entry of 15 codes is measured at 11 and can pass here, but falls
    // out later because it is longer than the query.
    size_t at = 0;
    while (at < target) {
      size_t next =
          bytes.Code(context.FindWordEnd(bytes.Begin(), bytes.End(), bytes.At(at), functor));
      // A word search that does not advance is pushed on by one character; without this the loop
      // would not end.
      if (next <= at) next = at + ItemCharacterLength(query, at);
      // Blanks at the end of the word do not count, so an entry that ends right before a space
      // still meets the word's end.
      size_t wordEnd = next;
      while (wordEnd > at && fenk::IsWhiteSpaceCode(query[wordEnd - 1])) --wordEnd;
      if (wordEnd == target) {
        candidates.push_back(entry);
        break;
      }
      at = next;
    }
  }

  // Longest first, so that LAMB OF GOD wins over LAMB when the query holds both. The stable sort
  // keeps candidates of equal length in the order found, with the first word itself ahead of the
  // entries scanned.
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [](const fenk::CFENKString& a, const fenk::CFENKString& b) { return a.size() > b.size(); });
  const fenk::CFENKString plain = WithoutTopicMarkup(query);
  for (const fenk::CFENKString& candidate : candidates) {
    // Also keeps the next comparison inside the query, since it reads as many codes as the
    // candidate has.
    if (candidate.size() > plain.size()) continue;
    if (!SameUnderCollation(collation, candidate.data(), plain.data(), candidate.size())) continue;
    uint32_t found = 0;
    // A candidate may be the first word or a cleaned text, so it is looked up again to learn its
    // entry. The topic returned is that entry's display text, while the length stays the
    // candidate's.
    if (!FindEntry(candidate, cleaner, found)) continue;
    fenk::CFENKString display;
    if (!GetEntryDisplayText(found, display)) continue;
    topic = display;
    index = found;
    length = candidate.size();
    return true;
  }
  return false;
}

bool CResearchQueryParseUtility::CAbstractItemLookupParser::LookupTopicAt(
    const fenk::CFENKString& query, size_t position, size_t& next, CLookupItemMap& items) {
  const fenk::CFENKString rest = query.substr(position);
  fenk::CFENKString topic;
  uint32_t entry = 0;
  size_t length = 0;
  if (!FindTopic(rest, topic, entry, length)) return false;
  // The matched codes, counted in characters of the plain text, taken
  // back to codes of the query.
  fenk::CFENKString plain = rest;
  plain.erase(std::remove_if(plain.begin(), plain.end(),
                             [](char16_t code) { return fenk::ToFenkPlainText(code); }),
              plain.end());
  // FindTopic stripped its text with another test than the one used for plain, so the length is
  // capped at what plain holds before it is turned into characters.
  const size_t m = CodesForCharactersOf(rest, plain.substr(0, std::min(length, plain.size())));
  bool here = false;
  // The entry's display text is the key and the user's own wording is what is shown, so two
  // spellings that lead to the same entry share one item.
  CLookupItem& item = ItemFor(items, position, topic, rest.substr(0, m), true, here);
  if (here) AddEntryHits(entry, item);
  // Set also when the topic was already found at another position, so that the repetition is
  // passed over too.
  next = std::min(position + m, query.size());
  return true;
}

// ---- The reference-work parser ------------------------------------------------------------------

CResearchQueryParseUtility::CRefworkItemLookupParser::CRefworkItemLookupParser(
    sgutil::TMngPointer<ure::IReferenceWorkCollection> collection, uint32_t entry,
    CVerseCitationIndex* verses)
    : m_collection(std::move(collection)), m_entry(entry), m_verses(verses) {
  sgutil::TMngPointer<ure::IPublication> publication;
  m_collection->GetPublication(publication, entry);
  m_publication = publication.DynamicCast<ure::IReferenceWorkPublication>();
  // The cast gives null for a publication that is no reference work. Throwing here lets the other
  // methods use m_publication without testing it.
  if (m_publication == nullptr)
    throw ure::CPublicationNotAvailableException(u"itemlookupparsers", __LINE__);
  m_language = m_collection->GetReferenceWorkLanguage(entry);
}

bool CResearchQueryParseUtility::CRefworkItemLookupParser::IsAvailable() {
  return m_publication->GetKeywordCount() > 0;
}

uint32_t CResearchQueryParseUtility::CRefworkItemLookupParser::GetEntryCount() {
  return m_publication->GetKeywordCount();
}

bool CResearchQueryParseUtility::CRefworkItemLookupParser::GetEntryText(uint32_t index,
                                                                        fenk::CFENKString& text) {
  if (index >= GetEntryCount()) return false;
  m_publication->GetKeyword(index, text);
  return true;
}

bool CResearchQueryParseUtility::CRefworkItemLookupParser::GetEntryDisplayText(
    uint32_t index, fenk::CFENKString& text) {
  return GetEntryText(index, text);
}

bool CResearchQueryParseUtility::CRefworkItemLookupParser::FindEntry(
    const fenk::CFENKString& text, const ure::IEntryCleaner& cleaner, uint32_t& index) {
  return m_publication->FindCleanedKeyword(text, cleaner, index);
}

void CResearchQueryParseUtility::CRefworkItemLookupParser::AddEntryHits(uint32_t index,
                                                                        CLookupItem& item) {
  std::vector<uint32_t> documents;
  // The item was made before this call, so a keyword without documents leaves it standing with no
  // new hits.
  if (!m_publication->GetKeywordEntries(index, documents)) return;
  for (const uint32_t document : documents) {
    item.AddHit(CLookupHit::Topic(static_cast<int32_t>(m_entry), static_cast<int32_t>(document)));
  }
}

bool CResearchQueryParseUtility::CRefworkItemLookupParser::Lookup(const fenk::CFENKString& query,
                                                                  size_t position, size_t& next,
                                                                  CLookupItemMap& items) {
  // The order matters: text read as a Bible citation counts as handled even when the work has
  // nothing on its verses, and the topic search is then not tried.
  return LookupBibleCitationsAt(query, position, next, items) ||
         LookupTopicAt(query, position, next, items);
}

bool CResearchQueryParseUtility::CRefworkItemLookupParser::LookupBibleCitationsAt(
    const fenk::CFENKString& query, size_t position, size_t& next, CLookupItemMap& items) {
  // Without a verse index, or for a work outside the Bible category, the text is left to the topic
  // search.
  if (m_verses == nullptr) return false;
  fenk::CFENKString category;
  m_collection->GetReferenceWorkCategory(category, m_entry);
  if (category != ItemBibleCategoryKey()) return false;
  const fenk::CFENKString rest = query.substr(position);
  bool stopped = false;
  int32_t stop = 0;
  int32_t parserPosition = 0;
  int32_t lastEnd = 0;
  fenk::CBibleCitationCollection parsed;
  if (!ParseBibleCitationsAt(rest.data(), rest.data() + rest.size(), m_language, stopped, stop,
                             parserPosition, lastEnd, parsed)) {
    return false;
  }
  const fenk::CFENKString text = CitationText(rest, stopped, lastEnd);
  const fenkapputil::CBibleVerseTable& table = fenkapputil::CBibleVerseTable::GetInstance();
  const std::vector<fenk::CBibleCitation>& citations = parsed.GetCitations();
  // One list of places for each citation, under the same index. They are gathered before an item
  // is made, because whether items are made at all depends on the whole set.
  std::vector<std::vector<SVersePlace>> places(citations.size());
  bool any = false;
  for (size_t i = 0; i < citations.size(); ++i) {
    uint32_t first = 0;
    uint32_t last = 0;
    table.GetVerseRange(citations[i], first, last);
    m_verses->CollectEntryVerseDocuments(*m_collection, m_entry, citations[i].GetBook(), first,
                                         last, places[i]);
    any = any || !places[i].empty();
  }
  // Moved on before the hits are looked at, so a citation that was understood but has no places in
  // this work is still consumed.
  next = std::min(position + CodesForCharactersOf(rest, text), query.size());
  // With no places at all, no item is made; the answer is still true when at least one citation
  // was read.
  if (!any) return !citations.empty();
  const char16_t separator = GetListSeparatorCode(m_language);
  const auto formatter = fenk::CreateELQBibleCitationFormatter(m_language, 2, false, false);
  // Once one citation has places, the others get an item too, even with nothing to show.
  for (size_t i = 0; i < citations.size(); ++i) {
    fenk::CFENKString formatted;
    citations[i].Format(formatted, *formatter);
    fenk::CFENKString display = formatted;
    // A single citation is shown as the user typed it, without the spaces and list separators at
    // its end. With several, the typed text belongs to no single one, so each shows its formatted
    // form. The key is the formatted form in both cases, so different ways of writing the same
    // citation meet in one item.
    if (citations.size() == 1) {
      display = text;
      while (!display.empty() &&
             (display.back() == fenk::kRegularSpaceCode || display.back() == separator))
        display.pop_back();
    }
    bool here = false;
    CLookupItem& item = ItemFor(items, position, formatted, display, false, here);
    if (!here) continue;
    for (const SVersePlace& place : places[i]) item.AddHit(CLookupHit::VersePlace(place));
  }
  return true;
}

// ---- The multimedia parser ---------------------------------------------------------------------

CResearchQueryParseUtility::CMultimediaItemLookupParser::CMultimediaItemLookupParser(
    sgutil::TMngPointer<ure::ILibrary> library, ure::ISearchCancelledCallback* callback,
    int32_t managerIndex, sgutil::TMngPointer<ure::IMultimediaManager> manager)
    : m_library(std::move(library)),
      m_callback(callback),
      m_managerIndex(managerIndex),
      m_manager(std::move(manager)) {}

bool CResearchQueryParseUtility::CMultimediaItemLookupParser::HasIndex() {
  // The flag alone is not relied on: callers use the index pointer straight after this test, so it
  // must not be null either.
  return m_manager != nullptr && m_manager->HasIndex() && m_manager->GetIndex() != nullptr;
}

bool CResearchQueryParseUtility::CMultimediaItemLookupParser::HasDictionary() {
  return m_manager != nullptr && m_manager->HasDictionary() &&
         m_manager->GetDictionary() != nullptr;
}

uint16_t CResearchQueryParseUtility::CMultimediaItemLookupParser::GetLanguage() {
  // The dictionary's language goes before the index's. With neither, the library's language is
  // used, and 0 without a library.
  if (HasDictionary()) return ReadIn(m_manager->GetDictionary()->GetLanguage());
  if (HasIndex()) return ReadIn(m_manager->GetIndex()->GetLanguage());
  return m_library != nullptr ? m_library->GetLanguage() : 0;
}

// A set whose items are the same in every language keeps no language in its
// data (0xFFFF); its words and citations are read in the library's.
uint16_t CResearchQueryParseUtility::CMultimediaItemLookupParser::ReadIn(
    uint16_t dataLanguage) const {
  constexpr uint16_t kNoLanguage = 0xFFFF;
  if (dataLanguage != kNoLanguage) return dataLanguage;
  return m_library != nullptr ? m_library->GetLanguage() : 0;
}

bool CResearchQueryParseUtility::CMultimediaItemLookupParser::IsAvailable() {
  return m_manager != nullptr && m_manager->HasData();
}

uint32_t CResearchQueryParseUtility::CMultimediaItemLookupParser::GetEntryCount() {
  // With a count of 0, FindEntry answers false and the topic scan has nothing to go through, so a
  // set without a dictionary yields no topics.
  return HasDictionary() ? m_manager->GetDictionary()->GetWordCount() : 0;
}

bool CResearchQueryParseUtility::CMultimediaItemLookupParser::Lookup(const fenk::CFENKString& query,
                                                                     size_t position, size_t& next,
                                                                     CLookupItemMap& items) {
  return LookupBibleCitationsAt(query, position, next, items) ||
         LookupTopicAt(query, position, next, items) ||
         LookupPublicationCitationsAt(query, position, next, items);
}

bool CResearchQueryParseUtility::CMultimediaItemLookupParser::GetEntryText(
    uint32_t index, fenk::CFENKString& text) {
  // Without a dictionary the text is left as it was; an index out of range or a word that cannot
  // be read clears it.
  if (!HasDictionary()) return false;
  std::u16string word;
  if (index >= GetEntryCount() || !m_manager->GetDictionary()->GetWord(index, word)) {
    text.clear();
    return false;
  }
  text = word;
  return true;
}

bool CResearchQueryParseUtility::CMultimediaItemLookupParser::GetEntryDisplayText(
    uint32_t index, fenk::CFENKString& text) {
  // The result serves for showing and for comparing with the query. FindEntry compares with the
  // dictionary's own word instead, where the codes removed here still count.
  if (!GetEntryText(index, text)) return false;
  const uint16_t language = GetLanguage();
  CleanLookupText(text, language);
  fenk::ILanguageCharacterInfo& characters =
      *fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language);
  text.erase(
      std::remove_if(text.begin(), text.end(),
                     [&](char16_t code) {
                       return (characters.GetCharacterProperties(code) & kItemIgnoredClass) != 0;
                     }),
      text.end());
  return true;
}

bool CResearchQueryParseUtility::CMultimediaItemLookupParser::FindEntry(
    const fenk::CFENKString& text, const ure::IEntryCleaner&, uint32_t& index) {
  // Covers a missing dictionary as well, which the next line would otherwise dereference.
  if (GetEntryCount() == 0) return false;
  index = m_manager->GetDictionary()->FindWord(text);
  fenk::CFENKString entry;
  // The index from FindWord is not taken as a match in itself: the word is read back and has to
  // equal the text code by code.
  if (!GetEntryText(index, entry)) return false;
  fenk::CFENKString compared = text;
  // A word wrapped in a span loses its first two codes and its last: of 8 codes, the 5 in the
  // middle remain. More than 3 codes are required so that something is left.
  if (entry.size() > 3 && entry[0] == kItemSpanOpen) {
    const char16_t style = entry[1];
    entry = entry.substr(2, entry.size() - 3);
    // For these two styles the markup is taken out of the query's text too, and for the upper
    // style it is also put in upper case. Words of other styles are compared with the text as it
    // came.
    if (style == kItemPlainSpan || style == kItemUpperSpan) compared = WithoutTopicMarkup(compared);
    if (style == kItemUpperSpan) compared = UpperFor(compared, GetLanguage());
  }
  return !entry.empty() && entry == compared;
}

void CResearchQueryParseUtility::CMultimediaItemLookupParser::AddEntryHits(uint32_t index,
                                                                           CLookupItem& item) {
  fenk::CFENKString text;
  if (!GetEntryText(index, text)) return;
  CMultimediaDictionaryLookup lookup(m_manager);
  uint32_t found = 0;
  // The entry itself gives one hit with -1 as its last value; the pairs below add further hits
  // that carry their own second value there.
  if (lookup.FindEntry(text, found))
    item.AddHit(CLookupHit::Multimedia(m_managerIndex, static_cast<int32_t>(found), -1, -1));
  CMultimediaDictionaryLookup::CPairs pairs;
  lookup.FindEntries(text, pairs);
  for (const auto& [id, second] : pairs) {
    item.AddHit(CLookupHit::Multimedia(m_managerIndex, static_cast<int32_t>(id), -1,
                                       static_cast<int32_t>(second)));
  }
}

bool CResearchQueryParseUtility::CMultimediaItemLookupParser::MatchesBibleCitation(
    const ure::CMultimediaIndexEntry& entry, const fenk::CBibleCitation& citation) {
  const uint32_t c1 = citation.GetStartChapter();
  // An end chapter below the start chapter is raised to it, so a citation without a usable end
  // chapter counts as one chapter.
  const uint32_t c2 = std::max<uint32_t>(citation.GetEndChapter(), c1);
  const uint8_t v1 = citation.GetStartVerse();
  const uint8_t v2 = citation.GetEndVerse();
  const uint32_t c = entry.number;
  const uint32_t v = entry.subNumber;
  switch (entry.kind) {
    case 0:
      // For chapters 3 to 5, entries with the number 3, 4 or 5 match.
      return c == c1 || (c1 <= c && c <= c2);
    case 1:
      // Within one chapter, verses 16 to 18 match an entry for verse 17 but not one for 19. An
      // absent end verse leaves the range open upwards.
      if (c1 == c2) return c == c1 && VersePresent(v1) && v1 <= v && (!VersePresent(v2) || v <= v2);
      // Across chapters the three parts cover the first chapter from its start verse, the last up
      // to its end verse, and those between in full: for 3:16 to 5:2, entries 3:20, 4:1 and 5:2
      // match, while 3:15 and 5:3 do not.
      return (c == c1 && VersePresent(v1) && v >= v1) ||
             (c == c2 && (!VersePresent(v2) || v <= v2)) || (c1 < c && c < c2);
    default:
      return false;
  }
}

bool CResearchQueryParseUtility::CMultimediaItemLookupParser::MatchesPublicationCitation(
    const ure::CMultimediaIndexEntry& entry, const ure::CPublicationCitationInfo& citation) {
  const auto field = [&](uint32_t n) { return citation.GetNumber(n); };
  // A number of -1 means that the citation does not have it.
  const auto present = [&](uint32_t n) { return field(n) != -1; };
  const int64_t a = entry.number;
  const int64_t b = entry.subNumber;
  // The lower bound is included and the upper one is not: 4 and 7 admit 4, 5 and 6. Without a
  // lower bound any value passes; without an upper one the range is open.
  const auto inRange = [&](int64_t value, uint32_t low, uint32_t high) {
    return !present(low) || (field(low) <= value && (!present(high) || value < field(high)));
  };
  switch (entry.kind) {
    case 2:
      return present(20) && a == field(20);
    case 3:
      // A subNumber of 0 marks a single value, which must be equal. Otherwise the entry spans both
      // values, ends included: 4 and 6 match a citation whose number 10 is 5.
      return present(10) && (b == 0 ? a == field(10) : a <= field(10) && field(10) <= b);
    case 4:
      if (!present(10)) return true;
      // Either the entry starts within the citation's range or its own range reaches into it. With
      // numbers 10 and 11 at 4 and 6, an entry starting at 5 matches by the first part, and one
      // from 2 to 4 by the second.
      return (field(10) <= a && present(11) && a <= field(11)) ||
             (a < field(10) && b != 0 && field(10) <= b);
    case 5:
      // The entry's number is tested against 20 and 21 with the upper end excluded, then its
      // subNumber against 10 and 11 in the same way. Kind 6 does the same with 8 and 9.
      return present(20) && field(20) <= a && (!present(21) || a < field(21)) && inRange(b, 10, 11);
    case 6:
      return present(20) && field(20) <= a && (!present(21) || a < field(21)) && inRange(b, 8, 9);
    case 7:
      return true;
    default:
      return false;
  }
}

bool CResearchQueryParseUtility::CMultimediaItemLookupParser::LookupBibleCitationsAt(
    const fenk::CFENKString& query, size_t position, size_t& next, CLookupItemMap& items) {
  if (!HasIndex()) return false;
  const sgutil::TMngPointer<ure::IMultimediaIndex> index = m_manager->GetIndex();
  // The citation is read in the index's language, not through GetLanguage, which would put the
  // dictionary's first.
  const uint16_t language = ReadIn(index->GetLanguage());
  const fenk::CFENKString rest = query.substr(position);
  bool stopped = false;
  int32_t stop = 0;
  int32_t parserPosition = 0;
  int32_t lastEnd = 0;
  fenk::CBibleCitationCollection parsed;
  if (!ParseBibleCitationsAt(rest.data(), rest.data() + rest.size(), language, stopped, stop,
                             parserPosition, lastEnd, parsed)) {
    return false;
  }
  const fenk::CFENKString text = CitationText(rest, stopped, lastEnd);
  const std::vector<fenk::CBibleCitation>& citations = parsed.GetCitations();
  std::vector<std::vector<ure::CMultimediaIndexEntry>> matching(citations.size());
  bool any = false;
  for (size_t i = 0; i < citations.size(); ++i) {
    std::vector<ure::CMultimediaIndexEntry> entries;
    // The index is asked by book alone; chapter and verse are sifted out by MatchesBibleCitation.
    index->GetEntries(citations[i].GetBook(), entries);
    for (const auto& entry : entries) {
      if (MatchesBibleCitation(entry, citations[i])) matching[i].push_back(entry);
    }
    any = any || !matching[i].empty();
  }
  // As in the reference-work parser, a citation that was read is consumed even when no entry
  // matches it.
  next = std::min(position + CodesForCharactersOf(rest, text), query.size());
  if (!any) return !citations.empty();
  const char16_t separator = GetListSeparatorCode(language);
  const auto formatter = fenk::CreateELQBibleCitationFormatter(language, 2, false, false);
  for (size_t i = 0; i < citations.size(); ++i) {
    fenk::CFENKString formatted;
    citations[i].Format(formatted, *formatter);
    fenk::CFENKString display = formatted;
    if (citations.size() == 1) {
      display = text;
      while (!display.empty() &&
             (display.back() == fenk::kRegularSpaceCode || display.back() == separator))
        display.pop_back();
    }
    bool here = false;
    CLookupItem& item = ItemFor(items, position, formatted, display, false, here);
    if (!here) continue;
    for (const auto& entry : matching[i]) {
      item.AddHit(CLookupHit::Multimedia(m_managerIndex, static_cast<int32_t>(entry.itemIndex), -1,
                                         static_cast<int32_t>(entry.value)));
    }
  }
  return true;
}

bool CResearchQueryParseUtility::CMultimediaItemLookupParser::LookupPublicationCitationsAt(
    const fenk::CFENKString& query, size_t position, size_t& next, CLookupItemMap& items) {
  // Both are needed: the library's librarian reads the citations, and the index supplies the hits.
  if (!HasIndex() || m_library == nullptr) return false;
  ure::ILibrarian* librarian = m_library->GetLibrarian();
  if (librarian == nullptr) return false;
  const fenk::CFENKString rest = query.substr(position);
  std::vector<ure::CPublicationCitationInfo> parsed;
  bool stopped = false;
  int32_t stop = 0;
  int32_t errorLength = 0;
  if (!librarian->ExtractCitations(rest.data(), rest.data() + rest.size(), parsed, stopped, stop,
                                   errorLength)) {
    return false;
  }
  // When the reading stopped early, the stop is held between 0 and the text's size: -1 becomes 0
  // and is refused below. Otherwise the whole rest counts as read.
  const size_t consumed =
      stopped ? std::min<size_t>(static_cast<size_t>(std::max(stop, 0)), rest.size()) : rest.size();
  if (consumed == 0) return false;
  // Tested before ItemFor, so that a refused match leaves no item behind.
  if (!IsOutsideLeadingBibleCitation(rest, static_cast<int32_t>(consumed), GetLanguage()))
    return false;
  const fenk::CFENKString matched = rest.substr(0, consumed);
  bool here = false;
  // The whole matched text makes one item, even when several citations were read from it. It
  // serves as key and display alike, and case counts in the comparison.
  CLookupItem& item = ItemFor(items, position, matched, matched, false, here);
  if (here) {
    const sgutil::TMngPointer<ure::IMultimediaIndex> index = m_manager->GetIndex();
    for (ure::CPublicationCitationInfo& citation : parsed) {
      // The entries are looked up by document id, so a citation without ids is first completed by
      // the librarian; if it still has none, it adds no hits.
      if (citation.GetNumberList().empty()) {
        ure::CPublicationCitationBuilder builder;
        librarian->CompleteCitation(builder, citation, nullptr);
      }
      for (const uint32_t id : citation.GetNumberList()) {
        std::vector<ure::CMultimediaIndexEntry> entries;
        index->GetEntries(id, entries);
        for (const auto& entry : entries) {
          // The index gives what it holds for the document; this keeps the entries whose place
          // fits the citation.
          if (!MatchesPublicationCitation(entry, citation)) continue;
          item.AddHit(CLookupHit::Multimedia(m_managerIndex, static_cast<int32_t>(entry.itemIndex),
                                             -1, static_cast<int32_t>(entry.value)));
        }
      }
    }
  }
  next = std::min(position + CodesForCharactersOf(rest, matched), query.size());
  return true;
}

}  // namespace ureapputil
