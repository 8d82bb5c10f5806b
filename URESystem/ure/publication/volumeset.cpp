/*
 * Presents several publications as one, with a single running document numbering across them. A
 * document number is first resolved to a volume and that volume's own number, the volume does the
 * work, and document numbers in its answer are shifted back by the volume's first document. Titles
 * index, keyword list and catalogue record come from the set's own file, while titles and keyword
 * texts are fetched from the volumes. That file is read on first use, and the location information
 * is merged in the same step. Title and keyword searches run over adapters that call back into the
 * set for each text.
 */
#include "ure/publication/volumeset.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstringsetsupplier.h"
#include "sgdas/istreambuffercreator.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"
#include "ure/libraryfilenames.h"
#include "ure/multimedia/compositemultimediamanager.h"
#include "ure/multimedia/multimediamanager.h"
#include "ure/publication/publication.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/publication/publicationtocformats.h"
#include "ure/search/documentindex.h"
#include "ure/ureexceptions.h"
#include "ureformats/library/volumesetfile.h"
#include "ureformats/libraryindex/cleanedentrysetsupplier.h"
#include "ureformats/publication/findsetsuppliers.h"
#include "ureformats/publication/publicationfileexceptions.h"

namespace ure {

namespace {

constexpr const char16_t* kVolumeSetSource = u"volumeset";
constexpr uint32_t kVolumeSetOpenForReading = 33;
// The catalogue record's lists that the set's information uses.
constexpr uint32_t kVolumeNameListTag = 204;
constexpr uint32_t kVolumeSetCategoryListTag = 202;
constexpr uint32_t kVolumeSetYearListTag = 66;
constexpr uint32_t kVolumeSetPreferredYearListTag = 67;
// The mode of a table-of-contents position whose entries are runs.
constexpr int32_t kRunMode = 2;

uint32_t VolumeSetLevel(const IPublicationTOC::CPosition& p) {
  return static_cast<uint32_t>(p.first);
}
uint32_t VolumeSetMode(const IPublicationTOC::CPosition& p) {
  return static_cast<uint32_t>(p.second);
}
uint32_t VolumeSetVariant(const IPublicationTOC::CPosition& p) {
  return static_cast<uint32_t>(p.third);
}

// The entries of a find-as-you-type set: a table-of-contents position's
// titles, or the keywords.
class CTOCEntries {
 public:
  // Keeps a reference to the set but its own copy of the position, so the adapter must not outlive
  // the set. The find methods build it for the length of one call.
  CTOCEntries(CVolumeSet& set, const IPublicationTOC::CPosition& position)
      : m_set(set), m_position(position) {}
  uint32_t Count() const { return m_set.GetEntryCount(m_position); }
  // An entry that lists no document (a heading) has no title to match.
  fenk::CFENKString Raw(uint32_t entry) const {
    // The entry is matched by the title of its first document, which the set fetches from the
    // volume holding it.
    fenk::CFENKString title;
    std::vector<uint32_t> documents;
    if (m_set.GetEntryDocuments(entry, m_position, documents) != 0) {
      m_set.GetDocumentTitle(documents[0], title);
    }
    return title;
  }

 private:
  CVolumeSet& m_set;
  IPublicationTOC::CPosition m_position;
};

class CKeywordEntries {
 public:
  // Holds the set by reference, like CTOCEntries; the entry numbers are the set's keyword numbers,
  // not a volume's.
  explicit CKeywordEntries(CVolumeSet& set) : m_set(set) {}
  uint32_t Count() const { return m_set.GetKeywordCount(); }
  fenk::CFENKString Raw(uint32_t keyword) const {
    fenk::CFENKString text;
    m_set.GetKeyword(keyword, text);
    return text;
  }

