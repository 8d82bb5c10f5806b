/*
 * Answers questions about one publication file: its titles and years, its chapters and sections,
 * and its documents' texts, indexes, page ranges and properties. The constructor opens the file's
 * buffer, and the first question that needs the contents parses it through File(), which shares
 * the result with later calls. Where a library index is connected, or its sections were set
 * directly, LinkedSection supplies them and some document questions are answered from there first,
 * with the publication's own file as the fallback. Document texts come from a segment in the file
 * or from a separate file in the same folder.
 */
#include "ure/publication/publication.h"

#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/fenkheader.h"
#include "fenkbase/system/fenksystem.h"
#include "sgdas/istreambuffercreator.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/membitpackedstream.h"
#include "sgutil/streams/memstreambuffer.h"
#include "sgutil/streams/stream.h"
#include "sgutil/threads/mutexlock.h"
#include "ure/library/ilibraryindex.h"
#include "ure/libraryfilenames.h"
#include "ure/multimedia/multimediamanager.h"
#include "ure/publication/documentruntable.h"
#include "ure/publication/publicationdocument.h"
#include "ure/publication/publicationdocumentfilestorage.h"
#include "ure/publication/publicationfiledocumentstream.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/search/documentindex.h"
#include "ure/ureexceptions.h"
#include "ureformats/libraryindex/indexeddocumentclassificationinfo.h"
#include "ureformats/libraryindex/indexeddocumentidinfo.h"
#include "ureformats/libraryindex/indexeddocumentinfo.h"
#include "ureformats/libraryindex/indexedtitles.h"
#include "ureformats/publication/publicationfile.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kPublicationSource = u"publication";
constexpr uint32_t kOpenForReading = 33;
// Keys of a document's segments. A document without a text segment has its text in a file of its
// own; one without an index segment has no index.
constexpr uint32_t kTextKey = 0;
constexpr uint32_t kIndexKey = 1;
// Texts up to these lengths are read into memory at once.
constexpr uint32_t kMemoryThreshold = 32768;
constexpr uint32_t kCompressedMemoryThreshold = 8096;
// The catalogue record's lists that the publication's information uses.
constexpr uint32_t kInfoStringListTag = 204;
constexpr uint32_t kCategoryListTag = 202;
constexpr uint32_t kYearListTag = 66;
constexpr uint32_t kPreferredYearListTag = 67;

// The default session's redirector, used for document texts and files beside the publication. The
// publication's own long-lived buffer goes through the redirector of m_session instead, see
// OpenBuffer.
sgdas::CRedirector& DefaultRedirector() {
  return *sgdas::GetRedirector(sgutil::CSessionManager::GetInstance().GetDefaultSession());
}

// The bytes of a segment or chunk of the file, read from its own buffer.
sgutil::TMngPointer<uint8_t> ReadBytes(sgutil::IStreamBuffer& buffer, uint32_t position,
                                       uint32_t length) {
  sgutil::TMngPointer<uint8_t> bytes = MakeSharedBytes(length);
  sgutil::TStream<char> stream(&buffer);
  // The reader checked that segments and chunks lie inside the file; a file
  // that shrank since is damaged.
  if (!SeekTo(stream, position) || !ReadExactly(stream, bytes.Get(), length)) {
    // The length comes first in the message and the position second: 16 bytes wanted at 4096 reads
    // "The 16 bytes at 4096 lie past the end of the publication file."
    throw CPublicationFileFormatException(u"The " + Decimal(length) + u" bytes at " +
                                              Decimal(position) +
                                              u" lie past the end of the publication file.",
                                          kPublicationSource, __LINE__);
  }
  return bytes;
}

}  // namespace

