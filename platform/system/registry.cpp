#include "platform/system/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/internal/casefold.h"
#include "platform/internal/descriptor.h"
#include "platform/internal/registryjournal.h"
#include "platform/internal/registrytree.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

namespace platform {

namespace {

using internal::Descriptor;
using internal::RegistryChange;
using internal::RegistryNode;
using internal::WriteAll;

constexpr const char* kStoreFileName = kRegistryStoreFileName;
constexpr const char* kJournalFileName = "registry.log";
constexpr const char* kLockFileName = "registry.lock";

// Windows has no store quota error of its own for this; this is its number
// for a registry that reached its size limit.
constexpr uint32_t kErrorRegistryQuotaLimit = 613;

// The journal is folded into a new store file once it is as large as the
// store, and no sooner than at this size: a write costs its own line, and
// the rewriting of the store is spread over as many bytes of changes as it
// writes.
constexpr int64_t kMinJournalSizeToCompact = 256 * 1024;
// A journal grows to at most the store's size and one more record, each at
// most the largest store.
constexpr std::size_t kMaxJournalSize = 2 * internal::kMaxStoreSize + 4096;

// Rights that need the compartment to be writable.
constexpr uint32_t kWritingRights = kKeySetValue | kKeyCreateSubKey | kKeyCreateLink |
                                    kAccessDelete | 0x00040000 /* WRITE_DAC */ |
                                    0x00080000 /* WRITE_OWNER */;

uint32_t LastError() { return SetLastErrorFromErrno(errno); }

// A store or journal that cannot be read: kErrorRegistryCorrupt, with the
// file and what is wrong with it as the cause, so that whoever sees the
// failure knows which file to repair.
uint32_t Corrupt(const std::string& path, const char* problem) {
  return SetLastErrorWithCause(kErrorRegistryCorrupt, path + ": " + problem);
}

// Reads the file from offset to its end, at most limit + 1 bytes, so that
// an oversized file is noticed without reading all of it.
bool ReadFrom(int fd, off_t offset, std::size_t limit, std::string& out) {
  out.clear();
  char buffer[65536];
  while (out.size() <= limit) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
    offset += got;
  }
  return true;
}

// Makes the folder and the folders above it.
uint32_t MakeDirectories(const std::string& path, mode_t mode) {
  if (path.empty()) return SetLastError(kErrorPathNotFound);
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return LastError();
    if (slash == std::string::npos) break;
  }
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return LastError();
  return S_ISDIR(info.st_mode) ? kErrorSuccess : SetLastError(kErrorPathNotFound);
}

// What stat says of a file: which file it is and whether it changed. A file
// that is replaced, written or cut gets another stamp.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  static FileStamp Of(const struct stat& info) {
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  }
  bool SameFile(const FileStamp& other) const {
    return exists && other.exists && device == other.device && inode == other.inode;
  }
  bool operator==(const FileStamp& other) const {
    const auto same = [](const timespec& a, const timespec& b) {
      return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return exists == other.exists &&
           (!exists || (SameFile(other) && size == other.size && same(modified, other.modified) &&
                        same(changed, other.changed)));
  }
};

// A stamp of what the path names now; a missing file is a stamp too.
uint32_t StampOf(const std::string& path, FileStamp& stamp) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    stamp = FileStamp::Of(info);
    return kErrorSuccess;
  }
  stamp = FileStamp();
  return errno == ENOENT || errno == ENOTDIR ? kErrorSuccess : LastError();
}

// Opens a file for reading; a missing one gives a descriptor of -1 and no
// error.
uint32_t OpenIfExists(const std::string& path, Descriptor& file, FileStamp& stamp) {
  file = Descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  stamp = FileStamp();
  if (file.Get() < 0) return errno == ENOENT || errno == ENOTDIR ? kErrorSuccess : LastError();
  struct stat info;
  if (fstat(file.Get(), &info) != 0) return LastError();
  if (!S_ISREG(info.st_mode)) return Corrupt(path, "not a regular file");
  stamp = FileStamp::Of(info);
  return kErrorSuccess;
}

// The lock on the folder's lock file that writers hold, released explicitly
// before its descriptor closes.
class WriterLock {
 public:
  ~WriterLock() { Release(); }
  bool Held() const { return m_file.Get() >= 0; }
  void Release() {
    if (m_file.Get() >= 0) flock(m_file.Get(), LOCK_UN);
    m_file = Descriptor();
  }
  uint32_t Take(const std::string& path, const std::string& directory, mode_t directoryMode,
                mode_t fileMode) {
    m_file = Descriptor(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, fileMode));
    if (m_file.Get() < 0 && errno == ENOENT) {
      if (const uint32_t error = MakeDirectories(directory, directoryMode)) return error;
      m_file = Descriptor(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, fileMode));
    }
    if (m_file.Get() < 0) return LastError();
    while (flock(m_file.Get(), LOCK_EX) != 0) {
      if (errno != EINTR) return LastError();
    }
    return kErrorSuccess;
  }

 private:
  Descriptor m_file;
};

