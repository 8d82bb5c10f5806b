/*
 * Answers whether a verse occurs in a library's Bibles, where it stands there, and which other
 * documents cite it. Construction settles the list of Bibles; a verse given as book, chapter and
 * verse is then turned into one number of the verse table, and that number serves as bit index,
 * sort key and search key. Verse places are read from the document indexes of the Bibles, citing
 * places from the library index, with the list of Bibles used there to leave Bibles out. The
 * yes-or-no questions keep their answers in members, while the collecting ones read the indexes
 * again on each call and append to the caller's vector.
 */
#include "ureapputil/verses/versecitationindex.h"

#include <algorithm>
#include <utility>

#include "fenkapputil/bibleversetable.h"
#include "fenkbase/strings/fenkstring.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibraryindex.h"
#include "ure/library/ipublicationcard.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ure/ureexceptions.h"
#include "ureformats/libraryindex/indexedbiblecitationinfoset.h"
#include "ureformats/occurrences/ioccurrenceinfo.h"
#include "ureformats/occurrences/occurrence.h"

namespace ureapputil {

namespace verseindex {

// The key under which a library's categories hold its Bibles.
const fenk::CFENKString& BibleCategoryKey() {
  // Built on the first call and shared from then on, so the reference handed out stays valid for
  // every caller.
  static const fenk::CFENKString key(std::u16string{char16_t{0x081D}, char16_t{0x0831}});
  return key;
}

constexpr uint8_t kNoVerse = 255;

// The number of books of the table: the book of its last verse.
uint32_t BookCount(const fenkapputil::CBibleVerseTable& table) {
  // An empty table must leave here: the count minus one below would wrap to 4294967295. With no
  // books, m_books is empty and every book number is refused.
  if (table.GetTotalVerseCount() == 0) return 0;
  uint32_t book = 0, chapter = 0, verse = 0;
  table.GetBookChapterVerse(table.GetTotalVerseCount() - 1, book, chapter, verse);
  // Books count from 1, so the number of the last verse's book is also the number of books: a last
  // verse in book 66 gives 66 flags in m_books.
  return book;
}

// A Bible book's documents in a publication, through the publication's own
// book table; none when it is not a Bible.
std::vector<uint32_t> FindBibleBookDocuments(ure::IPublication& publication, uint32_t book) {
  // Holds one document at most; as a vector it lets callers loop without a separate case for
  // "none".
  std::vector<uint32_t> documents;
  auto* bible = dynamic_cast<ure::IBiblePublication*>(&publication);
  uint32_t document = 0;
  // The order matters: the document number means something only after FindBookDocument has
  // answered true, and it is then held against the publication's own count before anyone uses it
  // as an index.
  if (bible != nullptr && bible->FindBookDocument(book, document) &&
      document < publication.GetDocumentCount()) {
    documents.push_back(document);
  }
  return documents;
}

// One verse found in a book document: the verse table's number for it, and the start of its text
// or, for citation entries, the start of their citation group.
struct SEntry {
  uint32_t verse;
  int32_t position;
};

}  // namespace verseindex

CVerseCitationIndex::CVerseCitationIndex(sgutil::TMngPointer<ure::ILibrary> library)
    : CVerseCitationIndex(std::move(library), fenkapputil::CBibleVerseTable::GetInstance()) {}

// The flag vectors take their sizes from the table, one per verse and one per book, and never
// grow, so each number used as an index must be checked against them first. The list of Bibles is
// built in the body, when all members exist.
CVerseCitationIndex::CVerseCitationIndex(sgutil::TMngPointer<ure::ILibrary> library,
                                         const fenkapputil::CBibleVerseTable& table)
    : m_library(std::move(library)),
      m_table(table),
      m_verses(table.GetTotalVerseCount(), false),
      m_books(verseindex::BookCount(table), false) {
  BuildBibleList();
}

// Works in two passes over the category's cards. The first opens the volume sets and notes the
// symbol and year of each volume; the second adds the Bibles, a set through the cards of its
// volumes. Single cards can only be judged once all sets are known, since a volume's own card may
// come before its set's card.
void CVerseCitationIndex::BuildBibleList() {
  ure::ILibrary& library = *m_library;
  uint32_t group = 0;
  ure::ICardCatalog* catalog = library.GetCardCatalog();
  // Without a catalog or a Bible category the list stays empty, and verse questions then find
  // nothing rather than fail.
  if (catalog == nullptr || !library.FindCategory(verseindex::BibleCategoryKey(), group)) return;
  const std::vector<uint32_t> cards = catalog->GetGroupEntries(library.GetCategoryName(group));
  const uint32_t cardCount = catalog->GetCardCount();

  struct SMember {
    fenk::CFENKString symbol;
    int32_t year;
  };
  // Each set keeps its own members, so that a second set does not list the
  // first one's volumes again.
  std::vector<std::vector<SMember>> members(cards.size());
  // members[i] belongs to cards[i]: skipped cards keep an empty entry, so the second pass can use
  // the same index.
  for (size_t i = 0; i < cards.size(); ++i) {
    if (cards[i] >= cardCount) continue;
    ure::IPublicationCard* card = catalog->GetCard(cards[i]);
    const uint32_t entry = card->GetEntry();
    if (!card->IsVolumeSet() || !library.IsEntryAvailable(entry)) continue;
    sgutil::TMngPointer<ure::IVolumeSetPublication> set;
    try {
      library.GetVolumeSetPublication(set, entry);
    } catch (const ure::CPublicationNotAvailableException&) {
      // A set that cannot be opened names no volumes. Volumes with cards of their own in the
      // category are then still added as single Bibles, because no member matches them.
      continue;
    }
    if (set == nullptr) continue;
    for (uint32_t v = 0; v < set->GetVolumeCount(); ++v) {
      std::u16string symbol;
      set->GetVolumeSymbol(symbol, v);
      members[i].push_back({fenk::CFENKString(symbol), set->GetVolumeYear(v)});
    }
  }

  const uint16_t language = library.GetLanguage();
  // The volumes of all sets in one flat list, as a single card has to be compared with every set.
  // Symbols are lowered by the library's language on both sides, so that case does not matter.
  std::vector<fenk::CFENKString> lowerMembers;
  std::vector<int32_t> memberYears;
  for (const auto& set : members) {
    for (const SMember& member : set) {
      fenk::CFENKString lower = member.symbol;
      lower.MakeLower(language);
      lowerMembers.push_back(std::move(lower));
      memberYears.push_back(member.year);
    }
  }
  // Cards come from the library's information: an entry past the library's
  // own entries is not one of its Bibles.
  const uint32_t entryCount = library.GetEntryCount();
  // Keeps the order in which entries are first met and drops repeats, so a volume shared by two
  // sets is read once.
  const auto add = [this, entryCount](uint32_t entry) {
    if (entry < entryCount &&
        std::find(m_bibles.begin(), m_bibles.end(), entry) == m_bibles.end()) {
      m_bibles.push_back(entry);
    }
  };
  for (size_t i = 0; i < cards.size(); ++i) {
    if (cards[i] >= cardCount) continue;
    ure::IPublicationCard* card = catalog->GetCard(cards[i]);
    if (card->IsVolumeSet()) {
      for (const SMember& member : members[i]) {
        uint32_t found = 0;
        // The year is passed unsigned, so a negative one becomes 0 first; a plain cast would turn
        // -1 into 4294967295.
        if (catalog->FindCardBySymbol(member.symbol,
                                      static_cast<uint32_t>(std::max(member.year, 0)), found, false,
                                      1, 1) &&
            found < cardCount) {
          add(catalog->GetCard(found)->GetEntry());
        }
      }
      // The set's own entry is never added, even when none of its volumes was found.
      continue;
    }
    bool inSet = false;
    fenk::CFENKString symbol;
    // The symbol is needed only for the comparison below, so it is not fetched when there are no
    // volumes.
    if (!lowerMembers.empty()) {
      symbol = card->GetSymbol();
      symbol.MakeLower(language);
    }
    // A volume with year 0 matches a card of any year; one with year 1984 matches only a card of
    // 1984. Both years are compared in 64 bits, so that a difference in signedness cannot make
    // unequal years equal.
    for (size_t m = 0; m < lowerMembers.size() && !inSet; ++m) {
      inSet = lowerMembers[m] == symbol &&
              (memberYears[m] == 0 ||
               static_cast<int64_t>(memberYears[m]) == static_cast<int64_t>(card->GetYear()));
    }
    // A card that matches a volume is left to its set, which looks it up by symbol and year.
    if (!inSet) add(card->GetEntry());
  }
}

// The one way from outside numbers to a table number. Whatever the table refuses by its argument
// exception comes back as no value, so callers need no range checks of their own for chapter and
// verse.
std::optional<uint32_t> CVerseCitationIndex::VerseNumber(int32_t book, int32_t chapter,
                                                         int32_t verse) const {
  if (book < 1 || chapter < 1 || verse < -1) return std::nullopt;
  // Both forms of "no verse" become verse 1: chapter 3 with verse -1 or 255 asks for 3:1. Verse 0
  // is not changed and goes to the table as it is.
  if (verse == -1 || verse == verseindex::kNoVerse) verse = 1;
  try {
    const uint32_t number = m_table.GetVerseNumber(
        static_cast<uint32_t>(book), static_cast<uint32_t>(chapter), static_cast<uint32_t>(verse));
    // HasVerse indexes m_verses with this number without a further check.
    if (number >= m_verses.size()) return std::nullopt;
    return number;
  } catch (const fenkapputil::CBibleVerseTableArgumentException&) {
    return std::nullopt;
  }
}

// Serves the library and reference-work collections alike; the entry is a number of the collection
// passed. Callers must test the result for null.
sgutil::TMngPointer<ure::IPublication> CVerseCitationIndex::Provide(
    ure::IPublicationCollection& collection, uint32_t entry) {
  sgutil::TMngPointer<ure::IPublication> publication;
  if (!collection.IsEntryAvailable(entry)) return publication;
  try {
    collection.GetPublication(publication, entry);
  } catch (const ure::CPublicationNotAvailableException&) {
    // Makes sure the caller sees null, whatever the failed call left in the pointer.
    publication.Reset();
  }
  return publication;
}

namespace verseindex {

// The verses of a book's document with their places, in verse order
// (stable, so that entries of one verse keep the document's order): the
// verses of its chapter and verse area that have text, else its Bible
// citation entries. Verses the table does not have are left out.
template <class Number>
std::vector<SEntry> ReadEntries(ure::IDocumentIndex& index, uint32_t book, Number number) {
  std::vector<SEntry> entries;
  // The number callback decides which verses count: those without a table number are dropped here,
  // so each entry kept has a valid one.
  const auto add = [&](int32_t chapter, int32_t verse, int32_t position) {
    const std::optional<uint32_t> found = number(static_cast<int32_t>(book), chapter, verse);
    if (found) entries.push_back({*found, position});
  };
  // The two sources are never mixed: a document with a chapter and verse area is read from that
  // alone, even if no verse in it has text.
  if (index.HasChapters() && index.HasVerses()) {
    const uint32_t chapters = index.GetChapterCount();
    for (uint32_t c = 0; c < chapters; ++c) {
      ure::IDocumentIndex::CChapterInfo chapter;
      index.GetChapter(chapter, c);
      const int32_t verses = chapter.GetVerseCount();
      for (int32_t v = 0; v < verses; ++v) {
        ure::IDocumentIndex::CVerseInfo verse;
        index.GetVerse(verse, chapter, static_cast<uint32_t>(v));
        // A verse the source leaves empty has a place but no text.
        if (verse.GetTextLength() > 0 && verse.GetNumber() >= 0) {
          // Negative verse numbers were kept out above because the callback would take -1 for "no
          // verse" and record verse 1.
          add(chapter.GetNumber(), verse.GetNumber(), verse.GetTextStart());
        }
      }
    }
  } else if (index.HasBibleCitations()) {
    const uint32_t groups = index.GetBibleCitationGroupCount();
    std::vector<ure::CDocumentIndexBibleCitation> citations;
    for (uint32_t g = 0; g < groups; ++g) {
      uint8_t flag = 0;
      int32_t start = 0, length = 0;
      index.GetBibleCitationGroup(g, flag, start, length);
      // One vector serves all groups; it is emptied so that no citation is paired with another
      // group's start.
      citations.clear();
      index.GetBibleCitationsOfGroup(g, citations);
      for (const auto& citation : citations) {
        // Only the first verse of a citation is entered, and all citations of a group share the
        // group's start as their place.
        add(citation.GetStartChapter(), citation.GetStartVerse(), start);
      }
    }
  }
  // CollectRange searches this list by halves and relies on the order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const SEntry& a, const SEntry& b) { return a.verse < b.verse; });
  return entries;
}

}  // namespace verseindex

// The first question about a book reads that book from all listed Bibles and sets a bit per verse
// found; later ones only look at the bit.
bool CVerseCitationIndex::HasVerse(int32_t book, int32_t chapter, int32_t verse) {
  // Guards m_books[book - 1] below.
  if (book < 1 || static_cast<uint32_t>(book) > m_books.size()) return false;
  const auto number = [this](int32_t b, int32_t c, int32_t v) { return VerseNumber(b, c, v); };
  if (!m_books[book - 1]) {
    for (const uint32_t entry : m_bibles) {
      const sgutil::TMngPointer<ure::IPublication> publication = Provide(*m_library, entry);
      if (publication == nullptr) continue;
      for (const uint32_t document :
           verseindex::FindBibleBookDocuments(*publication, static_cast<uint32_t>(book))) {
        if (!publication->HasDocumentIndex(document)) continue;
        const sgutil::TMngPointer<ure::IDocumentIndex> index =
            publication->GetDocumentIndex(document);
        if (index == nullptr) continue;
        for (const verseindex::SEntry& found :
             verseindex::ReadEntries(*index, static_cast<uint32_t>(book), number)) {
          m_verses[found.verse] = true;
        }
      }
    }
    // Set only after all Bibles are read: if an exception leaves the loop, the next question reads
    // the book again, and bits already set do no harm.
    m_books[book - 1] = true;
  }
  const std::optional<uint32_t> asked = VerseNumber(book, chapter, verse);
  return asked && m_verses[*asked];
}

// Both ends are included. With entries for verses 10, 12, 12 and 15, the range 11 to 13 starts at
// the first 12 and appends two places.
void CVerseCitationIndex::CollectRange(ure::IPublication& publication, uint32_t entry,
                                       uint32_t book, uint32_t first, uint32_t last,
                                       std::vector<SVersePlace>& places) const {
  if (last < first) return;
  const auto number = [this](int32_t b, int32_t c, int32_t v) { return VerseNumber(b, c, v); };
  for (const uint32_t document : verseindex::FindBibleBookDocuments(publication, book)) {
    if (!publication.HasDocumentIndex(document)) continue;
    const sgutil::TMngPointer<ure::IDocumentIndex> index = publication.GetDocumentIndex(document);
    if (index == nullptr) continue;
    const std::vector<verseindex::SEntry> entries = verseindex::ReadEntries(*index, book, number);
    auto it = std::lower_bound(
        entries.begin(), entries.end(), first,
        [](const verseindex::SEntry& e, uint32_t value) { return e.verse < value; });
    for (; it != entries.end() && it->verse <= last; ++it) {
      places.push_back({entry, document, it->position, it->verse});
    }
  }
}

// A single verse is a range whose two ends are the same number. The bits of HasVerse are neither
// needed nor filled here.
void CVerseCitationIndex::CollectVerseDocuments(int32_t book, int32_t chapter, int32_t verse,
                                                std::vector<SVersePlace>& places) {
  const std::optional<uint32_t> number = VerseNumber(book, chapter, verse);
  if (!number) return;
  for (const uint32_t entry : m_bibles) {
    const sgutil::TMngPointer<ure::IPublication> publication = Provide(*m_library, entry);
    if (publication == nullptr) continue;
    CollectRange(*publication, entry, static_cast<uint32_t>(book), *number, *number, places);
  }
}

// first and last are verse table numbers, as in SVersePlace::verse. The places carry the entry
// number of this collection, not one of the library.
void CVerseCitationIndex::CollectEntryVerseDocuments(ure::IReferenceWorkCollection& collection,
                                                     uint32_t entry, int32_t book, uint32_t first,
                                                     uint32_t last,
                                                     std::vector<SVersePlace>& places) {
  if (book < 1 || static_cast<uint32_t>(book) > m_books.size()) return;
  fenk::CFENKString category;
  collection.GetReferenceWorkCategory(category, entry);
  // Category and language are checked before the publication is opened, so other works cost no
  // opening.
  if (category != verseindex::BibleCategoryKey() ||
      collection.GetReferenceWorkLanguage(entry) != m_library->GetLanguage()) {
    return;
  }
  const sgutil::TMngPointer<ure::IPublication> publication = Provide(collection, entry);
  if (publication == nullptr) return;
  CollectRange(*publication, entry, static_cast<uint32_t>(book), first, last, places);
}

namespace verseindex {

// A library index's list of the places that cite a book, chapter and
// verse (verse 0: the chapter); empty when the index has none.
sgutil::TMngPointer<ure::IOccurrenceInfo> CitingPlaces(ure::ILibrary& library, int32_t book,
                                                       int32_t chapter, int32_t verse) {
  // Citations name books, chapters and verses in one byte each.
  if (book < 1 || book > 255 || chapter < 1 || chapter > 255 || verse < 0 || verse > 255) return {};
  const sgutil::TMngPointer<ure::ILibraryIndex> index = library.GetLibraryIndex();
  // The caller gets the same null for numbers out of range, for no library index and for an index
  // without Bible citations.
  if (index == nullptr || !index->HasBibleCitations()) return {};
  return index->GetBibleCitationInfoSet().GetOccurrences(
      static_cast<uint32_t>(book), static_cast<uint32_t>(chapter), static_cast<uint32_t>(verse));
}

// Where a paragraph starts in a document; none when the document's index
// does not have it (a library index that disagrees with the file).
std::optional<int32_t> ParagraphStart(ure::IDocumentIndex& index, uint32_t section,
                                      uint32_t paragraph) {
  // Each number is checked before it is used: the section against the document's divisions, then
  // the paragraph against the count of that one division.
  if (section >= index.GetDivisionCount()) return std::nullopt;
  ure::IDocumentIndex::CDivisionInfo division;
  index.GetDivision(division, section);
  if (paragraph >= index.GetDivisionParagraphCount(division)) return std::nullopt;
  ure::IDocumentIndex::CTextRange range;
  index.GetDivisionParagraph(range, division, paragraph);
  if (range.GetWord(1) < 0) return std::nullopt;
  return range.GetWord(1);
}

// A list of a damaged index could name places without end: a link's menu
// offers no more than these.
constexpr size_t kMaxCitingPlaces = 1000;

}  // namespace verseindex

bool CVerseCitationIndex::HasCitingDocuments(int32_t book, int32_t chapter, int32_t verse) {
  // The key below gives chapter and verse eight bits each, so larger values would run into their
  // neighbour: chapter 1 with verse 256 would share the key of chapter 1 with verse 0.
  if (book < 1 || book > 255 || chapter < 1 || chapter > 255 || verse < 0 || verse > 255)
    return false;
  // Book 1, chapter 2, verse 3 gives 0x010203, which is 66051.
  const uint32_t key = (static_cast<uint32_t>(book) << 16) | (static_cast<uint32_t>(chapter) << 8) |
                       static_cast<uint32_t>(verse);
  const auto known = m_cited.find(key);
  // A stored "no" counts as an answer too, so the list is not read again for uncited verses.
  if (known != m_cited.end()) return known->second;
  bool cited = false;
  const sgutil::TMngPointer<ure::IOccurrenceInfo> list =
      verseindex::CitingPlaces(*m_library, book, chapter, verse);
  if (list != nullptr) {
    ure::COccurrence occurrence;
    // One look per publication: a Bible lists its own verses.
    for (bool more = list->NextPublication(occurrence); more && !cited;
         more = list->NextPublication(occurrence)) {
      // Judged from the list alone, without opening the publication. A true answer therefore does
      // not promise that FindCitingDocuments can open it and find the paragraph.
      cited =
          std::find(m_bibles.begin(), m_bibles.end(), occurrence.publication) == m_bibles.end() &&
          occurrence.publication < m_library->GetEntryCount();
    }
  }
  m_cited.emplace(key, cited);
  return cited;
}

// Walks the list publication by publication and document by document, so that each document index
// is fetched once for its whole run of citations. What cannot be used is skipped at the widest
// step that fits: a whole publication or a whole document.
void CVerseCitationIndex::FindCitingDocuments(int32_t book, int32_t chapter, int32_t verse,
                                              std::vector<SVersePlace>& places) {
  const sgutil::TMngPointer<ure::IOccurrenceInfo> list =
      verseindex::CitingPlaces(*m_library, book, chapter, verse);
  if (list == nullptr) return;
  // Verse 0 means the whole chapter here, while VerseNumber expects -1 for that and gives the
  // chapter's verse 1.
  const std::optional<uint32_t> number = VerseNumber(book, chapter, verse == 0 ? -1 : verse);
  const uint32_t verseNumber = number.value_or(0);
  // Places the caller already had count neither toward the limit nor as duplicates.
  const size_t before = places.size();
  ure::COccurrence occurrence;
  bool more = list->First(occurrence);
  while (more && places.size() - before < verseindex::kMaxCitingPlaces) {
    const uint32_t entry = occurrence.publication;
    if (std::find(m_bibles.begin(), m_bibles.end(), entry) != m_bibles.end() ||
        entry >= m_library->GetEntryCount()) {
      more = list->NextPublication(occurrence);
      continue;
    }
    const sgutil::TMngPointer<ure::IPublication> publication = Provide(*m_library, entry);
    if (publication == nullptr) {
      more = list->NextPublication(occurrence);
      continue;
    }
    // Kept apart from the occurrence, which the list overwrites with each step; the inner loop
    // compares against these copies to notice where the document ends.
    const uint32_t document = occurrence.document;
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    // The document number comes from the library index, so it is checked against the publication
    // before use.
    if (document < publication->GetDocumentCount() && publication->HasDocumentIndex(document)) {
      index = publication->GetDocumentIndex(document);
    }
    if (index == nullptr) {
      // Only this document is passed over; others of the same publication are still tried.
      more = list->NextDocument(occurrence);
      continue;
    }
    // Several citations in one paragraph are one place.
    for (; more && occurrence.publication == entry && occurrence.document == document;
         more = list->Next(occurrence)) {
      const std::optional<int32_t> start =
          verseindex::ParagraphStart(*index, occurrence.section, occurrence.paragraph);
      // The loop's own step still moves the list on. When the loop ends, the occurrence already
      // stands on the next document, and the outer loop takes it from there.
      if (!start) continue;
      const SVersePlace place{entry, document, *start, verseNumber};
      // Three citations in a paragraph starting at 120 give equal places, so only the first is
      // appended.
      if (std::find(places.begin() + static_cast<std::ptrdiff_t>(before), places.end(), place) ==
          places.end()) {
        places.push_back(place);
      }
    }
  }
}

}  // namespace ureapputil
