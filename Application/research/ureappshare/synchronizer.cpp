#include "ureappshare/synchronizer.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <span>
#include <string>

#include "platform/processes/environment.h"
#include "platform/processes/sharedmemory.h"
#include "platform/processes/sync.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "sgutil/messages/toomanylistenersexception.h"
#include "sgutil/messages/trace.h"
#include "ureappshare/internal/listenertokens.h"
#include "ureappshare/internal/synchronizerblock.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappshare {

SG_DEFINE_EXCEPTION(CSynchronizerUnavailableException, sgutil::CResourceException,
                    u"The synchronization block is not available.");

namespace synchronizerdetail {

constexpr char16_t kTraceCategory[] = u"Synchronizer";

using internal::BlockBytes;

uint32_t TokenOf(const sgutil::TMngPointer<ureapputil::ISynchronizable>& synchronizable) {
  const auto* window =
      dynamic_cast<const CWin32MessagePostingSynchronizable*>(synchronizable.Get());
  return window != nullptr ? window->GetToken() : 0;
}

// Whether the window behind a listed token can still be told.
bool IsListenerAlive(uint32_t token) {
  if (token == 0) return false;
  if (internal::IsOwnToken(token)) return internal::WindowOfToken(token) != platform::kNoWindow;
  return internal::IsProcessListening(internal::ProcessOfToken(token));
}

// Tells the window behind the token; false when it is gone.
bool TellListener(uint32_t token, uint32_t sender, int32_t sequence) {
  if (token == 0) return false;
  if (internal::IsOwnToken(token)) {
    const platform::WindowHandle window = internal::WindowOfToken(token);
    if (window == platform::kNoWindow) return false;
    // A full queue loses this message, not the listener.
    platform::PostMessage(window, GetSynchronizeMessage(), static_cast<platform::WParam>(sender),
                          static_cast<platform::LParam>(sequence));
    return true;
  }
  return internal::PostToProcess(token, sender, sequence);
}

// Drops the listener at the index. One of this process's own windows gave
// the process's port one more user when it was registered: the port closes
// with its last listener, so that a process whose windows are gone neither
// answers for them nor leaves its port behind.
void DropListener(BlockBytes block, uint32_t index) {
  const uint32_t token = internal::ListenerAt(block, index);
  internal::RemoveListenerAt(block, index);
  if (token != 0 && internal::IsOwnToken(token)) internal::CloseListenerPort(token);
}

}  // namespace synchronizerdetail

using namespace synchronizerdetail;

const char16_t* GetSynchronizerBlockName() { return u"BFE63AC7-FFAE-3f87-E72C-0D3069542874"; }

const char16_t* GetSynchronizerMutexName() { return u"SG_SYNCHRONIZE_MUTEX"; }

uint32_t GetSynchronizeMessage() {
  static std::atomic<uint32_t> message{0};
  uint32_t number = message.load();
  if (number == 0) {
    number = platform::RegisterWindowMessage(u"WM_FENK_URE_SYNCHRONIZE");
    message.store(number);
  }
  return number;
}

// Holds the block's mutex for one operation. A previous holder that ended
// without releasing it may have left half an event: the event is cleared
// and the sequence moved on, so that no receiver opens it.
class CSynchronizer::CBlockLock {
 public:
  explicit CBlockLock(CSynchronizer& synchronizer) : m_synchronizer(synchronizer) {
    if (synchronizer.m_mutex == nullptr) return;
    const platform::WaitResult result = synchronizer.m_mutex->Lock(synchronizer.m_lockTimeoutMs);
    m_locked =
        result == platform::WaitResult::kAcquired || result == platform::WaitResult::kAbandoned;
    m_abandoned = result == platform::WaitResult::kAbandoned;
    if (m_abandoned && synchronizer.m_block != nullptr) {
      ClearAbandoned(BlockBytes(synchronizer.m_block, internal::kBlockSize));
    }
  }
  static void ClearAbandoned(BlockBytes block) {
    if (!internal::IsBlockUnwritten(block)) {
      internal::ClearEvent(block);
      internal::NextSequence(block);
    }
  }
  ~CBlockLock() {
    if (m_locked) m_synchronizer.m_mutex->Unlock();
  }
  CBlockLock(const CBlockLock&) = delete;
  CBlockLock& operator=(const CBlockLock&) = delete;