// Opens the buffer at once, so an unavailable file is reported here, while the contents are parsed
// only at the first call of File(); a damaged file can therefore pass construction and fail later.
// The multimedia factory gets the path without the ".PUB" that FilePath() adds.
CPublication::CPublication(sgutil::CSession* session, const std::u16string& location,
                           const std::u16string& folder, const std::u16string& fileName,
                           const CPublicationReference& reference)
    : m_session(session),
      m_location(location),
      m_folder(folder),
      m_fileName(fileName),
      m_reference(reference),
      m_multimediaFactory(new CMultimediaManagerFactory(session, location,
                                                        sgutil::CPath::Combine(folder, fileName))) {
  try {
    m_bibleInfo = fenk::GetBibleInfo(u"ELQ", session);
  } catch (const sgutil::CException&) {
    // A session without Bible data: the Bible facet then finds no books.
    m_bibleInfo = nullptr;
  }
  try {
    m_buffer = OpenBuffer();
  } catch (const sgdas::CStreamBufferCreatorBufferNotAvailableException&) {
    // Only the "buffer not available" failure is turned into the publication's own exception;
    // other exceptions from opening pass through unchanged.
    throw CPublicationNotAvailableException(kPublicationSource, __LINE__);
  }
}

CPublication::~CPublication() = default;

// Has an effect only before the first GetMultimediaManager() that yields a manager, because that
// manager is kept. A null factory is allowed and makes GetMultimediaManager() fall back to one
// built from the session alone.
void CPublication::SetMultimediaManagerFactory(
    const sgutil::TMngPointer<IMultimediaManagerFactory>& factory) {
  m_multimediaFactory = factory;
}

sgutil::TMngPointer<IMultimediaManager> CPublication::GetMultimediaManager() {
  if (m_multimedia == nullptr) {
    if (m_multimediaFactory == nullptr) {
      m_multimediaFactory.Reset(new CMultimediaManagerFactory(m_session));
    }
    // CreateManager fills m_multimedia itself. The symbol and year come from the publication's
    // contents, so the first call may have to parse the file and can fail with its format errors.
    m_multimediaFactory->CreateManager(m_multimedia, CMultimediaManager::kPublicationKind,
                                       m_librarySymbol, GetSymbol(), GetYear());
  }
  return m_multimedia;
}

// m_fileName is held without its extension: the file name "abc" gives the folder joined with
// "abc.PUB".
std::u16string CPublication::FilePath() const {
  return sgutil::CPath::Combine(m_folder, m_fileName) + u".PUB";
}

sgutil::TMngPointer<sgutil::IStreamBuffer> CPublication::OpenBuffer() const {
  return sgdas::GetRedirector(m_session)->CreateStreamBuffer(m_location, FilePath(),
                                                             kOpenForReading);
}

// Parses the file on first use, with a check before and after taking the lock so that later calls
// cost one atomic read. If parsing throws, m_opened stays false and the next call tries again.
// Code that uses m_file directly must have called this first, since m_file is not set before.
CPublicationFile& CPublication::File() {
  if (!m_opened.load(std::memory_order_acquire)) {
    sgutil::CMutexLock lock(m_openMutex);
    if (!m_opened.load(std::memory_order_relaxed)) {
      m_file.Reset(new CPublicationFile(m_buffer));
      // Must come after m_file is set: the release store pairs with the acquire load above, so a
      // thread that sees true without the lock also sees the finished file.
      m_opened.store(true, std::memory_order_release);
    }
  }
  return *m_file;
}

// The title information numbers its strings: 0 is the title, 1 the short title, 3 the symbol and 5
// the title for the index.
fenk::CFENKString CPublication::GetTitle() { return File().GetTitleInfo().GetInfoString(0); }

void CPublication::GetReferenceWorkTitle(fenk::CFENKString& title, uint32_t) { title = GetTitle(); }

fenk::CFENKString CPublication::GetShortTitle() { return File().GetTitleInfo().GetInfoString(1); }

fenk::CFENKString CPublication::GetDisplayTitle() {
  return File().GetTitleInfo().GetDisplayTitle();
}

fenk::CFENKString CPublication::GetSymbol() { return File().GetTitleInfo().GetInfoString(3); }

// A title in m_indexTitle wins over the file's string 5. The result can be empty when the caller
// does not allow the symbol, or when the symbol is empty too.
fenk::CFENKString CPublication::GetTitleForIndex(bool fallBackToSymbol) {
  if (!m_indexTitle.empty()) return m_indexTitle;
  fenk::CFENKString title = File().GetTitleInfo().GetInfoString(5);
  if (title.empty() && fallBackToSymbol) title = GetSymbol();
  return title;
}

