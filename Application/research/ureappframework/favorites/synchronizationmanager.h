#pragma once
// CSynchronizationManager: the process-wide switch that holds back
// synchronization with the user's other instances. Start-up suspends it
// while the program is put together and resumes it at the end, so that no
// half-built window publishes its place or follows another instance's;
// publishers and receivers skip their work while IsSuspended is true.
//
// The one instance lives from static initialisation to the end of the
// process. User-interface thread only.

namespace ureappframework {

class CSynchronizationManager {
 public:
  CSynchronizationManager() = default;
  virtual ~CSynchronizationManager() = default;
  CSynchronizationManager(const CSynchronizationManager&) = delete;
  CSynchronizationManager& operator=(const CSynchronizationManager&) = delete;

  static CSynchronizationManager& GetInstance();

  virtual bool IsSuspended() const { return m_suspended; }
  virtual void Suspend() { m_suspended = true; }
  virtual void Resume() { m_suspended = false; }

 private:
  bool m_suspended = false;
};

}  // namespace ureappframework