// The journal that was appended to last, kept open for the next append to
// it: a write then costs no open and close. One for the process, since
// stores are never released and a test makes many. While it is open, its
// file's number cannot name another file, so a journal at the path with
// that number is this file.
class JournalWriter {
 public:
  // The kept descriptor if it is owner's and the stamp's file, else none.
  JournalWriter(const void* owner, const FileStamp& journal) : m_guard(Slot().mutex) {
    m_owner = owner;
    Kept& slot = Slot();
    if (slot.owner == owner && slot.file.Get() >= 0 && journal.exists &&
        slot.device == journal.device && slot.inode == journal.inode) {
      m_file = slot.file.Get();
    }
  }
  int Get() const { return m_file; }
  // Keeps file, the journal the stamp describes, in place of the last one.
  void Keep(Descriptor file, const FileStamp& journal) {
    Kept& slot = Slot();
    slot.file = std::move(file);
    slot.owner = m_owner;
    slot.device = journal.device;
    slot.inode = journal.inode;
  }

 private:
  struct Kept {
    std::mutex mutex;
    const void* owner = nullptr;
    Descriptor file;
    dev_t device = 0;
    ino_t inode = 0;
  };
  // Never destroyed: stores write from static destructors.
  static Kept& Slot() {
    static Kept* const slot = new Kept();
    return *slot;
  }

  std::lock_guard<std::mutex> m_guard;
  const void* m_owner = nullptr;
  int m_file = -1;
};

// One compartment's store in one folder: the store file, which holds the
// keys as they were at its generation, and the journal, which holds the
// changes made since, one line each. The process keeps the keys in memory
// with the stamps of both files as it last read them; a read that finds the
// journal's stamp unchanged costs one stat, and one that finds it grown
// reads only the new lines. Every operation runs under the store's mutex.
//
// Why it is safe with several processes: writers hold the folder's lock
// file, catch up with the files, then append one line to the journal with
// one write, so two writers never lose each other's changes. A line is
// whole, with its check, or it is not taken: a reader that meets the
// unfinished line of a write in progress takes the changes before it, and a
// crash in the middle of an append leaves the old value, the next writer
// cutting the broken line off. Once the journal is as large as the store,
// the writer writes the whole store with the next generation to a new file,
// flushes it to the disk and renames it over the store (a crash leaves the
// old or the new store), then replaces the journal by an empty one of the
// new generation. A journal of another generation than the store's is not
// applied: it is the one that the new store already holds. Readers read the
// journal before the store, so that they never apply a journal to a store
// older than it.
class Store {
 public:
  Store(std::string directory, bool privateToUser)
      : m_directory(std::move(directory)),
        m_directoryMode(privateToUser ? 0700 : 0755),
        m_fileMode(privateToUser ? 0600 : 0644) {}

  // Runs the query on the current keys.
  template <class Query>
  uint32_t Read(const Query& query) {
    std::lock_guard<std::mutex> guard(m_mutex);
    // While this process holds the lock for a burst of writes, no other
    // writer can have changed the files; a burst of reads looks at them
    // once, at its first read.
    ReadBurst* const reads = ReadBurst::Of(this);
    if (!m_loaded || (!m_burstHeld && (reads == nullptr || !reads->looked))) {
      if (const uint32_t error = Refresh(false)) return error;
      if (reads != nullptr) reads->looked = true;
    }
    return query(static_cast<const RegistryNode&>(m_root));
  }

  // A burst of reads of this store on the calling thread.
  struct ReadBurst {
    Store* store = nullptr;
    int depth = 0;
    bool looked = false;

    static std::vector<ReadBurst>& OfThread() {
      thread_local std::vector<ReadBurst> bursts;
      return bursts;
    }
    static ReadBurst* Of(const Store* store) {
      for (ReadBurst& burst : OfThread()) {
        if (burst.store == store) return &burst;
      }
      return nullptr;
    }
  };

  void BeginReadBurst() {
    if (ReadBurst* burst = ReadBurst::Of(this)) {
      ++burst->depth;
      return;
    }
    ReadBurst::OfThread().push_back(ReadBurst{this, 1, false});
  }

  void EndReadBurst() {
    auto& bursts = ReadBurst::OfThread();
    const auto it = std::find_if(bursts.begin(), bursts.end(),
                                 [&](const ReadBurst& burst) { return burst.store == this; });
    if (it != bursts.end() && --it->depth == 0) bursts.erase(it);
  }

  // The burst that holds this store's lock for the calling thread.
  struct Burst {
    Store* store = nullptr;
    int depth = 0;
    WriterLock lock;

    static std::vector<std::unique_ptr<Burst>>& OfThread() {
      thread_local std::vector<std::unique_ptr<Burst>> bursts;
      return bursts;
    }
    static Burst* Of(const Store* store) {
      for (const auto& burst : OfThread()) {
        if (burst->store == store) return burst.get();
      }
      return nullptr;
    }
  };

  void BeginBurst() {
    if (Burst* burst = Burst::Of(this)) {
      ++burst->depth;
      return;
    }
    auto burst = std::make_unique<Burst>();
    burst->store = this;
    burst->depth = 1;
    Burst::OfThread().push_back(std::move(burst));
  }