fenk::CFENKString CPublication::GetInfoString4() { return File().GetTitleInfo().GetInfoString(4); }

const std::vector<fenk::CFENKString>& CPublication::GetInfoStringList() {
  return File().GetTitleInfo().GetStringList(kInfoStringListTag);
}

// Takes the last entry as the list stands, without sorting; GetFirstYear() takes the first. A list
// of 1998, 1999, 2001 gives 2001 here and 1998 there, and an empty list gives 0 in both.
int32_t CPublication::GetYear() {
  const std::vector<uint32_t>& years = GetYears();
  return years.empty() ? 0 : static_cast<int32_t>(years.back());
}

int32_t CPublication::GetFirstYear() {
  const std::vector<uint32_t>& years = GetYears();
  return years.empty() ? 0 : static_cast<int32_t>(years.front());
}

const std::vector<uint32_t>& CPublication::GetYears() {
  return File().GetTitleInfo().GetNumberList(kYearListTag);
}

// Falls back to the full year list when the file names no preferred years, so an empty result
// means that both lists are empty. GetYear() and GetFirstYear() do not look at the preferred list.
const std::vector<uint32_t>& CPublication::GetPreferredYears() {
  const std::vector<uint32_t>& preferred =
      File().GetTitleInfo().GetNumberList(kPreferredYearListTag);
  return preferred.empty() ? GetYears() : preferred;
}

bool CPublication::GetIssueNumber(uint32_t& value) {
  return File().GetTitleInfo().GetNumber68(value);
}

// A missing language is an error and not a default value, so GetReferenceFormatInfo(), which asks
// here, fails for such a publication as well.
uint16_t CPublication::GetLanguage() {
  uint16_t language = 0;
  if (!File().GetTitleInfo().GetLanguage(language)) {
    throw sgutil::CFormatException(u"The language for this publication is undefined.",
                                   kPublicationSource, __LINE__);
  }
  return language;
}

// Puts the default category in place of an empty list, whereas GetCategories() returns the empty
// list as it is.
fenk::CFENKString CPublication::GetFirstCategory() {
  const std::vector<fenk::CFENKString>& categories =
      File().GetTitleInfo().GetStringList(kCategoryListTag);
  return categories.empty() ? kDefaultCategory : categories.front();
}

std::vector<fenk::CFENKString> CPublication::GetCategories() {
  return File().GetTitleInfo().GetStringList(kCategoryListTag);
}

const CPublicationLocationInfo& CPublication::GetLocationInfo() { return File().GetLocationInfo(); }

sgutil::TMngPointer<IPublicationReferenceFormatInfo> CPublication::GetReferenceFormatInfo() {
  if (m_referenceFormatInfo == nullptr) {
    const uint16_t language = GetLanguage();
    // With the symbol allowed as fallback, a publication without an index title compares equal and
    // gets 0. Symbol "ab" with no index title gives 0; with the index title "ab12" it gives 1. The
    // result is built once and kept.
    const uint8_t differs = GetSymbol() != GetTitleForIndex(true) ? 1 : 0;
    m_referenceFormatInfo = MakeReferenceFormatInfo(File().GetTitleInfo(), language, differs);
  }
  return m_referenceFormatInfo;
}

// Loads a table on first use and returns null when the file has none. The flag must match the
// table passed in: true goes with m_chapterTable, false with m_sectionTable, as it picks both the
// chunk to read and the kind of table to build.
const CDocumentRunTable* CPublication::RunTable(SRunTable& table, bool chapters) {
  if (!table.loaded) {
    CPublicationFile& file = File();
    uint32_t position = 0;
    uint32_t length = 0;
    const bool present = chapters ? file.GetChapterTableChunk(position, length)
                                  : file.GetSectionTableChunk(position, length);
    if (present && length > 0) {
      // These bytes are held only to the end of this block, so the table has to take what it needs
      // from them in its constructor.
      const sgutil::TMngPointer<uint8_t> bytes = ReadBytes(*m_buffer, position, length);
      table.table = std::make_unique<CDocumentRunTable>(
          bytes.Get(), length,
          chapters ? CDocumentRunTable::EKind::kChapter : CDocumentRunTable::EKind::kSection);
    }
    // Set for an absent or empty chunk too, so the file is not asked again. When reading or
    // building throws, this line is not reached and the next call starts over.
    table.loaded = true;
  }
  return table.table.get();
}

