#include "sgutil/streams/filestreambuffer.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/system/errors.h"
#include "sgutil/files/path.h"
#include "sgutil/messages/trace.h"
#include "sgutil/streams/streamposition.h"
#include "sgutil/text/stringutil.h"

namespace sgutil {

namespace {

// Every exception of this buffer names this source and a fixed line per
// kind of failure, which traces and callers know them by.
constexpr char16_t kFileStreamSourceFile[] = u"filestreambuffer";
constexpr int32_t kLineAlreadyOpen = 114;
constexpr int32_t kLinePathTooLong = 231;
constexpr int32_t kLineOpenFailed = 237;
constexpr int32_t kLineSizeAtOpening = 251;
constexpr int32_t kLineRead = 392;
constexpr int32_t kLineDiskFull = 417;
constexpr int32_t kLineWrite = 423;
constexpr int32_t kFileStreamLineDeletePastEnd = 525;
constexpr int32_t kLineSeek = 612;
constexpr int32_t kLineLength = 634;
constexpr int32_t kLineSetLength = 660;
constexpr int32_t kLinePosition = 681;
constexpr int32_t kLineNotOpen = 696;
constexpr int32_t kLineReadOnly = 710;

// Positions and lengths are 32-bit: a file cannot grow past this here.
constexpr uint64_t kMaxLength = std::numeric_limits<uint32_t>::max();

// Inserting and deleting move the tail of the file in pieces of this size,
// so that memory stays bounded whatever the size of the file.
constexpr uint32_t kMoveChunk = 1 << 20;

std::u16string FileStreamErrorText(uint32_t error) {
  return u"GetLastError = " + UIntToWString(error, 10);
}

// A failed platform call: its Windows number in the text, the system's own
// words as the native cause.
[[noreturn]] void ThrowSystemError(uint32_t error, int32_t line) {
  throw WithPlatformCause(
      CFileStreamLogicException(FileStreamErrorText(error), kFileStreamSourceFile, line));
}

// A length or position past what 32 bits hold; no system call failed.
[[noreturn]] void ThrowTooLarge(int32_t line) {
  throw CFileStreamLogicException(FileStreamErrorText(platform::kErrorFileTooLarge),
                                  kFileStreamSourceFile, line);
}

}  // namespace

CFileStreamBuffer::CFileStreamBuffer() = default;

CFileStreamBuffer::CFileStreamBuffer(const std::u16string& path, uint32_t flags) {
  Open(path, flags);
}

CFileStreamBuffer::~CFileStreamBuffer() {
  if (!IsOpen()) return;
  try {
    Close();
  } catch (...) {
    // The file is closed before the close is traced; a failed trace is all
    // that can be lost here.
  }
}

bool CFileStreamBuffer::IsOpen() const { return m_handle.IsValid(); }

void CFileStreamBuffer::Open(const std::u16string& path, uint32_t flags) {
  if (IsOpen())
    throw CFileStreamNotClosedException(kFileStreamNotClosedText, m_path, kFileStreamSourceFile,
                                        kLineAlreadyOpen);

  platform::FileOpenOptions options;
  options.access = ((flags & kFileStreamRead) != 0 ? platform::kFileRead : 0) |
                   ((flags & kFileStreamWrite) != 0 ? platform::kFileWrite : 0);
  options.share = platform::kFileRead | platform::kFileWrite;
  if ((flags & kFileStreamNoReadSharing) != 0) options.share = platform::kFileWrite;
  if ((flags & kFileStreamNoWriteSharing) != 0) options.share &= ~platform::kFileWrite;
  if ((flags & kFileStreamCreateNew) != 0) {
    options.creation = platform::FileCreation::kCreateNew;
  } else if ((flags & kFileStreamCreate) != 0) {
    options.creation = (flags & kFileStreamOpenAlways) != 0 ? platform::FileCreation::kOpenAlways
                                                            : platform::FileCreation::kCreateAlways;
  } else if ((flags & kFileStreamWrite) != 0 && (flags & kFileStreamTruncate) != 0) {
    options.creation = platform::FileCreation::kTruncateExisting;
  } else {
    options.creation = platform::FileCreation::kOpenExisting;
  }
  options.deleteOnClose = (flags & kFileStreamDeleteOnClose) != 0;
  options.randomAccess = true;

  ValidatePathLength(path);
  uint32_t error = platform::File::Open(path, options, m_handle);
  if (error == platform::kErrorSharingViolation) {
    // A handle that may delete the file (a temporary file, say) refuses
    // everyone who does not share deletion.
    options.share |= platform::kFileDelete;
    error = platform::File::Open(path, options, m_handle);
  }
  if (error == platform::kErrorFilenameExcedRange) {
    throw WithPlatformCause(CPathTooLongException(path, kFileStreamSourceFile, kLinePathTooLong));
  }
  if (error != platform::kErrorSuccess) {
    throw WithPlatformCause(CFileStreamOpenFailedException(FileStreamErrorText(error), path,
                                                           kFileStreamSourceFile, kLineOpenFailed));
  }

  m_readOnly = (flags & kFileStreamWrite) == 0;
  m_cachedLength = 0;
  if (m_readOnly) {
    uint64_t size = 0;
    error = m_handle.GetSize(size);
    if (error != platform::kErrorSuccess || size > kMaxLength) {
      // Closing reports nothing, so the size's failure stays the last error.
      m_handle.Close();
      m_readOnly = false;
      if (error != platform::kErrorSuccess) ThrowSystemError(error, kLineSizeAtOpening);
      ThrowTooLarge(kLineSizeAtOpening);
    }
    m_cachedLength = static_cast<uint32_t>(size);
  }
  m_path = path;
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, u"\\\\sgutil\\FileStream\\Open", u"Opened file %s",
                  m_path.c_str());
  }
}

