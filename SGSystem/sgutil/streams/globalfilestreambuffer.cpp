#include "sgutil/streams/globalfilestreambuffer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "sgutil/core/exception.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/messages/trace.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/streams/streamposition.h"
#include "sgutil/text/stringutil.h"
#include "sgutil/threads/sharedmemory.h"

namespace sgutil {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the shared header holds its words in the machine's order");

// Read, no sharing: loading. Write, no sharing, the file must exist: writing
// back.
constexpr uint32_t kLoadFlags = 385;
constexpr uint32_t kWriteBackFlags = 386;

constexpr uint32_t kHeaderBytes = 8;

// One memory page per chunk, fixed for the life of the process (and ready
// for buffers that static initialisers open).
uint32_t ChunkSize() {
  static const uint32_t size = static_cast<uint32_t>(GetPageSize());
  return size;
}

uint32_t ChunkCount(uint32_t length) {
  return static_cast<uint32_t>((uint64_t{length} + ChunkSize() - 1) / ChunkSize());
}

std::u16string HeaderName(const std::u16string& path) {
  std::u16string name = path;
  std::replace(name.begin(), name.end(), u'\\', u'/');
  return u"sgutil::CGlobalFileStreamBuffer::" + name;
}

// With the system's words for it (in the text too) when the platform
// failed to give a block; without when a block in use was too small.
[[noreturn]] void ThrowNotMapped(bool platformFailed) {
  const std::u16string text = u"The shared memory of the file could not be mapped.";
  if (!platformFailed) SG_THROW(CMemException, text);
  const std::u16string cause = LastPlatformFailureCause();
  SG_THROW_PLATFORM_FAILURE(CMemException, cause.empty() ? text : text + u" " + cause);
}

// The pages of the instances of this process that have closed while other
// instances here still hold the same content: a page that only a closed
// instance had mapped would otherwise go with it.
class CProcessHolds {
 public:
  void Opened(const std::u16string& name) {
    std::lock_guard lock(m_mutex);
    ++m_entries[name].open;
  }

  void Closed(const std::u16string& name, std::vector<TMngPointer<char>>& chunks) {
    std::vector<TMngPointer<char>> released;
    {
      std::lock_guard lock(m_mutex);
      const auto found = m_entries.find(name);
      if (found == m_entries.end()) return;
      CEntry& entry = found->second;
      if (--entry.open == 0) {
        released = std::move(entry.chunks);
        m_entries.erase(found);
      } else {
        if (entry.chunks.size() < chunks.size()) entry.chunks.resize(chunks.size());
        for (std::size_t i = 0; i < chunks.size(); ++i) {
          if (entry.chunks[i] == nullptr && chunks[i] != nullptr) entry.chunks[i] = chunks[i];
        }
      }
    }
    // Views are released outside the lock.
    chunks.clear();
  }

 private:
  struct CEntry {
    uint32_t open = 0;
    std::vector<TMngPointer<char>> chunks;
  };

  std::mutex m_mutex;
  std::map<std::u16string, CEntry> m_entries;
};

// Never destroyed: a buffer may close in a static object's destructor.
CProcessHolds& Holds() {
  static CProcessHolds* holds = new CProcessHolds;
  return *holds;
}

}  // namespace

CGlobalFileStreamBuffer::CGlobalFileStreamBuffer(const std::u16string& path) { Open(path); }

CGlobalFileStreamBuffer::~CGlobalFileStreamBuffer() {
  try {
    Close();
  } catch (...) {
    // The content was let go of; only the write-back is lost.
  }
}

bool CGlobalFileStreamBuffer::IsOpen() const { return m_header != nullptr; }

void CGlobalFileStreamBuffer::Open(const std::u16string& path) {
  Close();
  m_path = path;
  m_fileBacked = FileExists(path);
  m_name = HeaderName(path);
  Holds().Opened(m_name);
  try {
    m_header = OpenSharedMemory<uint32_t>(m_name);
    const bool attached = m_header != nullptr;
    if (!attached) m_header = CreateSharedMemory<uint32_t>(m_name, kHeaderBytes);
    if (m_header == nullptr || GetSharedMemoryViewSize(m_header.Get()) < kHeaderBytes) {
      ThrowNotMapped(m_header == nullptr);
    }
    if (attached) {
      // Take hold of the content at once, before its other holders go.
      Prepare();
    } else {
      std::atomic_ref<uint32_t>(m_header.Get()[0]).store(0, std::memory_order_relaxed);
      std::atomic_ref<uint32_t>(m_header.Get()[1]).store(0, std::memory_order_relaxed);
      if (m_fileBacked) {
        CFileStreamBuffer file(m_path, kLoadFlags);
        const uint32_t size = file.GetLength();
        Resize(size);
        uint32_t done = 0;
        while (done < size) {
          const uint32_t piece = std::min(size - done, ChunkSize() - done % ChunkSize());
          const uint32_t read = file.ReadBytes(ChunkFor(done), piece);
          done += read;
          if (read < piece) break;
        }
        // The file shrank meanwhile: the content is what could be read.
        if (done < size) Resize(done);
      }
    }
  } catch (...) {
    Release();
    throw;
  }
  m_position = 0;
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, u"\\\\sgutil\\FileStream\\Open", u"Opened file %s",
                  m_path.c_str());
  }
}

