/*
 * Keeps the entries of a list file in order and answers titles, symbols, years and document
 * searches from them. Add takes entries in during the load, and with verification on it opens
 * their files and drops those that fail. Afterwards an entry is known by its index, which also
 * goes into the references handed out, so the order must not change. Publications are opened anew
 * when needed and not held; what stays between calls is small: id ranges, years, the built symbol
 * and the last document found.
 */
#include "ure/collections/listcollection.h"

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "sgdas/ifilestorage.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/path.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/library/librarypaths.h"
#include "ure/libraryfilenames.h"
#include "ure/publication/publication.h"
#include "ure/publication/volumeset.h"
#include "ure/ureexceptions.h"
#include "ureformats/publication/publicationlocationinfo.h"

namespace ure {

template <class Interface>
TListCollection<Interface>::TListCollection(sgutil::CSession* session, uint32_t collectionId,
                                            bool verifyEntries, std::u16string defaultTitle,
                                            std::u16string symbolWord, bool rememberLookup)
    : m_session(session),
      m_collectionId(collectionId),
      m_verifyEntries(verifyEntries),
      m_defaultTitle(std::move(defaultTitle)),
      m_symbolWord(std::move(symbolWord)),
      m_rememberLookup(rememberLookup) {}

template <class Interface>
std::u16string TListCollection<Interface>::Text(const fenk::CFENKString& text) const {
  return fenk::ConvertFENKToWString(m_session, text, 0xFFFF, 0);
}

template <class Interface>
std::u16string TListCollection<Interface>::EntryFile(uint32_t entry) {
  const SListEntry& e = Entry(entry);
  // Publication and volume-set files are found whatever the case of their
  // names, so one spelling serves the check at load time and every later one.
  return e.IsVolumeSet() ? sgutil::CPath::Combine(e.path, e.baseFileName + kVolumeSetFileExtension)
                         : sgutil::CPath::Combine(e.path, e.baseFileName) + kPubExtension;
}

template <class Interface>
bool TListCollection<Interface>::IsEntryAvailable(uint32_t entry) {
  // An index past the end throws std::out_of_range from Entry, here and in the other methods that
  // take an entry.
  const SListEntry& e = Entry(entry);
  const sgdas::CRedirector& redirector = *sgdas::GetRedirector(m_session);
  if (!redirector.Exists(e.key, EntryFile(entry))) return false;
  // One missing volume makes the whole set unavailable. The three volume vectors run in parallel,
  // so a path or name vector shorter than the keys throws from at().
  for (size_t j = 0; j < e.volumeKeys.size(); ++j) {
    const std::u16string volume =
        sgutil::CPath::Combine(e.volumePaths.at(j), e.volumeBaseFileNames.at(j)) + kPubExtension;
    if (!redirector.Exists(e.volumeKeys[j], volume)) return false;
  }
  return true;
}

template <class Interface>
bool TListCollection<Interface>::Add(SListEntry entry) {
  // The entry goes in before it is checked because the checks take an index. A rejected one is
  // popped off the back again, so earlier indexes hold: after three kept entries the fourth is
  // tried as index 3, and if it fails the next one becomes 3.
  m_entries.push_back(std::move(entry));
  const uint32_t added = static_cast<uint32_t>(m_entries.size() - 1);
  // Without verification an entry stays even when its files are missing, and IsEntryAvailable
  // tells so at the time of use.
  if (!m_verifyEntries) return true;
  // Each left out is named by its file's native path, as the user finds it.
  const auto leaveOut = [&](const std::u16string& text) {
    if (!text.empty()) m_leftOut.push_back(text);
    // This ends the life of the entry, so references to it are dead from here on; the text must be
    // built before the call.
    m_entries.pop_back();
    return false;
  };
  if (!IsEntryAvailable(added)) {
    const SListEntry& e = m_entries.back();
    const sgdas::CRedirector& redirector = *sgdas::GetRedirector(m_session);
    // The entry's own file is assumed to be the missing one. The loop replaces that text only when
    // the own file exists, and then stops at the first missing volume.
    std::u16string missing = MissingFileText(m_session, e.key, EntryFile(added));
    for (size_t j = 0; j < e.volumeKeys.size() && redirector.Exists(e.key, EntryFile(added)); ++j) {
      const std::u16string volume =
          sgutil::CPath::Combine(e.volumePaths.at(j), e.volumeBaseFileNames.at(j)) + kPubExtension;
      if (!redirector.Exists(e.volumeKeys[j], volume)) {
        missing = MissingFileText(m_session, e.volumeKeys[j], volume);
        break;
      }
    }
    return leaveOut(missing + u"; the publication is left out.");
  }
  // The empty text drops the entry without a line in m_leftOut, unlike a missing or damaged file.
  if (!fenk::IsLanguageAvailable(m_entries.back().language, m_session)) return leaveOut({});
  // A publication whose header or chunk directory is damaged would fail on
  // every use: it is left out now, by name, instead. A volume set's file
  // and each of its volumes are read.
  const SListEntry& e = m_entries.back();
  // The loop runs one step past the volumes, and that last step opens the entry itself. With two
  // volumes, j = 0 and 1 read the volumes and j = 2 the set; an entry without volumes has just the
  // step j = 0, which reads its single publication.
  for (size_t j = 0; j <= e.volumeKeys.size(); ++j) {
    const bool set = j == e.volumeKeys.size();
    try {
      if (set) {
        // The count itself is dropped; the call is there so that a damaged file throws now.
        OpenEntry(added)->GetDocumentCount();
      } else {
        sgutil::TMngPointer<CPublication>(
            new CPublication(m_session, e.volumeKeys[j], e.volumePaths.at(j),
                             e.volumeBaseFileNames.at(j), CPublicationReference()))
            ->GetDocumentCount();
      }
    } catch (const sgutil::CException& error) {
      // The qualified call takes the base class's text even where a derived exception overrides
      // GetMessage. Line ends at its tail are cut off so that the closing sentence follows on the
      // same line.
      std::u16string message = error.sgutil::CException::GetMessage();
      while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n')) {
        message.pop_back();
      }
      const std::u16string file =
          set ? NativeFileName(m_session, e.key, EntryFile(added))
              : NativeFileName(
                    m_session, e.volumeKeys[j],
                    sgutil::CPath::Combine(e.volumePaths.at(j), e.volumeBaseFileNames.at(j)) +
                        kPubExtension);
      return leaveOut(file + u": " + message + u" The publication is left out.");
    }
  }
  return true;
}

