/*
 * Answers questions about a library's publications from cards, each holding a copy of one
 * catalogue record. GetCard makes a card under a lock and announces it through an atomic flag;
 * MadeCard reads that flag without the lock, and the title, symbol and year queries then use the
 * made card or else ask the library information. Searches by symbol and by key share FindOne,
 * which tries a dated key before the plain one. The library index is optional and serves only to
 * tell whether a publication's documents have identifiers and how many there are.
 */
#include "ure/library/cardcatalog.h"

#include <algorithm>
#include <stdexcept>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "sgutil/core/exception.h"
#include "sgutil/threads/mutexlock.h"
#include "ure/library/ilibraryindex.h"
#include "ure/library/researchresources.h"
#include "ureformats/library/libraryinformation.h"
#include "ureformats/libraryindex/indexeddocumentidinfo.h"
#include "ureformats/publication/parsekeys.h"

namespace ure {

namespace {

// The catalogue record's lists that a card shows.
constexpr uint32_t kInfoStringListTag = 201;
constexpr uint32_t kCategoryListTag = 202;
constexpr uint32_t kVolumeMemberListTag = 204;
constexpr uint32_t kYearListTag = 66;
constexpr uint32_t kPreferredYearListTag = 67;
constexpr uint32_t kAttributeCodeListTag = 39;

constexpr char16_t kParagraphEnd = 0xFB68;

// Whether the library index gives identifiers to documents of the
// publication; documents: how many documents its record lists (0 without a
// record). A damaged index tells nothing.
bool IndexHoldsPublication(ILibraryIndex* index, uint32_t publication, uint32_t& documents) {
  documents = 0;
  if (index == nullptr) return false;
  try {
    // The section lock is held across both questions, so they are answered under one hold.
    sgutil::CMutexLock lock(index->GetSectionLock());
    return index->HasDocumentIDs() &&
           index->GetDocumentIDInfo().HoldsPublication(publication, documents);
  } catch (const sgutil::CFormatException&) {
    // The count may have been written before the damage was met, so it is cleared again. Other
    // exceptions pass to the caller.
    documents = 0;
    return false;
  }
}

fenk::CFENKString Decimal(uint32_t value, uint16_t language) {
  return fenk::ULongToFENKString(value, language, 10);
}

// The card's text: keyword lines and breaks.
class CCardText {
 public:
  // Both tables are kept by reference and must outlive this object. The text starts with one
  // space, before any line or break.
  CCardText() : m_keys(GetParseKeys()), m_values(LoadParseValues()) {
    m_text.push_back(fenk::kRegularSpaceCode);
  }

  void Line(uint32_t keyword, const fenk::CFENKString& value) {
    m_text.push_back(fenk::kRegularSpaceCode);
    m_text.push_back(fenk::kRegularSpaceCode);
    // at() throws std::out_of_range for a keyword past the table's end, where plain indexing would
    // read beyond it.
    m_text += m_keys.at(keyword);
    m_text.push_back(fenk::kRegularSpaceCode);
    m_text += value;
    m_text.push_back(kParagraphEnd);
  }
  void ValueLine(uint32_t keyword, uint32_t value) { Line(keyword, m_values.at(value)); }
  void NumberLine(uint32_t keyword, uint32_t value) { Line(keyword, Decimal(value, 0xFFFF)); }
  void Break() {
    m_text.push_back(fenk::kRegularSpaceCode);
    m_text.push_back(kParagraphEnd);
  }
  const fenk::CFENKString& Text() const { return m_text; }

