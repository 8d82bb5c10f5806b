/*
 * Serves reads of a file from a small set of mapped views. Open sets up the file, its mapping and
 * the first view; Seek and ReadBytes move m_position and call SelectView, which keeps the view in
 * use at the back of m_views and recycles the one at the front. A mapping error is ignored in Open
 * and Seek and raised by ReadBytes, which tries once more. Close releases views, mapping and file
 * in that order.
 */
#include "sgutil/streams/cachedreadonlyfilestreambuffer.h"

#include <algorithm>
#include <limits>

#include "platform/system/errors.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/files/path.h"
#include "sgutil/messages/trace.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/streams/streamposition.h"
#include "sgutil/text/stringutil.h"

namespace sgutil {

namespace {

std::u16string ErrorText(uint32_t error) { return u"GetLastError = " + UIntToWString(error, 10); }

// The flags that would let the buffer change or remove the file.
constexpr uint32_t kRefusedFlags =
    kFileStreamWrite | kFileStreamCreate | kFileStreamOpenAlways | kFileStreamDeleteOnClose;

// With a granularity of 65536, a request of 100000 becomes 131072. The sum is done in 64 bits, so
// it cannot wrap.
uint32_t RoundedViewSize(uint32_t requested) {
  const uint64_t granularity = std::max<uint64_t>(GetAllocationGranularity(), 1);
  if (requested == 0) return static_cast<uint32_t>(granularity);
  const uint64_t rounded = (requested + granularity - 1) / granularity * granularity;
  // A request near 4 GB keeps the largest whole multiple that 32 bits hold.
  if (rounded > std::numeric_limits<uint32_t>::max()) {
    return static_cast<uint32_t>(std::numeric_limits<uint32_t>::max() / granularity * granularity);
  }
  return static_cast<uint32_t>(rounded);
}

}  // namespace

// m_viewCount is at least 1, so m_views is never empty and SelectView can rely on front() and
// back().
CCachedReadOnlyFileStreamBuffer::CCachedReadOnlyFileStreamBuffer(const std::u16string& path,
                                                                 uint32_t viewSize,
                                                                 uint32_t viewCount, uint32_t flags)
    : m_viewSize(RoundedViewSize(viewSize)),
      m_viewCount(std::max(viewCount, 1u)),
      m_views(m_viewCount) {
  Open(path, flags);
}

CCachedReadOnlyFileStreamBuffer::~CCachedReadOnlyFileStreamBuffer() {
  if (!IsOpen()) return;
  try {
    Close();
  } catch (...) {
    // The file is closed before the close is traced; a failed trace is all
    // that can be lost here.
  }
}

bool CCachedReadOnlyFileStreamBuffer::IsOpen() const { return m_file.IsValid(); }

void CCachedReadOnlyFileStreamBuffer::Open(const std::u16string& path, uint32_t flags) {
  if (IsOpen()) SG_THROW(CFileStreamNotClosedException, kFileStreamNotClosedText, m_path);
  if ((flags & kFileStreamRead) == 0 || (flags & kRefusedFlags) != 0) {
    SG_THROW(CFileStreamLogicException, u"Invalid Flag parameter");
  }
  platform::FileOpenOptions options;
  options.access = platform::kFileRead;
  options.share = platform::kFileRead | platform::kFileWrite;
  // Others may read and write by default, hence the file can change while it is open. Asking for
  // both restrictions leaves 0, sharing with nobody.
  if ((flags & kFileStreamNoReadSharing) != 0) options.share = platform::kFileWrite;
  if ((flags & kFileStreamNoWriteSharing) != 0) options.share &= ~platform::kFileWrite;
  options.creation = platform::FileCreation::kOpenExisting;
  options.randomAccess = true;

  ValidatePathLength(path);
  uint32_t error = platform::File::Open(path, options, m_file);
  if (error == platform::kErrorFilenameExcedRange) {
    SG_THROW_PLATFORM_FAILURE(CPathTooLongException, path);
  }
  if (error != platform::kErrorSuccess) {
    SG_THROW_PLATFORM_FAILURE(CFileStreamOpenFailedException, ErrorText(error), path);
  }

  uint64_t size = 0;
  error = m_file.GetSize(size);
  // Positions are 32-bit, so a larger file is refused; on either failure the file is closed again
  // before the throw.
  if (error != platform::kErrorSuccess || size > std::numeric_limits<uint32_t>::max()) {
    // Closing reports nothing, so the size's failure stays the last error.
    m_file.Close();
    if (error != platform::kErrorSuccess) {
      SG_THROW_PLATFORM_FAILURE(CFileStreamLogicException, ErrorText(error));
    }
    SG_THROW(CFileStreamLogicException, ErrorText(platform::kErrorFileTooLarge));
  }
  m_fileSize = static_cast<uint32_t>(size);
  m_path = path;
  // An empty file gets no mapping; SelectView returns before touching it and ReadBytes gives 0
  // bytes.
  if (m_fileSize > 0) {
    error = platform::FileMapping::Create(m_file, m_fileSize, m_mapping);
    if (error != platform::kErrorSuccess) {
      // Undoes everything set so far, so that the object counts as closed and Open may be called
      // again.
      m_file.Close();
      m_path.clear();
      m_fileSize = 0;
      SG_THROW_PLATFORM_FAILURE(CFileStreamOpenFailedException, ErrorText(error), path);
    }
  }
  m_position = 0;
  SelectView();
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, u"\\\\sgutil\\FileStream\\Open", u"Opened file %s",
                  m_path.c_str());
  }
}

