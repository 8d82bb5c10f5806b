#pragma once
// Handing a command to a running main program. The sender puts the command
// (UTF-16 with its terminating zero, exactly 2 × (length + 1) bytes) into a
// named shared-memory block whose name is a new upper-case UUID, sends the
// registered message "WM_SG_IPC_DDE_EXECUTE" with that name to a receiver's
// message port (platform/processes/messageport.h), and takes the command as executed
// when the receiver has written 'T' over the block's first unit within
// 2000 ms; 'F' there, any other answer or none is a refusal. Each handover
// has a block of its own, released when it ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sgutil/messages/handovermessage.h"

namespace platform {
class MessagePort;
}

// One running main program that takes handovers: its message port and the
// program path it was found for.
struct SMainProgramWindow {
  std::string port;
  std::u16string programPath;
};

// The handover message is shared with the main program, which registers it
// too (sgutil/messages/handovermessage.h).
using sgutil::InitIpcDdeExecuteMessage;

// Replaces windows by the running main programs of the program path
// (compared ignoring case), oldest first, and answers their number.
std::size_t FindMainProgramWindows(const std::u16string& programPath,
                                   std::vector<SMainProgramWindow>& windows);

// What a program answered to a handover: it executed the command, it
// refused it (and told its user why), or it wrote no answer in time (it is
// gone, hangs, or could not read the block).
enum class EHandoverAnswer { kExecuted, kRefused, kNone };

// Hands the command to the program and reads its answer from the block. A
// block that cannot be made is no answer.
EHandoverAnswer HandOverCommand(const SMainProgramWindow& window, const std::u16string& command);

// Hands the command to the program; true when it answered that it executed
// it.
bool SendOpenCommandToWindow(const SMainProgramWindow& window, const std::u16string& command);

// "[open("path")]"; empty for a path that cannot stand inside the command's
// quotation marks (one holding a quotation mark or a line break).
std::u16string MakeOpenCommand(const std::u16string& path);
// "[print("path")]", empty as MakeOpenCommand's.
std::u16string MakePrintCommand(const std::u16string& path);

// Whether text is one command of the handover language: "[", a command
// whose quoted arguments may hold anything but a quotation mark, and the
// "]" that closes it as the text's last character.
bool IsSingleCommand(const std::u16string& text);

// The receiving end, for a main program: a message port for the handover
// message and the program's path. The owner watches GetDescriptor (in its
// message loop) and calls HandlePending when it is readable; the handler
// runs on that thread. Used by one thread.
class CHandoverReceiver {
 public:
  // The handler executes one command and answers whether it did.
  using Handler = std::function<bool(const std::u16string& command)>;

  // Throws sgutil::CException when the port cannot be opened.
  CHandoverReceiver(const std::u16string& programPath, Handler handler);
  ~CHandoverReceiver();
  CHandoverReceiver(const CHandoverReceiver&) = delete;
  CHandoverReceiver& operator=(const CHandoverReceiver&) = delete;

  int GetDescriptor() const;

  // Takes one waiting handover, if any: reads the command from its block,
  // hands it to the handler unless it begins with "[" and is not a single
  // bracketed command, writes 'T' or 'F'
  // and answers the sender. A block larger than 64 KiB or without a
  // terminating zero is refused unread, and a command whose sender no longer
  // waits for the answer is refused unexecuted. False when no handover was
  // waiting.
  bool HandlePending();

 private:
  std::unique_ptr<platform::MessagePort> m_port;
  Handler m_handler;
};
