#pragma once
// CFENKProfileFileStreamBufferCreator: the data-access creator of a session's
// folder keys. A key's "Value" under the session's "DAS Keys" names a
// folder (environment macros allowed), and the key's alternates name more
// folders, used as the creator's mode says (single, merge or backup; see
// internal/daskeylocations.h). A path is relative to the folder found.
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

class CFENKProfileFileStreamBufferCreator : public sgdas::IStreamBufferCreator {
 public:
  // Mode 0 single, 1 merge, 2 backup.
  CFENKProfileFileStreamBufferCreator(const sgutil::CSession& session, int32_t mode);

  // The file in the folder found for it, opened with the data-access open
  // flags. Throws CStreamBufferCreatorBufferNotAvailableException: with
  // folder\path + ": This stream buffer is unavailable." when the key's
  // folder lacks the file (single and backup modes), with key + ": Root
  // path for stream buffer is unavailable." when there is no folder (or, in
  // merge mode, none holds the file), with the failure's message when it
  // does not open.
  sgutil::TMngPointer<sgutil::IStreamBuffer> CreateStreamBuffer(const std::u16string& key,
                                                                const std::u16string& path,
                                                                uint32_t flags) override;
  // Whether a folder of the key holds the file, readable now.
  bool Exists(const std::u16string& key, const std::u16string& path) override;
  // Writes a copy of the source as the key's folder\path (the folder need
  // not exist yet); when that fails, merge mode tries each usable alternate
  // in turn and backup mode the next usable one. False when no write
  // succeeded or the key has no "Value".
  bool StoreStream(sgutil::IRStreamBuffer& source, const std::u16string& key,
                   const std::u16string& path) override;
  // The storage of the file in its folder (titled as the file manager shows
  // it). Throws CFileStorageNotAvailableException when no folder holds the
  // file, CFileStorageNotPersistableException when a persistable storage is
  // asked for a file that cannot be written.
  sgutil::TMngPointer<sgdas::IFileStorage> GetFileStorage(const std::u16string& key,
                                                          const std::u16string& path,
                                                          bool mustBePersistable) override;
  // Whether a folder of the key holds the file and it opens for writing.
  bool IsWritable(const std::u16string& key, const std::u16string& path) override;
  // A full path inside the key's folder (compared ignoring case) becomes
  // the key and the rest of the path; any other stays a "FILE_SYSTEM" path.
  void MakeRelativePath(const std::u16string& key, const std::u16string& path,
                        std::u16string& relativeKey, std::u16string& relativePath) override;
  // Every file below the key's folder\path, as a path relative to it (a
  // sub-folder's files as "sub\name"), then EnumerationFinished once. In
  // merge mode, when the key's folder lacks the sub-folder, every usable
  // alternate's sub-folder is listed in turn.
  void EnumerateSubKeyNames(const std::u16string& key, const std::u16string& path,
                            sgdas::ISubKeyNameProcessor& processor) override;
  // The same as IsWritable: a folder file can be written back when it
  // opens for writing.
  bool IsPersistable(const std::u16string& key, const std::u16string& path) override;
  // The full path of the file in the folder that holds it; false when none
  // does.
  bool GetCriticalFile(const std::u16string& key, const std::u16string& path,
                       sgdas::IFilePathAdder& adder) override;

  // The key's folder: "Value" when it is an existing folder, else (merge and
  // backup modes) the first existing alternate folder.
  bool GetLocation(const std::u16string& key, std::u16string& location);

 private:
  sgutil::CSession m_session;
  int32_t m_mode;
};

}  // namespace fenkdas
