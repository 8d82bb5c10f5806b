/*
 * Answers library-wide questions about documents, words, dates and citations from one library
 * index, and stamps the references it makes with the collection identity. Word and verse sets, the
 * classification section and the clues for citation formats are made on first use and then kept.
 * Citation methods run through WithProvider and a CCitationResolution, which finds documents
 * first, then text ranges, before a builder fills the citation's fields. Text citations go both
 * ways between a document position and a paragraph, word and character place, so ResolveTextPlace
 * and MakeTextCitation must keep counting alike.
 */
#include "ure/library/librarian.h"

#include <algorithm>
#include <array>
#include <limits>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/simplepublicationcollectionobjectsprovider.h"
#include "ure/library/citationresolution.h"
#include "ure/library/documentclassificationcursor.h"
#include "ure/library/documentwords.h"
#include "ure/library/icardcatalog.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/references/basicsynchronizereferenceresolver.h"
#include "ure/references/documenttextcitationinfo.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/ipublicationcitationformatter.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ure/references/publicationcitationinfo.h"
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

// Carries field numbers from the signed type the formatter and the callers use to the unsigned one
// the citation builder takes, keeping their order and any duplicates.
std::vector<uint32_t> FieldList(const std::vector<int>& fields) {
  std::vector<uint32_t> list;
  for (const int field : fields) list.push_back(static_cast<uint32_t>(field));
  return list;
}

// Guards the casts to unsigned in the index lookups: a publication or document of -1 would
// otherwise be looked up as 4294967295. Only the signs are tested, so a number beyond the
// library's last one still passes, and so does a reference of another collection.
bool IsPlace(const CDocumentReference& reference) {
  return reference.GetPublication() >= 0 && reference.GetDocument() >= 0;
}

}  // namespace

// Only the index reader is set up here; the sets, the classification section and the clues start
// out null and wait for the first call that needs them.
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
  // The caller's settings are const and stay as they are; a condition they already hold is
  // replaced for this one search only.
  CSearchSettings withQuery = settings;
  withQuery.condition = query;
  return strategy.Search(withQuery, *m_library, m_index, callback, restriction, result, nullptr);
}

bool CLibrarian::Evaluate(const CSearchSettings& settings, ISearchStrategy& strategy,
                          const sgutil::TMngPointer<IQueryCondition>& query,
                          sgutil::TMngPointer<IResultSet>& result,
                          ISearchCancelledCallback* callback) {
  // The same search without a data filter, through the strategy's overload that takes none.
  CSearchSettings withQuery = settings;
  withQuery.condition = query;
  return strategy.Search(withQuery, *m_library, m_index, callback, result, nullptr);
}

IConditionClauseParser& CLibrarian::GetConditionClauseParser(ISearchStrategy& strategy) {
  return strategy.GetConditionClauseParser(*m_library, m_index);
}

