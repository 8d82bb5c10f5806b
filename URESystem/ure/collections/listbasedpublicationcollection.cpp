/*
 * Serves the publications named by one list, where the list's kind decides its default title, its
 * symbol word and part of what its entries count as. AddEntry stores what the list says, and
 * queries answer from that where they can. Publications are opened only for GetPublication, for
 * kind questions the list cannot settle, and for a category the list leaves empty.
 */
#include "ure/collections/listbasedpublicationcollection.h"

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "ure/libraryfilenames.h"
#include "ure/publication/publication.h"
#include "ure/publication/volumeset.h"
#include "ure/ureexceptions.h"
#include "ureformats/publication/publicationlocationinfo.h"

namespace ure {

namespace {

const char16_t* DefaultTitle(int32_t kind) {
  switch (kind) {
    case 0:
      return u"Library publication list";
    case 1:
      return u"Bibles list";
    case 2:
      return u"Reference works list";
    case 3:
      return u"Publication list";
    default:
      return u"Unknown publication list";
  }
}

const char16_t* SymbolWord(int32_t kind) {
  switch (kind) {
    case 0:
      return u"libpubs";
    case 1:
      return u"bibles";
    case 2:
      return u"refworks";
    case 3:
      return u"pubs";
    default:
      return u"unknownpubs";
  }
}

// The pair's two values are discarded; only whether the publication has the pair matters.
bool HasPair(const CPublicationLocationInfo& info, uint32_t pair) {
  uint32_t first = 0;
  uint32_t second = 0;
  return info.GetPair(pair, first, second);
}

// Entries of these categories carry their year in their index title.
bool IsYearCategory(const fenk::CFENKString& category) {
  return category == kPublicationCategoryCodes[4] || category == kPublicationCategoryCodes[5] ||
         category == kPublicationCategoryCodes[6];
}

}  // namespace

CListBasedPublicationCollection::CListBasedPublicationCollection(sgutil::CSession* session,
                                                                 uint32_t collectionId,
                                                                 int32_t kind, bool verifyEntries)
    : TListCollection(session, collectionId, verifyEntries, DefaultTitle(kind), SymbolWord(kind),
                      true),
      m_kind(kind) {}

// Kinds in the mask are alternatives, and one match is enough. The list's own knowledge is tried
// first, since opening a publication is the costly way to answer.
bool CListBasedPublicationCollection::IsEntryOfKind(uint32_t entry, uint32_t kindMask) {
  const bool volumeSet = Entry(entry).IsVolumeSet();
  if ((kindMask & kAnyPublication) != 0) return true;
  if ((kindMask & kBible) != 0 && m_kind == kBibles) return true;
  if ((kindMask & kReferenceWork) != 0 && m_kind == kReferenceWorks) return true;
  if ((kindMask & kVolumeSet) != 0 && volumeSet) return true;
  // Only the periodical and Bible questions need the publication's contents. A mask of kVolumeSet
  // alone on a single publication ends here with false, and nothing is opened.
  if ((kindMask & (kPeriodical | kBible)) == 0) return false;
  try {
    const sgutil::TMngPointer<CPublication> publication = OpenSingle(entry);
    const CPublicationLocationInfo& info = publication->GetLocationInfo();
    // Either pair marks a periodical, whereas a Bible must have all three of its pairs.
    if ((kindMask & kPeriodical) != 0 && (HasPair(info, 2) || HasPair(info, 5))) return true;
    return (kindMask & kBible) != 0 && HasPair(info, 7) && HasPair(info, 11) && HasPair(info, 12);
  } catch (...) {
    // A publication that cannot be read is of no particular kind.
    return false;
  }
}

void CListBasedPublicationCollection::GetPublication(sgutil::TMngPointer<IPublication>& publication,
                                                     uint32_t entry) {
  std::u16string symbol;
  GetSymbol(symbol);
  // A volume set takes the collection's symbol and returns here; the index title below is for
  // single publications only.
  if (Entry(entry).IsVolumeSet()) {
    const sgutil::TMngPointer<CVolumeSet> set = OpenVolumeSet(entry);
    set->SetCollectionSymbol(symbol);
    publication = set;
    return;
  }
  const sgutil::TMngPointer<CPublication> opened = OpenSingle(entry);
  opened->SetLibrarySymbol(fenk::ConvertWStringToFENK(m_session, symbol, 0xFFFF, 0));
  const SListEntry& e = Entry(entry);
  // The empty test must come before back(), which needs at least one character. A symbol that
  // already ends in a digit gets no year added.
  if (e.year != 0 && !e.symbol.empty() && IsYearCategory(e.category) &&
      !fenk::CFENKSystemObjectsProvider::GetScriptsInfo(m_session)->IsDigitCode(e.symbol.back())) {
    // The digits are written for the publication's language, and the last two are appended to the
    // symbol. With symbol "w" and year 1998, substr(4 - 2) gives "98" and the index title "w98";
    // year 2005 gives "w05".
    const fenk::CFENKString digits =
        fenk::ULongToFENKString(static_cast<uint32_t>(e.year), opened->GetLanguage(), 10);
    // A year of one digit has only that one to add.
    opened->SetIndexTitle(e.symbol +
                          digits.substr(digits.size() - std::min<size_t>(2, digits.size())));
  }
  publication = opened.DynamicCast<IPublication>();
}

void CListBasedPublicationCollection::GetEntryCategory(fenk::CFENKString& category,
                                                       uint32_t entry) {
  // Taken by reference so that a category found here is stored in the entry, and later calls
  // answer without opening the publication.
  SListEntry& e = Entry(entry);
  if (e.category.empty()) {
    if (m_kind == kBibles) {
      e.category = kPublicationCategoryCodes[1];
    } else {
      try {
        e.category = OpenEntry(entry)->GetFirstCategory();
      } catch (const CPublicationNotAvailableException&) {
        // The default is stored too, so an unavailable publication is not tried again for its
        // category. Any other exception leaves the category empty, and the next call tries afresh.
        e.category = kDefaultCategory;
      }
    }
  }
  category = e.category;
}

int32_t CListBasedPublicationCollection::GetEntryYear(uint32_t entry) { return YearOf(entry); }

bool CListBasedPublicationCollection::AddEntry(
    const std::u16string& key, const std::u16string& path, const std::u16string& baseFileName,
    const fenk::CFENKString& title, const fenk::CFENKString& shortTitle,
    const fenk::CFENKString& category, const fenk::CFENKString& symbol, int32_t year,
    uint16_t language, const std::vector<std::u16string>& volumeKeys,
    const std::vector<std::u16string>& volumePaths,
    const std::vector<std::u16string>& volumeBaseFileNames) {
  // The values are matched to SListEntry's fields by position. Several neighbours share a type, so
  // a changed order would compile and silently mix up, say, title and short title.
  return Add({key, path, baseFileName, title, shortTitle, category, symbol, year, language,
              volumeKeys, volumePaths, volumeBaseFileNames});
}

}  // namespace ure
