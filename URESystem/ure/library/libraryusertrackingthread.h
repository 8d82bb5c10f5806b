#pragma once
// CLibraryUserTrackingThread: opens a library's user-tracking file in the
// shared tracking folder, off the caller's thread, since the folder often
// lies on a network share. The file is opened for writing and deleted on
// close, so it stands in the folder exactly while the library holds the
// buffer open. Every failure leaves the buffer closed: tracking never stops
// a library from opening.
//
// The library owns the thread and joins it before it releases the buffer.
#include <string>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/threads/thread.h"

namespace ure {

class CLibraryUserTrackingThread : public sgutil::CThread {
 public:
  CLibraryUserTrackingThread(const sgutil::TMngPointer<sgutil::CFileStreamBuffer>& buffer,
                             const std::u16string& folder, const std::u16string& fileName);
  ~CLibraryUserTrackingThread() override;

  // Opens the buffer on the file in the folder when the folder's parent
  // exists and the folder exists or can be made. Returns 0.
  uint32_t Run() override;

 private:
  sgutil::TMngPointer<sgutil::CFileStreamBuffer> m_buffer;
  std::u16string m_folder;
  std::u16string m_fileName;
};

}  // namespace ure