template <class Interface>
sgutil::TMngPointer<IPublication> TListCollection<Interface>::OpenEntry(uint32_t entry) {
  // Both branches give the publication a reference made of the entry's index and the collection's
  // id, so documents found through it lead back to this entry.
  if (Entry(entry).IsVolumeSet()) return OpenVolumeSet(entry);
  return OpenSingle(entry);
}

template <class Interface>
sgutil::TMngPointer<CPublication> TListCollection<Interface>::OpenSingle(uint32_t entry) {
  const SListEntry& e = Entry(entry);
  return sgutil::TMngPointer<CPublication>(
      new CPublication(m_session, e.key, e.path, e.baseFileName,
                       CPublicationReference(static_cast<int32_t>(entry), m_collectionId)));
}

template <class Interface>
sgutil::TMngPointer<CVolumeSet> TListCollection<Interface>::OpenVolumeSet(uint32_t entry) {
  const SListEntry& e = Entry(entry);
  std::vector<sgutil::TMngPointer<IPublication>> volumes;
  for (size_t j = 0; j < e.volumeKeys.size(); ++j) {
    volumes.push_back(sgutil::TMngPointer<IPublication>(
        new CPublication(m_session, e.volumeKeys[j], e.volumePaths.at(j),
                         e.volumeBaseFileNames.at(j), CPublicationReference())));
  }
  return sgutil::TMngPointer<CVolumeSet>(
      new CVolumeSet(m_session, e.key, e.path, e.baseFileName,
                     CPublicationReference(static_cast<int32_t>(entry), m_collectionId), volumes));
}

template <class Interface>
int32_t TListCollection<Interface>::YearOf(uint32_t entry) {
  SListEntry& e = Entry(entry);
  // Zero stands for a year not yet known. The year found is written into the entry, so the
  // publication is opened once for it; one whose first year is itself 0 is opened again on each
  // call.
  if (e.year == 0) {
    try {
      e.year = OpenEntry(entry)->GetFirstYear();
    } catch (const CPublicationNotAvailableException&) {
      // Asked again next time.
    }
  }
  return e.year;
}

template <class Interface>
bool TListCollection<Interface>::FindDocument(uint16_t language, uint32_t documentId,
                                              CDocumentReference& reference) {
  // Only a success is remembered, and it is reused only for exactly the same language and id. A
  // search with 0xFFFF followed by one for the document's actual language therefore goes through
  // the entries again.
  if (m_rememberLookup && m_hasLastLookup && language == m_lastLanguage &&
      documentId == m_lastDocumentId) {
    reference = m_lastResult;
    return true;
  }
  for (uint32_t i = 0; i < GetEntryCount(); ++i) {
    SListEntry& entry = Entry(i);
    // The id range is tested first because it needs no file access. An entry not yet probed has no
    // range and so passes the test; one known to hold 100 to 200 is skipped for id 250 without a
    // look at its files.
    if (!entry.MayHold(documentId) || !IsEntryAvailable(i)) continue;
    try {
      const sgutil::TMngPointer<IPublication> publication = OpenEntry(i);
      // The first successful opening records the range for later searches. If the opening throws,
      // probed stays false and the range is asked for next time. A publication that gives no range
      // is opened in each search that reaches it.
      if (!entry.probed) {
        entry.hasIdRange = publication->GetLocationInfo().GetPair(0, entry.firstId, entry.lastId);
        entry.probed = true;
        // The range has only just become known, so the test is repeated before the document itself
        // is looked up.
        if (!entry.MayHold(documentId)) continue;
      }
      uint32_t document = 0;
      // The language 0xFFFF accepts a publication of any language. The first entry that holds the
      // id wins, so the list's order decides between two publications with the same document id.
      if ((language == 0xFFFF || language == publication->GetLanguage()) &&
          publication->GetDocumentNumber(documentId, document)) {
        reference = CDocumentReference(static_cast<int32_t>(document), static_cast<int32_t>(i),
                                       m_collectionId);
        m_hasLastLookup = true;
        m_lastLanguage = language;
        m_lastDocumentId = documentId;
        m_lastResult = reference;
        return true;
      }
    } catch (const CPublicationNotAvailableException&) {
      // A publication that cannot be opened holds no document.
    }
  }
  // The caller's reference is left as it was when nothing is found.
  return false;
}

