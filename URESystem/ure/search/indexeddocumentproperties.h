#pragma once
// CIndexedDocumentProperties: the properties of an indexed publication
// document, read from its document stream's edit history. The title and
// the marked title are read on first request and then kept: the object
// reflects the document as first read, also after properties are set
// through the document. The other values are read on every request.
// Failures of the edit history pass through. The stream is borrowed from
// the owning document.

#include "fenkbase/document/document.h"
#include "fenkbase/document/idocumentstream.h"

namespace ure {

class CIndexedDocumentProperties : public fenk::IDocumentProperties {
 public:
  explicit CIndexedDocumentProperties(fenk::IDocumentStream& stream) : m_stream(stream) {}
  CIndexedDocumentProperties(const CIndexedDocumentProperties&) = delete;
  CIndexedDocumentProperties& operator=(const CIndexedDocumentProperties&) = delete;

  fenk::CFENKString GetTitle() const override;
  fenk::CFENKString GetMarkedTitle() const override;
  bool IsTitleUnmarked() const override;
  fenk::CFENKString GetDescription() const override;
  fenk::CFENKString GetStatus() const override;
  fenk::CFENKString GetWriter() const override;
  fenk::CFENKString GetRewriter() const override;
  fenk::CFENKString GetSecretary() const override;
  bool IsReadOnly() const override;
  uint16_t GetLanguage() const override;
  fenk::CModificationInfo GetModificationInfo() const override;
  fenk::CFENKString GetContentID() const override;
  fenk::CFENKString GetFileID() const override;

 private:
  fenk::IDocumentStream& m_stream;
  mutable fenk::CFENKString m_title;
  mutable fenk::CFENKString m_markedTitle;
};

}  // namespace ure