IBibleVerseSet& CLibrarian::GetBibleVerseSet() {
  // The set is stored only after the Bible information has been found, so a call that throws
  // leaves the pointer null and a later call tries again.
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

// Returns the concrete set, since GetVisibleWordNumber needs its GetVisiblePosition while
// GetVisibleWordSet hands out the interface. Both share this one object.
CVisibleWordSet& CLibrarian::VisibleWords() {
  if (m_visibleWordSet.Get() == nullptr) {
    // A null index tells the set that there is no visible word section; asking the library index
    // for its reader is avoided in that case.
    IVisibleWordIndex* visible =
        m_index.HasVisibleWordIndex() ? &m_index.GetVisibleWordIndex() : nullptr;
    m_visibleWordSet = sgutil::TMngPointer<CVisibleWordSet>(
        new CVisibleWordSet(m_index.GetWordInfoSet(), visible));
  }
  return *m_visibleWordSet;
}

IWordSet& CLibrarian::GetVisibleWordSet() { return VisibleWords(); }

bool CLibrarian::GetVisibleWordNumber(uint32_t wordNumber, uint32_t& visibleNumber) {
  // Tested before VisibleWords() is called, because the set exists without a visible word index
  // too and would then not stand for a numbering of visible words.
  if (!m_index.HasVisibleWordIndex()) return false;
  return VisibleWords().GetVisiblePosition(wordNumber, visibleNumber);
}

std::u16string CLibrarian::GetWordCleanerKind() {
  // The cleaner kind is kept in the library information as a FENK string and is converted to
  // UTF-16 here; the fallback is already UTF-16 and skips the conversion.
  const fenk::CFENKString kind = m_information->GetText7();
  if (kind.empty()) return kLegacyWordCleaner;
  return fenk::ConvertFENKToWString(m_session, kind, 0xFFFF, 0);
}

sgutil::TMngPointer<ISynchronizeReferenceResolver>
CLibrarian::CreateSynchronizeReferenceResolver() {
  return sgutil::TMngPointer<ISynchronizeReferenceResolver>(
      new CBasicSynchronizeReferenceResolver(*m_information));
}

// The reverse of GetDocumentID. The reference is written only when the id is found, so on false
// the caller's value is unchanged.
bool CLibrarian::GetDocumentReference(uint32_t documentId, CDocumentReference& reference) {
  if (!m_index.HasDocumentIDs()) return false;
  uint32_t publication = 0;
  uint32_t document = 0;
  if (!m_index.GetDocumentIDInfo().FindDocument(documentId, publication, document)) return false;
  // The constructor takes the document before the publication, the other way round from
  // FindDocument's results above. Both are 32-bit numbers, so the compiler would not notice a
  // swap.
  reference = CDocumentReference(static_cast<int32_t>(document), static_cast<int32_t>(publication),
                                 m_collectionIdentity);
  return true;
}

// Needs both a full place and an index of document ids; the sign test comes first so that the
// casts below are sound.
bool CLibrarian::GetDocumentID(const CDocumentReference& reference, uint32_t& documentId) {
  if (!IsPlace(reference) || !m_index.HasDocumentIDs()) return false;
  return m_index.GetDocumentIDInfo().FindDocumentID(
      static_cast<uint32_t>(reference.GetPublication()),
      static_cast<uint32_t>(reference.GetDocument()), documentId);
}

bool CLibrarian::GetDocumentModificationInfo(const CDocumentReference& reference,
                                             fenk::CModificationInfo& modification) {
  if (!IsPlace(reference) || !m_index.HasDocumentModifications()) return false;
  // The document's own record wins. Only when it has none does the publication's record answer,
  // and its result, false included, becomes the result of this call.
  if (m_index.GetDocumentModificationInfoSet().GetModificationInfo(
          static_cast<uint32_t>(reference.GetPublication()),
          static_cast<uint32_t>(reference.GetDocument()), modification)) {
    return true;
  }
  return GetPublicationModificationInfo(reference.GetPublication(), modification);
}

bool CLibrarian::GetPublicationModificationInfo(int32_t publication,
                                                fenk::CModificationInfo& modification) {
  // Callers may pass a publication straight from a reference, so a negative one is turned away
  // here before the cast.
  if (publication < 0 || !m_index.HasPublicationModifications()) return false;
  return m_index.GetPublicationModificationInfoSet().GetModificationInfo(
      static_cast<uint32_t>(publication), modification);
}

bool CLibrarian::GetLibraryModificationInfo(fenk::CModificationInfo& modification) {
  return m_index.GetModificationInfo(modification);
}

// 0 is the answer both for a reference that names no place and for a library without
// classifications, so callers cannot tell these two cases apart by the value.
uint32_t CLibrarian::GetDocumentClassification(const CDocumentReference& reference) {
  if (!IsPlace(reference) || !m_index.HasDocumentClassification()) return 0;
  // Fetched once and kept for these single lookups; cursors do not use this object but fetch a
  // section of their own.
  if (m_classification == nullptr) m_classification = m_index.GetDocumentClassificationInfo();
  return m_classification->GetClass(static_cast<uint32_t>(reference.GetPublication()),
                                    static_cast<uint32_t>(reference.GetDocument()));
}

sgutil::TMngPointer<IDocumentClassificationCursor> CLibrarian::CreateDocumentClassificationCursor(
    uint32_t classification) {
  // Not m_classification: sharing one section object would let a cursor's walk and the lookups of
  // GetDocumentClassification meet in the same object.
  const sgutil::TMngPointer<IIndexedDocumentClassificationInfo> section(
      m_index.GetDocumentClassificationInfo());
  return sgutil::TMngPointer<IDocumentClassificationCursor>(
      new CDocumentClassificationCursor(section, classification, m_collectionIdentity));
}

// --- Citations -----------------------------------------------------------------------

template <class F>
auto CLibrarian::WithProvider(IPublicationCollectionObjectsProvider* provider, F&& work) {
  // The caller's provider is used directly and outlives the call. The return type is deduced from
  // the work, so both branches must yield the same type and this definition has to stand before
  // the first method that uses it.
  if (provider != nullptr) return work(*provider);
  // A provider of the call's own: it keeps the documents the call asks for
  // again and again, and goes with the call.
  CSimplePublicationCollectionObjectsProvider own(*m_library);
  return work(own);
}

// Chooses the formats by the citation's first text reference, whose publication number serves as
// the entry number in the card catalogue. The clues depend only on the library's language, which
// is why one object can serve every citation.
sgutil::TMngPointer<IPublicationReferenceFormatInfo> CLibrarian::MakeFormatInfo(
    const CPublicationCitationInfo& citation) {
  const uint16_t language = GetLanguage();
  if (m_clues == nullptr) {
    m_clues = sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(language));
  }
  ICardCatalog* catalog = m_library->GetCardCatalog();
  const std::vector<CDocumentTextReference>& references = citation.GetTextReferences();
  // The conditions run from left to right: the list must have a first element before front() is
  // read, and the sign is tested before the cast. A missing catalogue or an entry past the last
  // card leads to the formats of the language alone.
  if (!references.empty() && catalog != nullptr && references.front().GetPublication() >= 0 &&
      static_cast<uint32_t>(references.front().GetPublication()) < catalog->GetCardCount()) {
    const auto entry = static_cast<uint32_t>(references.front().GetPublication());
    fenk::CFENKString symbol;
    catalog->GetSymbol(symbol, entry);
    std::vector<uint32_t> entries;
    catalog->FindEntriesBySymbol(entries, symbol, false, 0, 0);
    // Several publications of one symbol are told apart in the text.
    const uint8_t shared = entries.size() >= 2 ? 1 : 0;
    // The flag is 1 when the symbol search returns two or more entries, and 0 when it finds the
    // publication alone or nothing. It is the only thing the search is used for.
    return MakeReferenceFormatInfo(m_clues, m_information->GetEntryRecord(entry), language, shared);
  }
  return sgutil::TMngPointer<IPublicationReferenceFormatInfo>(
      new CPublicationReferenceFormatInfo(m_clues, language, 0));
}

