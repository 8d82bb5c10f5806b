#pragma once
// CFileChangeNotifier: a message generator that watches files. Files are
// added by path; each update compares every file with what the previous one
// saw and sends a CServiceMessage per change, on the updating thread:
//
//   0  changed: its last-write time differs (earlier or later) and, when
//      content is compared, its SHA-1 digest differs or could not be made
//   1  appeared      2  disappeared
//   3  first look at a newly added file: it exists
//   4  first look at a newly added file: it does not exist
//
// Comparing content means a rewrite with the same bytes sends nothing. A
// file added twice (or under two forms of one path) is watched once; files
// are never removed.
//
// AddFile may be called from any thread. Updates are serialised; an update
// asked for while one runs (from a handler, or from another thread) returns
// at once. An exception from reading a file's time or from a handler ends
// the update and reaches its caller; the files examined so far keep their
// new state, and files added but not yet examined wait for the next update.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sgutil/abstractmessagegenerator.h"
#include "sgutil/mutex.h"
#include "sgutil/servicemessage.h"
#include "sgutil/timestamp.h"

namespace sgutil {

class CFileChangeNotifier : public TAbstractMessageGenerator<CServiceMessage> {
 public:
  static constexpr int32_t kChanged = 0;
  static constexpr int32_t kAppeared = 1;
  static constexpr int32_t kDisappeared = 2;
  static constexpr int32_t kFirstSeenPresent = 3;
  static constexpr int32_t kFirstSeenMissing = 4;

  explicit CFileChangeNotifier(bool compareContent);
  ~CFileChangeNotifier() override;

  // Watched from the next update on.
  virtual void AddFile(const std::u16string& path);
  void RequestUpdate() override;

 private:
  struct Record {
    bool exists = false;
    std::u16string path;
    CTimeStamp time;  // the last-write time seen, or when the file was found missing
    std::vector<uint8_t> digest;  // empty when not made or the file is missing
  };

  void Refresh(Record& record);
  void Check(Record& record);
  // The digest of the file's content; throws what reading throws.
  static std::vector<uint8_t> Digest(const std::u16string& path);

  const bool m_compareContent;
  std::atomic<bool> m_updating{false};
  CMutex m_recordsMutex{0};
  std::vector<std::unique_ptr<Record>> m_records;  // in the order first seen
  CMutex m_pendingMutex{0};
  std::vector<std::u16string> m_pendingPaths;  // added since the last update
};

}  // namespace sgutil
