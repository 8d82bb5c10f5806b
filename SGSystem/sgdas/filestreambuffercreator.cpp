#include "sgdas/filestreambuffercreator.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "platform/files/fileoperations.h"
#include "platform/system/errors.h"
#include "platform/system/random.h"
#include "sgdas/fileprocessor.h"
#include "sgdas/filesystemfilestorage.h"
#include "sgdas/redirector.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/streams/filestreambuffer.h"

namespace sgdas {

namespace {

constexpr char16_t kSource[] = u"filestreamcreator";

// The most bytes of a source held in memory while storing it.
constexpr uint32_t kCopyPiece = 1u << 20;

// Names tried for the new file before storing gives up.
constexpr int kTemporaryNameAttempts = 16;

// A new, empty file in the folder, named "FENK", eight random hexadecimal
// digits and ".tmp", opened for writing and for nobody else; its path goes
// to path. Made like any new file of the folder, so that it has the
// permissions a file stored there would get.
void CreateTemporaryBeside(const std::u16string& folder, sgutil::CFileStreamBuffer& file,
                           std::u16string& path) {
  for (int attempt = 1;; ++attempt) {
    // Should the system give no random bytes, the attempts still try
    // different names.
    uint32_t random = 0;
    platform::FillRandom(&random, sizeof random);
    random += static_cast<uint32_t>(attempt);
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(random));
    path = sgutil::CPath::Combine(folder, u"FENK" + std::u16string(digits, digits + 8) + u".tmp");
    try {
      file.Open(path, sgutil::kFileStreamRead | sgutil::kFileStreamWrite |
                          sgutil::kFileStreamCreateNew | sgutil::kFileStreamNoReadSharing |
                          sgutil::kFileStreamNoWriteSharing);
      return;
    } catch (const sgutil::CException&) {
      // Most likely the name is taken; a folder that takes no file at all
      // fails every attempt.
      if (attempt == kTemporaryNameAttempts) throw;
    }
  }
}

// Copies the source from its start into the file, a piece at a time so that
// a large source is never held in memory whole. False when the source ends
// before its length.
bool CopyWhole(sgutil::IRStreamBuffer& source, sgutil::CFileStreamBuffer& file) {
  const uint32_t length = source.GetLength();
  source.Seek(0, sgutil::kSeekFromBegin);
  std::vector<char> piece(std::min(length, kCopyPiece));
  for (uint32_t copied = 0; copied < length;) {
    const uint32_t read = source.ReadBytes(
        piece.data(), std::min(length - copied, static_cast<uint32_t>(piece.size())));
    if (read == 0) return false;
    file.WriteBytes(piece.data(), read);
    copied += read;
  }
  return true;
}

// Writes the whole source into a new file in the folder and renames it over
// the target. Nothing is written into the target itself: until the rename
// it stays as it was, and the rename replaces it in one step.
bool StoreBeside(sgutil::IRStreamBuffer& source, const std::u16string& folder,
                 const std::u16string& path) {
  sgutil::CFileStreamBuffer file;
  std::u16string temporary;
  CreateTemporaryBeside(folder, file, temporary);
  bool stored = false;
  try {
    if (CopyWhole(source, file)) {
      file.Flush();
      file.Close();
      stored = platform::MoveFileReplacing(sgutil::MakeLongPath(temporary),
                                           sgutil::MakeLongPath(path)) == platform::kErrorSuccess;
    }
  } catch (const std::exception&) {
    stored = false;
  }
  if (!stored) {
    if (file.IsOpen()) file.Close();
    platform::DeleteFile(sgutil::MakeLongPath(temporary));
  }
  return stored;
}

}  // namespace

sgutil::TMngPointer<sgutil::IStreamBuffer> CFileStreamBufferCreator::CreateStreamBuffer(
    const std::u16string&, const std::u16string& path, uint32_t flags) {
  try {
    return OpenStreamBuffer(path, flags);
  } catch (const std::exception& failure) {
    // The file's name, and what the system said of it (no permission, no
    // such file).
    CStreamBufferCreatorBufferNotAvailableException error(u"File failed to open: " + path, kSource,
                                                          179);
    if (const auto* cause = dynamic_cast<const sgutil::CException*>(&failure)) {
      error.SetNativeCause(cause->GetNativeCause());
    }
    throw error;
  }
}

bool CFileStreamBufferCreator::Exists(const std::u16string&, const std::u16string& path) {
  try {
    return sgutil::IsFileAccessible(path, false);
  } catch (const sgutil::CException&) {
    return false;
  }
}

bool CFileStreamBufferCreator::StoreStream(sgutil::IRStreamBuffer& source, const std::u16string&,
                                           const std::u16string& path) {
  try {
    const std::u16string folder = sgutil::CPath::GetFolder(path);
    if (!sgutil::DirectoryExists(folder) && !sgutil::CreateDirectoryPath(folder)) return false;
    return StoreBeside(source, folder, path);
  } catch (const std::exception&) {
    return false;
  }
}

sgutil::TMngPointer<IFileStorage> CFileStreamBufferCreator::GetFileStorage(
    const std::u16string&, const std::u16string& path, bool mustBePersistable) {
  if (!sgutil::FileExists(path)) throw CFileStorageNotAvailableException(kSource, 268);
  sgutil::TMngPointer<IFileStorage> storage(
      new CFileSystemFileStorage(path, sgutil::CPath::GetShellFileTitle(path), true));
  if (mustBePersistable && !storage->IsWritable()) {
    throw CFileStorageNotPersistableException(kSource, 273);
  }
  return storage;
}

bool CFileStreamBufferCreator::IsWritable(const std::u16string&, const std::u16string& path) {
  try {
    sgutil::CFileStreamBuffer(path, sgutil::kFileStreamWrite).Close();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void CFileStreamBufferCreator::MakeRelativePath(const std::u16string&, const std::u16string& path,
                                                std::u16string& relativeKey,
                                                std::u16string& relativePath) {
  relativePath = path;
  relativeKey = kFileSystemAssociationKey;
}

void CFileStreamBufferCreator::EnumerateSubKeyNames(const std::u16string&,
                                                    const std::u16string& path,
                                                    ISubKeyNameProcessor& processor) {
  if (!sgutil::DirectoryExists(path)) return;
  CFileProcessor files(processor);
  sgutil::EnumerateDirectoryItems(path, files, u"*.*", sgutil::kDirectoryItemAll);
}

bool CFileStreamBufferCreator::IsPersistable(const std::u16string&, const std::u16string&) {
  return true;
}

bool CFileStreamBufferCreator::GetCriticalFile(const std::u16string&, const std::u16string& path,
                                               IFilePathAdder& adder) {
  if (path.empty()) return false;
  adder.AddFilePath(path);
  return true;
}

}  // namespace sgdas