bool CPublication::HasChapterTable() { return RunTable(m_chapterTable, true) != nullptr; }

bool CPublication::GetChapterDocuments(uint32_t chapter, std::vector<uint32_t>& firsts,
                                       std::vector<uint32_t>& counts) {
  const CDocumentRunTable* table = RunTable(m_chapterTable, true);
  return table != nullptr && table->GetDocuments(chapter, firsts, counts);
}

bool CPublication::FindDocumentChapter(uint32_t document, uint32_t& chapter) {
  const CDocumentRunTable* table = RunTable(m_chapterTable, true);
  return table != nullptr && table->FindDocument(document, chapter);
}

bool CPublication::HasSectionTable() { return RunTable(m_sectionTable, false) != nullptr; }

bool CPublication::GetSectionDocuments(uint32_t section, std::vector<uint32_t>& firsts,
                                       std::vector<uint32_t>& counts) {
  const CDocumentRunTable* table = RunTable(m_sectionTable, false);
  return table != nullptr && table->GetDocuments(section, firsts, counts);
}

// Finds the chapter's runs that begin inside one of the section's runs. Matches are added to the
// caller's lists, which are not cleared first; false means that nothing was added.
bool CPublication::GetChapterDocumentsInSection(uint32_t section, uint32_t chapter,
                                                std::vector<uint32_t>& firsts,
                                                std::vector<uint32_t>& counts) {
  // Both lookups go into local lists, so a failed one leaves the caller's lists untouched.
  std::vector<uint32_t> sectionFirsts;
  std::vector<uint32_t> sectionCounts;
  std::vector<uint32_t> chapterFirsts;
  std::vector<uint32_t> chapterCounts;
  if (!GetSectionDocuments(section, sectionFirsts, sectionCounts) ||
      !GetChapterDocuments(chapter, chapterFirsts, chapterCounts)) {
    return false;
  }
  bool appended = false;
  for (size_t s = 0; s < sectionFirsts.size(); ++s) {
    // For a section run of 5 documents from 10, a chapter run starting at 12 matches (12 - 10 = 2,
    // below 5) and one at 15 does not (5 is not below 5). A start of 9 must fail the first
    // comparison, because 9 - 10 would wrap to a huge unsigned number. Subtracting also avoids an
    // overflow in first plus count.
    for (size_t c = 0; c < chapterFirsts.size(); ++c) {
      // Inside the section's run, which an empty run never is.
      if (chapterFirsts[c] >= sectionFirsts[s] &&
          chapterFirsts[c] - sectionFirsts[s] < sectionCounts[s]) {
        firsts.push_back(chapterFirsts[c]);
        // The chapter run's count is passed on whole and is not cut at the end of the section's
        // run.
        counts.push_back(chapterCounts[c]);
        appended = true;
      }
    }
  }
  return appended;
}

bool CPublication::FindDocumentSection(uint32_t document, uint32_t& section) {
  const CDocumentRunTable* table = RunTable(m_sectionTable, false);
  return table != nullptr && table->FindDocument(document, section);
}

uint32_t CPublication::GetDocumentCount() { return File().GetDocumentCount(); }

uint32_t CPublication::GetDocumentTitles(uint32_t document,
                                         std::vector<fenk::CFENKString>& titles) {
  titles.clear();
  return File().GetDocumentTitles(document, titles);
}

// Prefers the library index and turns to the file when the index has no title or an empty one. The
// question lives to the end of the method, so with a borrowed section the section lock is still
// held while File() may take m_openMutex; code under m_openMutex must not wait for the section
// lock.
void CPublication::GetDocumentTitle(uint32_t document, fenk::CFENKString& title) {
  SIndexQuestion question;
  if (IIndexedTitles* titles = LinkedSection(m_titlesSection, question)) {
    title.clear();
    titles->GetTitle(static_cast<uint32_t>(m_libraryPublicationIndex), document, title);
    if (!title.empty()) return;
  }
  title = File().GetDocumentTitle(document);
}

