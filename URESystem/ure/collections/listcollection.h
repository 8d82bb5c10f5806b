#pragma once
// TListCollection: what the collections filled from a list file share (the
// publication lists, the reference works, the Bibles): an ordered list of
// entries, each naming a publication file (or a volume set with its volumes)
// by data-access association, path and base file name with the texts the list
// gives it. The collection is filled once by its list's loader and then read;
// one thread at a time uses it (the lazy fills change it during reads).
#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/collections/ipublicationcollection.h"

namespace sgutil {
class CSession;
}

namespace ure {

class CPublication;
class CVolumeSet;

struct SListEntry {
  std::u16string key;
  std::u16string path;
  std::u16string baseFileName;
  fenk::CFENKString title;
  fenk::CFENKString shortTitle;
  fenk::CFENKString category;
  fenk::CFENKString symbol;
  int32_t year = 0;
  uint16_t language = 0xFFFF;
  std::vector<std::u16string> volumeKeys;
  std::vector<std::u16string> volumePaths;
  std::vector<std::u16string> volumeBaseFileNames;

  bool IsVolumeSet() const { return !volumeKeys.empty(); }

  // The range of document ids the entry's publication gave when it was
  // first searched (none when it gives none), so that later searches pass
  // over it without opening it again.
  bool probed = false;
  bool hasIdRange = false;
  uint32_t firstId = 0;
  uint32_t lastId = 0;
  bool MayHold(uint32_t id) const { return !hasIdRange || (id >= firstId && id <= lastId); }
};

// The shared bodies, written once for each collection interface.
template <class Interface>
class TListCollection : public Interface {
 public:
  TListCollection(const TListCollection&) = delete;
  TListCollection& operator=(const TListCollection&) = delete;

  // Searches the available entries in order, volume sets among them. An
  // entry whose publication's id range has been seen and does not hold the
  // id is passed over unopened.
  bool FindDocument(uint16_t language, uint32_t documentId, CDocumentReference& reference) override;
  CDocumentReference& MakeDocumentReference(CDocumentReference& reference, uint32_t entry,
                                            int32_t document) override;
  bool TranslateDocumentReference(uint32_t entry, int32_t document, IPublicationCollection& target,
                                  CDocumentReference& reference) override;
  bool ImportDocumentReference(IPublicationCollection& source, uint32_t entry, int32_t document,
                               CDocumentReference& reference) override;
  // The list's own title and symbol, else the kind's default title and the
  // kind's word followed by "_" and each entry's symbol.
  void GetTitle(std::u16string& title) override;
  void GetSymbol(std::u16string& symbol) override;
  bool IsBlocked() override { return false; }
  uint32_t GetEntryCount() override { return static_cast<uint32_t>(m_entries.size()); }
  bool IsEntryAvailable(uint32_t entry) override;
  void GetEntryTitle(fenk::CFENKString& title, uint32_t entry) override;
  void GetEntryShortTitle(fenk::CFENKString& title, uint32_t entry) override;
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) override;
  uint16_t GetEntryLanguage(uint32_t entry) override;
  bool GetEntryFileStorage(uint32_t entry,
                           sgutil::TMngPointer<sgdas::IFileStorage>& storage) override;

  // With verified entries, the entries left out because a file is missing
  // or cannot be read as a publication, one text each that names the file
  // and the cause, in the list's order.
  const std::vector<std::u16string>& GetLeftOutEntries() const { return m_leftOut; }

 protected:
  // defaultTitle and symbolWord name the kind; rememberLookup keeps the
  // last document found, answered again without opening anything.
  TListCollection(sgutil::CSession* session, uint32_t collectionId, bool verifyEntries,
                  std::u16string defaultTitle, std::u16string symbolWord, bool rememberLookup);

  SListEntry& Entry(uint32_t entry) { return m_entries.at(entry); }
  // The entry's file below its association: path\name.SET for a volume set,
  // path\name.PUB otherwise.
  std::u16string EntryFile(uint32_t entry);
  // A new publication of the entry with this collection's reference: a
  // volume set over its volumes for an entry that has volumes, else the
  // entry's publication. Throws CPublicationNotAvailableException when the
  // file, or a volume's, is missing.
  sgutil::TMngPointer<IPublication> OpenEntry(uint32_t entry);
  // The entry's own ".PUB" file as a publication, whether or not the entry
  // has volumes.
  sgutil::TMngPointer<CPublication> OpenSingle(uint32_t entry);
  // The entry's volume set; its volumes carry no collection's reference.
  sgutil::TMngPointer<CVolumeSet> OpenVolumeSet(uint32_t entry);
  // Keeps the entry unless entries are verified and its files or language
  // are missing (file names compare without regard to case) or its
  // publication's header cannot be read; a missing or damaged file is
  // named in GetLeftOutEntries.
  bool Add(SListEntry entry);
  // The list's year, else the publication's first year, kept once known;
  // 0 while the publication is not available.
  int32_t YearOf(uint32_t entry);
  void SetListTitle(const fenk::CFENKString& title) { m_title = title; }
  void SetListSymbol(const fenk::CFENKString& symbol) { m_symbol = symbol; }
  std::u16string Text(const fenk::CFENKString& text) const;

  sgutil::CSession* m_session;
  uint32_t m_collectionId;

 private:
  bool m_verifyEntries;
  std::u16string m_defaultTitle;
  std::u16string m_symbolWord;
  bool m_rememberLookup;
  // The list's own title and symbol; the symbol built from the entries'
  // once asked for.
  fenk::CFENKString m_title;
  fenk::CFENKString m_symbol;
  std::u16string m_builtSymbol;
  // No lookup is remembered before the first success.
  bool m_hasLastLookup = false;
  uint16_t m_lastLanguage = 0xFFFF;
  uint32_t m_lastDocumentId = 0xFFFFFFFF;
  CDocumentReference m_lastResult;
  std::vector<SListEntry> m_entries;
  std::vector<std::u16string> m_leftOut;
};

}  // namespace ure
