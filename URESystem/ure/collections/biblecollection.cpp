/*
 * Answers for the Bibles of a list on top of TListCollection, which holds the entries and opens
 * their publications. The list's loader puts entries in through AddEntry, and the getters then
 * read them by index. Only what is special to Bibles is decided here: the kind, the facet and the
 * fallback category.
 */
#include "ure/collections/biblecollection.h"

#include "ure/libraryfilenames.h"
#include "ure/ureexceptions.h"

namespace ure {

CBibleCollection::CBibleCollection(sgutil::CSession* session, uint32_t collectionId,
                                   bool verifyEntries)
    : TListCollection(session, collectionId, verifyEntries, u"Bibles list", u"bibles", false) {}

// The index is ignored because the answer is the same for every entry. A mask of kPeriodical |
// kBible (0x06) shares bit 0x04 and gives true, while kReferenceWork (0x08) alone gives false.
bool CBibleCollection::IsEntryOfKind(uint32_t, uint32_t kindMask) {
  return (kindMask & (kAnyPublication | kBible)) != 0;
}

void CBibleCollection::GetPublication(sgutil::TMngPointer<IPublication>& publication,
                                      uint32_t entry) {
  publication = OpenEntry(entry);
}

void CBibleCollection::GetBiblePublication(sgutil::TMngPointer<IBiblePublication>& publication,
                                           uint32_t entry) {
  publication = OpenEntry(entry).DynamicCast<IBiblePublication>();
}

void CBibleCollection::GetEntryCategory(fenk::CFENKString& category, uint32_t entry) {
  const fenk::CFENKString& listed = Entry(entry).category;
  category = listed.empty() ? kPublicationCategoryCodes[1] : listed;
}

int32_t CBibleCollection::GetEntryYear(uint32_t entry) { return YearOf(entry); }

bool CBibleCollection::AddEntry(const std::u16string& key, const std::u16string& path,
                                const std::u16string& baseFileName, const fenk::CFENKString& title,
                                const fenk::CFENKString& shortTitle,
                                const fenk::CFENKString& category, const fenk::CFENKString& symbol,
                                int32_t year, uint16_t language) {
  // The braces fill the entry record by position, so their order must follow its fields. The last
  // three start out empty.
  return Add(
      {key, path, baseFileName, title, shortTitle, category, symbol, year, language, {}, {}, {}});
}

}  // namespace ure