// Keeps only a weak reference, so the publication does not prolong the index's life. Titles,
// document information and IDs are borrowed as raw pointers that LinkedSection guards at each use;
// the classification is handed out as a managed pointer and is held. For an index already gone,
// just the reference and the number are stored.
void CPublication::ConnectLibraryIndex(const sgutil::TWeakPointer<ILibraryIndex>& index,
                                       int32_t libraryIndex) {
  m_libraryIndex = index;
  m_libraryPublicationIndex = libraryIndex;
  const sgutil::TMngPointer<ILibraryIndex> linked = index.Lock();
  if (linked == nullptr) return;
  const sgutil::CMutexLock lock(linked->GetSectionLock());
  if (linked->HasTitles()) m_titlesSection.raw = &linked->GetTitles();
  if (linked->HasDocumentInfo()) m_documentInfoSection.raw = &linked->GetDocumentInfo();
  if (linked->HasDocumentIDs()) m_documentIDSection.raw = &linked->GetDocumentIDInfo();
  if (linked->HasDocumentClassification()) {
    m_classificationSection.held = linked->GetDocumentClassificationInfo();
    m_classificationSection.raw = m_classificationSection.held.Get();
  }
}

// A section set this way is held by the publication and used without the index's lock. The
// publication's number is one field shared by all sections, so each of these setters must be given
// the same number.
void CPublication::SetTitlesSection(const sgutil::TMngPointer<IIndexedTitles>& section,
                                    int32_t libraryIndex) {
  m_libraryPublicationIndex = libraryIndex;
  m_titlesSection = {section.Get(), section};
}

void CPublication::SetDocumentInfoSection(const sgutil::TMngPointer<IIndexedDocumentInfo>& section,
                                          int32_t libraryIndex) {
  m_libraryPublicationIndex = libraryIndex;
  m_documentInfoSection = {section.Get(), section};
}

void CPublication::SetDocumentIDSection(const sgutil::TMngPointer<IIndexedDocumentIDInfo>& section,
                                        int32_t libraryIndex) {
  m_libraryPublicationIndex = libraryIndex;
  m_documentIDSection = {section.Get(), section};
}

void CPublication::SetClassificationSection(
    const sgutil::TMngPointer<IIndexedDocumentClassificationInfo>& section, int32_t libraryIndex) {
  m_libraryPublicationIndex = libraryIndex;
  m_classificationSection = {section.Get(), section};
}

// Returns the section to ask, or null when the caller must use the publication's own file. A held
// section needs no lock; for a borrowed one the question receives the index and its lock, and the
// returned pointer may be used only while that question lives. Passing one question to several
// calls takes the lock once. A non-null result also means that m_libraryPublicationIndex is not
// negative, so callers can cast it to unsigned.
template <class Section>
Section* CPublication::LinkedSection(const SIndexSection<Section>& section,
                                     SIndexQuestion& question) const {
  if (m_libraryPublicationIndex < 0) return nullptr;
  if (!(section.held == nullptr)) return section.held.Get();
  if (section.raw == nullptr) return nullptr;
  // A borrowed section lives as long as the index that made it, and is
  // shared with the library's other publications.
  if (question.index == nullptr) {
    // The index is pinned before its lock is taken, because the lock belongs to the index and must
    // not vanish while held.
    question.index = m_libraryIndex.Lock();
    if (question.index == nullptr) return nullptr;
    question.lock.emplace(question.index->GetSectionLock());
  }
  return section.raw;
}

// The document information is also asked for by the facets' source; an
// optimising build inlines every use here and would emit no copy for it.
template IIndexedDocumentInfo* CPublication::LinkedSection<IIndexedDocumentInfo>(
    const SIndexSection<IIndexedDocumentInfo>& section, SIndexQuestion& question) const;

