/*
 * Puts a marker file into a shared folder from a separate thread, through a stream buffer handed
 * in by the creator. The thread's one result is whether that buffer is open afterwards; the return
 * value is 0 on success and failure alike.
 */
#include "ure/library/libraryusertrackingthread.h"

#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"

namespace ure {

namespace {

constexpr int32_t kHighestPriority = 2;
// Written by this user, readable and writable by others, gone on close.
constexpr uint32_t kTrackingFileFlags =
    sgutil::kFileStreamWrite | sgutil::kFileStreamCreate | sgutil::kFileStreamDeleteOnClose;

}  // namespace

CLibraryUserTrackingThread::CLibraryUserTrackingThread(
    const sgutil::TMngPointer<sgutil::CFileStreamBuffer>& buffer, const std::u16string& folder,
    const std::u16string& fileName)
    : sgutil::CThread(kHighestPriority), m_buffer(buffer), m_folder(folder), m_fileName(fileName) {}

CLibraryUserTrackingThread::~CLibraryUserTrackingThread() = default;

uint32_t CLibraryUserTrackingThread::Run() {
  try {
    // GetFolder of the folder yields its parent. When the parent is absent the run ends here, so a
    // whole missing tree is never built, only the last folder.
    if (m_folder.empty() || !sgutil::DirectoryExists(sgutil::CPath::GetFolder(m_folder))) return 0;
    if (!sgutil::DirectoryExists(m_folder) && !sgutil::CreateDirectoryPath(m_folder)) return 0;
    m_buffer->Open(sgutil::CPath::Combine(m_folder, m_fileName), kTrackingFileFlags);
  } catch (const sgutil::CException&) {
    // The library goes on untracked.
  }
  return 0;
}

}  // namespace ure
