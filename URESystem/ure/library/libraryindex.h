#pragma once
// CLibraryIndex: the library index file of a library, open for the
// object's life. The section directory is read on the first question that
// needs it and kept; a bad directory throws from that question and is read
// again by the next one. Each section's decoder is made on its first
// request and kept; a section the directory lacks still gets a decoder,
// over an empty range.
//
// Takes no lock: the lazily made decoders and the read positions of the
// shared file make one index an object for one thread at a time (each
// librarian keeps its own).
#include <cstdint>
#include <memory>
#include <string>

#include "fenkbase/document/modificationinfo.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/threads/mutex.h"
#include "ure/library/ilibraryindex.h"

namespace sgutil {
class CSession;
}

namespace ure {

class CLibraryIndexFile;
class CIndexedCharacterSet;
class CVisibleWordIndex;

class CLibraryIndex : public ILibraryIndex {
 public:
  // Opens the file through the session's data access; its exceptions pass.
  CLibraryIndex(sgutil::CSession* session, const std::u16string& associationKey,
                const std::u16string& path);
  ~CLibraryIndex() override;
  CLibraryIndex(const CLibraryIndex&) = delete;
  CLibraryIndex& operator=(const CLibraryIndex&) = delete;

  sgutil::CMutex& GetSectionLock() override { return m_sectionLock; }
  uint64_t GetInstanceNumber() const override { return m_instanceNumber; }
  uint16_t GetFirstHeaderValue() override;
  uint16_t GetSecondHeaderValue() override;
  uint32_t GetHeaderLongValue() override;
  // All values absent when the file has no properties section.
  const CLibraryIndexProperties& GetIndexProperties() override;
  bool HasTitles() override { return Has(13); }
  CIndexedTitles& GetTitles() override;
  bool HasPublicationSet() override { return Has(9); }
  CIndexedPublicationSet& GetPublicationSet() override;
  bool HasCharacterSet() override { return Has(3); }
  sgutil::TMngPointer<IIndexedCharacterInfo>& GetCharacterInfo(
      sgutil::TMngPointer<IIndexedCharacterInfo>& info,
      const fenk::CFENKString& character) override;
  CIndexedWordCharacterLengthTable& GetWordCharacterLengthTable() override;
  CIndexedCompositeWordTable& GetCompositeWordTable() override;
  bool HasWordInfo() override { return Has(1); }
  CIndexedWordInfoSet& GetWordInfoSet() override;
  bool HasBibleCitations() override { return Has(4); }
  CIndexedBibleCitationInfoSet& GetBibleCitationInfoSet() override;
  bool HasDocumentInfo() override { return Has(14); }
  CIndexedDocumentInfo& GetDocumentInfo() override;
  bool HasSectionInfo() override { return Has(12); }
  CIndexedSectionInfoSet& GetSectionInfoSet() override;
  bool HasDocumentClassification() override { return Has(11); }
  sgutil::TMngPointer<CIndexedDocumentClassificationInfo> GetDocumentClassificationInfo() override;
  bool HasDocumentIDs() override { return Has(10); }
  CIndexedDocumentIDInfo& GetDocumentIDInfo() override;
  bool HasSynonyms() override { return Has(22); }
  CIndexedSynonymInfo& GetSynonymInfo() override;
  bool HasDatedText() override { return Has(23); }
  CIndexedDatedTextInfo& GetDatedTextInfo() override;
  bool HasDocumentModifications() override { return Has(21); }
  CIndexedDocumentModificationInfoSet& GetDocumentModificationInfoSet() override;
  bool HasPublicationModifications() override { return Has(20); }
  CIndexedPublicationModificationInfoSet& GetPublicationModificationInfoSet() override;

  // For the librarian.
  bool HasVisibleWordIndex() { return Has(18); }
  CVisibleWordIndex& GetVisibleWordIndex();
  // The index's modification identifier; false, info untouched, without
  // one. Throws CModificationDataFormatException "The modification
  // information is a different version." for a record of another version.
  bool GetModificationInfo(fenk::CModificationInfo& info);

 private:
  // Where a section lies in the file; a missing one at the end of the file
  // header with length 0.
  struct SSection {
    uint32_t position;
    uint32_t offset;
    uint32_t length;
  };

  const CLibraryIndexFile& Directory();
  bool Has(uint32_t id);
  SSection Section(uint32_t id);
  // The kept decoder, made over the section on the first call.
  template <class Decoder>
  Decoder& Kept(std::unique_ptr<Decoder>& decoder, uint32_t id);

  const uint64_t m_instanceNumber;
  sgutil::CSession* m_session;
  sgutil::CMutex m_sectionLock{0};
  sgutil::TMngPointer<sgutil::IStreamBuffer> m_file;
  std::unique_ptr<CLibraryIndexFile> m_directory;
  std::unique_ptr<CLibraryIndexProperties> m_properties;
  std::unique_ptr<CIndexedTitles> m_titles;
  std::unique_ptr<CIndexedPublicationSet> m_publicationSet;
  std::unique_ptr<CIndexedCharacterSet> m_characterSet;
  std::unique_ptr<CIndexedWordCharacterLengthTable> m_wordCharacterLengthTable;
  std::unique_ptr<CIndexedCompositeWordTable> m_compositeWordTable;
  std::unique_ptr<CIndexedWordInfoSet> m_wordInfoSet;
  std::unique_ptr<CIndexedSynonymInfo> m_synonymInfo;
  std::unique_ptr<CIndexedBibleCitationInfoSet> m_bibleCitationInfoSet;
  std::unique_ptr<CIndexedDocumentInfo> m_documentInfo;
  std::unique_ptr<CIndexedSectionInfoSet> m_sectionInfoSet;
  std::unique_ptr<CIndexedDocumentIDInfo> m_documentIDInfo;
  std::unique_ptr<CVisibleWordIndex> m_visibleWordIndex;
  std::unique_ptr<CIndexedDatedTextInfo> m_datedTextInfo;
  std::unique_ptr<CIndexedDocumentModificationInfoSet> m_documentModificationSet;
  std::unique_ptr<CIndexedPublicationModificationInfoSet> m_publicationModificationSet;
};

}  // namespace ure