template <class Interface>
CDocumentReference& TListCollection<Interface>::MakeDocumentReference(CDocumentReference& reference,
                                                                      uint32_t entry,
                                                                      int32_t document) {
  // Neither number is checked against the entries; the reference is only put together.
  reference = CDocumentReference(document, static_cast<int32_t>(entry), m_collectionId);
  return reference;
}

template <class Interface>
bool TListCollection<Interface>::TranslateDocumentReference(uint32_t entry, int32_t document,
                                                            IPublicationCollection& target,
                                                            CDocumentReference& reference) {
  // The target is asked for a reference with the same numbers just to learn its collection id. If
  // that equals this collection's nonzero id, the numbers hold as they are and no file is opened:
  // entry 2, document 40 in collection 5 comes back unchanged. The id 0 means none and proves
  // nothing, so such collections take the longer way below.
  CDocumentReference made;
  target.MakeDocumentReference(made, entry, document);
  if (m_collectionId != 0 && made.GetCollection() == m_collectionId) {
    reference = made;
    return true;
  }
  if (!IsEntryAvailable(entry)) return false;
  sgutil::TMngPointer<IPublication> publication;
  try {
    publication = OpenEntry(entry);
  } catch (const CPublicationNotAvailableException&) {
    return false;
  }
  // Between different collections only the document id carries over. The document's number is
  // turned into its id here, and the target searches for that id in the publication's language.
  uint32_t id = 0;
  if (!publication->GetDocumentID(static_cast<uint32_t>(document), id)) return false;
  return target.FindDocument(publication->GetLanguage(), id, reference);
}

template <class Interface>
bool TListCollection<Interface>::ImportDocumentReference(IPublicationCollection& source,
                                                         uint32_t entry, int32_t document,
                                                         CDocumentReference& reference) {
  // ImportFromSource is inherited from the template parameter, so it needs this-> for the compiler
  // to find it.
  return this->ImportFromSource(m_collectionId, source, entry, document, reference);
}

template <class Interface>
void TListCollection<Interface>::GetTitle(std::u16string& title) {
  title = m_title.empty() ? m_defaultTitle : Text(m_title);
}

template <class Interface>
void TListCollection<Interface>::GetSymbol(std::u16string& symbol) {
  if (!m_symbol.empty()) {
    symbol = Text(m_symbol);
    return;
  }
  // Kept in Unicode: a session's tables need not convert the underscore.
  if (m_builtSymbol.empty()) {
    // The symbol is built on the first call and then kept, so it must not be asked for before the
    // load is done: entries added later would be missing from it. The word W with the symbols a
    // and b gives W_a_b, and an entry without a symbol still adds its underscore.
    m_builtSymbol = m_symbolWord;
    for (const SListEntry& entry : m_entries) m_builtSymbol += u"_" + Text(entry.symbol);
  }
  symbol = m_builtSymbol;
}

template <class Interface>
void TListCollection<Interface>::GetEntryTitle(fenk::CFENKString& title, uint32_t entry) {
  title = Entry(entry).title;
}

template <class Interface>
void TListCollection<Interface>::GetEntryShortTitle(fenk::CFENKString& title, uint32_t entry) {
  const SListEntry& e = Entry(entry);
  title = e.shortTitle.empty() ? e.title : e.shortTitle;
}

template <class Interface>
void TListCollection<Interface>::GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) {
  symbol = Entry(entry).symbol;
}

template <class Interface>
uint16_t TListCollection<Interface>::GetEntryLanguage(uint32_t entry) {
  return Entry(entry).language;
}

template <class Interface>
bool TListCollection<Interface>::GetEntryFileStorage(
    uint32_t entry, sgutil::TMngPointer<sgdas::IFileStorage>& storage) {
  const std::u16string file = EntryFile(entry);
  const sgdas::CRedirector& redirector = *sgdas::GetRedirector(m_session);
  // The storage is left untouched when the file does not exist. For a volume set this is the
  // storage of the set's own file, not of its volumes.
  if (!redirector.Exists(Entry(entry).key, file)) return false;
  storage = redirector.GetFileStorage(Entry(entry).key, file, false);
  return !(storage == nullptr);
}

// The bodies live in this file, so a collection over another interface needs its own line here to
// link.
template class TListCollection<IPublicationCollection>;
template class TListCollection<IReferenceWorkCollection>;
template class TListCollection<IBibleCollection>;

}  // namespace ure