// Without resolve the citation is formatted exactly as given. With it, a copy is completed first,
// so the caller's citation never changes. The text is assigned only after formatting, and the
// reference returned is the caller's own string.
std::u16string& CLibrarian::FormatCitation(std::u16string& text,
                                           const CPublicationCitationInfo& citation,
                                           IPublicationCitationBuilder& builder,
                                           IPublicationCitationFormatter& formatter, bool resolve,
                                           IPublicationCollectionObjectsProvider* provider) {
  fenk::CFENKString formatted;
  if (!resolve) {
    formatter.Format(formatted, citation, *MakeFormatInfo(citation));
  } else {
    CPublicationCitationInfo copy(citation);
    WithProvider(provider, [&](IPublicationCollectionObjectsProvider& objects) {
      CCitationResolution resolution(*this, *m_library, m_collectionIdentity, objects);
      // References the citation already carries are taken as they are; only a citation without
      // them is looked up. They are stored once both steps succeed, so a found document with an
      // unfound text range adds nothing.
      if (copy.GetTextReferences().empty()) {
        std::vector<CDocumentTextReference> references;
        // A place not found is formatted as the citation names it.
        if (resolution.ResolveDocuments(copy, references) &&
            resolution.ResolveTextRanges(copy, references)) {
          copy.GetTextReferences() = std::move(references);
        }
      }
      // Without references there is no place to rebuild from, and the copy keeps the caller's
      // fields. The outcome of the rebuild is not asked for: formatting goes on with whatever the
      // copy holds.
      if (!copy.GetTextReferences().empty()) resolution.Rebuild(builder, copy);
      return 0;
    });
    // The format information is made from the copy and after the resolution, because references
    // found just now decide which publication's formats apply.
    formatter.Format(formatted, copy, *MakeFormatInfo(copy));
  }
  text = formatted;
  return text;
}

