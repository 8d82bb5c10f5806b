#pragma once
// The edit history of a FENK document (area 9): title, description,
// status, writer, rewriter, secretary, language symbol, a read-only flag
// and two identifiers, kept as an area data table
// (fenkbase/document/documentareadatatable.h).
//
// CDocumentEHistory works on a copy of the area in memory. Setters change
// the copy; Commit writes it back to area 9, and Reload reads the area
// again. The document stream commits when it is flushed; the destructor
// commits what is still pending and, as a destructor must not throw,
// traces a failure instead of reporting it.
//
// The document stream makes the edit history on first request and owns
// it. Used by one thread at a time.

#include <cstdint>
#include <memory>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"
#include "sgutil/streams/memstream.h"

namespace fenk {

class CDocumentAreaDataTable;
class IDocumentAreaManager;

// Area 9 holds no valid table, or an identifier is malformed.
SG_DECLARE_EXCEPTION(CDocumentEHistoryInvalidException, sgutil::CFormatException);

class IDocumentEHistory {
 public:
  // Commits pending changes; a failure is traced, not thrown.
  virtual ~IDocumentEHistory() = default;

  // Each getter answers an empty text when the table has no such slot.
  virtual CFENKString GetTitle() = 0;
  virtual CFENKString GetDescription() = 0;
  virtual CFENKString GetStatus() = 0;
  virtual CFENKString GetWriter() = 0;
  virtual CFENKString GetRewriter() = 0;
  virtual CFENKString GetSecretary() = 0;
  virtual CFENKString GetLanguageSymbol() = 0;
  virtual CFENKString GetContentID() = 0;
  virtual CFENKString GetFileID() = 0;
  virtual bool IsReadOnly() = 0;

  virtual void SetTitle(const CFENKString& text) = 0;
  virtual void SetDescription(const CFENKString& text) = 0;
  virtual void SetStatus(const CFENKString& text) = 0;
  virtual void SetWriter(const CFENKString& text) = 0;
  virtual void SetRewriter(const CFENKString& text) = 0;
  virtual void SetSecretary(const CFENKString& text) = 0;
  virtual void SetLanguageSymbol(const CFENKString& text) = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  // Makes a new identifier, the upper-case text of a new GUID in braces,
  // and sets it as the file ID and the content ID.
  virtual void CreateAndSetUUIDs() = 0;
  // An identifier is empty or a run of braced GUID texts; anything else
  // throws CDocumentEHistoryInvalidException and changes nothing.
  virtual void SetContentID(const CFENKString& text) = 0;
  virtual void SetFileID(const CFENKString& text) = 0;

  // Writes the copy back to area 9 when it was changed. Errors of the area
  // manager (a table above 0xFFF8 bytes among them) pass through and leave
  // the changes pending.
  virtual void Commit() = 0;
  // Reads area 9 again, dropping uncommitted changes; on failure the
  // previous state stays and the error passes on.
  virtual void Reload() = 0;
};

class CDocumentEHistory : public IDocumentEHistory {
 public:
  // Reads area 9 (an empty area is an empty table); throws
  // CDocumentEHistoryInvalidException when it holds no valid table.
  explicit CDocumentEHistory(IDocumentAreaManager& areas);
  ~CDocumentEHistory() override;
  CDocumentEHistory(const CDocumentEHistory&) = delete;
  CDocumentEHistory& operator=(const CDocumentEHistory&) = delete;

  CFENKString GetTitle() override;
  CFENKString GetDescription() override;
  CFENKString GetStatus() override;
  CFENKString GetWriter() override;
  CFENKString GetRewriter() override;
  CFENKString GetSecretary() override;
  CFENKString GetLanguageSymbol() override;
  CFENKString GetContentID() override;
  CFENKString GetFileID() override;
  bool IsReadOnly() override;
  void SetTitle(const CFENKString& text) override;
  void SetDescription(const CFENKString& text) override;
  void SetStatus(const CFENKString& text) override;
  void SetWriter(const CFENKString& text) override;
  void SetRewriter(const CFENKString& text) override;
  void SetSecretary(const CFENKString& text) override;
  void SetLanguageSymbol(const CFENKString& text) override;
  void SetReadOnly(bool readOnly) override;
  void CreateAndSetUUIDs() override;
  void SetContentID(const CFENKString& text) override;
  void SetFileID(const CFENKString& text) override;
  void Commit() override;
  void Reload() override;

 private:
  CFENKString GetSlot(uint32_t slot);
  void SetSlot(uint32_t slot, const CFENKString& text);

  IDocumentAreaManager& m_areas;
  sgutil::TMngPointer<sgutil::TMemStream<char>> m_copy;
  std::unique_ptr<CDocumentAreaDataTable> m_table;
  bool m_dirty = false;
};

// Inserts a complete edit-history table at the position of the stream,
// for documents made without a document stream: an empty table, then the
// given texts that are not empty and the read-only flag.
void WriteEditHistoryTable(sgutil::TIStream<char>& stream, const CFENKString& title,
                           const CFENKString& description, const CFENKString& status,
                           const CFENKString& writer, const CFENKString& rewriter,
                           const CFENKString& secretary, const CFENKString& languageSymbol,
                           bool readOnly, uint32_t position);

}  // namespace fenk