 private:
  CVolumeSet& m_set;
};

using CFindTOCEntrySetSupplier = TFindSetSupplier<CTOCEntries>;
using CFindCleanedTOCEntrySetSupplier = TFindCleanedSetSupplier<CTOCEntries>;
using CFindKeywordSetSupplier = TFindSetSupplier<CKeywordEntries>;
using CFindCleanedKeywordSetSupplier = TFindCleanedSetSupplier<CKeywordEntries>;

// For the keywords; cleaned title searches go through CleanedListSearch instead.
void CleanedSearch(const fenk::CFENKString& text, ICleanedEntrySetSupplier& set) {
  FindInCleanedEntrySet(text, set);
}

// The table of contents lists its entries in the publication's order.
void CleanedListSearch(const fenk::CFENKString& text, ICleanedEntrySetSupplier& set) {
  FindInCleanedEntryList(text, set);
}

// Serves both titles and keywords, since the uncleaned search makes no difference between them.
void PlainSearch(const fenk::CFENKString& text, fenk::IFENKStringSetSupplier& set) {
  fenk::SelectStringSetMatches(text, set);
}

}  // namespace

// Opens the set's stream buffer but reads nothing from it yet; that is left to File(). The volumes
// must be in the order of the set's file, because both are addressed by the same volume index.
CVolumeSet::CVolumeSet(sgutil::CSession* session, const std::u16string& associationKey,
                       const std::u16string& folder, const std::u16string& fileName,
                       const CPublicationReference& reference,
                       const std::vector<sgutil::TMngPointer<IPublication>>& volumes)
    : m_session(session),
      m_associationKey(associationKey),
      m_folder(folder),
      m_fileName(fileName),
      m_reference(reference),
      m_volumes(volumes) {
  try {
    m_buffer = sgdas::GetRedirector(m_session)->CreateStreamBuffer(
        m_associationKey, sgutil::CPath::Combine(m_folder, m_fileName) + kVolumeSetFileExtension,
        kVolumeSetOpenForReading);
  } catch (const sgdas::CStreamBufferCreatorBufferNotAvailableException&) {
    // A buffer that is not available is reported as an unavailable publication, which is what
    // callers opening a publication deal with; other exceptions pass through unchanged.
    throw CPublicationNotAvailableException(kVolumeSetSource, __LINE__);
  }
  for (const sgutil::TMngPointer<IPublication>& volume : m_volumes) {
    // The set needs calls that IPublication does not offer, such as FormatDocumentText. The cast
    // also yields null for an empty volume pointer, so a missing volume ends up in the same
    // exception.
    auto* publication = dynamic_cast<CPublication*>(volume.Get());
    if (publication == nullptr) {
      throw CPublicationNotAvailableException(u"A publication in the volume set is unavailable.",
                                              kVolumeSetSource, __LINE__);
    }
    // Plain pointers, index for index the same as m_volumes, whose managed pointers keep the
    // publications alive.
    m_publications.push_back(publication);
  }
}

CVolumeSet::~CVolumeSet() = default;

// Reads the file once, on first use. The members are set after the merge has succeeded, so if a
// volume throws, m_file stays empty and the next call starts over.
CVolumeSetFile& CVolumeSet::File() {
  if (!m_file) {
    auto file = std::make_unique<CVolumeSetFile>(m_buffer);
    // Computed here instead of calling GetVolumeCount, which would call File() again while m_file
    // is still empty and never return.
    const uint32_t used =
        std::min<uint32_t>(file->GetVolumeCount(), static_cast<uint32_t>(m_publications.size()));
    CPublicationLocationInfo merged;
    for (uint32_t v = 0; v < used; ++v) {
      // The first volume's information is taken over as it is; the later ones are merged into it.
      if (v == 0) {
        merged = m_publications[0]->GetLocationInfo();
      } else {
        merged.Merge(m_publications[v]->GetLocationInfo());
      }
    }
    m_locationInfo = merged;
    m_file = std::move(file);
  }
  return *m_file;
}

// --- The volumes -------------------------------------------------------------------------

uint32_t CVolumeSet::GetVolumeCount() {
  // Volumes beyond either count cannot be served: if the file lists 5 volumes and 3 publications
  // were given, the set has 3. Loops over m_publications rely on this bound.
  return std::min<uint32_t>(File().GetVolumeCount(), static_cast<uint32_t>(m_publications.size()));
}

// The file's count up to a volume is the number of documents before it, and so its shift. With
// volumes of 10 and 20 documents, volume 0 starts at 0 and volume 1 at 10.
uint32_t CVolumeSet::FirstDocumentOf(uint32_t volume) {
  return static_cast<uint32_t>(File().GetDocumentCount(volume));
}

// Throws for a document outside the served volumes and leaves both outputs untouched then. With
// volumes of 10 and 20 documents, document 12 is document 2 of volume 1.
void CVolumeSet::GetVolumeOfDocument(uint32_t document, uint32_t& volume,
                                     uint32_t& volumeDocument) {
  uint32_t v = 0;
  uint32_t d = 0;
  if (document >= GetDocumentCount() || !File().LocateDocument(document, v, d) ||
      v >= GetVolumeCount()) {
    throw CDocumentInvalidIndexException(kVolumeSetSource, __LINE__);
  }
  volume = v;
  volumeDocument = d;
}

// The common way from a set document to its volume. The returned pointer is not owned by the
// caller, and its index was checked by GetVolumeOfDocument.
std::pair<CPublication*, uint32_t> CVolumeSet::Locate(uint32_t document) {
  uint32_t volume = 0;
  uint32_t volumeDocument = 0;
  GetVolumeOfDocument(document, volume, volumeDocument);
  return {m_publications[volume], volumeDocument};
}

// An index past the volumes throws, but a name list shorter than the volume count is accepted and
// gives an empty symbol.
void CVolumeSet::GetVolumeSymbol(std::u16string& symbol, uint32_t volume) {
  const std::vector<fenk::CFENKString>& names =
      File().GetTitleInfo().GetStringList(kVolumeNameListTag);
  if (volume >= GetVolumeCount()) throw CVolumeInvalidIndexException(kVolumeSetSource, __LINE__);
  symbol = volume < names.size() ? std::u16string(names[volume]) : std::u16string();
}

// Checked against the publications given to the constructor, not GetVolumeCount, so this neither
// reads the set's file nor hides a volume the file does not list.
sgutil::TMngPointer<IPublication> CVolumeSet::GetVolume(uint32_t volume) {
  if (volume >= m_volumes.size()) throw std::out_of_range("invalid vector<T> subscript");
  return m_volumes[volume];
}

// Checks the index, then answers 0 whichever volume is asked for.
int32_t CVolumeSet::GetVolumeYear(uint32_t volume) {
  if (volume >= GetVolumeCount()) throw CVolumeInvalidIndexException(kVolumeSetSource, __LINE__);
  return 0;
}

// --- Information -----------------------------------------------------------------------

fenk::CFENKString CVolumeSet::GetTitle() { return File().GetTitleInfo().GetInfoString(0); }

// The set has one title for all its documents, so the document number is not used.
void CVolumeSet::GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t) { title = GetTitle(); }