  void EndBurst() {
    auto& bursts = Burst::OfThread();
    const auto it = std::find_if(bursts.begin(), bursts.end(),
                                 [&](const auto& burst) { return burst->store == this; });
    if (it == bursts.end() || --(*it)->depth > 0) return;
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      m_burstHeld = false;
    }
    bursts.erase(it);  // releases the lock
  }

  // Asks the plan, under the folder's lock and on the current keys, for the
  // change to make; the plan reports an error (nothing is written) or
  // leaves the change empty when nothing is to change. A plan may be asked
  // twice, the keys read again in between.
  using Plan =
      std::function<uint32_t(const RegistryNode& root, std::optional<RegistryChange>& change)>;

  uint32_t Write(const Plan& plan) {
    if (m_directory.empty()) return SetLastError(kErrorPathNotFound);
    // The lock is taken before the mutex: a thread that waits for another
    // thread's burst to end must not keep that thread from its next write.
    WriterLock own;
    Burst* const burst = Burst::Of(this);
    WriterLock& lock = burst != nullptr ? burst->lock : own;
    const bool held = lock.Held();
    if (!held) {
      if (const uint32_t error =
              lock.Take(PathOf(kLockFileName), m_directory, m_directoryMode, m_fileMode)) {
        return error;
      }
    }
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!held) {
      // The journal may be writable where the folder is not; the store is
      // rewritten in the folder, so the folder decides, for every write
      // alike (a burst's writes at its first).
      if (access(m_directory.c_str(), W_OK | X_OK) != 0) {
        const uint32_t error = LastError();
        lock.Release();
        return error;
      }
    }
    // Under a burst's lock no other writer changed the files since its
    // first write looked at them; only a hand edit can have, and the look
    // before a rewrite of the store keeps that.
    bool looked = false;
    for (;;) {
      if (!held || !m_loaded || looked) {
        if (const uint32_t error = Refresh(true)) {
          lock.Release();
          if (burst != nullptr) m_burstHeld = false;
          return error;
        }
      }
      if (burst != nullptr) m_burstHeld = true;
      std::optional<RegistryChange> change;
      if (const uint32_t error = plan(m_root, change); error != kErrorSuccess || !change) {
        return error;
      }
      const int64_t growth = internal::StoredSizeChange(m_root, *change);
      if (growth > 0 && m_size + growth > static_cast<int64_t>(internal::kMaxStoreSize)) {
        return SetLastError(kErrorRegistryQuotaLimit);
      }
      const std::string record = internal::JournalRecord(*change);
      const int64_t journalSize = static_cast<int64_t>(m_journalEnd + record.size());
      if (!m_journalApplies || journalSize > std::max(kMinJournalSizeToCompact, m_size)) {
        if (held && !looked) {
          looked = true;
          continue;
        }
        internal::ApplyChange(m_root, *change);
        m_size += growth;
        return Compact();
      }
      if (const uint32_t error = Append(record)) return error;
      internal::ApplyChange(m_root, std::move(*change));
      m_size += growth;
      return kErrorSuccess;
    }
  }

  // Whether this process may write the store: the folder (or the nearest
  // folder above it that exists) and an existing lock file must be writable.
  uint32_t CheckWritable() const {
    if (m_directory.empty()) return SetLastError(kErrorPathNotFound);
    // A burst's first write found the folder writable.
    if (m_burstHeld) return kErrorSuccess;
    // The folder exists in the common case: one look at it, and one at the
    // lock file, which may be missing.
    if (access(m_directory.c_str(), W_OK | X_OK) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) return LastError();
      std::string folder = m_directory;
      while (access(folder.c_str(), F_OK) != 0) {
        const std::size_t slash = folder.find_last_of('/');
        if (slash == std::string::npos) {
          folder = ".";
          break;
        }
        folder.erase(slash == 0 ? 1 : slash);
      }
      if (access(folder.c_str(), W_OK | X_OK) != 0) return LastError();
    }
    const std::string lock = PathOf(kLockFileName);
    if (access(lock.c_str(), R_OK | W_OK) != 0 && errno != ENOENT && errno != ENOTDIR) {
      return LastError();
    }
    return kErrorSuccess;
  }

 private:
  std::string PathOf(const char* name) const { return m_directory + "/" + name; }

  // Brings the keys in memory up to the files. A reader trusts the
  // journal's stamp alone, unless there is no journal (a store of the first
  // form, or one without writes yet); a writer also checks the store file,
  // so that a store edited by hand is never overwritten from memory.
  uint32_t Refresh(bool writing) {
    if (m_directory.empty()) {
      m_root = RegistryNode();
      m_loaded = true;
      return kErrorSuccess;
    }
    FileStamp journal;
    if (const uint32_t error = StampOf(PathOf(kJournalFileName), journal)) return error;
    if (m_loaded && journal.exists && !writing && journal == m_journalStamp) return kErrorSuccess;
    FileStamp store;
    if (const uint32_t error = StampOf(PathOf(kStoreFileName), store)) return error;
    if (m_loaded && store == m_storeStamp) {
      if (journal == m_journalStamp) return kErrorSuccess;
      if (m_journalApplies && journal.SameFile(m_journalStamp) &&
          journal.size > m_journalStamp.size) {
        return ReadJournalTail();
      }
    }
    return Reload();
  }

  // Reads the whole store: the journal first, then the store file.
  uint32_t Reload() {
    m_loaded = false;
    Descriptor journalFile;
    FileStamp journalStamp;
    if (const uint32_t error = OpenIfExists(PathOf(kJournalFileName), journalFile, journalStamp)) {
      return error;
    }
    std::string journal;
    if (journalFile.Get() >= 0 && !ReadFrom(journalFile.Get(), 0, kMaxJournalSize, journal)) {
      return LastError();
    }
    if (journal.size() > kMaxJournalSize) {
      return Corrupt(PathOf(kJournalFileName), "larger than any journal of a store");
    }

    Descriptor storeFile;
    FileStamp storeStamp;
    if (const uint32_t error = OpenIfExists(PathOf(kStoreFileName), storeFile, storeStamp)) {
      return error;
    }
    std::string text;
    if (storeFile.Get() >= 0 && !ReadFrom(storeFile.Get(), 0, internal::kMaxStoreSize, text)) {
      return LastError();
    }
    RegistryNode root;
    uint64_t generation = 0;
    if (storeFile.Get() < 0) {
      text = internal::SerializeRegistry(root, 1);  // for its size
    } else if (!internal::ParseRegistry(text, root, generation)) {
      return Corrupt(PathOf(kStoreFileName), "not a store of a known version, or damaged");
    }
    m_root = std::move(root);
    m_generation = generation;
    m_size = static_cast<int64_t>(text.size());
    m_storeStamp = storeStamp;
    m_journalStamp = journalStamp;
    m_journalGeneration = 0;
    m_journalApplies = false;
    m_journalEnd = 0;

    std::size_t end = 0;
    switch (internal::ReadJournalHeader(journal, m_journalGeneration, end)) {
      case internal::JournalHeaderState::kMalformed:
        return Corrupt(PathOf(kJournalFileName), "not a journal of a known version");
      case internal::JournalHeaderState::kIncomplete:
        m_journalGeneration = 0;
        break;
      case internal::JournalHeaderState::kComplete:
        // A journal of the first form of the store never applies: the
        // first write replaces that form.
        m_journalApplies = m_journalGeneration == m_generation && m_generation != 0;
        if (m_journalApplies) {
          m_journalEnd = static_cast<off_t>(end);
          if (const uint32_t error = ApplyRecords(journal, end)) return error;
        }
        break;
    }
    m_loaded = true;
    return kErrorSuccess;
  }

  // Reads the lines that were appended to the journal since the last look.
  uint32_t ReadJournalTail() {
    m_loaded = false;
    Descriptor file;
    FileStamp stamp;
    if (const uint32_t error = OpenIfExists(PathOf(kJournalFileName), file, stamp)) return error;
    if (!stamp.SameFile(m_journalStamp) || stamp.size < m_journalEnd) return Reload();
    std::string tail;
    if (!ReadFrom(file.Get(), m_journalEnd, kMaxJournalSize, tail)) return LastError();
    if (tail.size() > kMaxJournalSize) {
      return Corrupt(PathOf(kJournalFileName), "larger than any journal of a store");
    }
    // The stamp of the bytes read: a later append gives another.
    stamp.size = m_journalEnd + static_cast<off_t>(tail.size());
    m_journalStamp = stamp;
    if (const uint32_t error = ApplyRecords(tail, 0)) return error;
    m_loaded = true;
    return kErrorSuccess;
  }

  // Applies the whole records of text from pos on (pos being m_journalEnd
  // in the file) and moves m_journalEnd past them.
  uint32_t ApplyRecords(std::string_view text, std::size_t pos) {
    std::vector<RegistryChange> changes;
    const std::size_t start = pos;
    const bool sound = internal::ReadJournalRecords(text, pos, changes);
    if (!sound) return Corrupt(PathOf(kJournalFileName), "a damaged line before sound ones");
    for (const RegistryChange& change : changes) {
      m_size += internal::StoredSizeChange(m_root, change);
      internal::ApplyChange(m_root, change);
    }
    m_journalEnd += static_cast<off_t>(pos - start);
    return kErrorSuccess;
  }

  // Appends one record to the journal with one write, after cutting off the
  // unfinished line of a write that was interrupted. The caller holds the
  // lock and has just compared the journal's path with m_journalStamp.
  uint32_t Append(const std::string& record) {
    JournalWriter writer(this, m_journalStamp);
    int file = writer.Get();
    off_t size = m_journalStamp.size;
    Descriptor opened;
    struct stat info;
    if (file < 0) {
      opened = Descriptor(open(PathOf(kJournalFileName).c_str(), O_WRONLY | O_CLOEXEC));
      file = opened.Get();
      if (file < 0) return LastError();
      if (fstat(file, &info) != 0) return LastError();
      if (!FileStamp::Of(info).SameFile(m_journalStamp)) {
        // Replaced by hand under the lock: read everything again.
        m_loaded = false;
        return SetLastErrorWithCause(kErrorGenFailure,
                                     PathOf(kJournalFileName) + ": replaced while being written");
      }
      size = info.st_size;
    }
    if (size != m_journalEnd && ftruncate(file, m_journalEnd) != 0) return LastError();
    if (!WriteAll(file, record, m_journalEnd)) {
      const uint32_t error = LastError();
      if (ftruncate(file, m_journalEnd) != 0) m_loaded = false;
      return error;
    }
    m_journalEnd += static_cast<off_t>(record.size());
    // Without a new stamp the next look reads the journal from its end.
    if (fstat(file, &info) == 0) m_journalStamp = FileStamp::Of(info);
    if (opened.Get() >= 0) writer.Keep(std::move(opened), m_journalStamp);
    return kErrorSuccess;
  }

  // Writes the keys in memory as the store of the next generation and starts
  // an empty journal for it. The keys in memory are read again from the
  // files after any failure.
  uint32_t Compact() {
    m_loaded = false;
    const uint64_t generation = std::max(m_generation, m_journalGeneration) + 1;
    const std::string text = internal::SerializeRegistry(m_root, generation);
    if (text.size() > internal::kMaxStoreSize) return SetLastError(kErrorRegistryQuotaLimit);
    if (const uint32_t error = ReplaceFile(kStoreFileName, text, true)) return error;
    // The change is stored: the old journal no longer applies to the store.
    m_generation = generation;
    m_size = static_cast<int64_t>(text.size());
    m_journalApplies = false;
    const std::string header = internal::JournalHeader(generation);
    if (ReplaceFile(kJournalFileName, header, false) == kErrorSuccess) {
      m_journalGeneration = generation;
      m_journalApplies = true;
      m_journalEnd = static_cast<off_t>(header.size());
    }
    m_loaded = StampOf(PathOf(kStoreFileName), m_storeStamp) == kErrorSuccess &&
               StampOf(PathOf(kJournalFileName), m_journalStamp) == kErrorSuccess;
    return kErrorSuccess;
  }

  // Writes the text to a temporary file beside the file and renames it over
  // it, so that readers see the old file or the new one. A durable
  // replacement is flushed to the disk before the rename and the rename
  // after it, so that a crash leaves the old or the new file whole, and
  // what follows it cannot reach the disk before it. The temporary name is
  // fixed because the caller holds the lock; a leftover from a crash is
  // overwritten.
  uint32_t ReplaceFile(const char* name, std::string_view text, bool durable) const {
    const std::string path = PathOf(name);
    const std::string temp = path + ".new";
    Descriptor file(open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, m_fileMode));
    if (file.Get() < 0) return LastError();
    if (!WriteAll(file.Get(), text, 0) || (durable && fsync(file.Get()) != 0) || !file.Close() ||
        rename(temp.c_str(), path.c_str()) != 0) {
      const uint32_t error = LastError();
      unlink(temp.c_str());
      return error;
    }
    if (durable) {
      Descriptor folder(open(m_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (folder.Get() >= 0) fsync(folder.Get());
    }
    return kErrorSuccess;
  }

  const std::string m_directory;
  const mode_t m_directoryMode;
  const mode_t m_fileMode;
  std::mutex m_mutex;
  // This process holds the lock for a burst of writes (set and cleared
  // under m_mutex; read without it by CheckWritable).
  std::atomic<bool> m_burstHeld{false};
  bool m_loaded = false;
  RegistryNode m_root;
  uint64_t m_generation = 0;  // of the store file
  int64_t m_size = 0;         // of the store's text with the journal's changes in it
  FileStamp m_storeStamp;
  FileStamp m_journalStamp;  // of the bytes of the journal that were read
  uint64_t m_journalGeneration = 0;
  bool m_journalApplies = false;  // its generation is the store file's
  off_t m_journalEnd = 0;         // the end of its last whole record
};

