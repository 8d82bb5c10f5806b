#pragma once
// CCitationResolution: the librarian's citation work over one objects
// provider for the span of one request: which documents and text ranges a
// citation names, and a citation rebuilt from text references. It borrows
// everything it is given and keeps nothing between requests.
//
// Loops over numbers a user typed ("chapters 1 to 2000000000") are bounded
// by what the publication holds, never by the numbers themselves.

#include <cstdint>
#include <vector>

#include "sgutil/core/mngpointer.h"

namespace fenk {
class IDocument;
}

namespace ure {

class CDocumentTextReference;
class CPublicationCitationInfo;
class IDocumentIndex;
class ILibrarian;
class ILibrary;
class IPublication;
class IPublicationCitationBuilder;
class IPublicationCollectionObjectsProvider;

class CCitationResolution {
 public:
  CCitationResolution(ILibrarian& librarian, ILibrary& library, uint32_t collectionIdentity,
                      IPublicationCollectionObjectsProvider& provider)
      : m_librarian(librarian),
        m_library(library),
        m_identity(collectionIdentity),
        m_provider(provider) {}

  // The documents the citation names, as whole-document references
  // (appended); true when at least one was found.
  bool ResolveDocuments(const CPublicationCitationInfo& citation,
                        std::vector<CDocumentTextReference>& references);
  // Gives the first and the last reference without a range their range
  // from the citation's numbers, and those between them the whole
  // document. False when a place the citation names is not found.
  bool ResolveTextRanges(const CPublicationCitationInfo& citation,
                         std::vector<CDocumentTextReference>& references);
  // Refills the citation from its text references (which it holds).
  bool Rebuild(IPublicationCitationBuilder& builder, CPublicationCitationInfo& citation);

 private:
  // The range the citation names within the reference's document.
  bool TextRange(const CPublicationCitationInfo& citation, CDocumentTextReference& reference);
  bool ChapterRange(const CPublicationCitationInfo& citation, IDocumentIndex& index, int64_t& start,
                    int64_t& end);
  bool ItemRange(const CPublicationCitationInfo& citation, const CDocumentTextReference& reference,
                 IDocumentIndex& index, int64_t& start, int64_t& end, bool& named);

  // Candidate documents of the publication by chapter or section (kind) or
  // by located number, appended as the citation's numbers run.
  void CollectRange(IPublication& publication, int32_t from, int32_t to, int kind,
                    std::vector<uint32_t>& documents);
  void CollectLocated(IPublication& publication, uint32_t entry, int32_t from, int32_t to,
                      std::vector<uint32_t>& documents);
  std::vector<uint32_t> PageCandidates(const CPublicationCitationInfo& citation,
                                       IPublication& publication, uint32_t entry);
  // Whether the candidate's page `page` has the paragraph the citation
  // numbers (by count or by mark).
  bool HasPageParagraph(uint32_t entry, uint32_t document, int32_t page, int32_t count,
                        int32_t mark);

  sgutil::TMngPointer<IDocumentIndex> IndexOf(const CDocumentTextReference& reference);

  ILibrarian& m_librarian;
  ILibrary& m_library;
  uint32_t m_identity;
  IPublicationCollectionObjectsProvider& m_provider;
};

}  // namespace ure