fenk::CFENKString CVolumeSet::GetShortTitle() { return File().GetTitleInfo().GetInfoString(1); }

fenk::CFENKString CVolumeSet::GetDisplayTitle() { return File().GetTitleInfo().GetDisplayTitle(); }

fenk::CFENKString CVolumeSet::GetSymbol() { return File().GetTitleInfo().GetInfoString(3); }

fenk::CFENKString CVolumeSet::GetTitleForIndex(bool fallBackToSymbol) {
  fenk::CFENKString title = File().GetTitleInfo().GetInfoString(5);
  if (title.empty() && fallBackToSymbol) title = GetSymbol();
  return title;
}

fenk::CFENKString CVolumeSet::GetInfoString4() { return File().GetTitleInfo().GetInfoString(4); }

const std::vector<fenk::CFENKString>& CVolumeSet::GetInfoStringList() {
  return File().GetTitleInfo().GetStringList(kVolumeNameListTag);
}

// Takes the last number of the list and GetFirstYear the first, without sorting, so the meaning
// rests on the order in the catalogue record. An empty list gives 0.
int32_t CVolumeSet::GetYear() {
  const std::vector<uint32_t>& years = GetYears();
  return years.empty() ? 0 : static_cast<int32_t>(years.back());
}

int32_t CVolumeSet::GetFirstYear() {
  const std::vector<uint32_t>& years = GetYears();
  return years.empty() ? 0 : static_cast<int32_t>(years.front());
}

const std::vector<uint32_t>& CVolumeSet::GetYears() {
  return File().GetTitleInfo().GetNumberList(kVolumeSetYearListTag);
}

// Falls back to the full list of years when the record names no preferred ones. The reference is
// into the record held by the set's file object.
const std::vector<uint32_t>& CVolumeSet::GetPreferredYears() {
  const std::vector<uint32_t>& preferred =
      File().GetTitleInfo().GetNumberList(kVolumeSetPreferredYearListTag);
  return preferred.empty() ? GetYears() : preferred;
}

bool CVolumeSet::GetIssueNumber(uint32_t& value) {
  return File().GetTitleInfo().GetNumber68(value);
}

// Throws instead of falling back when the record has no language, so the title and keyword
// searches, the reference formats and the multimedia manager, which all ask for it, need a record
// that has one.
uint16_t CVolumeSet::GetLanguage() {
  uint16_t language = 0;
  if (!File().GetTitleInfo().GetLanguage(language)) {
    throw sgutil::CFormatException(u"The language for this volume set is undefined.",
                                   kVolumeSetSource, __LINE__);
  }
  return language;
}

// A record without categories gives the default category here, whereas GetCategories returns the
// empty list.
fenk::CFENKString CVolumeSet::GetFirstCategory() {
  const std::vector<fenk::CFENKString>& categories =
      File().GetTitleInfo().GetStringList(kVolumeSetCategoryListTag);
  return categories.empty() ? kDefaultCategory : categories.front();
}