// The store of a compartment's current folder. Stores live until the process
// ends, as handles may be used from static destructors.
Store& StoreOf(int compartment) {
  static std::mutex mutex;
  static auto* stores = new std::map<std::string, std::unique_ptr<Store>>();
  // Every operation asks for its store. The last store of each compartment
  // that its folder variable named is remembered with that value, so that
  // while the variable stays the same a look at it is all it costs; a
  // folder that comes from elsewhere in the environment is looked up anew.
  struct Named {
    std::string variable;
    Store* store = nullptr;
  };
  static auto* named = new Named[2];
  const char* variable = nullptr;
  if (compartment == kRegistryMachine || compartment == kRegistryUser) {
    variable = std::getenv(compartment == kRegistryMachine ? kRegistryMachineDirVariable
                                                           : kRegistryUserDirVariable);
    if (variable != nullptr && *variable == '\0') variable = nullptr;
  }
  std::lock_guard<std::mutex> guard(mutex);
  if (variable != nullptr && named[compartment].store != nullptr &&
      named[compartment].variable == variable) {
    return *named[compartment].store;
  }
  const std::string directory = RegistryDirectory(compartment);
  const std::string key = std::to_string(compartment) + ":" + directory;
  auto& store = (*stores)[key];
  if (!store) store = std::make_unique<Store>(directory, compartment == kRegistryUser);
  if (variable != nullptr && directory == variable)
    named[compartment] = Named{directory, store.get()};
  return *store;
}

