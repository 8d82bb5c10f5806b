/*
 * Keeps the extraction switches in a preference store and copies them to and from the wizard's
 * options. The two free functions work through the interface, so they serve other implementations
 * of it as well.
 */
#include "ureappframework/extraction/preferenceextractionoptions.h"

#include <utility>

#include "appframework/preferences/scopedpreferencestore.h"

namespace ureappframework {

CPreferenceExtractionOptions::CPreferenceExtractionOptions(
    sgutil::TMngPointer<appframework::IPreferenceStore> store)
    : m_store(std::move(store)) {}

bool CPreferenceExtractionOptions::Read(const char16_t* key) {
  // The null test must come first: it keeps GetBoolean from being called through an empty pointer.
  return m_store != nullptr && m_store->GetBoolean(key);
}

void CPreferenceExtractionOptions::Write(const char16_t* key, bool value) {
  if (m_store != nullptr) m_store->SetValue(key, value);
}

CExtractDialog::SOptions ReadExtractionOptions(IExtractionOptions& options) {
  CExtractDialog::SOptions read;
  read.bibleCitations = options.IsExtractBibleCitation();
  read.publicationReferences = options.IsExtractPubReference();
  read.questions = options.IsExtractQuestion();
  read.footnotes = options.IsExtractFootnote();
  read.showParagraphNumbers = options.IsExtractShowParagraphNumber();
  return read;
}

// Writes all five switches, changed or not. A switch added to SOptions must be added both here and
// in ReadExtractionOptions, or it is lost between runs.
void WriteExtractionOptions(const CExtractDialog::SOptions& chosen, IExtractionOptions& options) {
  options.SetExtractBibleCitation(chosen.bibleCitations);
  options.SetExtractPubReference(chosen.publicationReferences);
  options.SetExtractQuestion(chosen.questions);
  options.SetExtractFootnote(chosen.footnotes);
  options.SetExtractShowParagraphNumber(chosen.showParagraphNumbers);
}

}  // namespace ureappframework
