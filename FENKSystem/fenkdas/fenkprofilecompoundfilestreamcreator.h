#pragma once
// CFENKProfileCompoundFileStreamBufferCreator: the data-access creator of a
// session's compound-file keys. A key's "Value" under the session's "DAS
// Keys" names a compound file (environment macros allowed), and the key's
// alternates name more, used as the creator's mode says (single, merge or
// backup; see internal/daskeylocations.h). The file of a path is the entry
// named key\path (docs/formats/compound.md). Compound files are only read:
// nothing is stored, nothing is writable.
//
// Every operation reads the key afresh; queries (Exists, IsWritable,
// GetLocation, GetCriticalFile) and enumerations never throw for missing
// keys, values or files. No state but the session and the mode, so any
// thread may use a creator.

#include <cstdint>
#include <string>

#include "sgdas/istreambuffercreator.h"
#include "sgutil/sessions/session.h"

namespace fenkdas {

class CFENKProfileCompoundFileStreamBufferCreator : public sgdas::IStreamBufferCreator {
 public:
  // Mode 0 single, 1 merge, 2 backup.
  CFENKProfileCompoundFileStreamBufferCreator(const sgutil::CSession& session, int32_t mode);

  // A read-only buffer over the entry (behind a cache when the flags ask
  // for one). Throws CStreamBufferCreatorBufferNotAvailableException: with
  // key + ": Path for compound file is unavailable." when the key has no
  // compound file (single and backup modes), with key\path + " was not
  // found in the compound file." when the entry is missing (in merge mode:
  // from every file), with the failure's message when the file cannot be
  // read.
  sgutil::TMngPointer<sgutil::IStreamBuffer> CreateStreamBuffer(const std::u16string& key,
                                                                const std::u16string& path,
                                                                uint32_t flags) override;
  bool Exists(const std::u16string& key, const std::u16string& path) override;
  // False.
  bool StoreStream(sgutil::IRStreamBuffer& source, const std::u16string& key,
                   const std::u16string& path) override;
  // A temporary copy of the entry, deleted with the storage. Throws
  // CFileStorageNotPersistableException when a persistable storage is asked
  // for, CFileStorageNotAvailableException (with the messages of
  // CreateStreamBuffer when there is no file, else with its own) when the
  // entry cannot be found or copied.
  sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage(const std::u16string& key,
                                                          const std::u16string& path,
                                                          bool mustBePersistable) override;
  // False.
  bool IsWritable(const std::u16string& key, const std::u16string& path) override;
  // ("FILE_SYSTEM", the path): an entry has no path of its own.
  void MakeRelativePath(const std::u16string& key, const std::u16string& path,
                        std::u16string& relativeKey, std::u16string& relativePath) override;
  // The rest of every entry name that begins with key\path\ (compared
  // ignoring case), then EnumerationFinished once. In merge mode, when the
  // key's file has no such entry, every further usable file is listed.
  void EnumerateSubKeyNames(const std::u16string& key, const std::u16string& path,
                            sgdas::ISubKeyNameProcessor& processor) override;
  // False.
  bool IsPersistable(const std::u16string& key, const std::u16string& path) override;
  // The path of the key's compound file (a change of any entry is a change
  // of that file); false when the key has none.
  bool GetCriticalFile(const std::u16string& key, const std::u16string& path,
                       sgdas::IFilePathAdder& adder) override;

  // The key's compound file: "Value" when it opens for reading, else (merge
  // and backup modes) the first alternate that does.
  bool GetLocation(const std::u16string& key, std::u16string& location);

 private:
  sgutil::CSession m_session;
  int32_t m_mode;
};

}  // namespace fenkdas