 private:
  const std::vector<fenk::CFENKString>& m_keys;
  const std::vector<fenk::CFENKString>& m_values;
  fenk::CFENKString m_text;
};

}  // namespace

// MakeIndexTitle reads the information, the entry number and the record, so m_indexTitle must stay
// declared after them in the class: members are initialised in order of declaration.
CPublicationCard::CPublicationCard(const ILibraryInformation& information, uint32_t entry,
                                   ILibraryIndex* libraryIndex)
    : m_information(information),
      m_libraryIndex(libraryIndex),
      m_entry(entry),
      m_record(information.GetEntryRecord(entry)),
      m_indexTitle(MakeIndexTitle()) {}

// Takes the record's own index title if it has one, else the symbol, lengthened only while the
// library reports it as ambiguous. For symbol "w" and year 1998 the candidates are "w", then
// "w98", then "w1998"; the last is taken without a further check.
fenk::CFENKString CPublicationCard::MakeIndexTitle() const {
  fenk::CFENKString title = m_record.GetInfoString(5);
  if (!title.empty()) return title;
  const fenk::CFENKString symbol = m_record.GetInfoString(3);
  title = symbol;
  bool ambiguous = false;
  if (!m_information.HasEntry(symbol, 0, 0, ambiguous) || !ambiguous) return title;
  uint16_t language = 0xFFFF;
  m_record.GetLanguage(language);
  const uint32_t year = m_record.GetLastNumber66();
  // Without a year the entry number tells the publications apart, as it differs for each entry.
  if (year == 0) return symbol + Decimal(m_entry, language);
  const fenk::CFENKString digits = Decimal(year, language);
  // A year of one digit has only that one to add.
  title = symbol + digits.substr(digits.size() - std::min<size_t>(2, digits.size()));
  ambiguous = false;
  // The flag is cleared first so that the answer for the bare symbol cannot be mistaken for the
  // one about the shortened year.
  if (m_information.HasEntry(title, 0, 0, ambiguous) && ambiguous) title = symbol + digits;
  return title;
}

std::vector<fenk::CFENKString> CPublicationCard::GetInfoStringList() {
  return m_record.GetStringList(kInfoStringListTag);
}

std::vector<uint32_t> CPublicationCard::GetYears() { return m_record.GetNumberList(kYearListTag); }

std::vector<uint32_t> CPublicationCard::GetPreferredYears() {
  const std::vector<uint32_t>& preferred = m_record.GetNumberList(kPreferredYearListTag);
  // Falls back to the full list of years, so an empty result means that the record has no years at
  // all.
  return preferred.empty() ? GetYears() : preferred;
}

bool CPublicationCard::GetIssueNumber(uint32_t& value) {
  value = 0;
  return m_record.GetNumber68(value);
}

bool CPublicationCard::HasCategory(const fenk::CFENKString& category) {
  // The two iterators can be compared only because both calls refer to the same list inside the
  // record, not to copies.
  return std::ranges::find(m_record.GetStringList(kCategoryListTag), category) !=
         m_record.GetStringList(kCategoryListTag).end();
}

std::vector<fenk::CFENKString> CPublicationCard::GetCategories() {
  return m_record.GetStringList(kCategoryListTag);
}

std::vector<fenk::CFENKString> CPublicationCard::GetVolumeMembers() {
  return m_record.GetStringList(kVolumeMemberListTag);
}

bool CPublicationCard::IsIncluded() { return m_information.IsNamedEntry(m_entry); }

std::vector<uint32_t> CPublicationCard::GetAttributeCodes() {
  return m_record.GetByteList(kAttributeCodeListTag);
}

bool CPublicationCard::QueryLibraryIndex() {
  uint32_t documents = 0;
  return IndexHoldsPublication(m_libraryIndex, m_entry, documents);
}

// Builds the card in a fixed order: titles, symbol and index title, years, issue number,
// categories. Kinds and attribute codes follow only for an included entry.
fenk::CFENKString CPublicationCard::GetCardText() {
  CCardText text;
  text.Break();
  // The position is the info string's number: string 0 goes under keyword 1, string 1 under 2 and
  // string 2 under 55. Empty ones get no line, unlike the symbol and index title below.
  const uint32_t titleKeywords[] = {1, 2, 55};
  for (uint32_t i = 0; i < 3; ++i) {
    if (!m_record.GetInfoString(i).empty()) text.Line(titleKeywords[i], m_record.GetInfoString(i));
  }
  text.Break();
  text.Line(3, GetSymbol());
  text.Line(119, GetInfoString4());
  text.Line(154, GetTitleForIndex());
  for (const fenk::CFENKString& info : GetInfoStringList()) text.Line(4, info);
  text.Break();
  const std::vector<uint32_t> years = GetYears();
  for (const uint32_t year : years) text.NumberLine(5, year);
  if (!years.empty()) text.Break();
  // Read from the record and not through GetPreferredYears, whose fallback would repeat the
  // ordinary years under keyword 98.
  const std::vector<uint32_t>& preferred = m_record.GetNumberList(kPreferredYearListTag);
  for (const uint32_t year : preferred) text.NumberLine(98, year);
  if (!preferred.empty()) text.Break();
  uint32_t issue = 0;
  if (GetIssueNumber(issue)) {
    text.NumberLine(60, issue);
    text.Break();
  }
  for (const fenk::CFENKString& category : GetCategories()) text.Line(6, category);
  if (!IsIncluded()) return text.Text();
  text.Break();
  // Each pair is a kind bit and the index of its text in the value table, so bit 8 prints value 5.
  // An entry with several kinds gets several lines.
  const std::pair<uint32_t, uint32_t> kinds[] = {{1, 2}, {2, 3}, {4, 4}, {8, 5}, {16, 9}};
  for (const auto& [bit, value] : kinds) {
    if (HasKind(bit)) text.ValueLine(37, value);
  }
  const std::vector<uint32_t> codes = GetAttributeCodes();
  if (!codes.empty()) {
    text.Break();
    const uint32_t codeValues[] = {17, 18, 24, 25, 26};
    for (const uint32_t code : codes) {
      // The code is an index into codeValues: code 2 prints value 24. Codes of 5 and above have no
      // text here and are skipped.
      if (code < std::size(codeValues)) text.ValueLine(100, codeValues[code]);
    }
  }
  return text.Text();
}

// m_count is declared before m_slots and so is set when the array is sized. The count is taken
// once and later serves as the bound for card numbers.
CCardCatalog::CCardCatalog(const ILibraryInformation& information, ILibraryIndex* libraryIndex)
    : m_information(information),
      m_libraryIndex(libraryIndex),
      m_count(information.GetEntryCount()),
      m_slots(new SSlot[m_count]) {}

CCardCatalog::~CCardCatalog() = default;

CPublicationCard* CCardCatalog::MadeCard(uint32_t card) {
  if (card >= m_count) throw std::out_of_range("card number past the catalogue");
  SSlot& slot = m_slots[card];
  // The acquire load pairs with the release store in GetCard: whoever sees the flag set also sees
  // the finished card. The pointer must not be read before the flag, as another thread may be
  // writing it.
  return slot.made.load(std::memory_order_acquire) ? slot.card.get() : nullptr;
}

IPublicationCard* CCardCatalog::GetCard(uint32_t card) {
  if (CPublicationCard* made = MadeCard(card)) return made;
  SSlot& slot = m_slots[card];
  // Cards whose numbers are equal modulo 8 share a lock, so 3 and 11 wait for each other while 3
  // and 4 do not. MadeCard has already refused numbers past the count.
  sgutil::CMutexLock lock(m_locks[card % m_locks.size()]);
  // Another thread may have made the card while this one waited, so the flag is tested again. A
  // relaxed load is enough, since the flag is written only under this same lock.
  if (!slot.made.load(std::memory_order_relaxed)) {
    slot.card = std::make_unique<CPublicationCard>(m_information, card, m_libraryIndex);
    // Set last, once the card is complete. If making it throws, the flag stays false and the next
    // call tries again.
    slot.made.store(true, std::memory_order_release);
  }
  return slot.card.get();
}

fenk::CFENKString& CCardCatalog::GetDisplayTitle(fenk::CFENKString& title, uint32_t card) {
  CPublicationCard* made = MadeCard(card);
  title = made ? made->GetDisplayTitle() : m_information.GetEntryDisplayTitle(card);
  return title;
}

fenk::CFENKString& CCardCatalog::GetSymbol(fenk::CFENKString& symbol, uint32_t card) {
  CPublicationCard* made = MadeCard(card);
  symbol = made ? made->GetSymbol() : m_information.GetEntrySymbol(card);
  return symbol;
}

uint32_t CCardCatalog::GetYear(uint32_t card) {
  CPublicationCard* made = MadeCard(card);
  return made ? made->GetYear() : m_information.GetEntryYear(card);
}

// Entry numbers and card numbers are the same, so this is only a range check; card is left alone
// on failure.
bool CCardCatalog::FindCard(uint32_t entry, uint32_t& card) {
  if (entry >= m_count) return false;
  card = entry;
  return true;
}

// Scans the display titles in entry order without making cards, and takes the first match. A
// nonzero document must also lie within the publication: with two equal titles of 300 and 500
// documents, document 400 selects the second. Without an index the count is 0, so only document 0
// can match.
bool CCardCatalog::FindCard(const fenk::CFENKString& title, uint32_t document, uint32_t& card) {
  if (title.empty()) return false;
  for (uint32_t entry = 0; entry < m_count; ++entry) {
    fenk::CFENKString display;
    if (GetDisplayTitle(display, entry) != title) continue;
    // The index's record of the publication tells how many documents it
    // has, whether or not it gives them identifiers.
    uint32_t documents = 0;
    if (document != 0) {
      IndexHoldsPublication(m_libraryIndex, entry, documents);
      if (document >= documents) continue;
    }
    card = entry;
    return true;
  }
  return false;
}

// Tries the dated key first, then the plain key. For 1998, which is 0x07CE, the dated key is that
// single character followed by the key. Among the plain key's entries a nonzero value must equal
// the card's year, while 0 accepts the first entry.
template <class Lookup>
bool CCardCatalog::FindOne(const fenk::CFENKString& key, uint32_t value, uint32_t& card,
                           Lookup lookup) {
  if (value != 0) {
    // A dated key: the value's low 16 bits stand before the key.
    fenk::CFENKString dated(1, static_cast<char16_t>(value & 0xFFFF));
    dated += key;
    const std::vector<uint32_t> entries = lookup(dated);
    if (!entries.empty()) {
      card = entries.front();
      return true;
    }
  }
  for (const uint32_t entry : lookup(key)) {
    // The range test must come first, since GetCard throws for a number past the count. Checking a
    // year this way makes the card if it is not there yet.
    if (value == 0 || (entry < m_count && GetCard(entry)->GetYear() == value)) {
      card = entry;
      return true;
    }
  }
  return false;
}

bool CCardCatalog::FindCardBySymbol(const fenk::CFENKString& symbol, uint32_t year, uint32_t& card,
                                    bool allSymbols, uint32_t filterA, uint32_t filterB) {
  return FindOne(symbol, year, card, [&](const fenk::CFENKString& key) {
    std::vector<uint32_t> entries;
    // The lambda has no declared return type and so returns a copy of the vector; returning the
    // reference itself would leave it pointing at the local entries.
    return FindEntriesBySymbol(entries, key, allSymbols, filterA, filterB);
  });
}

std::vector<uint32_t>& CCardCatalog::FindEntriesBySymbol(std::vector<uint32_t>& entries,
                                                         const fenk::CFENKString& symbol,
                                                         bool allSymbols, uint32_t filterA,
                                                         uint32_t filterB) {
  entries = allSymbols ? m_information.FindEntries(symbol, filterA, filterB)
                       : m_information.FindEntriesExact(symbol, filterA, filterB);
  return entries;
}

bool CCardCatalog::FindCardByKey(const fenk::CFENKString& key, uint32_t value, uint32_t& card,
                                 uint32_t filter) {
  return FindOne(key, value, card, [&](const fenk::CFENKString& lookupKey) {
    return m_information.FindEntriesInTableC(lookupKey, filter);
  });
}

std::vector<uint32_t>& CCardCatalog::FindEntriesByKey(std::vector<uint32_t>& entries,
                                                      const fenk::CFENKString& key,
                                                      uint32_t filter) {
  entries = m_information.FindEntriesInTableC(key, filter);
  return entries;
}

const std::vector<uint32_t>& CCardCatalog::GetGroupEntries(const fenk::CFENKString& group) {
  return m_information.GetGroupNamedMembers(group);
}

const std::vector<uint32_t>& CCardCatalog::GetNotIncludedGroupEntries(
    const fenk::CFENKString& group) {
  return m_information.GetGroupFurtherMembers(group);
}

// Asks each card for its kind and so makes all cards not yet made, unlike the title and symbol
// queries. The result is in ascending card order and replaces what the caller's vector held.
void CCardCatalog::FindCardsOfKind(uint32_t kindBits, std::vector<uint32_t>& cards) {
  cards.clear();
  for (uint32_t card = 0; card < m_count; ++card) {
    if (GetCard(card)->HasKind(kindBits)) cards.push_back(card);
  }
}

}  // namespace ure
