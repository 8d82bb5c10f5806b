#pragma once
// CCommandHandover: the running program's end of the launcher's handover.
// It opens the handover port of the program's path (which makes the
// program one of the running instances that others count and hand files
// to) and, on the thread's message loop, takes each handed-over command,
// has the executor carry it out and answers 'T' or 'F' in the sender's
// block. Blocks are read within their bounds only (Programs/launcher/handover.h).
// Made and destroyed on the user-interface thread.

#include <functional>
#include <memory>
#include <string>

class CHandoverReceiver;

class CCommandHandover {
 public:
  // The executor carries out one command and answers whether it did; what
  // it throws counts as a refusal.
  using Executor = std::function<bool(const std::u16string& command)>;

  // Throws sgutil::CException when the port cannot be opened or the loop
  // cannot watch it.
  CCommandHandover(const std::u16string& programPath, Executor executor);
  ~CCommandHandover();
  CCommandHandover(const CCommandHandover&) = delete;
  CCommandHandover& operator=(const CCommandHandover&) = delete;

 private:
  std::unique_ptr<CHandoverReceiver> m_receiver;
  int m_descriptor = -1;
};