std::vector<fenk::CFENKString> CVolumeSet::GetCategories() {
  return File().GetTitleInfo().GetStringList(kVolumeSetCategoryListTag);
}

const CPublicationLocationInfo& CVolumeSet::GetLocationInfo() {
  // Called for its effect: reading the file is what fills m_locationInfo.
  File();
  return m_locationInfo;
}

// Made on the first call and shared afterwards. It follows the set's own record and language, not
// those of a volume.
sgutil::TMngPointer<IPublicationReferenceFormatInfo> CVolumeSet::GetReferenceFormatInfo() {
  if (m_referenceFormatInfo == nullptr) {
    m_referenceFormatInfo = MakeReferenceFormatInfo(File().GetTitleInfo(), GetLanguage(), 0);
  }
  return m_referenceFormatInfo;
}

// Joins the managers of the volumes, added in volume order. The composite is stored once it is
// complete; if a volume throws before that, the unique_ptr frees it and the next call builds it
// again.
sgutil::TMngPointer<IMultimediaManager> CVolumeSet::GetMultimediaManager() {
  if (m_multimedia == nullptr) {
    auto composite = std::make_unique<CCompositeMultimediaManager>(
        CMultimediaManager::kPublicationKind, m_collectionSymbol, GetSymbol(), GetYear(),
        GetLanguage());
    const uint32_t count = GetVolumeCount();
    for (uint32_t volume = 0; volume < count; ++volume) {
      composite->Add(m_publications[volume]->GetMultimediaManager());
    }
    m_multimedia.Reset(composite.release());
  }
  return m_multimedia;
}

// --- Documents -------------------------------------------------------------------------

uint32_t CVolumeSet::GetDocumentCount() {
  // The count up to the volume after the last served one is the total, so documents of volumes
  // that were not supplied are left out. It is computed in 64 bits and capped at UINT32_MAX rather
  // than wrapping.
  const uint64_t count = File().GetDocumentCount(GetVolumeCount());
  return static_cast<uint32_t>(std::min<uint64_t>(count, UINT32_MAX));
}

// Like the other calls for one document, this resolves the number first, so an invalid document
// throws CDocumentInvalidIndexException before a volume is asked.
uint32_t CVolumeSet::GetDocumentTitles(uint32_t document, std::vector<fenk::CFENKString>& titles) {
  const auto [volume, d] = Locate(document);
  return volume->GetDocumentTitles(d, titles);
}

void CVolumeSet::GetDocumentTitle(uint32_t document, fenk::CFENKString& title) {
  const auto [volume, d] = Locate(document);
  volume->GetDocumentTitle(d, title);
}

CResearchDocumentProperties CVolumeSet::GetDocumentProperties(uint32_t document) {
  const auto [volume, d] = Locate(document);
  return volume->GetDocumentProperties(d);
}

sgutil::TMngPointer<fenk::IDocument> CVolumeSet::GetDocument(uint32_t document) {
  const auto [volume, d] = Locate(document);
  return volume->GetDocument(d);
}

bool CVolumeSet::HasDocumentIndex(uint32_t document) {
  const auto [volume, d] = Locate(document);
  return volume->HasDocumentIndex(d);
}

// The volume finds the index by its own number, but the reference it is given carries the set's
// document number and publication, so that the index refers to the document as the set numbers it.
sgutil::TMngPointer<IDocumentIndex> CVolumeSet::GetDocumentIndex(uint32_t document) {
  const auto [volume, d] = Locate(document);
  return volume->GetDocumentIndex(
      d, CDocumentReference(static_cast<int32_t>(document), m_reference.GetPublication(),
                            m_reference.GetCollection()));
}

bool CVolumeSet::GetDocumentID(uint32_t document, uint32_t& id) {
  const auto [volume, d] = Locate(document);
  return volume->GetDocumentID(d, id);
}

bool CVolumeSet::GetDocumentFileStorage(uint32_t document,
                                        sgutil::TMngPointer<sgdas::IFileStorage>& storage) {
  const auto [volume, d] = Locate(document);
  return volume->GetDocumentFileStorage(d, storage);
}

// The chapter, like the section below, is passed on unshifted; the set renumbers documents only.
bool CVolumeSet::FindDocumentChapter(uint32_t document, uint32_t& chapter) {
  const auto [volume, d] = Locate(document);
  return volume->FindDocumentChapter(d, chapter);
}

