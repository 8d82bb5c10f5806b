/*
 * Answers questions about the listed reference works from their list entries and opens the
 * publications behind them. The list's loader puts entries in through AddEntry, which passes them
 * to the base's Add; after that, callers name an entry by number. The typed getters open an entry
 * the same way as the plain one and differ in the interface they cast the result to.
 */
#include "ure/collections/referenceworkcollection.h"

#include "ure/libraryfilenames.h"
#include "ure/ureexceptions.h"

namespace ure {

CReferenceWorkCollection::CReferenceWorkCollection(sgutil::CSession* session, uint32_t collectionId,
                                                   bool verifyEntries)
    : TListCollection(session, collectionId, verifyEntries, u"Reference works list", u"refworks",
                      true) {}

bool CReferenceWorkCollection::IsEntryOfKind(uint32_t entry, uint32_t kindMask) {
  // Either of the first two bits settles the answer without reading the entry; it is looked up
  // only when the mask has kVolumeSet and neither of them.
  return (kindMask & (kAnyPublication | kReferenceWork)) != 0 ||
         ((kindMask & kVolumeSet) != 0 && Entry(entry).IsVolumeSet());
}

void CReferenceWorkCollection::GetPublication(sgutil::TMngPointer<IPublication>& publication,
                                              uint32_t entry) {
  publication = OpenEntry(entry);
}

void CReferenceWorkCollection::GetReferenceWorkPublication(
    sgutil::TMngPointer<IReferenceWorkPublication>& publication, uint32_t entry) {
  publication = OpenEntry(entry).DynamicCast<IReferenceWorkPublication>();
}

void CReferenceWorkCollection::GetVolumeSetPublication(
    sgutil::TMngPointer<IVolumeSetPublication>& publication, uint32_t entry) {
  // Checked before OpenEntry, so an entry without volumes is refused before anything is opened.
  if (!Entry(entry).IsVolumeSet()) {
    SG_THROW(CPublicationNotFoundException,
             u"The requested publication is not a volume set publication.");
  }
  publication = OpenEntry(entry).DynamicCast<IVolumeSetPublication>();
}

void CReferenceWorkCollection::GetEntryCategory(fenk::CFENKString& category, uint32_t entry) {
  const fenk::CFENKString& listed = Entry(entry).category;
  category = listed.empty() ? kDefaultCategory : listed;
}

bool CReferenceWorkCollection::AddEntry(
    const std::u16string& key, const std::u16string& path, const std::u16string& baseFileName,
    const fenk::CFENKString& title, const fenk::CFENKString& shortTitle,
    const fenk::CFENKString& category, const fenk::CFENKString& symbol, uint16_t language,
    const std::vector<std::u16string>& volumeKeys, const std::vector<std::u16string>& volumePaths,
    const std::vector<std::u16string>& volumeBaseFileNames) {
  // The values fill the entry record by position, so their order must follow its fields; the 0 is
  // the year.
  return Add({key, path, baseFileName, title, shortTitle, category, symbol, 0, language, volumeKeys,
              volumePaths, volumeBaseFileNames});
}

}  // namespace ure