void CCachedReadOnlyFileStreamBuffer::Close() {
  CheckOpen();
  const std::u16string path = std::move(m_path);
  m_path.clear();
  UnmapViews();
  m_mapping.Close();
  // Closed before the trace, so that whoever reads the trace finds the file
  // free.
  m_file.Close();
  m_fileSize = 0;
  m_position = 0;
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, u"\\\\sgutil\\FileStream\\Close", u"Closed file %s",
                  path.c_str());
  }
}

uint32_t CCachedReadOnlyFileStreamBuffer::Seek(int32_t offset, int32_t origin) {
  CheckOpen();
  ValidateSeek(offset, origin);
  m_position = SeekTarget(m_position, m_fileSize, offset, origin);
  SelectView();
  return m_position;
}

uint32_t CCachedReadOnlyFileStreamBuffer::GetLength() const {
  CheckOpen();
  return m_fileSize;
}

uint32_t CCachedReadOnlyFileStreamBuffer::GetPosition() const {
  CheckOpen();
  return m_position;
}

uint32_t CCachedReadOnlyFileStreamBuffer::ReadBytes(void* destination, uint32_t count) {
  CheckOpen();
  // Needs m_position <= m_fileSize, else the unsigned subtraction would wrap. A request past the
  // end is shortened, not refused.
  const uint32_t total = std::min(count, m_fileSize - m_position);
  char* out = static_cast<char*>(destination);
  for (uint32_t done = 0; done < total;) {
    // A view that could not be mapped at the seek is tried again here, and
    // its failure reported.
    if (!Holds(m_views.back())) {
      const uint32_t error = SelectView();
      if (error != platform::kErrorSuccess) {
        SG_THROW_PLATFORM_FAILURE(CFileStreamLogicException, ErrorText(error));
      }
    }
    const CView& view = m_views.back();
    // A view ends within the file, so offset + size fits 32 bits. With views of 65536 bytes, a
    // read of 1000 at 65000 copies 536 bytes here and 464 from the next view.
    const uint32_t inView = view.offset + view.size - m_position;
    const uint32_t piece = std::min(total - done, inView);
    if (!platform::CopyFromMappedView(out + done, view.mapped.Data() + (m_position - view.offset),
                                      piece)) {
      // Another process cut the file short after the view was mapped.
      SG_THROW_PLATFORM_FAILURE(CFileStreamLogicException, ErrorText(platform::kErrorHandleEof));
    }
    done += piece;
    // The position moves with each piece, so after a throw it stands behind the last piece copied.
    m_position += piece;
    // view must not be used after this call, which reorders m_views.
    if (piece == inView) SelectView();
  }
  return total;
}

void CCachedReadOnlyFileStreamBuffer::WriteBytes(const void*, uint32_t) { ThrowReadOnly(); }

void CCachedReadOnlyFileStreamBuffer::InsertBytes(const void*, uint32_t) { ThrowReadOnly(); }

uint32_t CCachedReadOnlyFileStreamBuffer::CopyBytes(IRStreamBuffer&, uint32_t, uint32_t) {
  // ThrowReadOnly is declared noreturn, so no value is needed here.
  ThrowReadOnly();
}

void CCachedReadOnlyFileStreamBuffer::DeleteBytes(uint32_t) { ThrowReadOnly(); }

void CCachedReadOnlyFileStreamBuffer::Flush() { ThrowReadOnly(); }

void CCachedReadOnlyFileStreamBuffer::SetByteLength(uint32_t) { ThrowReadOnly(); }

void CCachedReadOnlyFileStreamBuffer::CheckOpen() const {
  if (!IsOpen()) {
    SG_THROW(CFileStreamNotOpenException,
             u"An attempt to access a file that is not open occurred.");
  }
}

void CCachedReadOnlyFileStreamBuffer::ThrowReadOnly() const {
  // A closed buffer thus reports that it is not open rather than read-only.
  CheckOpen();
  SG_THROW(CFileStreamOperationInvalidForReadOnlyStreamException,
           u"This operation can't be performed on a read only stream!");
}

uint32_t CCachedReadOnlyFileStreamBuffer::SelectView() {
  // At the end of the file there is nothing to read; the view is chosen by
  // the next seek.
  if (m_position >= m_fileSize) return platform::kErrorSuccess;
  // Searched from the back, so the current view is tested first.
  auto found = std::find_if(m_views.rbegin(), m_views.rend(),
                            [this](const CView& view) { return Holds(view); });
  if (found == m_views.rend()) {
    // The least recently used view is mapped again over the range holding
    // the position.
    CView& view = m_views.front();
    view.mapped.Unmap();
    // Offsets stay multiples of the view size, itself a multiple of the allocation granularity
    // that mapping requires: with 65536, position 200000 gives 196608. The last view is cut at the
    // end of the file.
    view.offset = m_position / m_viewSize * m_viewSize;
    view.size = std::min(m_viewSize, m_fileSize - view.offset);
    const uint32_t error =
        platform::MappedView::Map(m_mapping, view.offset, view.size, view.mapped);
    if (error != platform::kErrorSuccess) {
      // Unmapped and empty, the view stays at the front, where the next attempt takes it again.
      view.size = 0;
      return error;
    }
    found = std::prev(m_views.rend());
  }
  // The chosen view moves to the end, the others keep their order.
  const auto chosen = std::prev(found.base());
  std::rotate(chosen, chosen + 1, m_views.end());
  return platform::kErrorSuccess;
}

bool CCachedReadOnlyFileStreamBuffer::Holds(const CView& view) const {
  // The offset is compared first so that the subtraction cannot wrap.
  return view.mapped.IsValid() && m_position >= view.offset && m_position - view.offset < view.size;
}

void CCachedReadOnlyFileStreamBuffer::UnmapViews() {
  // The vector keeps its m_viewCount entries for a later Open.
  for (CView& view : m_views) {
    view.mapped.Unmap();
    view.offset = 0;
    view.size = 0;
  }
}

}  // namespace sgutil