bool CVolumeSet::FindDocumentSection(uint32_t document, uint32_t& section) {
  const auto [volume, d] = Locate(document);
  return volume->FindDocumentSection(d, section);
}

// The volumes are asked in order and the first that knows the id decides; its document number is
// then shifted into the set's numbering.
bool CVolumeSet::GetDocumentNumber(uint32_t id, uint32_t& document) {
  return AskFirstShifted(
      [&](CPublication& p, uint32_t& found) { return p.GetDocumentNumber(id, found); }, document);
}

// One volume with a table is enough, since GetChapterDocuments collects from the volumes that
// answer.
bool CVolumeSet::HasChapterTable() {
  const uint32_t volumes = GetVolumeCount();
  for (uint32_t v = 0; v < volumes; ++v) {
    if (m_publications[v]->HasChapterTable()) return true;
  }
  return false;
}

bool CVolumeSet::HasSectionTable() {
  const uint32_t volumes = GetVolumeCount();
  for (uint32_t v = 0; v < volumes; ++v) {
    if (m_publications[v]->HasSectionTable()) return true;
  }
  return false;
}

template <class Query>
bool CVolumeSet::AskAllShifted(Query query, std::vector<uint32_t>& firsts) {
  bool any = false;
  const uint32_t volumes = GetVolumeCount();
  for (uint32_t v = 0; v < volumes; ++v) {
    // The query must append to firsts, not replace its contents: the size before the call marks
    // where this volume's numbers begin. If volume 0 adds 3 and volume 1, starting at document 10,
    // adds 4, the list becomes 3, 14.
    const size_t before = firsts.size();
    // The answer is noted without stopping, so later volumes are still asked after a hit.
    if (query(*m_publications[v])) any = true;
    const uint32_t shift = FirstDocumentOf(v);
    // Starting at before keeps the numbers of earlier volumes from being shifted a second time.
    for (size_t i = before; i < firsts.size(); ++i) firsts[i] += shift;
  }
  return any;
}

// counts is filled by the volumes in step with firsts and needs no shift, being a number of
// documents and not a position.
bool CVolumeSet::GetChapterDocuments(uint32_t chapter, std::vector<uint32_t>& firsts,
                                     std::vector<uint32_t>& counts) {
  return AskAllShifted(
      [&](CPublication& p) { return p.GetChapterDocuments(chapter, firsts, counts); }, firsts);
}

bool CVolumeSet::GetSectionDocuments(uint32_t section, std::vector<uint32_t>& firsts,
                                     std::vector<uint32_t>& counts) {
  return AskAllShifted(
      [&](CPublication& p) { return p.GetSectionDocuments(section, firsts, counts); }, firsts);
}

// The same collection for a chapter within one section; both numbers mean the same in each volume
// and are passed on unchanged.
bool CVolumeSet::GetChapterDocumentsInSection(uint32_t section, uint32_t chapter,
                                              std::vector<uint32_t>& firsts,
                                              std::vector<uint32_t>& counts) {
  return AskAllShifted(
      [&](CPublication& p) {
        return p.GetChapterDocumentsInSection(section, chapter, firsts, counts);
      },
      firsts);
}

std::vector<uint32_t> CVolumeSet::FindDocumentsByPage(uint32_t firstPage, uint32_t lastPage) {
  std::vector<uint32_t> documents;
  // Each volume returns a list of its own, so the query appends it to documents, the very list
  // handed over for shifting. Page numbers can recur from volume to volume, so the result may hold
  // documents of several volumes, in volume order.
  AskAllShifted(
      [&](CPublication& p) {
        const std::vector<uint32_t> found = p.FindDocumentsByPage(firstPage, lastPage);
        documents.insert(documents.end(), found.begin(), found.end());
        return !found.empty();
      },
      documents);
  return documents;
}

// --- The Bible facet -------------------------------------------------------------------
// A volume answers in its own numbering; the set hands out its own.

template <class Query>
bool CVolumeSet::AskFirstShifted(Query query, uint32_t& document) {
  const uint32_t volumes = GetVolumeCount();
  for (uint32_t v = 0; v < volumes; ++v) {
    // Each volume gets a fresh variable, so a number left behind by a volume that answered false
    // cannot slip into the result; document changes only on success.
    uint32_t found = 0;
    if (query(*m_publications[v], found)) {
      document = FirstDocumentOf(v) + found;
      return true;
    }
  }
  return false;
}

// If several volumes hold the book, the first one decides. ProcessScriptureText looks for its
// volume in the same order, so both agree on the document.
bool CVolumeSet::FindBookDocument(uint32_t book, uint32_t& document) {
  return AskFirstShifted(
      [&](CPublication& p, uint32_t& found) { return p.FindBookDocument(book, found); }, document);
}

