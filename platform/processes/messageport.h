#pragma once
// Messages between processes of this user, in place of messages posted to
// another process's window. A receiver opens a port for one registered
// message number (RegisterWindowMessage) and one program path: a Unix-domain
// socket in the runtime folder whose file name carries the number and a
// hash of the path, which stands for the window that other processes find
// by its program and title. A sender lists the ports of a number and a
// program path, oldest first, and sends to one a message that carries a
// wParam and, in place of an atom, the text the atom would name; the
// receiver answers with one byte.
//
// A message is one packet: it arrives whole or not at all. A port whose
// process died refuses the connection; the sender then removes its file, so
// nothing left by a dead receiver stands in the way of a live one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One message taken from a port. The sender waits for the reply until this
// object goes or its time runs out.
class PortMessage {
 public:
  ~PortMessage();
  PortMessage(const PortMessage&) = delete;
  PortMessage& operator=(const PortMessage&) = delete;

  uint64_t WParam() const { return m_wParam; }
  // At most kMaxPortText UTF-16 units.
  const std::u16string& Text() const { return m_text; }
  // Sends the answer; false when the sender no longer waits.
  bool Reply(uint8_t answer);
  // Whether the sender still waits for the answer: false once it gave up
  // (its time ran out) or ended. A sender sends nothing after its message,
  // so anything on the connection means it is gone.
  bool SenderWaits() const;

 private:
  friend class MessagePort;
  PortMessage(int connection, uint64_t wParam, std::u16string text);
  int m_connection;
  uint64_t m_wParam;
  std::u16string m_text;
};

// Long enough for a command handed to a window (519 units) with room to
// spare.
inline constexpr std::size_t kMaxPortText = 1024;  // UTF-16 units

class MessagePort {
 public:
  // Opens a port for the message number and the program path. Null on
  // failure, with a Windows error number in error (and the last error):
  // kErrorFilenameExcedRange when the runtime folder's path leaves no room
  // for the socket's name.
  static std::unique_ptr<MessagePort> Open(uint32_t message, std::u16string_view programPath,
                                           uint32_t& error);
  // Closes the port and removes its socket file.
  ~MessagePort();
  MessagePort(const MessagePort&) = delete;
  MessagePort& operator=(const MessagePort&) = delete;

  // Readable (for poll, AddLoopDescriptor) when a sender is waiting.
  int Descriptor() const { return m_socket; }

  // Calls onWaiting on the calling thread's message loop whenever a sender
  // waits, until the port closes, which must happen on that thread. False
  // when the thread's loop cannot take the port.
  bool WatchInLoop(std::function<void()> onWaiting);

  // Takes the next waiting sender's message. Null when nobody waits, and for
  // a sender that sends nothing within a second, a packet that is not a
  // message of this port's number and program, or a text longer than
  // kMaxPortText; such senders are answered by their connection closing.
  // Never blocks longer than that second.
  std::unique_ptr<PortMessage> Receive();

 private:
  MessagePort(int socket, std::string path, uint32_t message, std::u16string programPath);
  int m_socket;
  std::string m_path;
  uint32_t m_message;
  std::u16string m_programPath;
  bool m_watched = false;
};

// The ports of the message number for the program path (compared as stored
// paths name files: ignoring case as Windows does, a backslash and a slash
// the same, and, for a path that names a file, as the file it names, links
// followed), oldest first. Each is the path of its
// socket. Empty when the runtime folder cannot be read.
std::vector<std::string> FindMessagePorts(uint32_t message, std::u16string_view programPath);

// Sends the message to the port and waits at most timeoutMs for its answer.
// 0 with the answer; else a Windows error number (also in the last error):
// kErrorFileNotFound for a port whose receiver is gone (its file is then
// removed), kErrorBusy for a port that takes no more senders now,
// kErrorTimeout when no answer came in time, kErrorBrokenPipe when the
// receiver closed the connection without one, kErrorInvalidParameter for a
// text longer than kMaxPortText.
uint32_t SendPortMessage(const std::string& port, uint32_t message, std::u16string_view programPath,
                         uint64_t wParam, std::u16string_view text, uint32_t timeoutMs,
                         uint8_t& answer);

// The port of the message number that the process opened, whatever program
// path it serves (the newest when it opened several); empty when it has none.
// For messages to a chosen process, such as one that holds a window that
// another process named by its process id.
std::string FindProcessMessagePort(uint32_t message, uint32_t processId);

// Sends the message to the port as SendPortMessage does and returns as soon
// as the packet is handed over, without waiting for an answer (a window
// message posted rather than sent). 0; else kErrorFileNotFound for a port
// whose receiver is gone (its file is then removed), kErrorBusy for a port
// that takes no more senders now, kErrorInvalidParameter for a text longer
// than kMaxPortText, or the system's error.
uint32_t PostPortMessage(const std::string& port, uint32_t message, std::u16string_view programPath,
                         uint64_t wParam, std::u16string_view text);

// Whether a receiver takes connections at the port now; a port left by a
// process that ended refuses, and its file is then removed. The receiver
// sees the probe as a sender that hung up at once (Receive answers null).
bool IsMessagePortAlive(const std::string& port);

}  // namespace platform
