/*
 * Turns a list of publication references into body text: a heading for each, then a line for each
 * document its citations resolve to. The librarian resolves a citation to documents and turns each
 * document back into a citation of its own, which the formatter words with the help of that
 * document's publication. While it appends, the code reads segment bounds back from the builder,
 * so the icon and line positions are right only for the text of that one composition and are to be
 * read after ProvideDataField.
 */
#include "app/documents/referencesdatafieldprovider.h"

#include "app/internal/resultdocumenttext.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/references/documenttextreference.h"
#include "ure/ureexceptions.h"
#include "ureapputil/citations/publicationcitationformatter.h"

namespace {
// The string that says the query holds no publication references.
constexpr uint16_t kNoReferencesText = 32084;
}  // namespace

CReferencesDataFieldProvider::CReferencesDataFieldProvider(
    const ureapputil::CPublicationCitationItemList* references,
    const sgutil::TMngPointer<ure::ILibrary>& library, const fenk::CFENKString* text,
    int32_t citationFormatFlags, int32_t second)
    : m_references(references),
      m_library(library),
      m_text(text),
      m_citationFormatFlags(citationFormatFlags),
      m_second(second) {}

CReferencesDataFieldProvider::~CReferencesDataFieldProvider() = default;

void CReferencesDataFieldProvider::ProvideDataField(
    const fenk::CFENKString& fieldName,
    ureappframework::CCompositeIndexedDocumentBuilder& builder) {
  using namespace resultdocument;
  const uint16_t language = builder.GetLanguage();
  if (fieldName != BodyFieldName()) return;
  if (m_references == nullptr || m_references->empty()) {
    fenk::CFENKString text = ProgramText(kNoReferencesText, language);
    text.push_back(kLineBreakCode);
    text.push_back(kLineBreakCode);
    if (m_text != nullptr) text += *m_text;
    builder.AppendText(language, text);
    m_hasContent = true;
    return;
  }
  // Tested after the empty list, so the sentence for a query without references needs no library.
  if (m_library == nullptr) return;
  ure::ILibrarian* librarian = m_library->GetLibrarian();
  const fenk::CFENKString lineBreak(1, kLineBreakCode);
  for (size_t entry = 0; entry < m_references->size(); ++entry) {
    const ureapputil::CPublicationCitationItem& item = (*m_references)[entry];
    builder.AppendText(language, Heading(item.text));
    ureapputil::CPublicationCitationFormatter formatter(
        {1, 3, 4, 5, 7, 8, 9, 10, 11, 2}, ureapputil::CDocumentDescriptionFormat(0, 1, 0, 1, 0, 0));
    std::vector<int> fields;
    // The formatter names the citation fields it will print, and MakeCitation below fills in just
    // those.
    formatter.GetRequestedFields(fields);
    sgutil::TMngPointer<ure::IPublication> publication;
    // The index of the publication now loaded, -1 for none. Neighbouring documents share the
    // object: publications 4, 4, 7 cost two loads.
    int32_t publicationIndex = -1;
    // A publication the library cannot give is asked for once per
    // reference: a citation may name hundreds of its documents.
    int32_t missingIndex = -1;
    for (const ure::CPublicationCitationInfo& citation : item.citations) {
      if (librarian == nullptr) break;
      std::vector<ure::CDocumentTextReference> documents;
      librarian->ResolveCitation(citation, documents, true, nullptr);
      for (const ure::CDocumentTextReference& document : documents) {
        if (document.GetPublication() != publicationIndex) {
          // Skipped before the reset below, so the loaded publication survives: with 5 missing,
          // the order 5, 4, 5, 4 loads 4 once.
          if (document.GetPublication() == missingIndex) continue;
          // Cleared before the load, so a failure cannot leave the previous publication in use for
          // this document.
          publication.Reset();
          publicationIndex = -1;
          try {
            if (document.GetPublication() >= 0) {
              m_library->GetPublication(publication,
                                        static_cast<uint32_t>(document.GetPublication()));
            }
          } catch (const ure::CPublicationNotAvailableException&) {
            publication.Reset();
          }
          if (publication == nullptr) {
            missingIndex = document.GetPublication();
            continue;
          }
          publicationIndex = document.GetPublication();
        }
        // Catches a document with publication -1 while nothing is loaded: -1 equals the initial
        // index, so the block above is passed over.
        if (publication == nullptr) continue;
        ure::CPublicationCitationInfo single;
        librarian->MakeCitation(fields, {document}, single, nullptr);
        fenk::CFENKString text;
        const sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> format =
            publication->GetReferenceFormatInfo();
        if (format != nullptr) formatter.Format(text, single, *format);
        uint32_t documentId = 0;
        if (!text.empty() && librarian->GetDocumentID(document, documentId)) {
          builder.AppendDocumentLinkText(language, documentId,
                                         static_cast<uint32_t>(document.GetTextStart()),
                                         static_cast<uint32_t>(document.GetTextLength()), text);
          // Read before the line break is appended, while the link is still the last segment.
          m_iconPositions.push_back(
              static_cast<int32_t>(builder.GetSegmentStart(builder.GetSegmentCount() - 1)));
          builder.AppendText(language, lineBreak);
        } else {
          // A document without a number keeps its wording as plain text and gets no icon position.
          builder.AppendText(language, text + lineBreak);
        }
      }
    }
    m_hasContent = true;
    // Three references give two positions, after entries 0 and 1.
    if (entry + 1 < m_references->size() && builder.GetSegmentCount() > 0) {
      m_linePositions.push_back(
          static_cast<int32_t>(builder.GetSegmentEnd(builder.GetSegmentCount() - 1)));
    }
  }
}