namespace {

// -1 for a value the section does not have.
int32_t Known(bool present, uint32_t value) {
  return present ? static_cast<int32_t>(value) : CResearchDocumentProperties::kUnknown;
}

// A date part of 0 is no part.
int32_t DatePart(uint32_t value) {
  // A date of year 1998, month 5, day 0 keeps its year and month and gets an unknown day.
  return value == 0 ? CResearchDocumentProperties::kUnknown : static_cast<int32_t>(value);
}

}  // namespace

// Uses the library index only when the ID, information and classification sections are all there;
// if one is missing, everything is read from the document's own index instead. A document without
// an index gets default properties.
CResearchDocumentProperties CPublication::GetDocumentProperties(uint32_t document) {
  SIndexQuestion question;
  IIndexedDocumentIDInfo* ids = LinkedSection(m_documentIDSection, question);
  IIndexedDocumentInfo* info = LinkedSection(m_documentInfoSection, question);
  IIndexedDocumentClassificationInfo* classes = LinkedSection(m_classificationSection, question);
  if (ids != nullptr && info != nullptr && classes != nullptr) {
    const uint32_t publication = static_cast<uint32_t>(m_libraryPublicationIndex);
    uint32_t id = 0;
    const bool hasId = ids->FindDocumentID(publication, document, id);
    uint32_t first = 0;
    const bool hasFirst = info->GetValue0(publication, document, first);
    uint32_t second = 0;
    const bool hasSecond = info->GetValue1(publication, document, second);
    uint32_t year = 0;
    uint32_t month = 0;
    uint32_t day = 0;
    // The result is not checked: the parts start at 0, and DatePart turns any that stay 0 into
    // unknown.
    info->GetDate(publication, document, year, month, day);
    uint32_t third = 0;
    const bool hasThird = info->GetValue5(publication, document, third);
    uint32_t fourth = 0;
    const bool hasFourth = info->GetValue6(publication, document, fourth);
    uint32_t firstPage = 0;
    uint32_t lastPage = 0;
    const bool hasPages = info->GetRange(publication, document, firstPage, lastPage);
    // Class 0 is what the section answers for a document no run covers.
    const uint32_t documentClass = classes->GetClass(publication, document);
    return CResearchDocumentProperties(
        Known(hasId, id), Known(hasFirst, first), Known(hasSecond, second), DatePart(year),
        DatePart(month), DatePart(day), Known(hasThird, third), Known(hasFourth, fourth),
        Known(hasPages, firstPage), Known(hasPages, lastPage),
        documentClass == 0 ? CResearchDocumentProperties::kUnknownClassification
                           : static_cast<uint8_t>(documentClass),
        info->GetValue9(publication, document));
  }
  if (!HasDocumentIndex(document)) return CResearchDocumentProperties();
  uint32_t length = 0;
  const sgutil::TMngPointer<uint8_t> bytes = ReadIndexSegment(document, length);
  // The stream wants its size in bits: 100 bytes give 800. The largest length that fits is
  // 536870911 bytes; one more would wrap to 0 in 32 bits, so longer segments are given 0 bits
  // explicitly.
  sgutil::CMemBitPackedStream stream(bytes, length > UINT32_MAX / 8 ? 0 : length * 8, 0);
  return ReadDocumentIndexProperties(stream);
}