  // Whether the operation may touch the block.
  bool Holds() const { return m_locked && m_synchronizer.m_block != nullptr; }
  bool WasAbandoned() const { return m_abandoned; }

 private:
  CSynchronizer& m_synchronizer;
  bool m_locked = false;
  bool m_abandoned = false;
};

CSynchronizer::SOptions CSynchronizer::GetProcessOptions() {
  SOptions options;
  const std::optional<std::u16string> scope = platform::GetEnvironmentVariable(kScopeVariable);
  if (scope.has_value() && !scope->empty()) {
    options.blockName += u"-" + *scope;
    options.mutexName += u"-" + *scope;
  }
  return options;
}

CSynchronizer& CSynchronizer::GetInstance() {
  static CSynchronizer instance{GetProcessOptions()};
  return instance;
}

CSynchronizer::CSynchronizer(const SOptions& options) : m_lockTimeoutMs(options.lockTimeoutMs) {
  uint32_t error = 0;
  // The block is met by every process of the user, whatever its runtime
  // folder, so the lock that guards it must be met by all of them too: a
  // lock of the runtime folder alone would let instances of two folders
  // write the block at once.
  m_mutex = platform::Mutex::OpenNamed(internal::MutexScopeName(options.mutexName), error);
  if (!m_mutex) {
    RecordFailure(u"mutex", error);
    return;
  }
  // The mutex is held from before the block exists until its first image is
  // written, so that no other instance registers into a block that is then
  // overwritten.
  const CBlockLock lock(*this);
  std::unique_ptr<platform::SharedMemory> view =
      platform::SharedMemory::Create(options.blockName, internal::kBlockSize, error);
  if (!view || view->Size() < internal::kBlockSize) {
    RecordFailure(u"block", error);
    return;
  }
  const BlockBytes block(static_cast<uint8_t*>(view->Data()), internal::kBlockSize);
  if (internal::IsBlockUnwritten(block)) {
    internal::WriteInitialImage(block);
  } else if (lock.WasAbandoned()) {
    CBlockLock::ClearAbandoned(block);
  }
  m_view = std::move(view);
  m_block = block.data();
}

CSynchronizer::~CSynchronizer() = default;

void CSynchronizer::RecordFailure(const char16_t* what, uint32_t error) {
  // The number alone tells the user nothing: the common case is named and
  // the system's cause added while it is still the failure's own.
  std::u16string why = u"error " + platform::FromUtf8(std::to_string(error));
  if (error == platform::kErrorAccessDenied) why += u", access is denied";
  if (error != platform::kErrorSuccess && platform::GetLastError() == error) {
    if (const std::u16string cause = platform::GetLastErrorCause(); !cause.empty())
      why += u": " + cause;
  }
  m_failure = std::u16string(u"the synchronization ") + what + u" cannot be opened (" + why + u")";
  try {
    sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kTraceCategory,
                          u"Synchronization is off: the %s cannot be opened (error %u).", what,
                          static_cast<unsigned>(error));
  } catch (const sgutil::CException&) {
    // The trace is a courtesy; synchronization stays off either way.
  }
}

bool CSynchronizer::IsAvailable() const { return m_block != nullptr; }

void CSynchronizer::AddListener(const sgutil::TMngPointer<ureapputil::ISynchronizable>& listener) {
  const uint32_t token = TokenOf(listener);
  if (token == 0 || !IsAvailable()) return;
  // The port is open before the token is listed: a publisher that finds no
  // port takes the listener for dead.
  const bool own = internal::IsOwnToken(token) && internal::OpenListenerPort(token);
  const CBlockLock lock(*this);
  bool added = false;
  if (lock.Holds())
    added = internal::AppendListener(BlockBytes(m_block, internal::kBlockSize), token);
  if (!added && own) internal::CloseListenerPort(token);
  if (!lock.Holds()) SG_THROW(CSynchronizerUnavailableException);
  if (!added) SG_THROW(sgutil::CTooManyListenersException);
}