void CFileStreamBuffer::Close() {
  CheckOpen();
  const std::u16string path = std::move(m_path);
  m_path.clear();
  m_readOnly = false;
  m_cachedLength = 0;
  // Closed before the trace, so that whoever reads the trace finds the file
  // free.
  m_handle.Close();
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, u"\\\\sgutil\\FileStream\\Close", u"Closed file %s",
                  path.c_str());
  }
}

platform::File& CFileStreamBuffer::GetHandle() {
  CheckOpen();
  return m_handle;
}

bool CFileStreamBuffer::IsReadOnly() const {
  CheckOpen();
  return m_readOnly;
}

std::u16string CFileStreamBuffer::GetPath() const {
  CheckOpen();
  return m_path;
}

uint32_t CFileStreamBuffer::Seek(int32_t offset, int32_t origin) {
  CheckOpen();
  ValidateSeek(offset, origin);
  // The target is computed from the same length that was checked, so the
  // position stays inside the data even when the file changed behind a
  // read-only buffer's cached length.
  int64_t target = 0;
  switch (origin) {
    case kSeekFromBegin:
      target = offset;
      break;
    case kSeekFromEnd:
      target = int64_t{GetLength()} + offset;
      break;
    case kSeekFromCurrent:
      target = int64_t{GetPosition()} + offset;
      break;
    default:
      // Not a seek the check knows of: nothing moves.
      return GetPosition();
  }
  MoveTo(static_cast<uint32_t>(target));
  return static_cast<uint32_t>(target);
}

uint32_t CFileStreamBuffer::GetLength() const {
  CheckOpen();
  if (m_readOnly) return m_cachedLength;
  uint64_t size = 0;
  const uint32_t error = m_handle.GetSize(size);
  if (error != platform::kErrorSuccess) ThrowSystemError(error, kLineLength);
  if (size > kMaxLength) ThrowTooLarge(kLineLength);
  return static_cast<uint32_t>(size);
}

uint32_t CFileStreamBuffer::GetPosition() const {
  CheckOpen();
  const uint64_t position = m_handle.GetPosition();
  if (position > kMaxLength) ThrowTooLarge(kLinePosition);
  return static_cast<uint32_t>(position);
}

uint32_t CFileStreamBuffer::ReadBytes(void* destination, uint32_t count) {
  CheckOpen();
  // A read-only buffer's file may have grown behind it; the position still
  // never passes what 32 bits hold.
  const uint64_t position = m_handle.GetPosition();
  const uint64_t room = position < kMaxLength ? kMaxLength - position : 0;
  uint32_t read = 0;
  const uint32_t error =
      m_handle.Read(destination, static_cast<uint32_t>(std::min<uint64_t>(count, room)), read);
  if (error != platform::kErrorSuccess) ThrowSystemError(error, kLineRead);
  return read;
}

void CFileStreamBuffer::WriteBytes(const void* source, uint32_t count) {
  CheckOpen();
  CheckWritable();
  if (count > kMaxLength - m_handle.GetPosition()) ThrowTooLarge(kLineWrite);
  uint32_t written = 0;
  const uint32_t error = m_handle.Write(source, count, written);
  if (error == platform::kErrorDiskFull) {
    throw WithPlatformCause(CFileStreamDiskFullException(kFileStreamDiskFullText, m_path,
                                                         kFileStreamSourceFile, kLineDiskFull));
  }
  if (error != platform::kErrorSuccess) ThrowSystemError(error, kLineWrite);
  // A write that took fewer bytes than asked failed, whatever it reported.
  if (written != count) {
    throw CFileStreamLogicException(FileStreamErrorText(platform::kErrorWriteFault),
                                    kFileStreamSourceFile, kLineWrite);
  }
}