// Chooses between three sources: a separate file when the publication has no text segment, a
// stream that reads from the publication file for long texts, and a copy in memory for short ones.
sgutil::TMngPointer<fenk::IDocumentStream> CPublication::OpenDocumentStream(uint32_t document) {
  CPublicationFile& file = File();
  sgutil::TMngPointer<fenk::IDocumentStream> stream;
  if (!file.HasSegment(document, kTextKey)) {
    // Stored beside the publication, under the name the file records.
    const sgutil::TMngPointer<sgutil::IStreamBuffer> buffer =
        DefaultRedirector().CreateStreamBuffer(
            m_location, sgutil::CPath::Combine(m_folder, file.GetDocumentPath(document)),
            kOpenForReading);
    const sgutil::TMngPointer<sgutil::TIStream<char>> storage(new COwningStream(buffer));
    stream.Reset(new fenk::TDocumentStream<fenk::IDocumentStream>(storage, fenk::CFENKHeader::kSize,
                                                                  true, 0));
    return stream;
  }
  const uint32_t length = file.GetSegmentLength(document, file.FindSegment(document, kTextKey));
  const uint32_t threshold =
      file.IsSegmentCompressed(0) ? kCompressedMemoryThreshold : kMemoryThreshold;
  // A length equal to the threshold still goes into memory: 32768 bytes uncompressed are read at
  // once, 32769 are streamed.
  if (length > threshold) {
    const sgutil::TMngPointer<sgutil::IStreamBuffer> buffer =
        DefaultRedirector().CreateStreamBuffer(m_location, FilePath(), kOpenForReading);
    // The stream gets a newly opened buffer and not m_buffer, which this object goes on using for
    // tables and indexes. It also takes m_file, already set by the File() call above.
    stream.Reset(
        new TPublicationFileDocumentStream<fenk::IDocumentStream>(buffer, m_file, document));
    return stream;
  }
  const sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  file.ReadDocument(document, *storage, false);
  stream.Reset(
      new fenk::TDocumentStream<fenk::IDocumentStream>(storage, fenk::CFENKHeader::kSize, true, 0));
  return stream;
}

namespace {

// The bytes of the document's index segment.
sgutil::TMngPointer<uint8_t> ReadIndexBytes(CPublicationFile& file, sgutil::IStreamBuffer& buffer,
                                            uint32_t document, uint32_t& length) {
  // The result of FindSegment is used unchecked, so callers make sure with HasSegment that the
  // index segment exists. Mind the order of arguments: GetSegment fills length before position,
  // while ReadBytes takes position before length.
  uint32_t key = 0;
  uint32_t position = 0;
  file.GetSegment(document, file.FindSegment(document, kIndexKey), key, length, position);
  return ReadBytes(buffer, position, length);
}

}  // namespace

sgutil::TMngPointer<fenk::IDocument> CPublication::GetDocument(uint32_t document) {
  // Called only to make sure that m_file is set, as the lambda below copies it. The lambda holds
  // its own copies and not this object, so it does not depend on the publication still existing
  // when the index is read.
  File();
  // The document keeps the file and its buffer for its index, which it
  // reads only when first asked for a boundary; the index knows no
  // document reference of its own.
  auto indexSource = [file = m_file, buffer = m_buffer, document]() {
    // Stays null for a document without an index segment, where GetDocumentIndex() throws instead.
    sgutil::TMngPointer<IDocumentIndex> index;
    if (file->HasSegment(document, kIndexKey)) {
      uint32_t length = 0;
      const sgutil::TMngPointer<uint8_t> bytes = ReadIndexBytes(*file, *buffer, document, length);
      index.Reset(new CDocumentIndex(bytes, length, file->GetLanguage(), CDocumentReference()));
    }
    return index;
  };
  return sgutil::TMngPointer<fenk::IDocument>(
      new CPublicationDocument(OpenDocumentStream(document), document, indexSource));
}

// Expects a document for which HasDocumentIndex() is true; it does not check this itself.
sgutil::TMngPointer<uint8_t> CPublication::ReadIndexSegment(uint32_t document, uint32_t& length) {
  return ReadIndexBytes(File(), *m_buffer, document, length);
}

bool CPublication::HasDocumentIndex(uint32_t document) {
  return File().HasSegment(document, kIndexKey);
}

// Completes the document number with the publication and collection of this publication's own
// reference, then leaves the reading to the other overload.
sgutil::TMngPointer<IDocumentIndex> CPublication::GetDocumentIndex(uint32_t document) {
  return GetDocumentIndex(
      document, CDocumentReference(static_cast<int32_t>(document), m_reference.GetPublication(),
                                   m_reference.GetCollection()));
}

sgutil::TMngPointer<CDocumentIndex> CPublication::GetDocumentIndex(
    uint32_t document, const CDocumentReference& reference) {
  CPublicationFile& file = File();
  if (!file.HasSegment(document, kIndexKey)) {
    throw CPublicationMissingDocumentIndexException(kPublicationSource, __LINE__);
  }
  uint32_t length = 0;
  const sgutil::TMngPointer<uint8_t> bytes = ReadIndexSegment(document, length);
  return sgutil::TMngPointer<CDocumentIndex>(
      new CDocumentIndex(bytes, length, file.GetLanguage(), reference));
}