bool CVolumeSet::IsBookDocument(uint32_t document) {
  const auto [volume, d] = Locate(document);
  return volume->IsBookDocument(d);
}

// The start is a place within the document's text and is independent of the numbering, so the
// volume writes it directly and just the document is shifted. The same goes for GetCitationEnd.
bool CVolumeSet::GetCitationStart(const fenk::CBibleCitation& citation, uint32_t& document,
                                  int32_t& start) {
  return AskFirstShifted(
      [&](CPublication& p, uint32_t& found) { return p.GetCitationStart(citation, found, start); },
      document);
}

bool CVolumeSet::GetCitationEnd(const fenk::CBibleCitation& citation, uint32_t& document,
                                int32_t& end) {
  return AskFirstShifted(
      [&](CPublication& p, uint32_t& found) { return p.GetCitationEnd(citation, found, end); },
      document);
}

bool CVolumeSet::GetCitationRange(const fenk::CBibleCitation& citation, uint32_t& document,
                                  int32_t& start, int32_t& end) {
  // One volume answers for both ends of the range, so start and end always belong to the returned
  // document.
  return AskFirstShifted(
      [&](CPublication& p, uint32_t& found) {
        return p.GetCitationRange(citation, found, start, end);
      },
      document);
}

namespace {

// A volume's walk of one citation passed on to the set's processor: the
// volume's own Begin and End are the set's business, and its book document
// is shifted into the set's numbering.
class CVolumeWalk : public IBiblePublication::IScriptureTextProcessor {
 public:
  // Holds the set's processor by reference and is made anew for each citation, with the shift of
  // the volume that holds the book.
  CVolumeWalk(IScriptureTextProcessor& target, uint32_t shift) : m_target(target), m_shift(shift) {}

  void Begin(const std::vector<fenk::CBibleCitation>& /*citations*/) override {}
  bool BeginCitation(const fenk::CBibleCitation& citation) override {
    return m_target.BeginCitation(citation);
  }
  bool EndCitation(const fenk::CBibleCitation& citation) override {
    return m_target.EndCitation(citation);
  }
  bool ProcessVerse(const fenk::CBibleCitation& citation, int32_t bookDocument, int32_t pieceStart,
                    int32_t pieceLength, int32_t verseStart, int32_t verseLength,
                    int32_t piecePosition, int32_t pieceCount, uint32_t flags,
                    uint32_t& outFlags) override {
    // Only the book document is renumbered: with a shift of 10, the volume's document 2 is
    // reported as 12. Starts and lengths are relative to the text and stay as they are, and
    // outFlags goes straight back to the volume.
    return m_target.ProcessVerse(citation, bookDocument + static_cast<int32_t>(m_shift), pieceStart,
                                 pieceLength, verseStart, verseLength, piecePosition, pieceCount,
                                 flags, outFlags);
  }
  bool ProcessText(const fenk::CBibleCitation& citation, const char16_t* codes, int32_t count,
                   int32_t piecePosition, int32_t pieceCount) override {
    return m_target.ProcessText(citation, codes, count, piecePosition, pieceCount);
  }
  void End() override {}

 private:
  IScriptureTextProcessor& m_target;
  uint32_t m_shift;
};

}  // namespace

// Splits the list into single citations, since each may belong to another volume, while the
// processor still sees one Begin and one End around them. A false answer stops the loop, but End
// is called all the same.
bool CVolumeSet::ProcessScriptureText(const std::vector<fenk::CBibleCitation>& citations,
                                      IScriptureTextProcessor& processor) {
  processor.Begin(citations);
  bool answer = true;
  const uint32_t volumes = GetVolumeCount();
  for (const fenk::CBibleCitation& citation : citations) {
    if (!answer) break;
    // The volume count serves as the mark for no volume found; it also ends the search loop as
    // soon as holder is set to a real index.
    uint32_t holder = volumes;
    for (uint32_t v = 0; v < volumes && holder == volumes; ++v) {
      uint32_t found = 0;
      if (m_publications[v]->FindBookDocument(citation.GetBook(), found)) holder = v;
    }
    // No volume has the book, so there are no verses to walk; the processor is still told of the
    // citation, with EndCitation following when BeginCitation answered true.
    if (holder == volumes) {
      answer = processor.BeginCitation(citation);
      if (answer) answer = processor.EndCitation(citation);
      continue;
    }
    CVolumeWalk walk(processor, FirstDocumentOf(holder));
    // The volume makes its own Begin and End calls for this list of one, which CVolumeWalk
    // swallows. Its answer decides whether the next citation is taken up.
    answer = m_publications[holder]->ProcessScriptureText({citation}, walk);
  }
  processor.End();
  return answer;
}

