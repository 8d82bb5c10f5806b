#include "sgutil/files/filechangenotifier.h"

#include <iterator>

#include "platform/files/filesystem.h"
#include "platform/system/clock.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"
#include "sgutil/streams/filestream.h"
#include "sgutil/text/sha1digest.h"
#include "sgutil/threads/mutexlock.h"

namespace sgutil {

namespace {

// How far behind the clock a file's last-write time may lie and still be
// in the tick of the look: a few milliseconds on local file systems, two
// seconds where times are kept in two-second steps, with room for a file
// server whose clock runs a little behind.
constexpr uint64_t kRecentFileTime = 3 * platform::kFileTimeTicksPerSecond;

// The key under which a path is watched: two paths that name one file
// have the same key.
std::u16string WatchKey(const std::u16string& path) {
  return platform::FileNameKey(CPath::GetUniversalPath(path));
}

}  // namespace

CFileChangeNotifier::CFileChangeNotifier(bool compareContent) : m_compareContent(compareContent) {}

CFileChangeNotifier::~CFileChangeNotifier() { CloseGeneratorFacade(); }

void CFileChangeNotifier::AddFile(const std::u16string& path) {
  auto record = std::make_unique<Record>();
  record->path = path;
  // Read before the stamp, so that a write in the same tick counts as recent.
  const uint64_t now = platform::SystemTimeAsFileTime();
  try {
    Look(*record, GetFileStamp(path), now);
  } catch (const CException&) {
    // Seen as missing; the next update looks again.
    record->stamp = platform::FileStamp();
    record->recent = false;
    record->digest.clear();
  }
  CMutexLock lock(m_pendingMutex);
  m_pending.push_back(std::move(record));
}

std::vector<uint8_t> CFileChangeNotifier::Digest(const std::u16string& path) {
  try {
    TFileStream<char> stream(path, kFileStreamRead);
    return CSHA1Digest().DigestStream(stream);
  } catch (const CException&) {
    return {};
  }
}

void CFileChangeNotifier::Look(Record& record, const platform::FileStamp& stamp,
                               uint64_t now) const {
  record.stamp = stamp;
  record.recent = stamp.exists && stamp.lastWrite + kRecentFileTime > now;
  const bool keep = stamp.exists && (m_compareContent || record.recent);
  record.digest = keep ? Digest(record.path) : std::vector<uint8_t>();
}

void CFileChangeNotifier::Check(Record& record) {
  const uint64_t now = platform::SystemTimeAsFileTime();
  const platform::FileStamp stamp = GetFileStamp(record.path);
  if (stamp.exists != record.stamp.exists) {
    Look(record, stamp, now);
    GenerateMessage(CServiceMessage(stamp.exists ? kAppeared : kDisappeared, record.path));
    return;
  }
  if (!stamp.exists) return;
  const bool stampChanged = stamp != record.stamp;
  if (!stampChanged && !record.recent) return;
  const std::vector<uint8_t> before = std::move(record.digest);
  Look(record, stamp, now);
  bool changed = false;
  if (stampChanged) {
    // A digest that could not be made may hide a change.
    changed = !m_compareContent || record.digest.empty() || record.digest != before;
  } else {
    // The same stamp after a look in the tick of a write: only two digests
    // that differ tell of another write.
    const std::vector<uint8_t> after = record.digest.empty() ? Digest(record.path) : record.digest;
    changed = !before.empty() && !after.empty() && after != before;
  }
  if (changed) GenerateMessage(CServiceMessage(kChanged, record.path));
}

void CFileChangeNotifier::RequestUpdate() {
  if (m_updating.load(std::memory_order_acquire)) return;
  CMutexLock lock(m_recordsMutex);
  if (m_updating.exchange(true, std::memory_order_acq_rel)) return;
  // Cleared however the update ends.
  struct Clear {
    std::atomic<bool>& updating;
    ~Clear() { updating.store(false, std::memory_order_release); }
  } clear{m_updating};

  std::vector<std::unique_ptr<Record>> taken;
  {
    CMutexLock pending(m_pendingMutex);
    taken.swap(m_pending);
  }
  std::size_t next = 0;
  try {
    for (; next < taken.size(); ++next) {
      Record& record = *taken[next];
      if (m_watched.count(WatchKey(record.path)) != 0) continue;
      GenerateMessage(CServiceMessage(record.stamp.exists ? kFirstSeenPresent : kFirstSeenMissing,
                                      record.path));
      m_watched.insert(WatchKey(record.path));
      m_records.push_back(std::move(taken[next]));
    }
  } catch (...) {
    // The files not yet reported wait for the next update, the one whose
    // report failed included, ahead of any added meanwhile.
    CMutexLock pending(m_pendingMutex);
    m_pending.insert(m_pending.begin(), std::make_move_iterator(taken.begin() + next),
                     std::make_move_iterator(taken.end()));
    throw;
  }
  for (const auto& record : m_records) Check(*record);
}

}  // namespace sgutil