void CFileStreamBuffer::InsertBytes(const void* source, uint32_t count) {
  CheckOpen();
  CheckWritable();
  if (count == 0) return;
  const uint32_t position = GetPosition();
  const uint32_t length = GetLength();
  if (count > kMaxLength - length) ThrowTooLarge(kLineWrite);
  if (position < length) MoveBytes(position, position + count, length - position);
  MoveTo(position);
  WriteBytes(source, count);
}

uint32_t CFileStreamBuffer::CopyBytes(IRStreamBuffer& source, uint32_t sourcePosition,
                                      uint32_t count) {
  CheckOpen();
  CheckWritable();
  if (count == 0) return 0;
  const uint32_t position = GetPosition();
  SeekToPosition(source, sourcePosition);
  // Read whole before writing, so that a copy within this file sees the
  // bytes as they were; never more than the source holds, whatever count
  // the caller took from its data.
  const uint32_t sourceLength = source.GetLength();
  const uint32_t available = sourceLength - std::min(source.GetPosition(), sourceLength);
  const uint32_t wanted = std::min(count, available);
  auto bytes = std::make_unique_for_overwrite<char[]>(wanted);
  const uint32_t read = source.ReadBytes(bytes.get(), wanted);
  MoveTo(position);
  WriteBytes(bytes.get(), read);
  return read;
}

void CFileStreamBuffer::DeleteBytes(uint32_t count) {
  CheckOpen();
  CheckWritable();
  if (count == 0) return;
  const uint32_t position = GetPosition();
  const uint32_t length = GetLength();
  if (uint64_t{position} + count > length) {
    throw CStreamDeleteOutOfBoundsException(kFileStreamSourceFile, kFileStreamLineDeletePastEnd);
  }
  const uint32_t tail = length - position - count;
  if (tail > 0) MoveBytes(position + count, position, tail);
  SetByteLength(length - count);
  MoveTo(position);
}

void CFileStreamBuffer::Flush() {
  CheckOpen();
  const uint32_t error = m_handle.Flush();
  // Written data that did not reach the disk is lost data; a read-only
  // handle has nothing to flush.
  if (!m_readOnly && error != platform::kErrorSuccess) {
    throw WithPlatformCause(
        CFileStreamLogicException(FileStreamErrorText(error), kFileStreamSourceFile, __LINE__));
  }
}

void CFileStreamBuffer::SetByteLength(uint32_t length) {
  CheckOpen();
  uint32_t error = m_handle.Seek(length, platform::FileSeekOrigin::kBegin);
  if (error != platform::kErrorSuccess) ThrowSystemError(error, kLineSetLength);
  // A read-only handle cannot change the file; its position still moves.
  error = m_handle.SetEndOfFile();
  if (!m_readOnly && error != platform::kErrorSuccess) ThrowSystemError(error, kLineSetLength);
}

void CFileStreamBuffer::CheckOpen() const {
  if (!IsOpen()) {
    throw CFileStreamNotOpenException(u"An attempt to access a file that is not open occurred.",
                                      kFileStreamSourceFile, kLineNotOpen);
  }
}

void CFileStreamBuffer::CheckWritable() const {
  if (m_readOnly) {
    throw CFileStreamOperationInvalidForReadOnlyStreamException(
        u"This operation can only be performed if the backing store stream is writable",
        kFileStreamSourceFile, kLineReadOnly);
  }
}

void CFileStreamBuffer::MoveTo(uint32_t position) {
  const uint32_t error = m_handle.Seek(position, platform::FileSeekOrigin::kBegin);
  if (error != platform::kErrorSuccess) ThrowSystemError(error, kLineSeek);
}

void CFileStreamBuffer::MoveBytes(uint32_t from, uint32_t to, uint32_t count) {
  auto chunk = std::make_unique_for_overwrite<char[]>(std::min(count, kMoveChunk));
  // Moving up starts at the end, moving down at the start, so that no piece
  // overwrites bytes still to be moved.
  const bool up = to > from;
  for (uint32_t done = 0; done < count;) {
    const uint32_t size = std::min(count - done, kMoveChunk);
    const uint32_t offset = up ? count - done - size : done;
    MoveTo(from + offset);
    uint32_t read = 0;
    const uint32_t error = m_handle.Read(chunk.get(), size, read);
    if (error != platform::kErrorSuccess) ThrowSystemError(error, kLineRead);
    // The file shrank behind the buffer's back: the tail is gone.
    if (read != size) throw CUnexpectedEndOfDataException(kFileStreamSourceFile, kLineRead);
    MoveTo(to + offset);
    WriteBytes(chunk.get(), size);
    done += size;
  }
}

}  // namespace sgutil