std::u16string& CLibrarian::FormatCitation(std::u16string& text,
                                           const CPublicationCitationInfo& citation,
                                           IPublicationCitationFormatter& formatter, bool resolve,
                                           IPublicationCollectionObjectsProvider* provider) {
  // The formatter names the fields it is going to use, and the builder is limited to those, so a
  // rebuild serves just this format.
  std::vector<int> fields;
  formatter.GetRequestedFields(fields);
  CPublicationCitationBuilder builder(FieldList(fields));
  return FormatCitation(text, citation, builder, formatter, resolve, provider);
}

// Unlike FormatCitation with resolve, this looks the places up even when the citation already
// carries references, and replaces them with those found.
bool CLibrarian::CompleteCitation(IPublicationCitationBuilder& builder,
                                  CPublicationCitationInfo& citation,
                                  IPublicationCollectionObjectsProvider* provider) {
  return WithProvider(provider, [&](IPublicationCollectionObjectsProvider& objects) {
    CCitationResolution resolution(*this, *m_library, m_collectionIdentity, objects);
    std::vector<CDocumentTextReference> references;
    // Text ranges are worked out on the references the first step has filled in, so the order is
    // fixed and a failure of the first skips the second.
    if (!resolution.ResolveDocuments(citation, references) ||
        !resolution.ResolveTextRanges(citation, references)) {
      return false;
    }
    // Completed on a copy, so that a failure leaves the citation as it was.
    CPublicationCitationInfo completed(citation);
    completed.GetTextReferences() = std::move(references);
    if (!resolution.Rebuild(builder, completed)) return false;
    citation = completed;
    return true;
  });
}

bool CLibrarian::CompleteCitation(const std::vector<int>& fields,
                                  CPublicationCitationInfo& citation,
                                  IPublicationCollectionObjectsProvider* provider) {
  // The fields given here bound what the builder fills in; the builder lives only for this call.
  CPublicationCitationBuilder builder(FieldList(fields));
  return CompleteCitation(builder, citation, provider);
}

bool CLibrarian::CompleteCitation(CPublicationCitationInfo& citation,
                                  IPublicationCollectionObjectsProvider* provider) {
  // A builder made without a field list, for callers that do not choose fields.
  CPublicationCitationBuilder builder;
  return CompleteCitation(builder, citation, provider);
}

// Goes from places to a citation, so nothing is looked up: the references are taken as given and
// only the fields are rebuilt from them. The citation is reset at the start, so after a false
// result it no longer holds its earlier content.
bool CLibrarian::MakeCitation(IPublicationCitationBuilder& builder,
                              const std::vector<CDocumentTextReference>& references,
                              CPublicationCitationInfo& citation,
                              IPublicationCollectionObjectsProvider* provider) {
  citation = CPublicationCitationInfo();
  if (references.empty()) return false;
  // One publication, and each document the one after the previous.
  for (size_t i = 1; i < references.size(); ++i) {
    // Documents 7, 8, 9 of one publication pass; 7, 9 leaves a gap, 8, 7 runs backwards and 7, 7
    // repeats, and each of these is refused. The sum is taken in 64 bits, so the largest 32-bit
    // document number plus one does not overflow.
    if (references[i].GetPublication() != references[0].GetPublication() ||
        static_cast<int64_t>(references[i].GetDocument()) !=
            static_cast<int64_t>(references[i - 1].GetDocument()) + 1) {
      return false;
    }
  }
  citation.GetTextReferences() = references;
  return WithProvider(provider, [&](IPublicationCollectionObjectsProvider& objects) {
    return CCitationResolution(*this, *m_library, m_collectionIdentity, objects)
        .Rebuild(builder, citation);
  });
}

bool CLibrarian::MakeCitation(const std::vector<int>& fields,
                              const std::vector<CDocumentTextReference>& references,
                              CPublicationCitationInfo& citation,
                              IPublicationCollectionObjectsProvider* provider) {
  CPublicationCitationBuilder builder(FieldList(fields));
  return MakeCitation(builder, references, citation, provider);
}

bool CLibrarian::MakeCitation(const std::vector<CDocumentTextReference>& references,
                              CPublicationCitationInfo& citation,
                              IPublicationCollectionObjectsProvider* provider) {
  CPublicationCitationBuilder builder;
  return MakeCitation(builder, references, citation, provider);
}

