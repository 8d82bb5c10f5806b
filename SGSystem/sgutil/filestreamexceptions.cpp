/*
 * Builds the stream buffers' exceptions by passing message, source file and line on to one of two
 * bases. Misuse of a buffer goes through CFileStreamLogicException, while failures tied to a
 * particular file go to CFileException, which also takes the file's name. The base decides which
 * handlers catch an exception.
 */
#include "sgutil/filestreamexceptions.h"

namespace sgutil {

CFileStreamLogicException::CFileStreamLogicException(const std::u16string& message,
                                                     const std::u16string& sourceFile, int32_t line)
    : CLogicException(message, sourceFile, line) {}

CFileStreamOpenFailedException::CFileStreamOpenFailedException(const std::u16string& message,
                                                               const std::u16string& fileName,
                                                               const std::u16string& sourceFile,
                                                               int32_t line)
    : CFileException(message, fileName, sourceFile, line) {}

// Takes no file name, as there is no open file to name.
CFileStreamNotOpenException::CFileStreamNotOpenException(const std::u16string& message,
                                                         const std::u16string& sourceFile,
                                                         int32_t line)
    : CFileStreamLogicException(message, sourceFile, line) {}

// Although this is misuse too, it derives from CFileException so that it can carry the name; a
// handler for CFileStreamLogicException does not catch it.
CFileStreamNotClosedException::CFileStreamNotClosedException(const std::u16string& fileName,
                                                             const std::u16string& sourceFile,
                                                             int32_t line)
    : CFileException(u"A file is already opened. First close this file before opening another.",
                     fileName, sourceFile, line) {}

// The text is fixed and holds no error number, unlike the messages of other failed system calls.
CFileStreamDiskFullException::CFileStreamDiskFullException(const std::u16string& fileName,
                                                           const std::u16string& sourceFile,
                                                           int32_t line)
    : CFileException(u"The disk is full.", fileName, sourceFile, line) {}

// Caught together with CFileStreamNotOpenException by a handler for CFileStreamLogicException.
CFileStreamOperationInvalidForReadOnlyStreamException::
    CFileStreamOperationInvalidForReadOnlyStreamException(const std::u16string& message,
                                                          const std::u16string& sourceFile,
                                                          int32_t line)
    : CFileStreamLogicException(message, sourceFile, line) {}

}  // namespace sgutil
