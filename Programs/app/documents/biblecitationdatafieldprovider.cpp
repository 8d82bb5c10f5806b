/*
 * Answers a composition's request for the body field with either scripture text or a "no
 * citations" message. Requests for other fields leave the builder and the provider's state
 * untouched. Both branches write through the caller's builder and record the outcome in
 * m_hasContent, and the scripture branch also fills m_citationStarts, so the two getters describe
 * the document only after ProvideDataField has run.
 */
#include "app/documents/biblecitationdatafieldprovider.h"

#include "app/documents/datafieldtexts.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ureappframework/composite/biblecitationdocumentbuilder.h"

namespace {

constexpr uint16_t kIdsNoBibleCitations = 32085;

}  // namespace

CBibleCitationDataFieldProvider::CBibleCitationDataFieldProvider(
    const std::vector<fenk::CBibleCitation>* citations,
    const sgutil::TMngPointer<ure::IBiblePublication>& bible,
    const sgutil::TMngPointer<ure::ILibrary>& library, const fenk::CFENKString* text,
    int32_t citationFormatFlags)
    : m_citations(citations),
      m_bible(bible),
      m_library(library),
      m_text(text),
      m_citationFormatFlags(citationFormatFlags) {}

CBibleCitationDataFieldProvider::~CBibleCitationDataFieldProvider() = default;

void CBibleCitationDataFieldProvider::ProvideDataField(
    const fenk::CFENKString& fieldName,
    ureappframework::CCompositeIndexedDocumentBuilder& builder) {
  const uint16_t language = builder.GetLanguage();
  if (fieldName != datafieldtexts::BodyFieldName()) return;
  if (m_citations != nullptr && !m_citations->empty()) {
    m_citationStarts.clear();
    if (m_bible == nullptr) {
      // Without a Bible there is no scripture text to show.
      m_hasContent = false;
      return;
    }
    // Without a library the document's own language stands in for the library's.
    const uint16_t libraryLanguage = m_library != nullptr ? m_library->GetLanguage() : language;
    ureappframework::CBibleCitationDocumentBuilder citationBuilder(
        m_bible, m_library, libraryLanguage, &builder, static_cast<uint32_t>(m_citationFormatFlags),
        false, ureappframework::CBibleCitationDocumentBuilder::kNoMaximum, nullptr);
    // The Bible writes through citationBuilder, which was given the caller's builder as its
    // target. The starts are fetched only after text was written; otherwise the list stays empty
    // from the clear above.
    m_hasContent = m_bible->ProcessScriptureText(*m_citations, citationBuilder);
    if (m_hasContent) citationBuilder.GetCitationStarts(m_citationStarts);
    return;
  }
  // A null citation list lands here just like an empty one, and a null text leaves the sentence
  // and its two line breaks.
  fenk::CFENKString body = datafieldtexts::ResourceText(kIdsNoBibleCitations, language);
  body += datafieldtexts::kLineBreak;
  body += datafieldtexts::kLineBreak;
  if (m_text != nullptr) body += *m_text;
  builder.AppendText(language, body);
  m_hasContent = true;
}
