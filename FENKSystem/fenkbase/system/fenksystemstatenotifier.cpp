/*
 * Turns file changes into system messages and delivers them in two ways. Two watchers check their
 * files and report to OnMessage, which looks up the sessions registered for the path and parks the
 * resulting messages in m_found under the checking thread's id. After the check PostFound takes
 * that thread's messages out, and Post hands each to the synchronous handler and then queues it
 * for Run, which passes it on from this object's own thread. Separate mutexes guard the
 * registrations, the found messages, and the queue with its handler and stop flag; none of them is
 * held while a handler is called.
 */
#include "fenkbase/system/fenksystemstatenotifier.h"

#include <algorithm>
#include <exception>

#include "platform/system/utf.h"
#include "sgutil/files/filechangenotifier.h"
#include "sgutil/messages/asynchronousmessagegeneratoradapter.h"
#include "sgutil/messages/trace.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/text/stringutil.h"
#include "sgutil/threads/mutexlock.h"
#include "sgutil/threads/waittime.h"

namespace fenk {

namespace {

constexpr char16_t kSource[] = u"fenksystemstatenotifier";
constexpr char16_t kCategory[] = u"\\\\fenk\\FENKInitialization\\StateNotifier";

// A notification text is a few lines an administrator wrote; a larger file
// is not read into memory whole.
constexpr uint32_t kMostNotifyFileBytes = 1u << 20;

// Leaves the quotation mark open for the caller to close: identifier S1 gives "The FENK session
// 'S1", and the text added to it begins with the closing mark.
std::u16string SessionText(const sgutil::CSession& session) {
  return u"The FENK session '" + session.GetID();
}

void Trace(int line, const char16_t* format, const std::u16string& text) {
  sgutil::CTrace::Trace(kSource, line, kCategory, format, text.c_str());
}

// The text of a notify marker; false when it is empty, too large or cannot
// be read.
bool ReadNotifyText(const std::u16string& path, std::u16string& text) {
  try {
    sgutil::CFileStreamBuffer file(path, sgutil::kFileStreamRead);
    const uint32_t length = file.GetLength();
    if (length == 0) return false;
    // The limit is 1,048,576 bytes; a file of just that length is still read, one byte more is
    // refused.
    if (length > kMostNotifyFileBytes) {
      Trace(__LINE__, u"Notify file too large: %s", path);
      return false;
    }
    std::vector<uint8_t> bytes(length);
    // A read may deliver less than asked, so the loop goes on from done: with length 10 and a
    // first read of 6, the next asks for 4 bytes at offset 6. A read of 0 means the data ended
    // early; without that test the loop would not end.
    for (uint32_t done = 0; done < length;) {
      const uint32_t read = file.ReadBytes(bytes.data() + done, length - done);
      if (read == 0) return false;
      done += read;
    }
    text = sgutil::DecodeTextBytes(bytes.data(), bytes.size(), 0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// One file-change notifier with the thread that checks it at its interval.
// The thread asks this object for updates, so that what a check finds is
// posted by the checking thread after the check, outside the notifier's
// lock.
class CFENKSystemStateNotifier::CWatcher
    : public sgutil::TIMessageGenerator<sgutil::CServiceMessage> {
 public:
  // The adapter is given this object and not m_files, so its updates come through RequestUpdate
  // below and each check is followed by PostFound.
  CWatcher(CFENKSystemStateNotifier& owner, bool compareContent, uint32_t intervalMs)
      : m_owner(owner), m_files(compareContent), m_adapter(this, intervalMs) {}
  // Stopped while all members still exist, because the adapter's checks use m_files and m_owner.
  ~CWatcher() override { m_adapter.Stop(); }

  sgutil::CFileChangeNotifier& Files() { return m_files; }
  void Wake() { m_adapter.RequestUpdate(); }
  void Start() {
    if (!m_adapter.IsRunning()) m_adapter.Start();
  }
  void Stop() { m_adapter.Stop(); }

  // Checks the files on the calling thread, then posts what was found, also
  // when the check failed part way.
  void RequestUpdate() override {
    try {
      m_files.RequestUpdate();
    } catch (...) {
      m_owner.PostFound();
      // Passed on so that the caller still learns of the failure; what was found before it has
      // been posted by now.
      throw;
    }
    m_owner.PostFound();
  }
  void GenerateMessage(sgutil::CServiceMessage message) override {
    m_files.GenerateMessage(std::move(message));
  }
  void AddMessageHandler(
      const sgutil::TWeakPointer<sgutil::TIMessageHandler<sgutil::CServiceMessage>>& handler)
      override {
    m_files.AddMessageHandler(handler);
  }
  void RemoveMessageHandler(
      const sgutil::TWeakPointer<sgutil::TIMessageHandler<sgutil::CServiceMessage>>& handler)
      override {
    m_files.RemoveMessageHandler(handler);
  }
  sgutil::TWeakPointer<sgutil::TIMessageGenerator<sgutil::CServiceMessage>> GetFacade() override {
    return m_files.GetFacade();
  }

 private:
  CFENKSystemStateNotifier& m_owner;
  sgutil::TFacadeClosing<sgutil::CFileChangeNotifier> m_files;
  sgutil::TAsynchronousMessageGeneratorAdapter<sgutil::CServiceMessage> m_adapter;
};

CFENKSystemStateNotifier::CFENKSystemStateNotifier()
    : CFENKSystemStateNotifier(kCriticalFileIntervalMs, kMarkerFileIntervalMs) {}

// Critical files are watched without comparing content and marker files with it, each group at its
// own interval.
CFENKSystemStateNotifier::CFENKSystemStateNotifier(uint32_t criticalFileIntervalMs,
                                                   uint32_t markerFileIntervalMs)
    : CThread(1),
      m_criticalFiles(new CWatcher(*this, false, criticalFileIntervalMs)),
      m_markerFiles(new CWatcher(*this, true, markerFileIntervalMs)) {
  // Both notifiers report to this one object. OnMessage tells their files apart by the kinds
  // registered for the path, not by the sender.
  RegisterWithGenerator(m_criticalFiles->Files().GetFacade());
  RegisterWithGenerator(m_markerFiles->Files().GetFacade());
}

CFENKSystemStateNotifier::~CFENKSystemStateNotifier() {
  CloseGeneratorFacade();
  CloseHandlerFacade();
  // The watchers post into this object's queue, so they are stopped before Run is told to end and
  // before any member goes.
  m_markerFiles->Stop();
  m_criticalFiles->Stop();
  {
    sgutil::CMutexLock lock(m_queueMutex);
    // Set under the same lock under which Run reads it, and followed by the event, so that a
    // waiting Run wakes and sees it.
    m_stop = true;
    m_queued.Set();
  }
  Join(sgutil::kInfinite);
}

void CFENKSystemStateNotifier::SetSynchronousHandler(
    const sgutil::TWeakPointer<sgutil::TIMessageHandler<CFENKSystemMessage>>& handler) {
  sgutil::CMutexLock lock(m_queueMutex);
  m_synchronousHandler = handler;
}

bool CFENKSystemStateNotifier::Record(const sgutil::CSession& session, const std::u16string& path,
                                      int32_t kind) {
  sgutil::CMutexLock lock(m_mapMutex);
  std::vector<SRegistration>& registrations = m_registrations[path];
  // Session and kind must both match. Registering a path twice as critical for session A keeps one
  // entry; registering it for A and for B keeps two.
  const bool known =
      std::any_of(registrations.begin(), registrations.end(),
                  [&](const SRegistration& r) { return r.kind == kind && r.session == session; });
  // A reader registers its file each time it reads it: one registration is
  // enough for one message per change.
  if (known) return false;
  registrations.push_back(SRegistration{session, kind});
  return true;
}

void CFENKSystemStateNotifier::RegisterFile(const sgutil::CSession& session,
                                            const std::u16string& path) {
  // Recorded before AddFile, so that the first message about the path already finds its
  // registration. Record has released m_mapMutex by then, so the notifier is not called under it.
  if (Record(session, path, kCriticalFile)) m_criticalFiles->Files().AddFile(path);
}

void CFENKSystemStateNotifier::RegisterStopUnitFile(const sgutil::CSession& session,
                                                    const std::u16string& path) {
  if (Record(session, path, kStopUnitFile)) m_markerFiles->Files().AddFile(path);
}

void CFENKSystemStateNotifier::RegisterNotifyFile(const sgutil::CSession& session,
                                                  const std::u16string& path) {
  if (Record(session, path, kNotifyFile)) m_markerFiles->Files().AddFile(path);
}

void CFENKSystemStateNotifier::CheckFilesNow() {
  // Both checks run on the calling thread, markers first, so a maintenance block is posted ahead
  // of trouble with critical files. The synchronous handler has had the messages when this
  // returns.
  m_markerFiles->RequestUpdate();
  m_criticalFiles->RequestUpdate();
}

void CFENKSystemStateNotifier::StartThreads() {
  m_criticalFiles->Start();
  m_markerFiles->Start();
  // Messages posted by an earlier CheckFilesNow wait in m_queue until this thread runs and takes
  // them.
  if (!IsRunning()) Start();
}

void CFENKSystemStateNotifier::RequestUpdate() {
  // Passes the request to the two adapters, where CheckFilesNow does the checks itself.
  m_criticalFiles->Wake();
  m_markerFiles->Wake();
}

void CFENKSystemStateNotifier::OnMessage(sgutil::CServiceMessage message) {
  const std::u16string& path = message.GetPath();
  // A copy, so that m_mapMutex is free again before notify files are read below.
  std::vector<SRegistration> registrations;
  {
    sgutil::CMutexLock lock(m_mapMutex);
    const auto found = m_registrations.find(path);
    if (found != m_registrations.end()) registrations = found->second;
  }
  if (registrations.empty()) {
    // Thrown from here, this would end the watcher's check and hide the
    // files after this one; only a fault of this class leads here.
    Trace(__LINE__, u"Unknown path '%s' used to look up session.", path);
    return;
  }

  std::vector<CFENKSystemMessage> found;
  const int32_t change = message.GetKind();
  // One change gives up to one message per registration: deleting a path that is critical for
  // sessions A and B gives two.
  for (const SRegistration& registration : registrations) {
    const std::u16string session = SessionText(registration.session);
    switch (registration.kind) {
      case kCriticalFile:
        // A critical file that is present at first sight is the normal case and gives no message;
        // neither does one that appears later.
        if (change == sgutil::CFileChangeNotifier::kChanged) {
          found.emplace_back(registration.session, CFENKSystemMessage::kSessionNoLongerValid,
                             session + u"' is no longer valid due to a change in '" + path + u"'.");
        } else if (change == sgutil::CFileChangeNotifier::kDisappeared) {
          found.emplace_back(
              registration.session, CFENKSystemMessage::kSessionNoLongerValid,
              session + u"' is no longer valid because '" + path + u"' has been deleted.");
        } else if (change == sgutil::CFileChangeNotifier::kFirstSeenMissing) {
          found.emplace_back(registration.session, CFENKSystemMessage::kSessionNoLongerValid,
                             session + u"' is not valid because '" + path + u"' does not exist.");
        }
        break;
      case kStopUnitFile:
        // A stop file counts by being there, whatever it holds; a change to it or its removal
        // gives no message.
        if (change == sgutil::CFileChangeNotifier::kFirstSeenPresent ||
            change == sgutil::CFileChangeNotifier::kAppeared) {
          found.emplace_back(registration.session, CFENKSystemMessage::kBlockedForMaintenance,
                             session + u"' has been blocked to perform maintenance.");
        }
        break;
      case kNotifyFile:
        // A changed file counts here too, so an edited notice is sent again, while its removal
        // sends nothing.
        if (change == sgutil::CFileChangeNotifier::kFirstSeenPresent ||
            change == sgutil::CFileChangeNotifier::kAppeared ||
            change == sgutil::CFileChangeNotifier::kChanged) {
          std::u16string text;
          // The file is read anew for each registration, and one that gives no text is passed over
          // without a message.
          if (ReadNotifyText(path, text)) {
            found.emplace_back(registration.session, CFENKSystemMessage::kNotificationText, text);
          }
        }
        break;
      default:
        break;
    }
  }

  if (found.empty()) return;
  // CheckFilesNow and the watcher threads can fill m_found at the same time; the thread id lets
  // each of them post only what its own check found.
  const std::thread::id thread = std::this_thread::get_id();
  sgutil::CMutexLock lock(m_foundMutex);
  for (CFENKSystemMessage& systemMessage : found) {
    m_found.emplace_back(thread, std::move(systemMessage));
  }
}

void CFENKSystemStateNotifier::PostFound() {
  std::vector<CFENKSystemMessage> mine;
  {
    const std::thread::id thread = std::this_thread::get_id();
    sgutil::CMutexLock lock(m_foundMutex);
    // Moves this thread's entries to the front and keeps the order within both groups. With
    // entries from threads 1, 2, 1 and thread 1 asking, the first and third are taken and the
    // second stays.
    auto others = std::stable_partition(m_found.begin(), m_found.end(),
                                        [&](const auto& entry) { return entry.first == thread; });
    for (auto entry = m_found.begin(); entry != others; ++entry) {
      mine.push_back(std::move(entry->second));
    }
    m_found.erase(m_found.begin(), others);
  }
  // Posted after m_foundMutex is released, so a slow handler does not hold up another thread's
  // OnMessage.
  for (const CFENKSystemMessage& message : mine) Post(message);
}

void CFENKSystemStateNotifier::Post(const CFENKSystemMessage& message) {
  sgutil::TWeakPointer<sgutil::TIMessageHandler<CFENKSystemMessage>> handler;
  {
    sgutil::CMutexLock lock(m_queueMutex);
    handler = m_synchronousHandler;
  }
  // Called without any lock of ours: the system's handler waits for the
  // session start lock, whose holder may be registering files or checking.
  if (sgutil::TMngPointer<sgutil::TIMessageHandler<CFENKSystemMessage>> strong = handler.Lock();
      strong.Get() != nullptr) {
    try {
      strong->OnMessage(message);
    } catch (const std::exception& error) {
      Trace(__LINE__, u"The synchronous handler failed: %s", platform::FromUtf8(error.what()));
    }
  }
  sgutil::CMutexLock lock(m_queueMutex);
  // Reached also after a handler failure traced above, so the queued delivery does not depend on
  // the synchronous one.
  m_queue.push_back(message);
  m_queued.Set();
}

uint32_t CFENKSystemStateNotifier::Run() {
  sgutil::CEventWaiter waiter(&m_queued);
  for (;;) {
    waiter.WaitForever();
    std::vector<CFENKSystemMessage> batch;
    bool stop = false;
    {
      sgutil::CMutexLock lock(m_queueMutex);
      // Taking the messages and resetting the event happen under one lock. A message posted
      // afterwards sets the event again; a reset outside the lock could wipe out the signal for a
      // message just queued.
      batch.swap(m_queue);
      m_queued.Reset();
      stop = m_stop;
    }
    // On a stop, the batch just taken is dropped and not delivered.
    if (stop) return 0;
    // Delivered from the local batch without the lock, so threads that post meanwhile need not
    // wait for the handlers.
    for (const CFENKSystemMessage& message : batch) {
      try {
        GenerateMessage(message);
      } catch (const std::exception& error) {
        // A handler that fails must not end the process or keep the others
        // from their messages.
        Trace(__LINE__, u"A system message handler failed: %s", platform::FromUtf8(error.what()));
      }
    }
  }
}

}  // namespace fenk
