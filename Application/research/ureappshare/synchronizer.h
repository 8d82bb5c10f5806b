#pragma once
// CSynchronizer: carries synchronization events between the running
// instances of the program of one user. It keeps one shared block
// (docs/formats/synchronizer-block.md) with the list of listening windows,
// a sequence number and the newest event, guarded by a named mutex.
// Publishing writes the event, moves the sequence on and tells every
// listening window with the registered message "WM_FENK_URE_SYNCHRONIZE"
// (wParam the sender's listener token, lParam the sequence number); a
// window of another process is reached through that process's message port,
// which posts the message to it there. Receivers read the event later with
// GetEventForSequence, which answers only while the block still holds the
// event their message announced.
//
// The block is written by every instance of every version of the program:
// whatever it holds is read within its bounds. The mutex is waited for at
// most a bounded time; a holder that ended while writing leaves an event
// that is cleared before the next use. A block or mutex that cannot be had
// leaves the synchronizer unavailable: it publishes nothing, reads no event
// and registers no one, and the program goes on.
//
// Listeners and request validators are used on the user-interface thread;
// a process's messages arrive through the loop of the thread that
// registered its first listener.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"

namespace platform {
class Mutex;
class SharedMemory;
}  // namespace platform

namespace ureapputil {
class CSynchronizationEvent;
class ISynchronizable;
}  // namespace ureapputil

namespace ureappshare {

class CSynchronizer;

// Asked before every publication; one refusal stops it.
class ISynchronizationRequestValidator {
 public:
  virtual ~ISynchronizationRequestValidator() = default;
  virtual bool IsRequestValid(CSynchronizer& synchronizer,
                              const ureapputil::CSynchronizationEvent& event) = 0;
};

// AddListener could not have the block's mutex in time (a holder that
// stopped): "The synchronization block is not available."
SG_DECLARE_EXCEPTION(CSynchronizerUnavailableException, sgutil::CResourceException);

// The name of the shared block: "BFE63AC7-FFAE-3f87-E72C-0D3069542874".
const char16_t* GetSynchronizerBlockName();
// The name of the mutex that guards it: "SG_SYNCHRONIZE_MUTEX".
const char16_t* GetSynchronizerMutexName();
// The number of "WM_FENK_URE_SYNCHRONIZE", registered on first call; 0 while
// it cannot be registered.
uint32_t GetSynchronizeMessage();

class CSynchronizer {
 public:
  static constexpr uint32_t kDefaultLockTimeoutMs = 2000;

  struct SOptions {
    std::u16string blockName = GetSynchronizerBlockName();
    std::u16string mutexName = GetSynchronizerMutexName();
    uint32_t lockTimeoutMs = kDefaultLockTimeoutMs;
  };

  // The environment variable that gives the process's synchronizer names
  // of its own: with a value, the block and the mutex names end in "-" and
  // that value, so that instances started with the same value (a test's
  // programs) meet only one another and never the user's.
  static constexpr char16_t kScopeVariable[] = u"SG_SYNCHRONIZER_SCOPE";
  // The names the process's synchronizer uses: the fixed ones, or those of
  // kScopeVariable's value.
  static SOptions GetProcessOptions();
  // The process's synchronizer over GetProcessOptions' names, made on first
  // use.
  static CSynchronizer& GetInstance();

  // Opens the block, creating it with its first image when nobody has, under
  // the mutex. A failure is traced and leaves the object unavailable.
  explicit CSynchronizer(const SOptions& options);
  virtual ~CSynchronizer();
  CSynchronizer(const CSynchronizer&) = delete;
  CSynchronizer& operator=(const CSynchronizer&) = delete;

  bool IsAvailable() const;
  // Why it is unavailable (which of the mutex and the block could not be
  // opened, with the system's error number); empty while it is available.
  const std::u16string& GetFailure() const { return m_failure; }

  // Registers the window of a CWin32MessagePostingSynchronizable (other
  // kinds, a sender without a window and an unavailable synchronizer do
  // nothing). Throws
  // sgutil::CTooManyListenersException when 128 are registered (the block
  // unchanged) and CSynchronizerUnavailableException when the mutex cannot
  // be had. No duplicate check.
  void AddListener(const sgutil::TMngPointer<ureapputil::ISynchronizable>& listener);
  // Unregisters the first entry of that window; the last entry takes its
  // place. One that is not registered changes nothing.
  void RemoveListener(const sgutil::TMngPointer<ureapputil::ISynchronizable>& listener);
  // 0 when unavailable or when the mutex cannot be had.
  uint32_t GetListenerCount();
  // Drops every listener whose window is gone (a window of this process
  // that was destroyed, a process that no longer listens); the number
  // dropped.
  uint32_t RemoveDeadListeners();

  // Validators are not owned; each is kept once, in the order added.
  void AddRequestValidator(ISynchronizationRequestValidator* validator);
  void RemoveRequestValidator(ISynchronizationRequestValidator* validator);
  // True when every validator agrees (also when there are none); stops at
  // the first refusal.
  bool ValidateRequest(const ureapputil::CSynchronizationEvent& event);

  // Publishes the event: false when a validator refused, the synchronizer is
  // unavailable or its mutex could not be had in time (the block then
  // keeps the previous event); true once written and announced.
  bool Synchronize(const sgutil::TMngPointer<ureapputil::CSynchronizationEvent>& event);

  // A new event read from the block; empty when unavailable or when the
  // mutex cannot be had. Its sender names the publisher's window by token.
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> ReadEvent();
  // ReadEvent's event when the block's sequence number is still the one
  // given, else empty.
  sgutil::TMngPointer<ureapputil::CSynchronizationEvent> GetEventForSequence(int32_t sequence);

 private:
  class CBlockLock;

  void WriteEvent(const ureapputil::CSynchronizationEvent& event);
  void PostSynchronizeMessage();
  void RecordFailure(const char16_t* what, uint32_t error);

  std::unique_ptr<platform::Mutex> m_mutex;
  std::unique_ptr<platform::SharedMemory> m_view;
  uint8_t* m_block = nullptr;  // the view's first byte; null when unavailable
  std::u16string m_failure;
  uint32_t m_lockTimeoutMs;
  std::vector<ISynchronizationRequestValidator*> m_validators;
};

}  // namespace ureappshare
