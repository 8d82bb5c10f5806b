/*
 * Joins the handover receiver to the message loop: the loop watches the receiver's descriptor, and
 * each wake-up lets the receiver pass pending commands to the executor.
 */
#include "app/startup/commandhandover.h"

#include <poll.h>

#include <cstdio>
#include <exception>

#include "launcher/handover.h"
#include "platform/windows/messagequeue.h"
#include "sgutil/core/exception.h"

CCommandHandover::CCommandHandover(const std::u16string& programPath, Executor executor) {
  m_receiver = std::make_unique<CHandoverReceiver>(
      programPath, [executor = std::move(executor)](const std::u16string& command) {
        // The sender waits for an answer whatever happens here, and a
        // failure must not leave the message loop.
        try {
          return executor(command);
        } catch (const std::exception& error) {
          std::fprintf(stderr, "A handed-over command failed: %s\n", error.what());
          return false;
        }
      });
  m_descriptor = m_receiver->GetDescriptor();
  CHandoverReceiver* receiver = m_receiver.get();
  if (!platform::AddLoopDescriptor(m_descriptor, POLLIN, [receiver](int, short) {
        // One wake-up may stand for several commands, so the receiver is called until it answers
        // false.
        while (receiver->HandlePending()) {
        }
      })) {
    throw sgutil::CException(u"The message loop cannot watch the handover port.",
                             u"commandhandover", 1);
  }
}

// The loop's callback holds a plain pointer to the receiver, so it is removed before the members
// are destroyed.
CCommandHandover::~CCommandHandover() { platform::RemoveLoopDescriptor(m_descriptor); }
