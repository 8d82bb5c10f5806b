#include "platform/internal/atomtable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/internal/casefold.h"
#include "platform/internal/runtimefolder.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

namespace platform::internal {

namespace {

// The table is the file "atoms" of the runtime folder: a header line, then
// one line per name in the order the names were added; line i (from 0) is
// number 0xC000 + i. A line holds the name in upper case, escaped as file
// names of the runtime folder are, so it never holds a line break. Lines are
// only ever appended, under an exclusive lock of the file, so a number once
// given never changes; readers take a shared lock.
constexpr char kHeader[] = "quillan atoms 1\n";
constexpr uint32_t kFirstAtom = 0xC000;
constexpr uint32_t kAtomCount = 0x4000;
constexpr std::size_t kLongestName = 255;
// No table of 16,384 names of 255 units comes near this.
constexpr off_t kLargestTable = 64 << 20;

// The numbers belong to the runtime folder's table: a process whose runtime
// folder changes (XDG_RUNTIME_DIR set anew) forgets the numbers it learnt
// from the old one.
struct Cache {
  std::mutex lock;
  std::string runtime;                    // XDG_RUNTIME_DIR the atoms came under
  std::map<std::string, uint16_t> atoms;  // escaped upper-case name -> number
};

std::string RuntimeVariable() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr ? runtime : "";
}

Cache& GetCache() {
  static Cache* const cache = new Cache;
  return *cache;
}

// Closes the descriptor (which drops the lock) on every way out.
struct OpenTable {
  int descriptor = -1;
  ~OpenTable() {
    if (descriptor >= 0) close(descriptor);
  }
};

bool Fail(int errnoValue) {
  SetLastErrorFromErrno(errnoValue);
  return false;
}

bool ReadWhole(int descriptor, std::string& text) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return Fail(errno);
  if (info.st_size > kLargestTable) {
    SetLastError(kErrorInvalidData);
    return false;
  }
  text.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t count =
        pread(descriptor, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return Fail(errno);
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  text.resize(done);
  return true;
}

bool WriteAt(int descriptor, const std::string& bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                                 offset + static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return Fail(errno);
    done += static_cast<std::size_t>(count);
  }
  return true;
}

// Looks the name up in the table file, appending it when absent; fills the
// cache with every name read.
uint16_t LookUpOrAdd(const std::string& key) {
  std::string folder;
  // A failure is in the last error already, with its cause.
  if (RuntimeFolder(true, folder) != kErrorSuccess) return 0;
  OpenTable table;
  table.descriptor =
      open((folder + "/atoms").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (table.descriptor < 0) return Fail(errno);
  while (flock(table.descriptor, LOCK_EX) != 0) {
    if (errno != EINTR) return Fail(errno);
  }
  std::string text;
  if (!ReadWhole(table.descriptor, text)) return 0;
  if (text.empty()) {
    if (!WriteAt(table.descriptor, kHeader, 0)) return 0;
    text = kHeader;
  }
  std::vector<std::string_view> names;
  std::size_t end = 0;
  if (!ReadAtomTable(text, names, end)) {
    // Not a table of ours: left alone, as nothing written by another
    // program is ours to overwrite.
    SetLastError(kErrorInvalidData);
    return 0;
  }
  // A line without its end was being written by a process that died before
  // it was given out; it is dropped.
  if (end != text.size()) {
    if (ftruncate(table.descriptor, static_cast<off_t>(end)) != 0) return Fail(errno);
  }
  const auto index = static_cast<uint32_t>(names.size());
  uint16_t found = 0;
  Cache& cache = GetCache();
  {
    std::lock_guard<std::mutex> guard(cache.lock);
    // Writers never add a name twice; should a damaged table hold one
    // twice, its first number counts, here and in the cache alike.
    for (uint32_t i = 0; i < index && i < kAtomCount; ++i) {
      const auto atom = static_cast<uint16_t>(kFirstAtom + i);
      if (found == 0 && names[i] == key) found = atom;
      cache.atoms.emplace(std::string(names[i]), atom);
    }
  }
  if (found != 0) return found;
  if (index >= kAtomCount) {
    SetLastError(kErrorNotEnoughMemory);
    return 0;
  }
  if (!WriteAt(table.descriptor, key + '\n', static_cast<off_t>(end))) return 0;
  const auto atom = static_cast<uint16_t>(kFirstAtom + index);
  std::lock_guard<std::mutex> guard(cache.lock);
  cache.atoms.emplace(key, atom);
  return atom;
}

}  // namespace

bool ReadAtomTable(std::string_view text, std::vector<std::string_view>& names, std::size_t& end) {
  names.clear();
  end = 0;
  const std::string_view header(kHeader);
  if (!text.starts_with(header)) return false;
  for (std::size_t start = header.size();;) {
    const std::size_t stop = text.find('\n', start);
    if (stop == std::string_view::npos) {
      end = start;
      return true;
    }
    names.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
}

uint16_t AddSessionAtom(std::u16string_view name) {
  if (name.empty() || name.size() > kLongestName) {
    SetLastError(kErrorInvalidParameter);
    return 0;
  }
  const std::string key = FileNameOf(UpperCaseUnits(name), std::string::npos);
  {
    Cache& cache = GetCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (std::string runtime = RuntimeVariable(); runtime != cache.runtime) {
      cache.atoms.clear();
      cache.runtime = std::move(runtime);
    }
    if (auto found = cache.atoms.find(key); found != cache.atoms.end()) return found->second;
  }
  return LookUpOrAdd(key);
}

}  // namespace platform::internal
