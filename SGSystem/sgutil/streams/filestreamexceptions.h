#pragma once
// The exceptions of the file stream buffers (sgutil/streams/filestreambuffer.h and
// the mapped read-only file buffer). Failures of a system call carry the
// message "GetLastError = " and the Windows error number.

#include <cstdint>
#include <string>

#include "sgutil/core/exception.h"

namespace sgutil {

// A failing file operation; the message gives the error.
SG_DECLARE_EXCEPTION(CFileStreamLogicException, CLogicException);

// A file could not be opened; the message gives the error number, the file
// name the file.
SG_DECLARE_EXCEPTION(CFileStreamOpenFailedException, CFileException);

// An operation on a buffer without an open file.
SG_DECLARE_EXCEPTION(CFileStreamNotOpenException, CFileStreamLogicException);

// Open on a buffer that has a file open; thrown with kFileStreamNotClosedText
// and that file's name.
SG_DECLARE_EXCEPTION(CFileStreamNotClosedException, CFileException);
inline constexpr char16_t kFileStreamNotClosedText[] =
    u"A file is already opened. First close this file before opening another.";

// A write that found the disk full; thrown with kFileStreamDiskFullText and
// the file's name.
SG_DECLARE_EXCEPTION(CFileStreamDiskFullException, CFileException);
inline constexpr char16_t kFileStreamDiskFullText[] = u"The disk is full.";

// A writing operation on a buffer opened without write access.
SG_DECLARE_EXCEPTION(CFileStreamOperationInvalidForReadOnlyStreamException,
                     CFileStreamLogicException);

}  // namespace sgutil