// Leaves the citation alone and gives only the references. With textRanges false the document step
// alone decides, and the references are returned as that step made them.
bool CLibrarian::ResolveCitation(const CPublicationCitationInfo& citation,
                                 std::vector<CDocumentTextReference>& references, bool textRanges,
                                 IPublicationCollectionObjectsProvider* provider) {
  references.clear();
  const bool found = WithProvider(provider, [&](IPublicationCollectionObjectsProvider& objects) {
    CCitationResolution resolution(*this, *m_library, m_collectionIdentity, objects);
    if (!resolution.ResolveDocuments(citation, references)) return false;
    return !textRanges || resolution.ResolveTextRanges(citation, references);
  });
  // Nothing found leaves nothing behind.
  if (!found) references.clear();
  return found;
}

// Finds the document in one of two ways: the document number in the citation's reference if it is
// not negative, else the document id through the index. An id is therefore not consulted when the
// number is known.
bool CLibrarian::ResolveTextCitation(CDocumentTextCitationInfo& citation,
                                     IPublicationCollectionObjectsProvider* provider) {
  CDocumentReference place = citation.GetTextReference();
  if (place.GetDocument() < 0) {
    // An id of -1 means that the citation names none. The test comes before the cast, which would
    // turn it into a very large id.
    if (citation.GetDocumentId() == -1 ||
        !GetDocumentReference(static_cast<uint32_t>(citation.GetDocumentId()), place)) {
      SetCollection(citation, citation.GetTextReference());
      return false;
    }
  }
  // A document number without a publication cannot be opened, so a negative publication counts as
  // unresolved. Only ResolveTextPlace stores a new position; the other ways out change just the
  // collection.
  const bool resolved = place.GetPublication() >= 0 && ResolveTextPlace(citation, place, provider);
  // Whatever the answer, the reference is the librarian's.
  if (!resolved) SetCollection(citation, citation.GetTextReference());
  return resolved;
}

// Turns the citation's start and end into a text start and length in the document and stores them
// as its reference. The citation is written in the last step only, so each false return leaves it
// untouched.
bool CLibrarian::ResolveTextPlace(CDocumentTextCitationInfo& citation,
                                  const CDocumentReference& place,
                                  IPublicationCollectionObjectsProvider* provider) {
  return WithProvider(provider, [&](IPublicationCollectionObjectsProvider& objects) {
    const auto entry = static_cast<uint32_t>(place.GetPublication());
    const sgutil::TMngPointer<fenk::IDocument> document =
        objects.GetDocument(entry, place.GetDocument());
    if (document == nullptr) return false;
    sgutil::TMngPointer<IDocumentIndex> index;
    // The index is optional. If the pointer stays null, places are counted over the document's
    // text instead.
    if (objects.HasDocumentIndex(entry, place.GetDocument())) {
      index = objects.GetDocumentIndex(entry, place.GetDocument());
    }
    // A place (paragraph from 1, word, characters) as a text position; the
    // index's paragraphs, which citations were made from, come first.
    const auto positionOf = [&](const fenk::CTextCitationInfo::Position& at, int32_t& position) {
      // A negative paragraph means that the place is not given, which is a success with position
      // -1. That keeps it apart from a place that is given but cannot be found, which returns
      // false. Negative word and character counts are taken as 0.
      position = -1;
      if (at[0] < 0) return true;
      const auto words = static_cast<uint32_t>(std::max(at[1], 0));
      const auto characters = static_cast<uint32_t>(std::max(at[2], 0));
      uint32_t found = 0;
      bool ok = false;
      if (index != nullptr && index->HasParagraphs()) {
        // Citations count paragraphs from 1 and the index from 0: paragraph 3 is index 2. A 0 is
        // raised to 1 first and so means the first paragraph too.
        const auto k = static_cast<uint32_t>(std::max(at[0], 1) - 1);
        if (k >= index->GetParagraphCount()) return false;
        IDocumentIndex::CTextRange paragraph;
        index->GetParagraph(paragraph, k);
        // The record's start and end are read in 64 bits: a damaged index
        // may give any values.
        const int64_t from = std::max(paragraph.GetWord(1), 0);
        // The record holds a start and a length. Start 120 with length 80 gives the range 120 to
        // 200; length -5 would end before its start and is raised to the empty range 120 to 120.
        const int64_t to = std::max<int64_t>(from + paragraph.GetWord(2), from);
        ok = ureappframework::GetPositionOfWordInParagraph(
            *document, static_cast<uint32_t>(from),
            static_cast<uint32_t>(std::min<int64_t>(to, std::numeric_limits<uint32_t>::max())),
            words, characters, false, found);
      } else {
        // Without indexed paragraphs the citation's paragraph number goes to the document search
        // unchanged, not lowered by one as above.
        ok = ureappframework::GetPositionOfWord(*document, static_cast<uint32_t>(at[0]), words,
                                                characters, false, found);
      }
      position = static_cast<int32_t>(found);
      return ok;
    };
    int32_t start = -1;
    if (!positionOf(citation.GetStart(), start)) return false;
    // Start 120 without an end gives length 0, a bare position. With neither start nor end both
    // values are -1, which names the document as a whole.
    int32_t length = start < 0 ? -1 : 0;
    if (citation.HasEnd()) {
      int32_t end = -1;
      if (!positionOf(citation.GetEnd(), end)) return false;
      // An end before the start names no text; a negative length would
      // read as a whole document or worse.
      if (end < std::max(start, 0)) return false;
      // Start 120 and end 200 give length 80. A start that is not given counts as 0 here, as it
      // does in the comparison above.
      length = end - std::max(start, 0);
    }
    citation.SetTextReference(CDocumentTextReference(place.GetDocument(), place.GetPublication(),
                                                     m_collectionIdentity, start, length));
    return true;
  });
}

