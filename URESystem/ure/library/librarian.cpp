#include "ure/library/librarian.h"

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystem.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/documentclassificationcursor.h"
#include "ure/references/basicsynchronizereferenceresolver.h"
#include "ure/collections/simplepublicationcollectionobjectsprovider.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationreferenceparser.h"
#include "ure/search/idocumentindex.h"
#include "ure/search/isearchstrategy.h"
#include "ure/search/searchsettings.h"
#include "ure/search/wordsets.h"
#include "ureformats/library/libraryinformation.h"
#include "ureformats/libraryindex/indexedbiblecitationinfoset.h"
#include "ureformats/libraryindex/indexeddatedtextinfo.h"
#include "ureformats/libraryindex/indexeddocumentclassificationinfo.h"
#include "ureformats/libraryindex/indexeddocumentidinfo.h"
#include "ureformats/libraryindex/indexeddocumentmodificationinfoset.h"
#include "ureformats/libraryindex/indexedpublicationmodificationinfoset.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "ureformats/libraryindex/visiblewordindex.h"

namespace ure {

namespace {

// The spelling of the built-in cleaning rules, for a library that names no
// cleaner of its own.
constexpr char16_t kLegacyWordCleaner[] = u"indexedword.legacy";

bool IsPlace(const CDocumentReference& reference) {
  return reference.GetPublication() >= 0 && reference.GetDocument() >= 0;
}

}  // namespace

CLibrarian::CLibrarian(sgutil::CSession* session, const std::u16string& indexAssociationKey,
                       const std::u16string& indexPath, ILibrary& library,
                       const ILibraryInformation& information, uint32_t collectionIdentity)
    : m_session(session),
      m_library(&library),
      m_information(&information),
      m_collectionIdentity(collectionIdentity),
      m_index(session, indexAssociationKey, indexPath) {}

CLibrarian::~CLibrarian() = default;

uint16_t CLibrarian::GetLanguage() { return m_information->GetLanguage(); }

bool CLibrarian::Evaluate(const CSearchSettings& settings, ISearchStrategy& strategy,
                          const sgutil::TMngPointer<IQueryCondition>& query,
                          IDataFilter& restriction, sgutil::TMngPointer<IResultSet>& result,
                          ISearchCancelledCallback* callback) {
  CSearchSettings withQuery = settings;
  withQuery.condition = query;
  return strategy.Search(withQuery, *m_library, m_index, callback, restriction, result, nullptr);
}

bool CLibrarian::Evaluate(const CSearchSettings& settings, ISearchStrategy& strategy,
                          const sgutil::TMngPointer<IQueryCondition>& query,
                          sgutil::TMngPointer<IResultSet>& result,
                          ISearchCancelledCallback* callback) {
  CSearchSettings withQuery = settings;
  withQuery.condition = query;
  return strategy.Search(withQuery, *m_library, m_index, callback, result, nullptr);
}

IConditionClauseParser& CLibrarian::GetConditionClauseParser(ISearchStrategy& strategy) {
  return strategy.GetConditionClauseParser(*m_library, m_index);
}

IBibleVerseSet& CLibrarian::GetBibleVerseSet() {
  if (m_bibleVerseSet.Get() == nullptr) {
    const fenk::IBibleInfo* bible = fenk::GetBibleInfo(u"ELQ", m_session);
    if (bible == nullptr) {
      SG_THROW(sgutil::CLogicException, u"The library's Bible information is not available.");
    }
    m_bibleVerseSet = sgutil::TMngPointer<CBibleVerseSet>(
        new CBibleVerseSet(m_index.GetBibleCitationInfoSet(), *bible, GetLanguage()));
  }
  return *m_bibleVerseSet;
}

IWordSet& CLibrarian::GetWordSet() {
  if (m_wordSet.Get() == nullptr) {
    m_wordSet = sgutil::TMngPointer<CWordSet>(new CWordSet(m_index.GetWordInfoSet()));
  }
  return *m_wordSet;
}

CVisibleWordSet& CLibrarian::VisibleWords() {
  if (m_visibleWordSet.Get() == nullptr) {
    IVisibleWordIndex* visible =
        m_index.HasVisibleWordIndex() ? &m_index.GetVisibleWordIndex() : nullptr;
    m_visibleWordSet = sgutil::TMngPointer<CVisibleWordSet>(
        new CVisibleWordSet(m_index.GetWordInfoSet(), visible));
  }
  return *m_visibleWordSet;
}

IWordSet& CLibrarian::GetVisibleWordSet() { return VisibleWords(); }

bool CLibrarian::GetVisibleWordNumber(uint32_t wordNumber, uint32_t& visibleNumber) {
  if (!m_index.HasVisibleWordIndex()) return false;
  return VisibleWords().GetVisiblePosition(wordNumber, visibleNumber);
}

std::u16string CLibrarian::GetWordCleanerKind() {
  const fenk::CFENKString kind = m_information->GetText7();
  if (kind.empty()) return kLegacyWordCleaner;
  return fenk::ConvertFENKToWString(m_session, kind, 0xFFFF, 0);
}

sgutil::TMngPointer<ISynchronizeReferenceResolver>
CLibrarian::CreateSynchronizeReferenceResolver() {
  return sgutil::TMngPointer<ISynchronizeReferenceResolver>(
      new CBasicSynchronizeReferenceResolver(*m_information));
}

bool CLibrarian::GetDocumentReference(uint32_t documentId, CDocumentReference& reference) {
  if (!m_index.HasDocumentIDs()) return false;
  uint32_t publication = 0;
  uint32_t document = 0;
  if (!m_index.GetDocumentIDInfo().FindDocument(documentId, publication, document)) return false;
  reference = CDocumentReference(static_cast<int32_t>(document), static_cast<int32_t>(publication),
                                 m_collectionIdentity);
  return true;
}

bool CLibrarian::GetDocumentID(const CDocumentReference& reference, uint32_t& documentId) {
  if (!IsPlace(reference) || !m_index.HasDocumentIDs()) return false;
  return m_index.GetDocumentIDInfo().FindDocumentID(
      static_cast<uint32_t>(reference.GetPublication()),
      static_cast<uint32_t>(reference.GetDocument()), documentId);
}

bool CLibrarian::GetDocumentModificationInfo(const CDocumentReference& reference,
                                             fenk::CModificationInfo& modification) {
  if (!IsPlace(reference) || !m_index.HasDocumentModifications()) return false;
  if (m_index.GetDocumentModificationInfoSet().GetModificationInfo(
          static_cast<uint32_t>(reference.GetPublication()),
          static_cast<uint32_t>(reference.GetDocument()), modification)) {
    return true;
  }
  return GetPublicationModificationInfo(reference.GetPublication(), modification);
}

bool CLibrarian::GetPublicationModificationInfo(int32_t publication,
                                                fenk::CModificationInfo& modification) {
  if (publication < 0 || !m_index.HasPublicationModifications()) return false;
  return m_index.GetPublicationModificationInfoSet().GetModificationInfo(
      static_cast<uint32_t>(publication), modification);
}

bool CLibrarian::GetLibraryModificationInfo(fenk::CModificationInfo& modification) {
  return m_index.GetModificationInfo(modification);
}

uint32_t CLibrarian::GetDocumentClassification(const CDocumentReference& reference) {
  if (!IsPlace(reference) || !m_index.HasDocumentClassification()) return 0;
  if (m_classification == nullptr) m_classification = m_index.GetDocumentClassificationInfo();
  return m_classification->GetClass(static_cast<uint32_t>(reference.GetPublication()),
                                    static_cast<uint32_t>(reference.GetDocument()));
}

sgutil::TMngPointer<IDocumentClassificationCursor> CLibrarian::CreateDocumentClassificationCursor(
    uint32_t classification) {
  const sgutil::TMngPointer<IIndexedDocumentClassificationInfo> section(
      m_index.GetDocumentClassificationInfo());
  return sgutil::TMngPointer<IDocumentClassificationCursor>(
      new CDocumentClassificationCursor(section, classification, m_collectionIdentity));
}

// --- Citations: not built yet ------------------------------------------------------

std::u16string& CLibrarian::FormatCitation(std::u16string& text, const CPublicationCitationInfo&,
                                           IPublicationCitationBuilder&,
                                           IPublicationCitationFormatter&, bool,
                                           IPublicationCollectionObjectsProvider*) {
  return text;
}

std::u16string& CLibrarian::FormatCitation(std::u16string& text, const CPublicationCitationInfo&,
                                           IPublicationCitationFormatter&, bool,
                                           IPublicationCollectionObjectsProvider*) {
  return text;
}

bool CLibrarian::CompleteCitation(IPublicationCitationBuilder&, CPublicationCitationInfo&,
                                  IPublicationCollectionObjectsProvider*) {
  return false;
}

bool CLibrarian::CompleteCitation(const std::vector<int>&, CPublicationCitationInfo&,
                                  IPublicationCollectionObjectsProvider*) {
  return false;
}

bool CLibrarian::CompleteCitation(CPublicationCitationInfo&,
                                  IPublicationCollectionObjectsProvider*) {
  return false;
}

bool CLibrarian::MakeCitation(IPublicationCitationBuilder&,
                              const std::vector<CDocumentTextReference>&, CPublicationCitationInfo&,
                              IPublicationCollectionObjectsProvider*) {
  return false;
}

bool CLibrarian::MakeCitation(const std::vector<int>&, const std::vector<CDocumentTextReference>&,
                              CPublicationCitationInfo&, IPublicationCollectionObjectsProvider*) {
  return false;
}

bool CLibrarian::MakeCitation(const std::vector<CDocumentTextReference>&, CPublicationCitationInfo&,
                              IPublicationCollectionObjectsProvider*) {
  return false;
}

bool CLibrarian::ResolveCitation(const CPublicationCitationInfo&,
                                 std::vector<CDocumentTextReference>& references, bool,
                                 IPublicationCollectionObjectsProvider*) {
  references.clear();
  return false;
}

bool CLibrarian::ResolveTextCitation(CDocumentTextCitationInfo&,
                                     IPublicationCollectionObjectsProvider*) {
  return false;
}

bool CLibrarian::MakeTextCitation(const CDocumentTextReference&, CDocumentTextCitationInfo&,
                                  IPublicationCollectionObjectsProvider*) {
  return false;
}

// --- Publication references ---------------------------------------------------------

bool CLibrarian::ParsePublicationReferences(const char16_t* first, const char16_t* end,
                                            std::vector<CPublicationCitationInfo>& citations,
                                            bool& stop, int32_t& errorPosition,
                                            int32_t& errorLength) {
  CSimplePublicationCollectionObjectsProvider provider(*m_library);
  CPublicationReferenceParser parser(*m_library, provider);
  return parser.ParseReferences(first, end, citations, stop, errorPosition, errorLength);
}

bool CLibrarian::ParsePublicationReferences(const fenk::CFENKString& text,
                                            std::vector<CPublicationCitationInfo>& citations,
                                            bool& stop, int32_t& errorPosition,
                                            int32_t& errorLength) {
  return ParsePublicationReferences(text.data(), text.data() + text.size(), citations, stop,
                                    errorPosition, errorLength);
}

// --- Dated texts ---------------------------------------------------------------------

bool CLibrarian::GetDatedTextRange(uint16_t& firstYear, uint16_t& firstMonth, uint16_t& firstDay,
                                   uint16_t& lastYear, uint16_t& lastMonth, uint16_t& lastDay) {
  if (!m_index.HasDatedText()) return false;
  CIndexedDatedTextInfo& dated = m_index.GetDatedTextInfo();
  const bool first = dated.GetFirstDate(firstYear, firstMonth, firstDay);
  const bool last = dated.GetLastDate(lastYear, lastMonth, lastDay);
  return first && last;
}

bool CLibrarian::GetDatedTextReferences(uint16_t year, uint16_t month, uint16_t day,
                                        std::vector<CDocumentDatedTextReference>& references) {
  if (!m_index.HasDatedText()) return false;
  const size_t before = references.size();
  if (!m_index.GetDatedTextInfo().GetTexts(year, month, day, references)) return false;
  for (size_t i = before; i < references.size(); ++i) {
    CDocumentDatedTextReference& text = references[i];
    static_cast<CDocumentReference&>(text) =
        CDocumentReference(text.GetDocument(), text.GetPublication(), m_collectionIdentity);
  }
  return true;
}

}  // namespace ure
