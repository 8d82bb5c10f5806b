/*
 * Opens one library index file and hands out decoders for its numbered sections, each made when
 * first asked for. A getter such as GetTitles goes through Kept to Section, which finds the
 * section in the directory that Directory() reads once; the decoder then works on the shared file
 * buffer. Most decoders are kept until the index is destroyed, so the references handed out are
 * valid only that long. The first-use creation takes no lock, so callers must not run getters of
 * one index concurrently.
 */
#include "ure/library/libraryindex.h"

#include <atomic>

#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "sgutil/streams/stream.h"
#include "ureformats/libraryindex/indexedbiblecitationinfoset.h"
#include "ureformats/libraryindex/indexedcharacterset.h"
#include "ureformats/libraryindex/indexedcompositewordtable.h"
#include "ureformats/libraryindex/indexeddatedtextinfo.h"
#include "ureformats/libraryindex/indexeddocumentclassificationinfo.h"
#include "ureformats/libraryindex/indexeddocumentidinfo.h"
#include "ureformats/libraryindex/indexeddocumentinfo.h"
#include "ureformats/libraryindex/indexeddocumentmodificationinfoset.h"
#include "ureformats/libraryindex/indexedpublicationmodificationinfoset.h"
#include "ureformats/libraryindex/indexedpublicationset.h"
#include "ureformats/libraryindex/indexedsectioninfoset.h"
#include "ureformats/libraryindex/indexedsynonyminfo.h"
#include "ureformats/libraryindex/indexedtitles.h"
#include "ureformats/libraryindex/indexedwordcharacterlengthtable.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "ureformats/libraryindex/libraryindexfile.h"
#include "ureformats/libraryindex/libraryindexproperties.h"
#include "ureformats/libraryindex/visiblewordindex.h"
#include "ureformats/publication/urefileheader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint32_t kOpenForReading = 33;

// Numbers start at 1, and the atomic increment gives two indexes made at the same time different
// ones. An index created at the address of a destroyed one still gets a new number.
uint64_t NextInstanceNumber() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

// Only the file is opened here. The directory is read at the first getter call, so a fault in it
// shows up there and not at construction.
CLibraryIndex::CLibraryIndex(sgutil::CSession* session, const std::u16string& associationKey,
                             const std::u16string& path)
    : m_instanceNumber(NextInstanceNumber()),
      m_session(session),
      m_file(sgdas::GetRedirector(session)->CreateStreamBuffer(associationKey, path,
                                                               kOpenForReading)) {}

CLibraryIndex::~CLibraryIndex() {
  // The decoders go in the reverse of their making order, before the
  // directory and the file they read.
  m_publicationModificationSet.reset();
  m_documentModificationSet.reset();
  m_datedTextInfo.reset();
  m_visibleWordIndex.reset();
  m_documentIDInfo.reset();
  m_sectionInfoSet.reset();
  m_documentInfo.reset();
  m_bibleCitationInfoSet.reset();
  m_synonymInfo.reset();
  m_wordInfoSet.reset();
  m_compositeWordTable.reset();
  m_wordCharacterLengthTable.reset();
  m_characterSet.reset();
  m_publicationSet.reset();
  m_titles.reset();
  m_properties.reset();
  // The file buffer itself is a member and goes only after this body has run, so it outlasts
  // everything reset here.
  m_directory.reset();
}

// If reading the directory throws, the pointer stays empty and the next call reads it again.
const CLibraryIndexFile& CLibraryIndex::Directory() {
  if (!m_directory) m_directory = std::make_unique<CLibraryIndexFile>(*m_file);
  return *m_directory;
}

bool CLibraryIndex::Has(uint32_t id) {
  uint32_t offset = 0;
  uint32_t length = 0;
  return Directory().FindSection(id, offset, length);
}

// The directory counts offsets from the end of the file header, while position counts from the
// start of the file: with a header of 64 bytes, offset 100 gives position 164. An absent section
// comes back with length 0 at the first byte after the header, so code that reads by position
// alone must ask Has first.
CLibraryIndex::SSection CLibraryIndex::Section(uint32_t id) {
  const uint32_t header = CUREFileHeader::GetHeaderSize();
  uint32_t offset = 0;
  uint32_t length = 0;
  if (!Directory().FindSection(id, offset, length)) return {header, 0, 0};
  // The directory checked that the section lies inside the file, so the
  // sum does not wrap.
  return {header + offset, offset, length};
}

// Serves the decoders whose constructor takes the file, one position and one length; the others
// are built by hand in their getters. If the constructor throws, the pointer stays empty and a
// later call tries again.
template <class Decoder>
Decoder& CLibraryIndex::Kept(std::unique_ptr<Decoder>& decoder, uint32_t id) {
  if (!decoder) {
    const SSection section = Section(id);
    decoder = std::make_unique<Decoder>(*m_file, section.position, section.length);
  }
  return *decoder;
}

uint16_t CLibraryIndex::GetFirstHeaderValue() { return Directory().GetLanguage(); }

uint16_t CLibraryIndex::GetSecondHeaderValue() { return Directory().GetSecondHeaderValue(); }

uint32_t CLibraryIndex::GetHeaderLongValue() { return Directory().GetThirdHeaderValue(); }

