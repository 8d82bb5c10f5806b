#pragma once
// ILibraryIndex: the reader of a library's index file, which hands out one
// decoder per section of the file. A getter makes its section's decoder on
// its first call and keeps it, so that every later call answers the same
// object; the decoders live as long as the index. Call a getter only after
// its Has... test answered true. The classification decoder alone is made
// anew on every call and belongs to the caller.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace sgutil {
class CMutex;
}

namespace ure {

class CIndexedBibleCitationInfoSet;
class CIndexedCompositeWordTable;
class CIndexedDatedTextInfo;
class CIndexedDocumentClassificationInfo;
class CIndexedDocumentIDInfo;
class CIndexedDocumentInfo;
class CIndexedDocumentModificationInfoSet;
class CIndexedPublicationModificationInfoSet;
class CIndexedPublicationSet;
class CIndexedSectionInfoSet;
class CIndexedSynonymInfo;
class CIndexedTitles;
class CIndexedWordCharacterLengthTable;
class CIndexedWordInfoSet;
class CLibraryIndexProperties;
class IIndexedCharacterInfo;

class ILibraryIndex {
 public:
  virtual ~ILibraryIndex() = default;

  // The decoders keep decoding state and the index makes them lazily, so an
  // index shared between threads (a library's, asked by its publications)
  // is asked only under this lock: held around each getter and each
  // question to a decoder it handed out.
  virtual sgutil::CMutex& GetSectionLock() = 0;
  // A number that no other index object of the process has had, so that
  // what a caller made for this index (a query parser) is not taken for
  // another's made at the same address; 0, the default, for an index
  // without one, for which nothing made is kept.
  virtual uint64_t GetInstanceNumber() const { return 0; }

  // The values of the file's section directory header.
  virtual uint16_t GetFirstHeaderValue() = 0;
  virtual uint16_t GetSecondHeaderValue() = 0;
  virtual uint32_t GetHeaderLongValue() = 0;
  virtual const CLibraryIndexProperties& GetIndexProperties() = 0;

  virtual bool HasTitles() = 0;
  virtual CIndexedTitles& GetTitles() = 0;
  virtual bool HasPublicationSet() = 0;
  virtual CIndexedPublicationSet& GetPublicationSet() = 0;
  virtual bool HasCharacterSet() = 0;
  // The character set's cursor over the character's entries, written to
  // info, which is returned.
  virtual sgutil::TMngPointer<IIndexedCharacterInfo>& GetCharacterInfo(
      sgutil::TMngPointer<IIndexedCharacterInfo>& info, const fenk::CFENKString& character) = 0;
  virtual CIndexedWordCharacterLengthTable& GetWordCharacterLengthTable() = 0;
  virtual CIndexedCompositeWordTable& GetCompositeWordTable() = 0;
  virtual bool HasWordInfo() = 0;
  virtual CIndexedWordInfoSet& GetWordInfoSet() = 0;
  virtual bool HasBibleCitations() = 0;
  virtual CIndexedBibleCitationInfoSet& GetBibleCitationInfoSet() = 0;
  virtual bool HasDocumentInfo() = 0;
  virtual CIndexedDocumentInfo& GetDocumentInfo() = 0;
  virtual bool HasSectionInfo() = 0;
  virtual CIndexedSectionInfoSet& GetSectionInfoSet() = 0;
  virtual bool HasDocumentClassification() = 0;
  // A new decoder on every call.
  virtual sgutil::TMngPointer<CIndexedDocumentClassificationInfo>
  GetDocumentClassificationInfo() = 0;
  virtual bool HasDocumentIDs() = 0;
  virtual CIndexedDocumentIDInfo& GetDocumentIDInfo() = 0;
  virtual bool HasSynonyms() = 0;
  virtual CIndexedSynonymInfo& GetSynonymInfo() = 0;
  virtual bool HasDatedText() = 0;
  virtual CIndexedDatedTextInfo& GetDatedTextInfo() = 0;
  virtual bool HasDocumentModifications() = 0;
  virtual CIndexedDocumentModificationInfoSet& GetDocumentModificationInfoSet() = 0;
  virtual bool HasPublicationModifications() = 0;
  virtual CIndexedPublicationModificationInfoSet& GetPublicationModificationInfoSet() = 0;
};

}  // namespace ure