// Rebuilds the reference with only the collection changed; document, publication and text range
// are carried over. A reference that already has the right collection is not written again.
void CLibrarian::SetCollection(CDocumentTextCitationInfo& citation,
                               const CDocumentTextReference& reference) {
  if (reference.GetCollection() == m_collectionIdentity) return;
  citation.SetTextReference(CDocumentTextReference(
      reference.GetDocument(), reference.GetPublication(), m_collectionIdentity,
      reference.GetTextStart(), reference.GetTextLength()));
}

// The reverse of ResolveTextCitation: a document id plus start and end places made from a text
// range. The citation is assigned at the end, so a false result leaves the caller's one as it was.
bool CLibrarian::MakeTextCitation(const CDocumentTextReference& reference,
                                  CDocumentTextCitationInfo& citation,
                                  IPublicationCollectionObjectsProvider* provider) {
  uint32_t id = 0;
  if (!GetDocumentID(reference, id)) return false;
  // -1 marks a part as not given. A reference without a text start keeps all eight values at -1
  // and yields a citation of the document id alone.
  std::array<int32_t, 4> start{-1, -1, -1, -1};
  std::array<int32_t, 4> end{-1, -1, -1, -1};
  const bool made = WithProvider(provider, [&](IPublicationCollectionObjectsProvider& objects) {
    if (reference.GetTextStart() < 0) return true;
    const auto entry = static_cast<uint32_t>(reference.GetPublication());
    if (!objects.HasDocumentIndex(entry, reference.GetDocument())) return false;
    const auto index = objects.GetDocumentIndex(entry, reference.GetDocument());
    const auto document = objects.GetDocument(entry, reference.GetDocument());
    if (index == nullptr || document == nullptr || !index->HasParagraphs()) return false;
    // The paragraph holding the position (from 1), the words that start in
    // it up to the position, and the codes since the last of them.
    const auto placeOf = [&](int64_t position, std::array<int32_t, 4>& at) {
      // Looks the position up in the index's paragraphs and then counts words in the document from
      // that paragraph's start, the same base ResolveTextPlace counts from.
      IDocumentIndex::CTextRange paragraph;
      const auto clamped =
          static_cast<int32_t>(std::min<int64_t>(position, std::numeric_limits<int32_t>::max()));
      if (!index->FindParagraph(paragraph, clamped)) return false;
      // Past the last paragraph the index answers it from the text's end;
      // its words are counted from its own start.
      index->GetParagraph(paragraph, static_cast<uint32_t>(paragraph.GetWord(0)));
      uint32_t words = 0;
      uint32_t characters = 0;
      ureappframework::CountWordsToPosition(*document, static_cast<uint32_t>(paragraph.GetWord(1)),
                                            static_cast<uint32_t>(clamped), words, characters);
      // The index numbers paragraphs from 0 and the citation from 1, so index 2 becomes paragraph
      // 3; ResolveTextPlace takes the one off again. The fourth value stays not given.
      at = {paragraph.GetWord(0) + 1, static_cast<int32_t>(words), static_cast<int32_t>(characters),
            -1};
      return true;
    };
    if (!placeOf(reference.GetTextStart(), start)) return false;
    // A length of 0 is a bare position, so the end stays at -1. A negative length reaches to the
    // end of the document.
    if (reference.GetTextLength() != 0) {
      // Start 40 with length 25 ends at 65. The sum is made in 64 bits and cut to the 32-bit
      // maximum in placeOf, so a very long range cannot wrap to a negative position.
      const int64_t last = reference.GetTextLength() < 0
                               ? int64_t{document->GetTextLength()}
                               : int64_t{reference.GetTextStart()} + reference.GetTextLength();
      if (!placeOf(last, end)) return false;
    }
    return true;
  });
  if (!made) return false;
  citation = CDocumentTextCitationInfo(static_cast<int32_t>(id), start[0], start[1], start[2],
                                       start[3], end[0], end[1], end[2], end[3]);
  citation.SetLanguage(GetLanguage());
  // Stored as the caller gave it, collection included; the resolving methods are the ones that put
  // in the librarian's own.
  citation.SetTextReference(reference);
  return true;
}