// --- The outline facet -----------------------------------------------------------------

bool CVolumeSet::IsOutlineDocument(uint32_t document) {
  // Asked first so that the index is not fetched for a document without one. An outline needs
  // chapters, verses and at least one division in that index.
  if (!HasDocumentIndex(document)) return false;
  const sgutil::TMngPointer<IDocumentIndex> index = GetDocumentIndex(document);
  return index->HasChapters() && index->HasVerses() && index->GetDivisionCount() != 0;
}

// --- Table of contents -----------------------------------------------------------------

uint32_t CVolumeSet::GetLevelCount() { return File().GetTitlesIndex().GetKindRecordCount(); }

void CVolumeSet::GetLevelInfo(uint32_t level, uint32_t& first, uint32_t& second) {
  first = 0;
  second = 0;
  File().GetTitlesIndex().GetKindRecord(level, first, second);
}

// The index takes the variant before the mode, and here the mode only as whether runs are to be
// counted.
uint32_t CVolumeSet::GetEntryCount(const CPosition& position) {
  return File().GetTitlesIndex().GetSequenceItemCount(
      VolumeSetLevel(position), VolumeSetVariant(position), position.second == kRunMode);
}

// The set's own index already lists documents in the set's numbering, so nothing is shifted. A
// result of 0 marks a heading.
uint32_t CVolumeSet::GetEntryDocuments(uint32_t entry, const CPosition& position,
                                       std::vector<uint32_t>& documents) {
  documents.clear();
  return File().GetTitlesIndex().GetKindValues(entry, VolumeSetLevel(position),
                                               VolumeSetVariant(position), VolumeSetMode(position),
                                               documents);
}

// The reverse of GetEntryDocuments; document is the set's number and goes to the index without
// being located in a volume.
bool CVolumeSet::FindEntryOfDocument(uint32_t document, const CPosition& position,
                                     uint32_t& entry) {
  return File().GetTitlesIndex().GetKindValue(document, VolumeSetLevel(position),
                                              VolumeSetVariant(position), VolumeSetMode(position),
                                              entry);
}

void CVolumeSet::GetEntryText(uint32_t entry, const CPosition& position, fenk::CFENKString& text) {
  FormatEntryText(entry, GetEntryFormat(entry, position), position, text);
}

// An entry with documents is composed by the volume of its first document, with that volume's
// symbol, name and language. A heading has no such volume and uses the formats of the set's own
// record.
void CVolumeSet::FormatEntryText(uint32_t entry, const fenk::CFENKString& format,
                                 const CPosition& position, fenk::CFENKString& text) {
  std::vector<uint32_t> documents;
  if (GetEntryDocuments(entry, position, documents) == 0) {
    // A heading: no volume's document to take a title or properties from.
    const std::unique_ptr<CPublicationTOCFormats> formats(
        MakePublicationTOCFormats(File().GetTitleInfo()));
    formats->FormatEntry({}, format, CResearchDocumentProperties(), text);
    return;
  }
  const auto [volume, document] = Locate(documents[0]);
  volume->FormatDocumentText(document, format, text);
}

fenk::CFENKString CVolumeSet::GetEntryFormat(uint32_t entry, const CPosition& position) {
  std::vector<uint32_t> documents;
  // A heading gets the empty format, for which FormatEntry returns the entry text; as that is
  // empty too, GetEntryText gives a heading an empty line.
  if (GetEntryDocuments(entry, position, documents) == 0) return {};
  const auto [volume, document] = Locate(documents[0]);
  return volume->GetDocumentFormat(document);
}

namespace {

// The selection of a set over the position's runs as the caller's entries:
// as they are at mode 2, else the entries at the caller's position of the
// selected runs' documents.
bool TOCResults(CVolumeSet& set, fenk::IFENKStringSetSupplier& supplier,
                const IPublicationTOC::CPosition& position, const IPublicationTOC::CPosition& runs,
                std::vector<uint32_t>& entries) {
  std::vector<uint32_t> selection;
  supplier.GetSelection(selection);
  if (position.second == kRunMode) {
    // The search ran over runs, so at mode 2 the selected numbers already are the caller's
    // entries.
    entries = selection;
  } else {
    std::vector<uint32_t> documents;
    for (const uint32_t run : selection) {
      // Clears documents before filling it, so the vector can be reused from run to run. If run 4
      // lists documents 7 and 8, the entries of both at the caller's position are added.
      set.GetEntryDocuments(run, runs, documents);
      for (const uint32_t document : documents) {
        uint32_t entry = 0;
        // A document without an entry at this position is skipped. Entries are not compared with
        // each other, so two documents under the same entry add it twice.
        if (set.FindEntryOfDocument(document, position, entry)) entries.push_back(entry);
      }
    }
  }
  // The set's own verdict, not a test for an empty list: there may be selected entries although
  // the text was not matched.
  return supplier.IsMatchFound();
}

}  // namespace

