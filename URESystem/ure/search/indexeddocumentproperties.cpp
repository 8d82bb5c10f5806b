/*
 * Serves a document's stored values by passing requests on to its stream: most go to the edit
 * history, the language to the stream itself and the change information to the modification table.
 * Only the two titles are cached, in mutable members that const methods write, and the clean title
 * is derived from the marked one.
 */
#include "ure/search/indexeddocumentproperties.h"

#include "fenkbase/document/documentehistory.h"
#include "fenkbase/document/documentmodificationtable.h"

namespace ure {

fenk::CFENKString CIndexedDocumentProperties::GetTitle() const {
  // Empty doubles as the sign for not yet read, so a title that really is empty is fetched again
  // on each request.
  if (m_title.empty()) m_title = fenk::CleanDocumentTitle(GetMarkedTitle());
  return m_title;
}

fenk::CFENKString CIndexedDocumentProperties::GetMarkedTitle() const {
  if (m_markedTitle.empty()) m_markedTitle = m_stream.GetEditHistory().GetTitle();
  return m_markedTitle;
}

// Compares lengths, not characters: a marked title of 12 units with a clean one of 10 gives false.
// This relies on cleaning to change the length whenever it removes marks.
bool CIndexedDocumentProperties::IsTitleUnmarked() const {
  // Both texts are read first, so that the answer never compares a text
  // not yet read.
  return GetTitle().size() == GetMarkedTitle().size();
}

fenk::CFENKString CIndexedDocumentProperties::GetDescription() const {
  return m_stream.GetEditHistory().GetDescription();
}

fenk::CFENKString CIndexedDocumentProperties::GetStatus() const {
  return m_stream.GetEditHistory().GetStatus();
}

fenk::CFENKString CIndexedDocumentProperties::GetWriter() const {
  return m_stream.GetEditHistory().GetWriter();
}

fenk::CFENKString CIndexedDocumentProperties::GetRewriter() const {
  return m_stream.GetEditHistory().GetRewriter();
}

fenk::CFENKString CIndexedDocumentProperties::GetSecretary() const {
  return m_stream.GetEditHistory().GetSecretary();
}

bool CIndexedDocumentProperties::IsReadOnly() const {
  return m_stream.GetEditHistory().IsReadOnly();
}

uint16_t CIndexedDocumentProperties::GetLanguage() const { return m_stream.GetLanguage(); }

fenk::CModificationInfo CIndexedDocumentProperties::GetModificationInfo() const {
  return m_stream.GetModificationTable().GetModificationInfo();
}

fenk::CFENKString CIndexedDocumentProperties::GetContentID() const {
  return m_stream.GetEditHistory().GetContentID();
}

fenk::CFENKString CIndexedDocumentProperties::GetFileID() const {
  return m_stream.GetEditHistory().GetFileID();
}

}  // namespace ure