std::u16string_view UntilNul(std::u16string_view text) { return text.substr(0, text.find(u'\0')); }

uint32_t SplitSubKeyPath(std::u16string_view subKey, std::vector<std::u16string_view>& names) {
  subKey = UntilNul(subKey);
  if (!subKey.empty() && subKey.front() == u'\\') return SetLastError(kErrorBadPathname);
  // Room for the names at once; a path of more is refused further on.
  const auto separators = static_cast<std::size_t>(std::count(subKey.begin(), subKey.end(), u'\\'));
  names.reserve(names.size() + std::min(separators + 1, internal::kMaxKeyDepth + 1));
  std::size_t start = 0;
  while (start < subKey.size()) {
    std::size_t end = subKey.find(u'\\', start);
    if (end == std::u16string_view::npos) end = subKey.size();
    if (end - start > internal::kMaxKeyNameLength) return SetLastError(kErrorInvalidParameter);
    if (end > start) names.emplace_back(subKey.substr(start, end - start));
    start = end + 1;
  }
  return kErrorSuccess;
}

// The handle's path followed by the names in upper case.
std::vector<std::u16string> UpperPathOf(const std::vector<std::u16string>& upperPath,
                                        const std::vector<std::u16string_view>& names) {
  std::vector<std::u16string> path;
  path.reserve(upperPath.size() + names.size());
  path = upperPath;
  for (const std::u16string_view name : names) path.push_back(internal::UpperCaseUnits(name));
  return path;
}