// Goes through all documents, so the result is in ascending order without duplicates. Both ends of
// the range are inclusive. For pages 10 to 12, a document with pages 8 to 10 is found at once,
// while one with pages 5 to 20 is found only if it really has a page numbered 10, 11 or 12.
std::vector<uint32_t> CPublication::FindDocumentsByPage(uint32_t firstPage, uint32_t lastPage) {
  std::vector<uint32_t> documents;
  const uint32_t count = GetDocumentCount();
  for (uint32_t d = 0; d < count; ++d) {
    // The library index knows every document's pages without opening its
    // index; the document's own index answers otherwise.
    SIndexQuestion question;
    // The question is declared inside the loop, so a borrowed section's lock is released after
    // each document and not held for the whole scan.
    IIndexedDocumentInfo* info = LinkedSection(m_documentInfoSection, question);
    sgutil::TMngPointer<IDocumentIndex> index;
    uint32_t from = 0;
    uint32_t to = 0;
    if (info != nullptr) {
      if (!info->GetRange(static_cast<uint32_t>(m_libraryPublicationIndex), d, from, to)) continue;
    } else {
      if (!HasDocumentIndex(d)) continue;
      index = GetDocumentIndex(d);
      int32_t first = -1;
      int32_t last = -1;
      if (!index->GetDocumentPageRange(first, last)) continue;
      // Converted only after the range was found, since a leftover -1 would become 4294967295.
      from = static_cast<uint32_t>(first);
      to = static_cast<uint32_t>(last);
    }
    if (from > lastPage || to < firstPage) continue;
    if (from < firstPage && to > lastPage) {
      // Reaching past both ends: only a page inside the range counts.
      if (index == nullptr && HasDocumentIndex(d)) index = GetDocumentIndex(d);
      bool inside = false;
      if (index != nullptr && index->HasPages()) {
        const uint32_t pages = index->GetPageCount();
        for (uint32_t p = 0; p < pages && !inside; ++p) {
          const uint32_t number = static_cast<uint32_t>(index->GetPage(p).GetWord(1));
          inside = number >= firstPage && number <= lastPage;
        }
      }
      if (!inside) continue;
    }
    documents.push_back(d);
  }
  return documents;
}

// Asks the library index first and the file when that has no ID for the document. The opposite
// direction, GetDocumentNumber(), asks only the file.
bool CPublication::GetDocumentID(uint32_t document, uint32_t& id) {
  SIndexQuestion question;
  if (IIndexedDocumentIDInfo* ids = LinkedSection(m_documentIDSection, question)) {
    if (ids->FindDocumentID(static_cast<uint32_t>(m_libraryPublicationIndex), document, id)) {
      return true;
    }
  }
  return File().GetDocumentID(document, id);
}

bool CPublication::GetDocumentNumber(uint32_t id, uint32_t& document) {
  return File().GetDocumentNumber(id, document);
}

// Gives access to the document as a file, from inside the publication or from beside it. On false,
// the caller's storage is left as it was.
bool CPublication::GetDocumentFileStorage(uint32_t document,
                                          sgutil::TMngPointer<sgdas::IFileStorage>& storage) {
  CPublicationFile& file = File();
  if (file.HasSegment(document, kTextKey)) {
    // A document inside the publication has no path of its own on disk, so the storage is named
    // after the last part of the path the file records for it.
    storage.Reset(new CPublicationDocumentFileStorage(
        m_file, document, sgutil::CPath::GetFileName(file.GetDocumentPath(document))));
    return true;
  }
  const std::u16string path = sgutil::CPath::Combine(m_folder, file.GetDocumentPath(document));
  sgdas::CRedirector& redirector = DefaultRedirector();
  if (!redirector.Exists(m_location, path)) return false;
  const sgutil::TMngPointer<sgdas::IFileStorage> found =
      redirector.GetFileStorage(m_location, path, false);
  if (found == nullptr) return false;
  storage.Reset(new CFileStorageNotPersistableAdapter(found));
  return true;
}

}  // namespace ure