void CGlobalFileStreamBuffer::Close() {
  if (!IsOpen()) return;
  std::exception_ptr failure;
  try {
    Flush();
  } catch (...) {
    failure = std::current_exception();
  }
  const std::u16string path = m_path;
  Release();
  if (failure) std::rethrow_exception(failure);
  if (CTrace::IsEnabled()) {
    CTrace::Trace(SG_SOURCE_FILE, __LINE__, u"\\\\sgutil\\FileStream\\Close", u"Closed file %s",
                  path.c_str());
  }
}

uint32_t CGlobalFileStreamBuffer::Seek(int32_t offset, int32_t origin) {
  const uint32_t length = Prepare();
  int64_t target = m_position;
  switch (origin) {
    case kSeekFromBegin:
      target = offset;
      break;
    case kSeekFromEnd:
      target = int64_t{length} + offset;
      break;
    case kSeekFromCurrent:
      target = int64_t{m_position} + offset;
      break;
    default:
      break;
  }
  m_position = static_cast<uint32_t>(std::clamp<int64_t>(target, 0, length));
  return m_position;
}

uint32_t CGlobalFileStreamBuffer::GetLength() const {
  CheckOpen();
  return SharedLength();
}

uint32_t CGlobalFileStreamBuffer::GetPosition() const {
  CheckOpen();
  return std::min(m_position, SharedLength());
}

uint32_t CGlobalFileStreamBuffer::ReadBytes(void* destination, uint32_t count) {
  const uint32_t length = Prepare();
  const uint32_t total = std::min(count, length - m_position);
  CopyOut(m_position, static_cast<char*>(destination), total);
  m_position += total;
  return total;
}

void CGlobalFileStreamBuffer::WriteBytes(const void* source, uint32_t count) {
  const uint32_t length = Prepare();
  const uint32_t end = CheckedEnd(m_position, count);
  if (end > length) Resize(end);
  CopyIn(m_position, static_cast<const char*>(source), count);
  m_position = end;
}

void CGlobalFileStreamBuffer::InsertBytes(const void* source, uint32_t count) {
  const uint32_t length = Prepare();
  if (count == 0) return;
  Resize(CheckedEnd(length, count));
  Move(m_position, m_position + count, length - m_position);
  CopyIn(m_position, static_cast<const char*>(source), count);
  m_position += count;
}

uint32_t CGlobalFileStreamBuffer::CopyBytes(IRStreamBuffer& source, uint32_t sourcePosition,
                                            uint32_t count) {
  Prepare();
  if (count == 0) return 0;
  const uint32_t position = m_position;
  // Read whole before writing: the source may be this buffer, or another
  // instance over the same bytes.
  SeekToPosition(source, sourcePosition);
  const uint32_t sourceLength = source.GetLength();
  const uint32_t available = sourceLength - std::min(source.GetPosition(), sourceLength);
  const uint32_t wanted = std::min(count, available);
  auto bytes = std::make_unique_for_overwrite<char[]>(wanted);
  const uint32_t read = std::min(source.ReadBytes(bytes.get(), wanted), wanted);
  m_position = position;
  WriteBytes(bytes.get(), read);
  return read;
}

void CGlobalFileStreamBuffer::DeleteBytes(uint32_t count) {
  const uint32_t length = Prepare();
  const uint32_t deleted = std::min(count, length - m_position);
  if (deleted == 0) return;
  Move(m_position + deleted, m_position, length - m_position - deleted);
  Resize(length - deleted);
}

void CGlobalFileStreamBuffer::Flush() {
  const uint32_t length = Prepare();
  if (!m_fileBacked) return;
  CFileStreamBuffer file(m_path, kWriteBackFlags);
  // Overwritten first and cut afterwards, so that the file is never
  // emptied on the way.
  for (uint32_t done = 0; done < length;) {
    const uint32_t piece = std::min(length - done, ChunkSize() - done % ChunkSize());
    file.WriteBytes(ChunkFor(done), piece);
    done += piece;
  }
  file.SetByteLength(length);
}

void CGlobalFileStreamBuffer::SetByteLength(uint32_t length) {
  Prepare();
  Resize(length);
}

void CGlobalFileStreamBuffer::CheckOpen() const {
  if (!IsOpen()) {
    SG_THROW(CFileStreamNotOpenException,
             u"An attempt to access a file that is not open occurred.");
  }
}

uint32_t CGlobalFileStreamBuffer::SharedLength() const {
  return std::atomic_ref<uint32_t>(m_header.Get()[0]).load(std::memory_order_relaxed);
}

uint32_t CGlobalFileStreamBuffer::Prepare() {
  CheckOpen();
  const uint32_t length = SharedLength();
  MapContentChunks(length);
  m_position = std::min(m_position, length);
  return length;
}