const RegistryNode* FindKey(const RegistryNode& root,
                            const std::vector<std::u16string>& upperPath) {
  const RegistryNode* node = &root;
  for (const std::u16string& name : upperPath) {
    node = node->FindChild(name);
    if (!node) return nullptr;
  }
  return node;
}

// Type, size and (with a buffer) data of a value.
uint32_t CopyValue(const internal::RegistryValue& value, uint32_t& type, std::span<uint8_t>* buffer,
                   uint32_t& size) {
  type = value.type;
  size = static_cast<uint32_t>(value.data.size());
  if (!buffer) return kErrorSuccess;
  if (buffer->size() < value.data.size()) return SetLastError(kErrorMoreData);
  std::copy(value.data.begin(), value.data.end(), buffer->begin());
  return kErrorSuccess;
}

void CopyName(std::u16string_view name, std::size_t capacity, std::u16string& out, bool& fits) {
  fits = name.size() < capacity;
  if (fits) out.assign(name);
}

}  // namespace

bool RegistryNamesEqual(std::u16string_view a, std::u16string_view b) {
  return internal::EqualIgnoringCase(a, b);
}

std::string RegistryDirectory(int compartment) {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  if (compartment == kRegistryMachine) {
    std::string directory = variable(kRegistryMachineDirVariable);
    return directory.empty() ? "/etc/quillan" : directory;
  }
  if (compartment != kRegistryUser) return "";
  if (std::string directory = variable(kRegistryUserDirVariable); !directory.empty()) {
    return directory;
  }
  if (std::string config = variable("XDG_CONFIG_HOME"); !config.empty() && config[0] == '/') {
    return config + "/quillan";
  }
  std::string home = variable("HOME");
  if (home.empty()) {
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
      home = found->pw_dir;
    }
  }
  return home.empty() ? "" : home + "/.config/quillan";
}

RegistryKey::RegistryKey(int compartment, std::vector<std::u16string> upperPath, uint32_t access)
    : m_compartment(compartment), m_upperPath(std::move(upperPath)), m_access(access) {}

RegistryKey RegistryKey::Root(int compartment) {
  if (compartment != kRegistryMachine && compartment != kRegistryUser) return RegistryKey();
  return RegistryKey(compartment, {}, kKeyAllAccess);
}

RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : m_compartment(std::exchange(other.m_compartment, -1)),
      m_upperPath(std::move(other.m_upperPath)),
      m_access(std::exchange(other.m_access, 0)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  if (this != &other) {
    m_compartment = std::exchange(other.m_compartment, -1);
    m_upperPath = std::move(other.m_upperPath);
    m_access = std::exchange(other.m_access, 0);
  }
  return *this;
}

void RegistryKey::Close() { *this = RegistryKey(); }

RegistryWriteBurst::RegistryWriteBurst(int compartment) {
  if (compartment != kRegistryMachine && compartment != kRegistryUser) return;
  Store& store = StoreOf(compartment);
  store.BeginBurst();
  m_store = &store;
}

RegistryWriteBurst::~RegistryWriteBurst() {
  if (m_store != nullptr) static_cast<Store*>(m_store)->EndBurst();
}

RegistryReadBurst::RegistryReadBurst(int compartment) {
  if (compartment != kRegistryMachine && compartment != kRegistryUser) return;
  Store& store = StoreOf(compartment);
  store.BeginReadBurst();
  m_store = &store;
}

RegistryReadBurst::~RegistryReadBurst() {
  if (m_store != nullptr) static_cast<Store*>(m_store)->EndReadBurst();
}

uint32_t RegistryKey::Open(std::u16string_view subKey, uint32_t access, RegistryKey& result) const {
  if (IsNull()) return SetLastError(kErrorInvalidHandle);
  std::vector<std::u16string_view> names;
  if (const uint32_t error = SplitSubKeyPath(subKey, names)) return error;
  if (m_upperPath.size() + names.size() > internal::kMaxKeyDepth) {
    return SetLastError(kErrorInvalidParameter);
  }
  std::vector<std::u16string> path = UpperPathOf(m_upperPath, names);
  Store& store = StoreOf(m_compartment);
  const uint32_t error = store.Read([&](const RegistryNode& root) {
    if (!FindKey(root, m_upperPath)) return SetLastError(kErrorKeyDeleted);
    return FindKey(root, path) ? kErrorSuccess : SetLastError(kErrorFileNotFound);
  });
  if (error) return error;
  if (access & kWritingRights) {
    if (const uint32_t notWritable = store.CheckWritable()) return notWritable;
  }
  result = RegistryKey(m_compartment, std::move(path), access);
  return kErrorSuccess;
}

