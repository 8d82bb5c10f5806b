#pragma once
// CFENKSystemStateNotifier: watches the files that running FENK sessions
// depend on and turns their changes into system messages. Three kinds of
// file are registered for a session: critical system files (a change, a
// deletion or a missing file makes the session invalid), stop-unit markers
// (an administrator blocks the session for maintenance) and notify markers
// (an administrator's text for the users).
//
// Two watchers check the files: one for critical files, every 5 minutes,
// comparing last-write times; one for the markers, every 30 seconds,
// comparing content. Each check runs on its watcher's thread once the
// threads are started, or on the caller's thread in CheckFilesNow. Every
// message found is first handed to the synchronous handler on the thread
// that checked (the system shuts a blocked session down there), then queued
// for the delivery thread, which hands it to every registered message
// handler in queue order. No lock of the notifier or of a watcher is held
// while the synchronous handler runs, so that handler may take locks that
// the threads registering files or calling CheckFilesNow hold.
//
// The process keeps one notifier, made on first use and destroyed at exit;
// the destructor stops the three threads and waits for them. Registration,
// CheckFilesNow, RequestUpdate and handler registration may be called from
// any thread; StartThreads, SetSynchronousHandler and destruction belong to
// the owner.

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fenkbase/system/fenksystemmessage.h"
#include "sgutil/messages/abstractmessagegenerator.h"
#include "sgutil/messages/abstractmessagehandler.h"
#include "sgutil/messages/servicemessage.h"
#include "sgutil/sessions/sessionfileregistrar.h"
#include "sgutil/threads/event.h"
#include "sgutil/threads/mutex.h"
#include "sgutil/threads/thread.h"

namespace fenk {

class CFENKSystemStateNotifier : public sgutil::TAbstractMessageGenerator<CFENKSystemMessage>,
                                 public sgutil::TAbstractMessageHandler<sgutil::CServiceMessage>,
                                 public sgutil::ISessionFileRegistrar,
                                 public sgutil::CThread {
 public:
  static constexpr uint32_t kCriticalFileIntervalMs = 300000;
  static constexpr uint32_t kMarkerFileIntervalMs = 30000;

  CFENKSystemStateNotifier();
  // With other checking intervals (milliseconds, 0: check only on request),
  // for tests that cannot wait minutes.
  CFENKSystemStateNotifier(uint32_t criticalFileIntervalMs, uint32_t markerFileIntervalMs);
  ~CFENKSystemStateNotifier() override;

  // The handler that gets every message first, on the checking thread; it
  // is held weakly and skipped once it has gone. An exception it throws is
  // traced and the message is still delivered.
  void SetSynchronousHandler(
      const sgutil::TWeakPointer<sgutil::TIMessageHandler<CFENKSystemMessage>>& handler);

  // A critical file of the session, watched by the critical-file watcher.
  // Registering the same file for the same session again changes nothing.
  void RegisterFile(const sgutil::CSession& session, const std::u16string& path) override;
  // The session's stop-unit and notify markers, watched by the marker
  // watcher.
  void RegisterStopUnitFile(const sgutil::CSession& session, const std::u16string& path);
  void RegisterNotifyFile(const sgutil::CSession& session, const std::u16string& path);

  // Checks the markers and then the critical files on the calling thread,
  // posting what is found before returning. A check that another thread is
  // running at that moment is not repeated. Errors reading a file's time end
  // that watcher's check and propagate.
  void CheckFilesNow();
  // Starts the critical-file watcher's thread, the marker watcher's thread
  // and the delivery thread, each unless it runs already.
  void StartThreads();

  // Wakes both watchers' threads to check at once; returns at once.
  void RequestUpdate() override;
  // A watcher's report of one file; runs on the checking thread.
  void OnMessage(sgutil::CServiceMessage message) override;

 private:
  class CWatcher;

  static constexpr int32_t kCriticalFile = 0;
  static constexpr int32_t kStopUnitFile = 1;
  static constexpr int32_t kNotifyFile = 2;

  struct SRegistration {
    sgutil::CSession session;
    int32_t kind;
  };

  // The delivery thread.
  uint32_t Run() override;

  // Records the registration; false when it was there already.
  bool Record(const sgutil::CSession& session, const std::u16string& path, int32_t kind);
  // Posts the messages that the calling thread's check found.
  void PostFound();
  // Synchronous handler first, then the delivery queue.
  void Post(const CFENKSystemMessage& message);

  sgutil::CMutex m_mapMutex{0};
  std::map<std::u16string, std::vector<SRegistration>> m_registrations;

  // Found by a check, not yet posted, with the checking thread.
  sgutil::CMutex m_foundMutex{0};
  std::vector<std::pair<std::thread::id, CFENKSystemMessage>> m_found;

  sgutil::CMutex m_queueMutex{0};
  sgutil::TWeakPointer<sgutil::TIMessageHandler<CFENKSystemMessage>> m_synchronousHandler;
  std::vector<CFENKSystemMessage> m_queue;
  sgutil::CEvent m_queued;
  bool m_stop = false;  // under m_queueMutex

  // Declared last: their threads stop first when they are destroyed.
  std::unique_ptr<CWatcher> m_criticalFiles;
  std::unique_ptr<CWatcher> m_markerFiles;
};

}  // namespace fenk