const CLibraryIndexProperties& CLibraryIndex::GetIndexProperties() {
  if (!m_properties) {
    auto properties = std::make_unique<CLibraryIndexProperties>();
    // Without its section every value stays absent rather than being read
    // from whatever follows the header.
    if (Has(0)) {
      sgutil::TStream<char> stream(m_file.Get());
      // The reader is given no length, only a stream placed at the section's start.
      SeekTo(stream, Section(0).position);
      ReadLibraryIndexProperties(stream, *properties);
    }
    // Stored only after the read has finished, so an exception on the way leaves no half-filled
    // properties for later calls.
    m_properties = std::move(properties);
  }
  return *m_properties;
}

CIndexedTitles& CLibraryIndex::GetTitles() { return Kept(m_titles, 13); }

CIndexedPublicationSet& CLibraryIndex::GetPublicationSet() { return Kept(m_publicationSet, 9); }

// The result goes into the caller's own pointer and the returned reference is that same pointer,
// so it lives as long as the caller's variable and not as long as the index.
sgutil::TMngPointer<IIndexedCharacterInfo>& CLibraryIndex::GetCharacterInfo(
    sgutil::TMngPointer<IIndexedCharacterInfo>& info, const fenk::CFENKString& character) {
  if (!m_characterSet) {
    const SSection section = Section(3);
    // Built by hand because this set takes the managed pointer m_file, where Kept passes a
    // reference to the buffer.
    m_characterSet =
        std::make_unique<CIndexedCharacterSet>(m_file, section.position, section.length);
  }
  info = m_characterSet->GetCharacterInfo(character);
  return info;
}

CIndexedWordCharacterLengthTable& CLibraryIndex::GetWordCharacterLengthTable() {
  return Kept(m_wordCharacterLengthTable, 15);
}

CIndexedCompositeWordTable& CLibraryIndex::GetCompositeWordTable() {
  return Kept(m_compositeWordTable, 17);
}

CIndexedWordInfoSet& CLibraryIndex::GetWordInfoSet() {
  if (!m_wordInfoSet) {
    const SSection words = Section(1);
    const SSection lists = Section(2);
    // Comes from the properties in section 0, which this call may read first. An absent value is
    // turned into 0 below so that the marker is not taken for a count.
    const uint32_t wordCount = GetIndexProperties().GetValue(0);
    // The two sections are passed on different bases: the words by position from the start of the
    // file, the lists by offset from the end of the header. Swapping one for the other would shift
    // the reads by the header's size.
    m_wordInfoSet = std::make_unique<CIndexedWordInfoSet>(
        m_file, words.position, words.length, GetFirstHeaderValue(),
        wordCount == CLibraryIndexProperties::kAbsent ? 0 : wordCount, lists.offset, lists.length);
  }
  return *m_wordInfoSet;
}

CIndexedBibleCitationInfoSet& CLibraryIndex::GetBibleCitationInfoSet() {
  if (!m_bibleCitationInfoSet) {
    const SSection citations = Section(4);
    const SSection lists = Section(5);
    // As with the word set, the citations go in by position and the lists by offset.
    m_bibleCitationInfoSet = std::make_unique<CIndexedBibleCitationInfoSet>(
        m_file, citations.position, citations.length, lists.offset, lists.length);
  }
  return *m_bibleCitationInfoSet;
}

CIndexedDocumentInfo& CLibraryIndex::GetDocumentInfo() { return Kept(m_documentInfo, 14); }

CIndexedSectionInfoSet& CLibraryIndex::GetSectionInfoSet() { return Kept(m_sectionInfoSet, 12); }

sgutil::TMngPointer<CIndexedDocumentClassificationInfo>
CLibraryIndex::GetDocumentClassificationInfo() {
  // This decoder is not kept: each call makes a new one, owned by the returned pointer.
  const SSection section = Section(11);
  return sgutil::TMngPointer<CIndexedDocumentClassificationInfo>(
      new CIndexedDocumentClassificationInfo(*m_file, section.position, section.length));
}

CIndexedDocumentIDInfo& CLibraryIndex::GetDocumentIDInfo() {
  if (!m_documentIDInfo) {
    const SSection ids = Section(10);
    const SSection groups = Section(16);
    // Both sections go in by position here, each with its own file argument, and both arguments
    // are the same buffer.
    m_documentIDInfo = std::make_unique<CIndexedDocumentIDInfo>(
        *m_file, ids.position, ids.length, *m_file, groups.position, groups.length);
  }
  return *m_documentIDInfo;
}

CIndexedSynonymInfo& CLibraryIndex::GetSynonymInfo() { return Kept(m_synonymInfo, 22); }

CIndexedDatedTextInfo& CLibraryIndex::GetDatedTextInfo() { return Kept(m_datedTextInfo, 23); }

CIndexedDocumentModificationInfoSet& CLibraryIndex::GetDocumentModificationInfoSet() {
  return Kept(m_documentModificationSet, 21);
}

CIndexedPublicationModificationInfoSet& CLibraryIndex::GetPublicationModificationInfoSet() {
  return Kept(m_publicationModificationSet, 20);
}

CVisibleWordIndex& CLibraryIndex::GetVisibleWordIndex() { return Kept(m_visibleWordIndex, 18); }

bool CLibraryIndex::GetModificationInfo(fenk::CModificationInfo& info) {
  // Returns before info is touched. Without this test Section would give the first byte after the
  // header, and unrelated data would be read as modification info.
  if (!Has(19)) return false;
  sgutil::TStream<char> stream(m_file.Get());
  SeekTo(stream, Section(19).position);
  // Nothing is kept, so each call reads the section again.
  info = ReadIndexModificationInfo(stream);
  return true;
}

}  // namespace ure