uint32_t RegistryKey::Create(std::u16string_view subKey, uint32_t access, RegistryKey& result,
                             bool* created) const {
  if (IsNull()) return SetLastError(kErrorInvalidHandle);
  if (!(m_access & kKeyCreateSubKey)) return SetLastError(kErrorAccessDenied);
  std::vector<std::u16string_view> names;
  if (const uint32_t error = SplitSubKeyPath(subKey, names)) return error;
  if (m_upperPath.size() + names.size() > internal::kMaxKeyDepth) {
    return SetLastError(kErrorInvalidParameter);
  }
  std::vector<std::u16string> path = UpperPathOf(m_upperPath, names);

  // Whether the key is to be made; the store is written only then.
  const auto check = [&](const RegistryNode& root, bool& missing) {
    if (!FindKey(root, m_upperPath)) return SetLastError(kErrorKeyDeleted);
    missing = !FindKey(root, path);
    return kErrorSuccess;
  };
  Store& store = StoreOf(m_compartment);
  bool made = false;
  if (const uint32_t error =
          store.Read([&](const RegistryNode& root) { return check(root, made); })) {
    return error;
  }
  if (!made) {
    if (access & kWritingRights) {
      if (const uint32_t error = store.CheckWritable()) return error;
    }
  } else {
    const uint32_t error =
        store.Write([&](const RegistryNode& root, std::optional<RegistryChange>& change) {
          if (const uint32_t failure = check(root, made); failure != kErrorSuccess || !made) {
            return failure;
          }
          // The handle's own keys exist (their upper-case names find them);
          // the new ones keep the caller's spelling.
          change = RegistryChange{RegistryChange::Kind::kCreateKey, m_upperPath, {}};
          for (const std::u16string_view name : names) change->path.emplace_back(name);
          return kErrorSuccess;
        });
    if (error) return error;
  }
  if (created) *created = made;
  result = RegistryKey(m_compartment, std::move(path), access);
  return kErrorSuccess;
}

uint32_t RegistryKey::DeleteSubKey(std::u16string_view subKey) const {
  return DeleteKey(subKey, false);
}

uint32_t RegistryKey::DeleteTree(std::u16string_view subKey) const {
  return DeleteKey(subKey, true);
}

uint32_t RegistryKey::DeleteKey(std::u16string_view subKey, bool withSubKeys) const {
  if (IsNull()) return SetLastError(kErrorInvalidHandle);
  std::vector<std::u16string_view> names;
  if (const uint32_t error = SplitSubKeyPath(subKey, names)) return error;
  std::vector<std::u16string> path = UpperPathOf(m_upperPath, names);
  if (path.empty()) return SetLastError(kErrorAccessDenied);  // a compartment's root stays

  // Answers from the current store first, so that a key that is missing is
  // reported as such even where the compartment cannot be written.
  const auto check = [&](const RegistryNode& root) {
    if (!FindKey(root, m_upperPath)) return SetLastError(kErrorKeyDeleted);
    const RegistryNode* target = FindKey(root, path);
    if (!target) return SetLastError(kErrorFileNotFound);
    return withSubKeys || target->children.empty() ? kErrorSuccess
                                                   : SetLastError(kErrorAccessDenied);
  };
  Store& store = StoreOf(m_compartment);
  if (const uint32_t error = store.Read(check)) return error;
  return store.Write([&](const RegistryNode& root, std::optional<RegistryChange>& change) {
    if (const uint32_t error = check(root)) return error;
    change = RegistryChange{RegistryChange::Kind::kDeleteKey, path, {}};
    return kErrorSuccess;
  });
}

uint32_t RegistryKey::QueryValue(std::u16string_view name, uint32_t& type, uint32_t& size) const {
  return QueryValue(name, type, nullptr, size);
}

uint32_t RegistryKey::QueryValue(std::u16string_view name, uint32_t& type,
                                 std::span<uint8_t> buffer, uint32_t& size) const {
  return QueryValue(name, type, &buffer, size);
}

uint32_t RegistryKey::QueryValue(std::u16string_view name, uint32_t& type,
                                 std::span<uint8_t>* buffer, uint32_t& size) const {
  if (IsNull()) return SetLastError(kErrorInvalidHandle);
  if (!(m_access & kKeyQueryValue)) return SetLastError(kErrorAccessDenied);
  const std::u16string upper = internal::UpperCaseUnits(UntilNul(name));
  return StoreOf(m_compartment).Read([&](const RegistryNode& root) {
    const RegistryNode* key = FindKey(root, m_upperPath);
    if (!key) return SetLastError(kErrorKeyDeleted);
    const internal::RegistryValue* value = key->values.Find(upper);
    if (!value) return SetLastError(kErrorFileNotFound);
    return CopyValue(*value, type, buffer, size);
  });
}

uint32_t RegistryKey::QueryValueName(std::u16string_view name, std::u16string& storedName) const {
  if (IsNull()) return SetLastError(kErrorInvalidHandle);
  if (!(m_access & kKeyQueryValue)) return SetLastError(kErrorAccessDenied);
  const std::u16string upper = internal::UpperCaseUnits(UntilNul(name));
  return StoreOf(m_compartment).Read([&](const RegistryNode& root) {
    const RegistryNode* key = FindKey(root, m_upperPath);
    if (!key) return SetLastError(kErrorKeyDeleted);
    const internal::RegistryValue* value = key->values.Find(upper);
    if (!value) return SetLastError(kErrorFileNotFound);
    storedName = value->name;
    return kErrorSuccess;
  });
}

