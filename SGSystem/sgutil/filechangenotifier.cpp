/*
 * Finds file changes by comparing each file with a stored record. AddFile only queues a path;
 * RequestUpdate takes the queue, gives each new path a record and a first message, then runs Check
 * over the records. Records and queue have separate mutexes, and the queue's is not held while
 * messages are sent, so a handler can add files.
 */
#include "sgutil/filechangenotifier.h"

#include <algorithm>
#include <iterator>

#include "sgutil/filestream.h"
#include "sgutil/filesystem.h"
#include "sgutil/mutexlock.h"
#include "sgutil/path.h"
#include "sgutil/sha1digest.h"

namespace sgutil {

CFileChangeNotifier::CFileChangeNotifier(bool compareContent) : m_compareContent(compareContent) {}

CFileChangeNotifier::~CFileChangeNotifier() { CloseGeneratorFacade(); }

void CFileChangeNotifier::AddFile(const std::u16string& path) {
  CMutexLock lock(m_pendingMutex);
  m_pendingPaths.push_back(path);
}

std::vector<uint8_t> CFileChangeNotifier::Digest(const std::u16string& path) {
  TFileStream<char> stream(path, kFileStreamRead);
  return CSHA1Digest().DigestStream(stream);
}

// Swallows failures: if only the digest fails, the new time stays and the digest is empty, so the
// next successful digest after a time change counts as different.
void CFileChangeNotifier::Refresh(Record& record) {
  try {
    record.exists = FileExists(record.path);
    if (record.exists) {
      record.time = GetLastWriteTime(record.path);
      if (m_compareContent) record.digest = Digest(record.path);
    }
  } catch (...) {
    record.digest.clear();
  }
}

void CFileChangeNotifier::Check(Record& record) {
  const bool exists = FileExists(record.path);
  if (exists != record.exists) {
    if (!exists) {
      record.exists = false;
      record.time = CTimeStamp();
      record.digest.clear();
      // The record is updated before the message goes out, so a throwing handler does not cause
      // the same message again.
      GenerateMessage(CServiceMessage(kDisappeared, record.path));
      return;
    }
    Refresh(record);
    GenerateMessage(CServiceMessage(kAppeared, record.path));
  }
  if (!exists) return;
  const CTimeStamp time = GetLastWriteTime(record.path);
  if (time == record.time) return;
  // Stored before the digests are compared, so a file rewritten with the same bytes is not read
  // again until its time next moves.
  record.time = time;
  if (!m_compareContent) {
    GenerateMessage(CServiceMessage(kChanged, record.path));
    return;
  }
  try {
    std::vector<uint8_t> digest = Digest(record.path);
    if (digest == record.digest) return;
    record.digest = std::move(digest);
  } catch (const CException&) {
    record.digest.clear();
  }
  GenerateMessage(CServiceMessage(kChanged, record.path));
}

void CFileChangeNotifier::RequestUpdate() {
  // Tested before locking, so a handler that asks for an update returns without touching the mutex
  // its own thread holds.
  if (m_updating.load(std::memory_order_acquire)) return;
  CMutexLock lock(m_recordsMutex);
  if (m_updating.exchange(true, std::memory_order_acq_rel)) return;
  // Cleared however the update ends.
  struct Clear {
    std::atomic<bool>& updating;
    // Declared after lock and so destroyed first: the flag is clear before a thread waiting for
    // the mutex gets in.
    ~Clear() { updating.store(false, std::memory_order_release); }
  } clear{m_updating};

  std::vector<std::u16string> taken;
  {
    CMutexLock pending(m_pendingMutex);
    taken.swap(m_pendingPaths);
  }
  std::size_t next = 0;
  try {
    for (; next < taken.size(); ++next) {
      const std::u16string& path = taken[next];
      // Paths accepted earlier in this batch are already in m_records, so duplicates within it are
      // found too.
      const bool known = std::any_of(m_records.begin(), m_records.end(), [&](const auto& record) {
        return CPath::IsSamePath(record->path, path);
      });
      if (known) continue;
      auto record = std::make_unique<Record>();
      record->path = path;
      Refresh(*record);
      GenerateMessage(
          CServiceMessage(record->exists ? kFirstSeenPresent : kFirstSeenMissing, path));
      // Added only after the message is sent; if a handler throws, the path is queued again and
      // announced anew.
      m_records.push_back(std::move(record));
    }
  } catch (...) {
    // The paths not yet watched wait for the next update, the one whose
    // first look failed included, ahead of any added meanwhile.
    CMutexLock pending(m_pendingMutex);
    m_pendingPaths.insert(m_pendingPaths.begin(), std::make_move_iterator(taken.begin() + next),
                          std::make_move_iterator(taken.end()));
    throw;
  }
  for (const auto& record : m_records) Check(*record);
}

}  // namespace sgutil
