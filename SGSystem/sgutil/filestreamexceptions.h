#pragma once
// The exceptions of the file stream buffers (sgutil/filestreambuffer.h and
// the mapped read-only file buffer). Failures of a system call carry the
// message "GetLastError = " and the Windows error number.

#include <cstdint>
#include <string>

#include "sgutil/exception.h"

namespace sgutil {

class CFileStreamLogicException : public CLogicException {
 public:
  CFileStreamLogicException(const std::u16string& message, const std::u16string& sourceFile,
                            int32_t line);
};

// A file could not be opened; the message gives the error number.
class CFileStreamOpenFailedException : public CFileException {
 public:
  CFileStreamOpenFailedException(const std::u16string& message, const std::u16string& fileName,
                                 const std::u16string& sourceFile, int32_t line);
};

// An operation on a buffer without an open file.
class CFileStreamNotOpenException : public CFileStreamLogicException {
 public:
  CFileStreamNotOpenException(const std::u16string& message, const std::u16string& sourceFile,
                              int32_t line);
};

// Open on a buffer that has a file open; names that file.
class CFileStreamNotClosedException : public CFileException {
 public:
  CFileStreamNotClosedException(const std::u16string& fileName, const std::u16string& sourceFile,
                                int32_t line);
};

class CFileStreamDiskFullException : public CFileException {
 public:
  CFileStreamDiskFullException(const std::u16string& fileName, const std::u16string& sourceFile,
                               int32_t line);
};

// A writing operation on a buffer opened without write access.
class CFileStreamOperationInvalidForReadOnlyStreamException : public CFileStreamLogicException {
 public:
  CFileStreamOperationInvalidForReadOnlyStreamException(const std::u16string& message,
                                                        const std::u16string& sourceFile,
                                                        int32_t line);
};

}  // namespace sgutil