uint32_t RegistryKey::SetValue(std::u16string_view name, uint32_t type,
                               std::span<const uint8_t> data) const {
  if (IsNull()) return SetLastError(kErrorInvalidHandle);
  if (!(m_access & kKeySetValue)) return SetLastError(kErrorAccessDenied);
  name = UntilNul(name);
  if (name.size() > internal::kMaxValueNameLength) return SetLastError(kErrorInvalidParameter);
  if (data.size() > internal::kMaxStoreSize) return SetLastError(kErrorRegistryQuotaLimit);
  return StoreOf(m_compartment)
      .Write([&](const RegistryNode& root, std::optional<RegistryChange>& change) {
        if (!FindKey(root, m_upperPath)) return SetLastError(kErrorKeyDeleted);
        // Made at each ask: the store may ask again after a look at its
        // files, and takes the change it is given.
        change.emplace(RegistryChange{RegistryChange::Kind::kSetValue, m_upperPath, {}});
        change->value.name = std::u16string(name);
        change->value.upper = internal::UpperCaseUnits(name);
        change->value.type = type;
        change->value.data.assign(data.begin(), data.end());
        return kErrorSuccess;
      });
}

uint32_t RegistryKey::DeleteValue(std::u16string_view name) const {
  if (IsNull()) return SetLastError(kErrorInvalidHandle);
  if (!(m_access & kKeySetValue)) return SetLastError(kErrorAccessDenied);
  const std::u16string upper = internal::UpperCaseUnits(UntilNul(name));
  const auto check = [&](const RegistryNode& root) {
    const RegistryNode* key = FindKey(root, m_upperPath);
    if (!key) return SetLastError(kErrorKeyDeleted);
    return key->values.Find(upper) ? kErrorSuccess : SetLastError(kErrorFileNotFound);
  };
  Store& store = StoreOf(m_compartment);
  if (const uint32_t error = store.Read(check)) return error;
  return store.Write([&](const RegistryNode& root, std::optional<RegistryChange>& change) {
    if (const uint32_t error = check(root)) return error;
    change = RegistryChange{RegistryChange::Kind::kDeleteValue, m_upperPath, {}};
    change->value.name = std::u16string(UntilNul(name));
    change->value.upper = upper;
    return kErrorSuccess;
  });
}

uint32_t RegistryKey::EnumSubKey(uint32_t index, std::size_t nameCapacity,
                                 std::u16string& name) const {
  if (IsNull()) return SetLastError(kErrorInvalidHandle);
  if (!(m_access & kKeyEnumerateSubKeys)) return SetLastError(kErrorAccessDenied);
  return StoreOf(m_compartment).Read([&](const RegistryNode& root) {
    const RegistryNode* key = FindKey(root, m_upperPath);
    if (!key) return SetLastError(kErrorKeyDeleted);
    if (index >= key->children.size()) return SetLastError(kErrorNoMoreItems);
    bool fits = false;
    CopyName(key->children[index].name, nameCapacity, name, fits);
    return fits ? kErrorSuccess : SetLastError(kErrorMoreData);
  });
}

uint32_t RegistryKey::EnumValue(uint32_t index, std::size_t nameCapacity, std::u16string& name,
                                uint32_t& type, uint32_t& size) const {
  return EnumValue(index, nameCapacity, name, type, nullptr, size);
}

uint32_t RegistryKey::EnumValue(uint32_t index, std::size_t nameCapacity, std::u16string& name,
                                uint32_t& type, std::span<uint8_t> buffer, uint32_t& size) const {
  return EnumValue(index, nameCapacity, name, type, &buffer, size);
}

uint32_t RegistryKey::EnumValue(uint32_t index, std::size_t nameCapacity, std::u16string& name,
                                uint32_t& type, std::span<uint8_t>* buffer, uint32_t& size) const {
  if (IsNull()) return SetLastError(kErrorInvalidHandle);
  if (!(m_access & kKeyQueryValue)) return SetLastError(kErrorAccessDenied);
  return StoreOf(m_compartment).Read([&](const RegistryNode& root) {
    const RegistryNode* key = FindKey(root, m_upperPath);
    if (!key) return SetLastError(kErrorKeyDeleted);
    if (index >= key->values.size()) return SetLastError(kErrorNoMoreItems);
    const internal::RegistryValue& value = key->values[index];
    bool fits = false;
    CopyName(value.name, nameCapacity, name, fits);
    if (!fits) return SetLastError(kErrorMoreData);
    return CopyValue(value, type, buffer, size);
  });
}

uint32_t RegistryKey::QueryInfo(RegistryKeyInfo& info) const {
  if (IsNull()) return SetLastError(kErrorInvalidHandle);
  if (!(m_access & kKeyQueryValue)) return SetLastError(kErrorAccessDenied);
  return StoreOf(m_compartment).Read([&](const RegistryNode& root) {
    const RegistryNode* key = FindKey(root, m_upperPath);
    if (!key) return SetLastError(kErrorKeyDeleted);
    info = RegistryKeyInfo();
    info.subKeyCount = static_cast<uint32_t>(key->children.size());
    info.valueCount = static_cast<uint32_t>(key->values.size());
    for (const RegistryNode& child : key->children) {
      info.maxSubKeyNameLength =
          std::max(info.maxSubKeyNameLength, static_cast<uint32_t>(child.name.size()));
    }
    for (const internal::RegistryValue& value : key->values) {
      info.maxValueNameLength =
          std::max(info.maxValueNameLength, static_cast<uint32_t>(value.name.size()));
      info.maxValueDataSize =
          std::max(info.maxValueDataSize, static_cast<uint32_t>(value.data.size()));
    }
    return kErrorSuccess;
  });
}

}  // namespace platform