void CSynchronizer::RemoveListener(
    const sgutil::TMngPointer<ureapputil::ISynchronizable>& listener) {
  const uint32_t token = TokenOf(listener);
  if (token == 0) return;
  const CBlockLock lock(*this);
  if (!lock.Holds()) return;
  const BlockBytes block(m_block, internal::kBlockSize);
  const uint32_t count = internal::ListenerCount(block);
  for (uint32_t index = 0; index < count; ++index) {
    if (internal::ListenerAt(block, index) == token) {
      internal::RemoveListenerAt(block, index);
      if (internal::IsOwnToken(token)) internal::CloseListenerPort(token);
      return;
    }
  }
}

uint32_t CSynchronizer::GetListenerCount() {
  const CBlockLock lock(*this);
  if (!lock.Holds()) return 0;
  return internal::ListenerCount(BlockBytes(m_block, internal::kBlockSize));
}

uint32_t CSynchronizer::RemoveDeadListeners() {
  const CBlockLock lock(*this);
  if (!lock.Holds()) return 0;
  const BlockBytes block(m_block, internal::kBlockSize);
  uint32_t dropped = 0;
  uint32_t index = 0;
  while (index < internal::ListenerCount(block)) {
    if (IsListenerAlive(internal::ListenerAt(block, index))) {
      ++index;
    } else {
      DropListener(block, index);
      ++dropped;
    }
  }
  return dropped;
}

void CSynchronizer::AddRequestValidator(ISynchronizationRequestValidator* validator) {
  if (std::find(m_validators.begin(), m_validators.end(), validator) == m_validators.end()) {
    m_validators.push_back(validator);
  }
}

void CSynchronizer::RemoveRequestValidator(ISynchronizationRequestValidator* validator) {
  const auto found = std::find(m_validators.begin(), m_validators.end(), validator);
  if (found != m_validators.end()) m_validators.erase(found);
}

bool CSynchronizer::ValidateRequest(const ureapputil::CSynchronizationEvent& event) {
  // A copy: a validator may add or remove validators while it is asked.
  const std::vector<ISynchronizationRequestValidator*> validators = m_validators;
  for (ISynchronizationRequestValidator* validator : validators) {
    if (!validator->IsRequestValid(*this, event)) return false;
  }
  return true;
}

bool CSynchronizer::Synchronize(
    const sgutil::TMngPointer<ureapputil::CSynchronizationEvent>& event) {
  if (event.Get() == nullptr || !IsAvailable()) return false;
  if (!ValidateRequest(*event)) return false;
  const CBlockLock lock(*this);
  if (!lock.Holds()) return false;
  WriteEvent(*event);
  PostSynchronizeMessage();
  return true;
}

void CSynchronizer::WriteEvent(const ureapputil::CSynchronizationEvent& event) {
  internal::WriteEventFields(BlockBytes(m_block, internal::kBlockSize), event,
                             TokenOf(event.GetSender()));
}

void CSynchronizer::PostSynchronizeMessage() {
  const BlockBytes block(m_block, internal::kBlockSize);
  const int32_t sequence = internal::NextSequence(block);
  const uint32_t sender = internal::SenderToken(block);
  uint32_t index = 0;
  while (index < internal::ListenerCount(block)) {
    if (TellListener(internal::ListenerAt(block, index), sender, sequence)) {
      ++index;
    } else {
      DropListener(block, index);
    }
  }
}

sgutil::TMngPointer<ureapputil::CSynchronizationEvent> CSynchronizer::ReadEvent() {
  const CBlockLock lock(*this);
  if (!lock.Holds()) return {};
  const BlockBytes block(m_block, internal::kBlockSize);
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event(
      new ureapputil::CSynchronizationEvent(
          CWin32MessagePostingSynchronizable::FromToken(internal::SenderToken(block))));
  event->SetSequenceNumber(internal::Sequence(block));
  internal::ReadEventFields(block, *event);
  return event;
}

sgutil::TMngPointer<ureapputil::CSynchronizationEvent> CSynchronizer::GetEventForSequence(
    int32_t sequence) {
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event = ReadEvent();
  if (event.Get() == nullptr || event->GetSequenceNumber() != sequence) return {};
  return event;
}

}  // namespace ureappshare
