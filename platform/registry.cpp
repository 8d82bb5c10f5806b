/*
 * Keeps a tree of keys and typed values, one tree per compartment, in a text file, and answers key
 * operations from it. A key holds no node, only its compartment, its upper-cased path and its
 * rights, so each operation on stored data finds the Store for the current folder, gets a snapshot
 * and walks the path again. Reads take no file lock, because writers replace the whole file by a
 * rename. A change takes the folder's lock, rereads the store, edits a copy and publishes it, so
 * that processes do not lose each other's changes. Snapshots are shared between threads and must
 * not be modified once handed out.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/errors.h"
#include "platform/internal/casefold.h"
#include "platform/internal/registrytree.h"

namespace platform {

namespace {

using internal::RegistryNode;
using Snapshot = std::shared_ptr<const RegistryNode>;

constexpr const char* kStoreFileName = "registry.txt";
// Lies in the same folder as the store because rename replaces a file atomically only within one
// file system.
constexpr const char* kTempFileName = "registry.txt.new";
// The lock has a file of its own because the store file is replaced on each write: a lock on it
// would stay with the old file, and the next process would lock the new one at the same time.
constexpr const char* kLockFileName = "registry.lock";

// Windows has no store quota error of its own for this; this is its number
// for a registry that reached its size limit.
constexpr uint32_t kErrorRegistryQuotaLimit = 613;

// Rights that need the compartment to be writable.
constexpr uint32_t kWritingRights = kKeySetValue | kKeyCreateSubKey | kKeyCreateLink |
                                    kAccessDelete | 0x00040000 /* WRITE_DAC */ |
                                    0x00080000 /* WRITE_OWNER */;

// Reads errno, so it must be called straight after the failed call, before a close or unlink can
// overwrite the reason. In a return statement it is evaluated before the local descriptors are
// closed.
uint32_t LastError() { return WindowsErrorFromErrno(errno); }

// Sole owner of one descriptor; a copy would close the same number twice, perhaps after another
// thread had been given it. A negative number, as a failed open returns, is accepted and never
// closed.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }
  // Closes now and reports the result, as a failed close may lose written data.
  bool Close() {
    const int fd = m_fd;
    // Forgotten before the close, whatever its result, so that the destructor does not close the
    // number again.
    m_fd = -1;
    return close(fd) == 0;
  }

 private:
  int m_fd;
};

// False leaves the reason in errno; part of the data may have been written by then.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may accept fewer bytes than asked. If 4096 of 10000 are taken, the next round offers
    // the remaining 5904.
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Reads the whole file, at most limit + 1 bytes, so that an oversized store
// is noticed without reading all of it.
bool ReadAll(int fd, std::size_t limit, std::string& out) {
  out.clear();
  char buffer[65536];
  // The size is tested between reads only, so out can pass limit by up to one buffer: with a limit
  // of 100, a 70000-byte file gives 65536 bytes and the loop ends. True means that no read failed,
  // not that the file was within the limit.
  while (out.size() <= limit) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Makes the folder and the folders above it.
uint32_t MakeDirectories(const std::string& path, mode_t mode) {
  if (path.empty()) return kErrorPathNotFound;
  // The search starts at 1 to pass over a leading slash. "/etc/quillan" makes "/etc" first and
  // then, when no further slash is found, the whole path, as substr up to npos takes everything.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return LastError();
    if (slash == std::string::npos) break;
  }
  struct stat info;
  // EEXIST is also what mkdir answers when a plain file has that name, so the last step checks
  // that the path really is a folder.
  if (stat(path.c_str(), &info) != 0) return LastError();
  return S_ISDIR(info.st_mode) ? kErrorSuccess : kErrorPathNotFound;
}

// One compartment's store in one folder. Snapshots are immutable trees
// shared with the operations that read them; the last one read is kept with
// its text, so that an unchanged file is not parsed again.
class Store {
 public:
  // The modes apply only to folders and files that are created here, less the process's umask;
  // existing ones keep theirs.
  Store(std::string directory, bool privateToUser)
      : m_directory(std::move(directory)),
        m_directoryMode(privateToUser ? 0700 : 0755),
        m_fileMode(privateToUser ? 0600 : 0644) {}