// --- Publication references ---------------------------------------------------------

bool CLibrarian::ExtractCitations(const char16_t* first, const char16_t* end,
                                  std::vector<CPublicationCitationInfo>& citations, bool& stop,
                                  int32_t& errorPosition, int32_t& errorLength) {
  // Declared before the parser that is given it, so it is destroyed after the parser. Documents it
  // keeps for one text are not carried over to the next call.
  CSimplePublicationCollectionObjectsProvider provider(*m_library);
  CPublicationReferenceParser parser(*m_library, provider);
  return parser.ParseReferences(first, end, citations, stop, errorPosition, errorLength);
}

bool CLibrarian::ExtractCitations(const fenk::CFENKString& text,
                                  std::vector<CPublicationCitationInfo>& citations, bool& stop,
                                  int32_t& errorPosition, int32_t& errorLength) {
  // The end pointer is one past the last code, so an empty text gives an empty range.
  return ExtractCitations(text.data(), text.data() + text.size(), citations, stop, errorPosition,
                          errorLength);
}

// --- Dated texts ---------------------------------------------------------------------

bool CLibrarian::GetDatedTextRange(uint16_t& firstYear, uint16_t& firstMonth, uint16_t& firstDay,
                                   uint16_t& lastYear, uint16_t& lastMonth, uint16_t& lastDay) {
  if (!m_index.HasDatedText()) return false;
  CIndexedDatedTextInfo& dated = m_index.GetDatedTextInfo();
  // Both dates are asked for before the results are joined, so a missing first date does not keep
  // the last one from being read. Only true vouches for all six values.
  const bool first = dated.GetFirstDate(firstYear, firstMonth, firstDay);
  const bool last = dated.GetLastDate(lastYear, lastMonth, lastDay);
  return first && last;
}

bool CLibrarian::GetDatedTextReferences(uint16_t year, uint16_t month, uint16_t day,
                                        std::vector<CDocumentDatedTextReference>& references) {
  if (!m_index.HasDatedText()) return false;
  // The texts found are appended to what the list already holds. With 3 entries before and 2
  // found, only entries 3 and 4 get the collection below, and the caller's earlier ones are left
  // alone.
  const size_t before = references.size();
  if (!m_index.GetDatedTextInfo().GetTexts(year, month, day, references)) return false;
  for (size_t i = before; i < references.size(); ++i) {
    CDocumentDatedTextReference& text = references[i];
    // Assigns just the base part of the dated reference, so the members it adds to a plain
    // document reference keep what the index gave.
    static_cast<CDocumentReference&>(text) =
        CDocumentReference(text.GetDocument(), text.GetPublication(), m_collectionIdentity);
  }
  return true;
}

}  // namespace ure
