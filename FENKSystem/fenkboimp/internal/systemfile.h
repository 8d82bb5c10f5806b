#pragma once
// The FENK system files that are FENK documents read for their string
// data ("SCRIPTS", "SCRIPT", "CHAR_DEF.INE"): opened through a session's
// data access with the open flags of every reader of system files, and
// read entry by entry.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/document/documentstream.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/stream.h"

namespace sgutil {
class CSession;
class ISessionFileRegistrar;
}  // namespace sgutil

namespace fenk::internal {

// The data-access keys of system files and of per-language files, and the
// open flags (read, cached, no writers) that every reader of them passes.
inline constexpr char16_t kSystemTextKey[] = u"SYSTEM_TEXT";
inline constexpr char16_t kLanguageKey[] = u"LANGUAGE";
inline constexpr uint32_t kSystemFileOpenFlags = 929;

class CSystemStringFile {
 public:
  // Opens the document; the data access's exceptions (a missing file) and
  // the document reader's (a file that is no FENK document) pass on.
  CSystemStringFile(sgutil::CSession* session, const std::u16string& key,
                    const std::u16string& path, uint32_t openFlags = kSystemFileOpenFlags);
  ~CSystemStringFile();
  CSystemStringFile(const CSystemStringFile&) = delete;
  CSystemStringFile& operator=(const CSystemStringFile&) = delete;

  IDocumentStringData& GetStringData() { return m_document->GetStringData(); }
  // The document itself, whose stream positions are text bytes.
  IDocumentStream& GetDocument() { return *m_document; }

 private:
  sgutil::TMngPointer<sgutil::IStreamBuffer> m_buffer;
  sgutil::TStream<char> m_stream;
  std::unique_ptr<TDocumentStream<IDocumentStream>> m_document;
};

// Puts the name on the disk of the system file that the key and path name
// (the path itself when no creator names a file) in front of the
// exception's native cause, unless the cause names it already: a box or a
// trace then says which file failed. Called where a system file's read
// fails, before the exception goes on.
void NameFailedFile(sgutil::CException& error, sgutil::CSession* session, const std::u16string& key,
                    const std::u16string& path);

// The codes of a stored entry; empty for an entry of length 0. The string
// data's exceptions pass on.
std::u16string ReadEntryCodes(IDocumentStringData& strings, uint32_t entry);

// Hands a system file that a session has read to the FENK system's state
// notifier, the watcher of critical files, so that a change of it is
// reported; nothing when the system has no notifier or is not started.
void RegisterCriticalFile(sgutil::CSession* session, const std::u16string& key,
                          const std::u16string& path);

// Every entry of a FENK string file (empty texts for entries without
// length), read through the session's data access; the file is then closed
// and registered as a critical file. The data access's and document
// reader's exceptions pass on.
std::vector<std::u16string> ReadStringEntries(sgutil::CSession* session, const std::u16string& key,
                                              const std::u16string& path,
                                              uint32_t openFlags = kSystemFileOpenFlags);

// The path under kLanguageKey of a file in the language's folder, which the
// session's languages information names; CInvalidLanguageIndexException
// for an index without a language.
std::u16string LanguageFilePath(sgutil::CSession* session, uint16_t language,
                                const std::u16string& name);

}  // namespace fenk::internal