  // Gives the current tree, which stays valid for as long as the caller keeps out, whatever is
  // written later. A missing folder or file counts as an empty tree, so a first read succeeds
  // before anything was stored; text that cannot be parsed gives kErrorRegistryCorrupt and leaves
  // the cache as it was.
  uint32_t Read(Snapshot& out) {
    if (m_directory.empty()) {
      out = Empty();
      return kErrorSuccess;
    }
    FileDescriptor file(open(PathOf(kStoreFileName).c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
      if (errno == ENOENT || errno == ENOTDIR) {
        out = Empty();
        return kErrorSuccess;
      }
      return LastError();
    }
    struct stat info;
    if (fstat(file.Get(), &info) != 0) return LastError();
    if (!S_ISREG(info.st_mode)) return kErrorRegistryCorrupt;
    std::string text;
    if (!ReadAll(file.Get(), internal::kMaxStoreSize, text)) return LastError();

    // Taken only after the file has been read, so slow disk reads do not hold up other threads.
    // Two readers may therefore store their results out of order; that does no harm, as the cached
    // tree is used only when its text equals what was just read.
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_cachedTree && text == m_cachedText) {
      out = m_cachedTree;
      return kErrorSuccess;
    }
    auto tree = std::make_shared<RegistryNode>();
    if (!internal::ParseRegistry(text, *tree)) return kErrorRegistryCorrupt;
    m_cachedText = std::move(text);
    m_cachedTree = tree;
    out = std::move(tree);
    return kErrorSuccess;
  }

  // Runs the change on the current store under the folder's lock and
  // replaces the store file with the result. The change reports an error
  // (nothing is written) or whether it changed anything.
  using Change = std::function<uint32_t(RegistryNode& root, bool& changed)>;

