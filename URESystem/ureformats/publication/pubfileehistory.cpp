/*
 * Answers a document's edit history and modification table by passing the stored document number
 * to the publication file's own queries. The history keeps a title and a language symbol once they
 * are found, while its setters, CreateAndSetUUIDs and Commit end in one refusing helper. The
 * modification table asks the file on each call and overwrites the value it held.
 */
#include "ureformats/publication/pubfileehistory.h"

#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/publicationfile.h"

namespace ure {

namespace {

// The line passed on is the one inside this helper, the same for each caller, so the operation
// text is what tells the refusals apart.
[[noreturn]] void Refuse(const char16_t* operation) {
  throw sgutil::CNotSupportedException(operation, u"PublicationFileDocumentStream", __LINE__);
}

}  // namespace

CPubFileEHistory::CPubFileEHistory(CPublicationFile& file, uint32_t document)
    : m_file(file), m_document(document) {}

fenk::CFENKString CPubFileEHistory::GetTitle() {
  if (m_title.empty()) m_title = m_file.GetMarkedTitle(m_document);
  return m_title;
}

fenk::CFENKString CPubFileEHistory::GetLanguageSymbol() {
  // The ure:: is needed: inside the class the plain name finds this member, which hides the free
  // function.
  if (m_languageSymbol.empty()) m_languageSymbol = ure::GetLanguageSymbol(m_file.GetLanguage());
  return m_languageSymbol;
}

void CPubFileEHistory::SetTitle(const fenk::CFENKString&) { Refuse(u"EHistory: SetTitle "); }
void CPubFileEHistory::SetDescription(const fenk::CFENKString&) {
  Refuse(u"EHistory: SetDescription ");
}
void CPubFileEHistory::SetStatus(const fenk::CFENKString&) { Refuse(u"EHistory: SetStatus "); }
void CPubFileEHistory::SetWriter(const fenk::CFENKString&) { Refuse(u"EHistory: SetWriter "); }
void CPubFileEHistory::SetRewriter(const fenk::CFENKString&) { Refuse(u"EHistory: SetRewriter "); }
void CPubFileEHistory::SetSecretary(const fenk::CFENKString&) {
  Refuse(u"EHistory: SetSecretary ");
}
void CPubFileEHistory::SetLanguageSymbol(const fenk::CFENKString&) {
  Refuse(u"EHistory: SetLanguageSymbol ");
}
void CPubFileEHistory::SetReadOnly(bool) { Refuse(u"EHistory: SetReadOnly "); }
void CPubFileEHistory::CreateAndSetUUIDs() { Refuse(u"EHistory: CreateAndSetUUIDs "); }
void CPubFileEHistory::SetContentID(const fenk::CFENKString&) {
  Refuse(u"EHistory: SetContentID ");
}
void CPubFileEHistory::SetFileID(const fenk::CFENKString&) { Refuse(u"EHistory: SetFileID "); }
void CPubFileEHistory::Commit() { Refuse(u"EHistory: Commit "); }

fenk::CModificationInfo CPublicationModificationTable::GetModificationInfo() {
  m_info = m_file.GetDocumentModificationInfo(m_document);
  return m_info;
}

}  // namespace ure
