// The table of contents and the keyword index of CPublication, answered
// from the publication file's titles index.

#include "ure/publication/publication.h"
#include "ureformats/publication/publicationfile.h"

namespace ure {

namespace {

// The flag of the titles index's entry counts: the count of the runs of
// mode 2 rather than of single documents.
bool CountsRuns(const IPublicationTOC::CPosition& position) { return position.second == 2; }

// With no titles index the document list takes the place of the table of contents, on levels 0 and
// 1 alike; there entry n is simply document n.
bool IsDocumentLevel(const IPublicationTOC::CPosition& position) {
  return position.first == 0 || position.first == 1;
}

// The titles index takes unsigned numbers, so a field of -1, as GetKeywordPositions fills in,
// reaches it as 0xFFFFFFFF.
uint32_t Level(const IPublicationTOC::CPosition& p) { return static_cast<uint32_t>(p.first); }
uint32_t Mode(const IPublicationTOC::CPosition& p) { return static_cast<uint32_t>(p.second); }
uint32_t Variant(const IPublicationTOC::CPosition& p) { return static_cast<uint32_t>(p.third); }

}  // namespace

// Without a titles index the document list counts as the one level.
uint32_t CPublication::GetLevelCount() {
  CPublicationFile& file = File();
  return file.HasTitlesIndex() ? file.GetTitlesIndex().GetKindRecordCount() : 1;
}

// Both values are zeroed first, so a file without a titles index answers 0 and 0 instead of
// leaving the caller's old values.
void CPublication::GetLevelInfo(uint32_t level, uint32_t& first, uint32_t& second) {
  CPublicationFile& file = File();
  first = 0;
  second = 0;
  if (file.HasTitlesIndex()) file.GetTitlesIndex().GetKindRecord(level, first, second);
}

// With no index, a file of 120 documents has 120 entries at level 1 and 0 at level 2. The index
// takes the position's third field before its second, and the second only as the yes or no of
// CountsRuns.
uint32_t CPublication::GetEntryCount(const CPosition& position) {
  CPublicationFile& file = File();
  if (!file.HasTitlesIndex()) return IsDocumentLevel(position) ? file.GetDocumentCount() : 0;
  return file.GetTitlesIndex().GetSequenceItemCount(Level(position), Variant(position),
                                                    CountsRuns(position));
}

// Returns the number of documents found; 0 marks a heading. Without an index the entry number is
// handed back as the document number and is not checked against the document count.
uint32_t CPublication::GetEntryDocuments(uint32_t entry, const CPosition& position,
                                         std::vector<uint32_t>& documents) {
  documents.clear();
  CPublicationFile& file = File();
  if (!file.HasTitlesIndex()) {
    if (IsDocumentLevel(position)) documents.push_back(entry);
    return static_cast<uint32_t>(documents.size());
  }
  return file.GetTitlesIndex().GetKindValues(entry, Level(position), Variant(position),
                                             Mode(position), documents);
}

// The reverse of GetEntryDocuments. Without an index, entry is left untouched when the level has
// no document list.
bool CPublication::FindEntryOfDocument(uint32_t document, const CPosition& position,
                                       uint32_t& entry) {
  CPublicationFile& file = File();
  if (!file.HasTitlesIndex()) {
    if (!IsDocumentLevel(position)) return false;
    entry = document;
    return true;
  }
  return file.GetTitlesIndex().GetKindValue(document, Level(position), Variant(position),
                                            Mode(position), entry);
}

// The file does the search; note the argument order, level, variant, mode, which is the position's
// first, third and second field.
bool CPublication::FindCleanedTitles(const fenk::CFENKString& text, const CPosition& position,
                                     const IEntryCleaner& cleaner, std::vector<uint32_t>& entries) {
  return File().FindCleanedTitles(text, Level(position), Variant(position), Mode(position), cleaner,
                                  entries);
}

bool CPublication::FindTitles(const fenk::CFENKString& text, const CPosition& position,
                              std::vector<uint32_t>& entries) {
  return File().FindTitles(text, Level(position), Variant(position), Mode(position), entries);
}

// An entry that covers several documents is represented by its first one, so a run's line and
// format come from that document. False means a heading.
bool CPublication::EntryDocument(uint32_t entry, const CPosition& position, uint32_t& document) {
  if (!File().HasTitlesIndex()) {
    document = entry;
    return true;
  }
  std::vector<uint32_t> documents;
  if (GetEntryDocuments(entry, position, documents) == 0) return false;
  document = documents[0];
  return true;
}

// Made from the title information on first use and kept, since the formats do not change once
// built.
CPublicationTOCFormats& CPublication::TOCFormats() {
  if (m_tocFormats == nullptr) m_tocFormats.Reset(MakePublicationTOCFormats(File().GetTitleInfo()));
  return *m_tocFormats;
}

// Format and line are both taken from the entry's first document, so the placeholders of the
// chosen format suit the properties they are filled from.
void CPublication::GetEntryText(uint32_t entry, const CPosition& position,
                                fenk::CFENKString& text) {
  FormatEntryText(entry, GetEntryFormat(entry, position), position, text);
}

void CPublication::FormatEntryText(uint32_t entry, const fenk::CFENKString& format,
                                   const CPosition& position, fenk::CFENKString& text) {
  uint32_t document = 0;
  if (EntryDocument(entry, position, document)) {
    FormatDocumentText(document, format, text);
    return;
  }
  // An entry that leads to no document (a heading) has no document's title
  // or properties, rather than those of document 0.
  TOCFormats().FormatEntry({}, format, CResearchDocumentProperties(), text);
}

fenk::CFENKString CPublication::GetEntryFormat(uint32_t entry, const CPosition& position) {
  uint32_t document = 0;
  if (EntryDocument(entry, position, document)) return GetDocumentFormat(document);
  return TOCFormats().ChooseFormat(CResearchDocumentProperties());
}

// Takes a document number of this publication; a volume set calls it with the number already
// converted to the volume's own.
void CPublication::FormatDocumentText(uint32_t document, const fenk::CFENKString& format,
                                      fenk::CFENKString& text) {
  const fenk::CFENKString title = File().GetPlainTitle(document);
  TOCFormats().FormatEntry(title, format, GetDocumentProperties(document), text);
}

fenk::CFENKString CPublication::GetDocumentFormat(uint32_t document) {
  return TOCFormats().ChooseFormat(GetDocumentProperties(document));
}

uint32_t CPublication::GetKeywordCount() { return File().GetKeywordCount(); }

void CPublication::GetKeyword(uint32_t keyword, fenk::CFENKString& text) {
  text = File().GetKeyword(keyword);
}

bool CPublication::FindCleanedKeyword(const fenk::CFENKString& text, const IEntryCleaner& cleaner,
                                      uint32_t& keyword) {
  return File().FindCleanedKeywords(text, cleaner, keyword);
}

bool CPublication::FindKeyword(const fenk::CFENKString& text, uint32_t& keyword) {
  return File().FindKeywords(text, keyword);
}

// False both when there is no titles index and when the keyword lists nothing; entries is empty in
// the first case.
bool CPublication::GetKeywordEntries(uint32_t keyword, std::vector<uint32_t>& entries) {
  entries.clear();
  CPublicationFile& file = File();
  if (!file.HasTitlesIndex()) return false;
  return file.GetTitlesIndex().GetListB(keyword, entries) != 0;
}

// The answer of GetKeywordEntries can be ignored because the count tells the same. Entries 4 and 9
// become {4, -1, -1} and {9, -1, -1}, and the result is 2.
uint32_t CPublication::GetKeywordPositions(uint32_t keyword, std::vector<CPosition>& positions) {
  positions.clear();
  std::vector<uint32_t> entries;
  GetKeywordEntries(keyword, entries);
  for (const uint32_t entry : entries) positions.push_back({static_cast<int32_t>(entry), -1, -1});
  return static_cast<uint32_t>(positions.size());
}

}  // namespace ure