char* CGlobalFileStreamBuffer::ChunkFor(uint32_t offset) {
  const uint32_t index = offset / ChunkSize();
  if (index >= m_chunks.size() || m_chunks[index] == nullptr) MapChunk(index);
  return m_chunks[index].Get() + offset % ChunkSize();
}

void CGlobalFileStreamBuffer::MapChunk(uint32_t index) {
  const std::u16string name = m_name + UIntToWString(index, 10);
  TMngPointer<char> chunk = OpenSharedMemory<char>(name);
  const bool made = chunk == nullptr;
  if (made) chunk = CreateSharedMemory<char>(name, ChunkSize());
  if (chunk == nullptr || GetSharedMemoryViewSize(chunk.Get()) < ChunkSize()) {
    ThrowNotMapped(chunk == nullptr);
  }
  const uint32_t start = index * ChunkSize();
  const uint32_t length = SharedLength();
  if (made && start < length && m_fileBacked) {
    // Content that every holder has let go of: the file has it as the last
    // of them wrote it back.
    CFileStreamBuffer file(m_path, kFileStreamRead);
    const uint32_t fileLength = file.GetLength();
    if (start < fileLength) {
      SeekToPosition(file, start);
      file.ReadBytes(chunk.Get(), std::min({ChunkSize(), length - start, fileLength - start}));
    }
  }
  if (index >= m_chunks.size()) m_chunks.resize(index + 1);
  m_chunks[index] = std::move(chunk);
}

void CGlobalFileStreamBuffer::MapContentChunks(uint32_t length) {
  const uint32_t needed = ChunkCount(length);
  for (; m_mappedBelow < needed; ++m_mappedBelow) {
    if (m_mappedBelow >= m_chunks.size() || m_chunks[m_mappedBelow] == nullptr) {
      MapChunk(m_mappedBelow);
    }
  }
}

void CGlobalFileStreamBuffer::CopyOut(uint32_t offset, char* destination, uint32_t count) {
  for (uint32_t done = 0; done < count;) {
    const uint32_t at = offset + done;
    const uint32_t piece = std::min(count - done, ChunkSize() - at % ChunkSize());
    std::memcpy(destination + done, ChunkFor(at), piece);
    done += piece;
  }
}

void CGlobalFileStreamBuffer::CopyIn(uint32_t offset, const char* source, uint32_t count) {
  for (uint32_t done = 0; done < count;) {
    const uint32_t at = offset + done;
    const uint32_t piece = std::min(count - done, ChunkSize() - at % ChunkSize());
    std::memcpy(ChunkFor(at), source + done, piece);
    done += piece;
  }
}

void CGlobalFileStreamBuffer::Move(uint32_t from, uint32_t to, uint32_t count) {
  if (from == to) return;
  if (to > from) {
    // Up: from the back, each piece ending where the bytes still to move
    // end, and starting no earlier than the page of their last byte on
    // either side.
    for (uint32_t left = count; left > 0;) {
      const uint32_t sourceEnd = from + left;
      const uint32_t targetEnd = to + left;
      const uint32_t piece =
          std::min({left, (sourceEnd - 1) % ChunkSize() + 1, (targetEnd - 1) % ChunkSize() + 1});
      std::memmove(ChunkFor(targetEnd - piece), ChunkFor(sourceEnd - piece), piece);
      left -= piece;
    }
  } else {
    for (uint32_t done = 0; done < count;) {
      const uint32_t source = from + done;
      const uint32_t target = to + done;
      const uint32_t piece = std::min(
          {count - done, ChunkSize() - source % ChunkSize(), ChunkSize() - target % ChunkSize()});
      std::memmove(ChunkFor(target), ChunkFor(source), piece);
      done += piece;
    }
  }
}

void CGlobalFileStreamBuffer::Resize(uint32_t length) {
  const uint32_t old = SharedLength();
  const uint32_t needed = ChunkCount(length);
  if (length > old) {
    // Every page of the new content is made before the length shows it, so
    // that a page of content is missing only when it has gone; the added
    // bytes read as zeros, not as what an earlier, longer content left.
    MapContentChunks(length);
    for (uint32_t done = old; done < length;) {
      const uint32_t piece = std::min(length - done, ChunkSize() - done % ChunkSize());
      std::memset(ChunkFor(done), 0, piece);
      done += piece;
    }
  }
  std::atomic_ref<uint32_t> chunkCount(m_header.Get()[1]);
  if (chunkCount.load(std::memory_order_relaxed) < needed) {
    chunkCount.store(needed, std::memory_order_relaxed);
  }
  std::atomic_ref<uint32_t>(m_header.Get()[0]).store(length, std::memory_order_relaxed);
  m_position = std::min(m_position, length);
}

void CGlobalFileStreamBuffer::Release() {
  if (!m_name.empty()) Holds().Closed(m_name, m_chunks);
  m_name.clear();
  m_chunks.clear();
  m_mappedBelow = 0;
  m_header.Reset();
  m_position = 0;
  m_path.clear();
  m_fileBacked = false;
}

}  // namespace sgutil
