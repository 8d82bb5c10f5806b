#pragma once
// CFileChangeNotifier: a message generator that watches files. Files are
// added by path; each update compares every file with what the previous look
// saw and sends a CServiceMessage per change, on the updating thread:
//
//   0  changed: its stamp (last-write time to the nanosecond, size, identity)
//      differs and, when content is compared, its SHA-1 digest differs or
//      could not be made
//   1  appeared      2  disappeared
//   3  first update after the file was added: it existed when added
//   4  first update after the file was added: it did not exist when added
//
// The first look is taken when the file is added, so that what happens to
// it before the next update is reported by that update. A file system's
// clock moves in ticks, so a file written again within the tick of the look
// before can keep its stamp: a file whose last write lay that close to a look
// is compared by content at the next update, whichever the mode, so that no
// change goes unreported. Comparing content means a rewrite with the same
// bytes sends nothing. A file added twice (or under two forms of one path) is
// watched once; files are never removed.
//
// AddFile may be called from any thread; it reads the file's stamp (and its
// content, when content is compared, or when it was just written) and never
// throws for the file. Updates are serialised; an update asked for while one
// runs (from a handler, or from another thread) returns at once. An exception
// from reading a file's stamp or from a handler ends the update and reaches
// its caller; the files examined so far keep their new state, and files added
// but not yet reported wait for the next update.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/files/fileoperations.h"
#include "sgutil/messages/abstractmessagegenerator.h"
#include "sgutil/messages/servicemessage.h"
#include "sgutil/threads/mutex.h"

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
    std::u16string path;
    platform::FileStamp stamp;  // exists false when the file is missing
    // The last write lay so close to the look that a later write could keep
    // the stamp: the next update compares the content.
    bool recent = false;
    std::vector<uint8_t> digest;  // empty when not made or the file is missing
  };

  // Keeps the stamp, taken at the clock time now or just after, and the
  // digest when content is compared or the stamp is recent.
  void Look(Record& record, const platform::FileStamp& stamp, uint64_t now) const;
  void Check(Record& record);
  // The digest of the file's content; empty when it cannot be read.
  static std::vector<uint8_t> Digest(const std::u16string& path);

  const bool m_compareContent;
  std::atomic<bool> m_updating{false};
  CMutex m_recordsMutex{0};
  std::vector<std::unique_ptr<Record>> m_records;  // in the order first seen
  std::unordered_set<std::u16string> m_watched;    // the keys of the records' paths
  CMutex m_pendingMutex{0};
  std::vector<std::unique_ptr<Record>> m_pending;  // added since the last update
};

}  // namespace sgutil
