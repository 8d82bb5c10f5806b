#pragma once
// The edit history and the modification table of a document read straight
// from a publication file: read-only views that answer from the file's
// titles index, language and modification identifiers rather than from
// the document's own areas. The library object model's document stream
// creates them for one document and owns them; the publication file must
// outlive them. Used by one thread at a time, with the file's other users
// serialised (the file's reads share one position).

#include <cstdint>

#include "fenkbase/document/documentehistory.h"
#include "fenkbase/document/documentmodificationtable.h"
#include "fenkbase/document/modificationinfo.h"
#include "fenkbase/strings/fenkstring.h"

namespace ure {

class CPublicationFile;

// Title: the document's marked title; language symbol: that of the
// publication's language; every other text empty; read-only. A title or
// symbol once found is kept, an empty one is asked for again. Every setter
// and Commit throw sgutil::CNotSupportedException ("EHistory: SetTitle "
// and so on); Reload does nothing. Failures of the file pass through.
class CPubFileEHistory : public fenk::IDocumentEHistory {
 public:
  CPubFileEHistory(CPublicationFile& file, uint32_t document);
  CPubFileEHistory(const CPubFileEHistory&) = delete;
  CPubFileEHistory& operator=(const CPubFileEHistory&) = delete;

  fenk::CFENKString GetTitle() override;
  fenk::CFENKString GetDescription() override { return {}; }
  fenk::CFENKString GetStatus() override { return {}; }
  fenk::CFENKString GetWriter() override { return {}; }
  fenk::CFENKString GetRewriter() override { return {}; }
  fenk::CFENKString GetSecretary() override { return {}; }
  fenk::CFENKString GetLanguageSymbol() override;
  fenk::CFENKString GetContentID() override { return {}; }
  fenk::CFENKString GetFileID() override { return {}; }
  bool IsReadOnly() override { return true; }
  void SetTitle(const fenk::CFENKString& text) override;
  void SetDescription(const fenk::CFENKString& text) override;
  void SetStatus(const fenk::CFENKString& text) override;
  void SetWriter(const fenk::CFENKString& text) override;
  void SetRewriter(const fenk::CFENKString& text) override;
  void SetSecretary(const fenk::CFENKString& text) override;
  void SetLanguageSymbol(const fenk::CFENKString& text) override;
  void SetReadOnly(bool readOnly) override;
  void CreateAndSetUUIDs() override;
  void SetContentID(const fenk::CFENKString& text) override;
  void SetFileID(const fenk::CFENKString& text) override;
  void Commit() override;
  void Reload() override {}

 private:
  CPublicationFile& m_file;
  uint32_t m_document;
  fenk::CFENKString m_title;
  fenk::CFENKString m_languageSymbol;
};

// GetModificationInfo answers the file's identifier of the document (its
// own, else the publication's); a value set is kept only until then.
class CPublicationModificationTable : public fenk::IDocumentModificationTable {
 public:
  CPublicationModificationTable(CPublicationFile& file, uint32_t document)
      : m_file(file), m_document(document) {}
  CPublicationModificationTable(const CPublicationModificationTable&) = delete;
  CPublicationModificationTable& operator=(const CPublicationModificationTable&) = delete;

  fenk::CModificationInfo GetModificationInfo() override;
  void SetModificationInfo(const fenk::CModificationInfo& info) override { m_info = info; }

 private:
  CPublicationFile& m_file;
  fenk::CModificationInfo m_info;
  uint32_t m_document;
};

}  // namespace ure