bool CVolumeSet::FindTitles(const fenk::CFENKString& text, const CPosition& position,
                            std::vector<uint32_t>& entries) {
  entries.clear();
  // Titles are searched by runs whatever mode the caller uses, and TOCResults converts back. Level
  // and variant are kept: {1, 0, 3} is searched as {1, 2, 3}.
  const CPosition runs{position.first, kRunMode, position.third};
  CFindTOCEntrySetSupplier set(GetLanguage(), CTOCEntries(*this, runs));
  // With nothing to search the answer is false and entries stays empty.
  if (set.GetCount() == 0) return false;
  PlainSearch(text, set);
  return TOCResults(*this, set, position, runs, entries);
}

// Works like FindTitles, over the same runs and with the same conversion, but compares texts as
// prepared by the cleaner and uses the search for lists in publication order.
bool CVolumeSet::FindCleanedTitles(const fenk::CFENKString& text, const CPosition& position,
                                   const IEntryCleaner& cleaner, std::vector<uint32_t>& entries) {
  entries.clear();
  const CPosition runs{position.first, kRunMode, position.third};
  CFindCleanedTOCEntrySetSupplier set(GetLanguage(), cleaner, CTOCEntries(*this, runs));
  if (set.GetCount() == 0) return false;
  CleanedListSearch(text, set);
  return TOCResults(*this, set, position, runs, entries);
}

// --- Keyword index ---------------------------------------------------------------------

uint32_t CVolumeSet::GetKeywordCount() { return File().GetTitlesIndex().GetListItemCount(); }

// The set stores no keyword texts. Its file gives the places of the keyword as pairs of volume and
// that volume's keyword number, and the first place supplies the text. It stays empty when there
// is no place or that volume is not served.
void CVolumeSet::GetKeyword(uint32_t keyword, fenk::CFENKString& text) {
  text.clear();
  std::vector<std::pair<uint32_t, uint32_t>> places;
  if (File().GetEntryLocations(keyword, places) == 0) return;
  const auto [volume, volumeKeyword] = places.front();
  if (volume < GetVolumeCount()) m_publications[volume]->GetKeyword(volumeKeyword, text);
}

// keyword receives the lowest selected entry even when the result is false, so the return value
// must be checked to know whether it is a real match.
bool CVolumeSet::FindKeyword(const fenk::CFENKString& text, uint32_t& keyword) {
  keyword = 0;
  CFindKeywordSetSupplier set(GetLanguage(), CKeywordEntries(*this));
  if (set.GetCount() == 0) return false;
  PlainSearch(text, set);
  keyword = set.GetLowestSelected();
  return set.IsMatchFound();
}

// The same search over cleaned texts, with the same rule that keyword is set whether or not a
// match was found.
bool CVolumeSet::FindCleanedKeyword(const fenk::CFENKString& text, const IEntryCleaner& cleaner,
                                    uint32_t& keyword) {
  keyword = 0;
  CFindCleanedKeywordSetSupplier set(GetLanguage(), cleaner, CKeywordEntries(*this));
  if (set.GetCount() == 0) return false;
  CleanedSearch(text, set);
  keyword = set.GetLowestSelected();
  return set.IsMatchFound();
}

// The numbers are entries of the set's own titles index, not of a volume's, and so need no shift.
bool CVolumeSet::GetKeywordEntries(uint32_t keyword, std::vector<uint32_t>& entries) {
  entries.clear();
  return File().GetTitlesIndex().GetListB(keyword, entries) != 0;
}

uint32_t CVolumeSet::GetKeywordPositions(uint32_t keyword, std::vector<CPosition>& positions) {
  std::vector<uint32_t> entries;
  GetKeywordEntries(keyword, entries);
  // The entry goes into the first field of the position; the second and third are not used and are
  // marked with -1.
  for (const uint32_t entry : entries) positions.push_back({static_cast<int32_t>(entry), -1, -1});
  return static_cast<uint32_t>(entries.size());
}

}  // namespace ure