  // The order matters: the lock is taken before the store is read, or two writers could start from
  // the same tree and the second would erase the first one's change. Must not be called from
  // within a change, which would wait for the lock held here.
  uint32_t Write(const Change& change) {
    if (m_directory.empty()) return kErrorPathNotFound;
    if (const uint32_t error = MakeDirectories(m_directory, m_directoryMode)) return error;
    FileDescriptor lock(
        open(PathOf(kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, m_fileMode));
    if (lock.Get() < 0) return LastError();
    // flock belongs to the open file description, and each call opens its own, so this also keeps
    // apart threads of one process. A signal may interrupt the wait, which is then resumed.
    while (flock(lock.Get(), LOCK_EX) != 0) {
      if (errno != EINTR) return LastError();
    }

    Snapshot current;
    // Read takes m_mutex itself, so the mutex must not be held here.
    if (const uint32_t error = Read(current)) return error;
    // The change gets a copy because the current tree may be the cached one, in use by readers on
    // other threads. If the change fails halfway, the copy is simply dropped.
    auto next = std::make_shared<RegistryNode>(*current);
    bool changed = false;
    if (const uint32_t error = change(*next, changed); error != kErrorSuccess || !changed) {
      return error;
    }
    std::string text = internal::SerializeRegistry(*next);
    if (text.size() > internal::kMaxStoreSize) return kErrorRegistryQuotaLimit;
    if (const uint32_t error = ReplaceStoreFile(text)) return error;

    // Reached only once the file is in place, so the cache never runs ahead of the disk. The next
    // Read finds the same text and skips the parse.
    std::lock_guard<std::mutex> guard(m_mutex);
    m_cachedText = std::move(text);
    m_cachedTree = std::move(next);
    return kErrorSuccess;
    // The lock is released when its descriptor closes.
  }

  // Whether this process may write the store: the folder (or the nearest
  // folder above it that exists) and an existing lock file must be writable.
  uint32_t CheckWritable() const {
    if (m_directory.empty()) return kErrorPathNotFound;
    std::string folder = m_directory;
    while (access(folder.c_str(), F_OK) != 0) {
      const std::size_t slash = folder.find_last_of('/');
      if (slash == std::string::npos) {
        folder = ".";
        break;
      }
      // Drops the last component and tries again: "/a/b/c" becomes "/a/b". For a slash at position
      // 0 one character is kept, so "/a" becomes "/" rather than an empty path.
      folder.erase(slash == 0 ? 1 : slash);
    }
    // Creating or renaming an entry in a folder needs both write and search permission on it.
    if (access(folder.c_str(), W_OK | X_OK) != 0) return LastError();
    const std::string lock = PathOf(kLockFileName);
    // An absent lock file is no obstacle, as Write creates it; an existing one must allow the read
    // and write access with which Write opens it.
    if (access(lock.c_str(), F_OK) == 0 && access(lock.c_str(), R_OK | W_OK) != 0) {
      return LastError();
    }
    return kErrorSuccess;
  }

 private:
  // One empty tree shared by all stores; it can be handed out freely because snapshots are
  // constant and Write edits a copy.
  static Snapshot Empty() {
    static const Snapshot empty = std::make_shared<RegistryNode>();
    return empty;
  }

  std::string PathOf(const char* name) const { return m_directory + "/" + name; }

  // Writes the text to a temporary file beside the store, flushes it to the
  // disk and renames it over the store: a crash at any point leaves either
  // the old or the new store whole. The temporary name is fixed because the
  // caller holds the lock; a leftover from a crash is overwritten.
  uint32_t ReplaceStoreFile(const std::string& text) const {
    const std::string temp = PathOf(kTempFileName);
    FileDescriptor file(open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, m_fileMode));
    if (file.Get() < 0) return LastError();
    // The order gives the promise above: the bytes must be on the disk before the rename makes
    // them the store, or a crash could leave the new name on incomplete data. Evaluation stops at
    // the first failure, so errno belongs to that step.
    if (!WriteAll(file.Get(), text) || fsync(file.Get()) != 0 || !file.Close() ||
        rename(temp.c_str(), PathOf(kStoreFileName).c_str()) != 0) {
      // Taken before the unlink, which may change errno.
      const uint32_t error = LastError();
      unlink(temp.c_str());
      return error;
    }
    // Makes the rename itself durable; the store is already consistent.
    FileDescriptor folder(open(m_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure is not reported, since the new store is already visible to everyone and an error
    // would tell the caller that nothing had changed.
    if (folder.Get() >= 0) fsync(folder.Get());
    return kErrorSuccess;
  }

  // These three are constant, so they are read without the mutex.
  const std::string m_directory;
  const mode_t m_directoryMode;
  const mode_t m_fileMode;
  std::mutex m_mutex;  // guards the cache
  // The exact text that m_cachedTree stands for; the two must be changed together under the mutex,
  // or Read would return a tree that does not match the file.
  std::string m_cachedText;
  Snapshot m_cachedTree;
};

// The store of a compartment's current folder. Stores live until the process
// ends, as handles may be used from static destructors.
Store& StoreOf(int compartment) {
  static std::mutex mutex;
  static auto* stores = new std::map<std::string, std::unique_ptr<Store>>();
  // Worked out anew on each call, so a changed environment variable leads to another Store while
  // the earlier one remains for those using it.
  const std::string directory = RegistryDirectory(compartment);
  // The compartment is part of the key because it decides the file modes: two compartments pointed
  // at one folder get separate Stores, which still exclude each other through the lock file.
  const std::string key = std::to_string(compartment) + ":" + directory;
  std::lock_guard<std::mutex> guard(mutex);
  // The map holds pointers and nothing is erased from it, so the returned reference stays valid
  // after the mutex is released.
  auto& store = (*stores)[key];
  if (!store) store = std::make_unique<Store>(directory, compartment == kRegistryUser);
  return *store;
}

// Without a NUL find gives npos, and substr then returns the whole text.
std::u16string_view UntilNul(std::u16string_view text) { return text.substr(0, text.find(u'\0')); }

// Appends the components of a path to names. Empty ones are skipped, so A, two backslashes, B and
// a final backslash give just A and B, and an empty path gives no names, meaning the key itself. A
// leading backslash is refused. On an error names may already hold the earlier components.
uint32_t SplitSubKeyPath(std::u16string_view subKey, std::vector<std::u16string>& names) {
  subKey = UntilNul(subKey);
  if (!subKey.empty() && subKey.front() == u'\\') return kErrorBadPathname;
  std::size_t start = 0;
  while (start < subKey.size()) {
    std::size_t end = subKey.find(u'\\', start);
    if (end == std::u16string_view::npos) end = subKey.size();
    // The length counts UTF-16 units, so a character outside the basic plane counts as two.
    if (end - start > internal::kMaxKeyNameLength) return kErrorInvalidParameter;
    if (end > start) names.emplace_back(subKey.substr(start, end - start));
    start = end + 1;
  }
  return kErrorSuccess;
}

// Lookups compare upper-cased names, which makes them case-insensitive; callers keep the original
// names where the spelling is to be stored.
std::vector<std::u16string> UpperCased(const std::vector<std::u16string>& names) {
  std::vector<std::u16string> upper;
  for (const std::u16string& name : names) upper.push_back(internal::UpperCaseUnits(name));
  return upper;
}

// A template so that the same walk serves constant snapshots and the writable copy inside a
// change. An empty path gives the root itself, and a missing component gives null. The pointer is
// good only while the tree lives and its containers are unchanged.
template <class Node>
Node* FindKey(Node& root, const std::vector<std::u16string>& upperPath) {
  Node* node = &root;
  for (const std::u16string& name : upperPath) {
    node = node->FindChild(name);
    if (!node) return nullptr;
  }
  return node;
}

// The capacity includes room for a terminating NUL: a name of 5 units needs a capacity of 6. When
// it does not fit, out is left untouched.
void CopyName(std::u16string_view name, std::size_t capacity, std::u16string& out, bool& fits) {
  fits = name.size() < capacity;
  if (fits) out.assign(name);
}

}  // namespace

// The first source that gives a non-empty value wins, and a variable set to nothing counts as
// unset. The result is empty for an unknown compartment or when no home is found; Store then reads
// as an empty tree and refuses writes.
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
  // A relative value is passed over, because it would name a different folder whenever the working
  // directory changed.
  if (std::string config = variable("XDG_CONFIG_HOME"); !config.empty() && config[0] == '/') {
    return config + "/quillan";
  }
  std::string home = variable("HOME");
  if (home.empty()) {
    // Holds the strings that entry points to, so the home path is copied out before it goes. A
    // record too large for it makes the lookup fail, and home stays empty.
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

// Nothing is checked here: callers have resolved the path or, for a root, need not. As the key is
// found again by path, a key deleted and then created anew under the same name is reached by old
// handles too.
RegistryKey::RegistryKey(int compartment, std::vector<std::u16string> upperPath, uint32_t access)
    : m_compartment(compartment), m_upperPath(std::move(upperPath)), m_access(access) {}

// Does not touch the disk, so full rights here do not mean that the store can be written; that
// shows when a subkey is opened for writing or a change is made.
RegistryKey RegistryKey::Root(int compartment) {
  if (compartment != kRegistryMachine && compartment != kRegistryUser) return RegistryKey();
  return RegistryKey(compartment, {}, kKeyAllAccess);
}

// The source is left with compartment -1 and no rights, so it no longer refers to the key.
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

// No descriptor or lock belongs to a key, so giving it up only resets this object; other handles
// of the same key are unaffected.
void RegistryKey::Close() { *this = RegistryKey(); }

// The result is assigned last: it is unchanged on failure, and it may be this very key, since the
// new path is a separate copy.
uint32_t RegistryKey::Open(std::u16string_view subKey, uint32_t access, RegistryKey& result) const {
  if (IsNull()) return kErrorInvalidHandle;
  std::vector<std::u16string> names;
  if (const uint32_t error = SplitSubKeyPath(subKey, names)) return error;
  if (m_upperPath.size() + names.size() > internal::kMaxKeyDepth) return kErrorInvalidParameter;
  Store& store = StoreOf(m_compartment);
  Snapshot snapshot;
  if (const uint32_t error = store.Read(snapshot)) return error;
  const RegistryNode* key = FindKey(*snapshot, m_upperPath);
  // Tells a handle whose own key has gone from a subKey that was not found, which gives
  // kErrorFileNotFound below.
  if (!key) return kErrorKeyDeleted;
  std::vector<std::u16string> path = m_upperPath;
  for (std::u16string& upper : UpperCased(names)) {
    key = key->FindChild(upper);
    if (!key) return kErrorFileNotFound;
    path.push_back(std::move(upper));
  }
  // Asked here so that a caller learns at once that it cannot write, instead of at its first
  // change. Access with reading rights alone succeeds on a read-only store.
  if (access & kWritingRights) {
    if (const uint32_t error = store.CheckWritable()) return error;
  }
  result = RegistryKey(m_compartment, std::move(path), access);
  return kErrorSuccess;
}

// Looks without the lock first, so opening an existing key writes nothing and works on a read-only
// store if no writing right is asked for. Missing keys along the path are made in a single write,
// so they all appear or none does.
uint32_t RegistryKey::Create(std::u16string_view subKey, uint32_t access, RegistryKey& result,
                             bool* created) const {
  if (IsNull()) return kErrorInvalidHandle;
  if (!(m_access & kKeyCreateSubKey)) return kErrorAccessDenied;
  std::vector<std::u16string> names;
  if (const uint32_t error = SplitSubKeyPath(subKey, names)) return error;
  if (m_upperPath.size() + names.size() > internal::kMaxKeyDepth) return kErrorInvalidParameter;
  Store& store = StoreOf(m_compartment);
  Snapshot snapshot;
  if (const uint32_t error = store.Read(snapshot)) return error;
  const RegistryNode* own = FindKey(*snapshot, m_upperPath);
  if (!own) return kErrorKeyDeleted;
  std::vector<std::u16string> path = m_upperPath;
  for (std::u16string& upper : UpperCased(names)) path.push_back(std::move(upper));

  bool made = false;
  if (FindKey(*snapshot, path)) {
    if (access & kWritingRights) {
      if (const uint32_t error = store.CheckWritable()) return error;
    }
  } else {
    const uint32_t error = store.Write([&](RegistryNode& root, bool& changed) {
      // The tree given here was read under the lock and may be newer than the snapshot, so the key
      // is looked up again; another process may have deleted it since.
      RegistryNode* node = FindKey(root, m_upperPath);
      if (!node) return kErrorKeyDeleted;
      for (const std::u16string& name : names) {
        RegistryNode& parent = *node;
        const std::size_t before = parent.children.size();
        node = &parent.ChildFor(name);
        // Growth of the list shows that ChildFor added the key. For the path A, B, C with A
        // present, B and C grow their parents' lists and made becomes true. If another process
        // made them all meanwhile, nothing grows and no file is written.
        if (parent.children.size() != before) made = true;
      }
      changed = made;
      return kErrorSuccess;
    });
    if (error) return error;
  }
  if (created) *created = made;
  result = RegistryKey(m_compartment, std::move(path), access);
  return kErrorSuccess;
}

// An empty subKey names this key itself. A key that has subkeys is refused with
// kErrorAccessDenied, so a branch must be removed from its leaves upwards; values do not prevent
// the removal.
uint32_t RegistryKey::DeleteSubKey(std::u16string_view subKey) const {
  if (IsNull()) return kErrorInvalidHandle;
  std::vector<std::u16string> names;
  if (const uint32_t error = SplitSubKeyPath(subKey, names)) return error;
  std::vector<std::u16string> path = m_upperPath;
  for (std::u16string& upper : UpperCased(names)) path.push_back(std::move(upper));
  if (path.empty()) return kErrorAccessDenied;  // a compartment's root stays
  // The path is not empty at this point, so it has a last element to leave out.
  const std::vector<std::u16string> parentPath(path.begin(), path.end() - 1);

  // Answers from the current store first, so that a key that is missing is
  // reported as such even where the compartment cannot be written.
  const auto check = [&](const RegistryNode& root) {
    if (!FindKey(root, m_upperPath)) return kErrorKeyDeleted;
    const RegistryNode* target = FindKey(root, path);
    if (!target) return kErrorFileNotFound;
    return target->children.empty() ? kErrorSuccess : kErrorAccessDenied;
  };
  Store& store = StoreOf(m_compartment);
  Snapshot snapshot;
  if (const uint32_t error = store.Read(snapshot)) return error;
  if (const uint32_t error = check(*snapshot)) return error;
  return store.Write([&](RegistryNode& root, bool& changed) {
    // Repeated under the lock, since the key may have gained a subkey or vanished after the first
    // check. It also guarantees that the parent and the child are found below, so neither result
    // is tested.
    if (const uint32_t error = check(root)) return error;
    RegistryNode* parent = FindKey(root, parentPath);
    auto it = std::find_if(parent->children.begin(), parent->children.end(),
                           [&](const RegistryNode& child) { return child.upper == path.back(); });
    parent->children.erase(it);
    changed = true;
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

// Both public forms end here; a null buffer asks for type and size only. These are set before the
// buffer is measured: a 10-byte value with a 4-byte buffer gives size 10 and kErrorMoreData, with
// nothing copied. Each call reads the store anew, so a value may have grown between asking its
// size and fetching it.
uint32_t RegistryKey::QueryValue(std::u16string_view name, uint32_t& type,
                                 std::span<uint8_t>* buffer, uint32_t& size) const {
  if (IsNull()) return kErrorInvalidHandle;
  if (!(m_access & kKeyQueryValue)) return kErrorAccessDenied;
  Snapshot snapshot;
  if (const uint32_t error = StoreOf(m_compartment).Read(snapshot)) return error;
  const RegistryNode* key = FindKey(*snapshot, m_upperPath);
  if (!key) return kErrorKeyDeleted;
  const internal::RegistryValue* value = key->FindValue(internal::UpperCaseUnits(UntilNul(name)));
  if (!value) return kErrorFileNotFound;
  type = value->type;
  size = static_cast<uint32_t>(value->data.size());
  if (!buffer) return kErrorSuccess;
  if (buffer->size() < value->data.size()) return kErrorMoreData;
  std::copy(value->data.begin(), value->data.end(), buffer->begin());
  return kErrorSuccess;
}

// Creates the value or replaces its type and data. The store is rewritten even when the new data
// equals the old.
uint32_t RegistryKey::SetValue(std::u16string_view name, uint32_t type,
                               std::span<const uint8_t> data) const {
  if (IsNull()) return kErrorInvalidHandle;
  if (!(m_access & kKeySetValue)) return kErrorAccessDenied;
  name = UntilNul(name);
  if (name.size() > internal::kMaxValueNameLength) return kErrorInvalidParameter;
  // Turns away hopeless sizes before any lock or copy; Write still checks the size of the whole
  // serialized store.
  if (data.size() > internal::kMaxStoreSize) return kErrorRegistryQuotaLimit;
  const std::u16string upper = internal::UpperCaseUnits(name);
  return StoreOf(m_compartment).Write([&](RegistryNode& root, bool& changed) {
    RegistryNode* key = FindKey(root, m_upperPath);
    if (!key) return kErrorKeyDeleted;
    // An existing value keeps the spelling it was created with: setting "PATH" over "Path" changes
    // the data but not the name.
    internal::RegistryValue* value = key->FindValue(upper);
    if (!value) {
      value = &key->values.emplace_back();
      value->name = std::u16string(name);
      value->upper = upper;
    }
    value->type = type;
    value->data.assign(data.begin(), data.end());
    changed = true;
    return kErrorSuccess;
  });
}

// Works like DeleteSubKey: a check on a snapshot first, so that a missing value is reported even
// where writing is impossible, then the same check again under the lock.
uint32_t RegistryKey::DeleteValue(std::u16string_view name) const {
  if (IsNull()) return kErrorInvalidHandle;
  if (!(m_access & kKeySetValue)) return kErrorAccessDenied;
  const std::u16string upper = internal::UpperCaseUnits(UntilNul(name));
  const auto check = [&](const RegistryNode& root) {
    const RegistryNode* key = FindKey(root, m_upperPath);
    if (!key) return kErrorKeyDeleted;
    return key->FindValue(upper) ? kErrorSuccess : kErrorFileNotFound;
  };
  Store& store = StoreOf(m_compartment);
  Snapshot snapshot;
  if (const uint32_t error = store.Read(snapshot)) return error;
  if (const uint32_t error = check(*snapshot)) return error;
  return store.Write([&](RegistryNode& root, bool& changed) {
    if (const uint32_t error = check(root)) return error;
    auto& values = FindKey(root, m_upperPath)->values;
    // The check has just found the value in this same tree, so the search cannot end without a
    // match, which erase would not accept.
    values.erase(std::find_if(values.begin(), values.end(),
                              [&](const internal::RegistryValue& v) { return v.upper == upper; }));
    changed = true;
    return kErrorSuccess;
  });
}

// The index refers to the tree as it is at this call, not to a fixed list. After subkey 0 is
// deleted the former subkey 1 has index 0, so a loop that deletes as it goes must stay at 0 or
// count downwards.
uint32_t RegistryKey::EnumSubKey(uint32_t index, std::size_t nameCapacity,
                                 std::u16string& name) const {
  if (IsNull()) return kErrorInvalidHandle;
  if (!(m_access & kKeyEnumerateSubKeys)) return kErrorAccessDenied;
  Snapshot snapshot;
  if (const uint32_t error = StoreOf(m_compartment).Read(snapshot)) return error;
  const RegistryNode* key = FindKey(*snapshot, m_upperPath);
  if (!key) return kErrorKeyDeleted;
  if (index >= key->children.size()) return kErrorNoMoreItems;
  bool fits = false;
  CopyName(key->children[index].name, nameCapacity, name, fits);
  return fits ? kErrorSuccess : kErrorMoreData;
}

uint32_t RegistryKey::EnumValue(uint32_t index, std::size_t nameCapacity, std::u16string& name,
                                uint32_t& type, uint32_t& size) const {
  return EnumValue(index, nameCapacity, name, type, nullptr, size);
}

uint32_t RegistryKey::EnumValue(uint32_t index, std::size_t nameCapacity, std::u16string& name,
                                uint32_t& type, std::span<uint8_t> buffer, uint32_t& size) const {
  return EnumValue(index, nameCapacity, name, type, &buffer, size);
}

// The shared body of both forms; a null buffer skips the data. If the name does not fit, no output
// is changed; if only the data does not fit, name, type and size are already set, so the caller
// can enlarge its buffer and ask again for the same index.
uint32_t RegistryKey::EnumValue(uint32_t index, std::size_t nameCapacity, std::u16string& name,
                                uint32_t& type, std::span<uint8_t>* buffer, uint32_t& size) const {
  if (IsNull()) return kErrorInvalidHandle;
  if (!(m_access & kKeyQueryValue)) return kErrorAccessDenied;
  Snapshot snapshot;
  if (const uint32_t error = StoreOf(m_compartment).Read(snapshot)) return error;
  const RegistryNode* key = FindKey(*snapshot, m_upperPath);
  if (!key) return kErrorKeyDeleted;
  if (index >= key->values.size()) return kErrorNoMoreItems;
  const internal::RegistryValue& value = key->values[index];
  bool fits = false;
  CopyName(value.name, nameCapacity, name, fits);
  if (!fits) return kErrorMoreData;
  type = value.type;
  size = static_cast<uint32_t>(value.data.size());
  if (!buffer) return kErrorSuccess;
  if (buffer->size() < value.data.size()) return kErrorMoreData;
  std::copy(value.data.begin(), value.data.end(), buffer->begin());
  return kErrorSuccess;
}

// Takes all figures from one snapshot, so they agree with each other, though the store may change
// before they are used.
uint32_t RegistryKey::QueryInfo(RegistryKeyInfo& info) const {
  if (IsNull()) return kErrorInvalidHandle;
  if (!(m_access & kKeyQueryValue)) return kErrorAccessDenied;
  Snapshot snapshot;
  if (const uint32_t error = StoreOf(m_compartment).Read(snapshot)) return error;
  const RegistryNode* key = FindKey(*snapshot, m_upperPath);
  if (!key) return kErrorKeyDeleted;
  // Cleared first because the maxima below build on the values already in info; figures left from
  // an earlier key would otherwise survive.
  info = RegistryKeyInfo();
  info.subKeyCount = static_cast<uint32_t>(key->children.size());
  info.valueCount = static_cast<uint32_t>(key->values.size());
  for (const RegistryNode& child : key->children) {
    // Name lengths are in UTF-16 units without a terminating NUL, so a buffer for EnumSubKey or
    // EnumValue needs one more: a maximum of 8 calls for a capacity of 9. The data size below is
    // in bytes.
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
}

}  // namespace platform
