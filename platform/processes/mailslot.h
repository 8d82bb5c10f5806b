#pragma once
// Mail slots: a named, local, one-way message transport. One process creates
// the slot and reads it; any process of the same user writes messages into
// it, each message arriving whole and in order. A slot is an AF_UNIX datagram
// socket in the runtime folder; names have the Windows form
// "\\.\mailslot\<name>", compared without regard to ASCII letter case.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

class Mutex;

// The largest message a slot carries.
inline constexpr std::size_t kMailSlotMaxMessageSize = 65536;

// A writer that finds the slot's reader not taking messages for this long
// gives up on the message instead of stalling its program.
inline constexpr uint32_t kMailSlotSendTimeoutMs = 2000;

// One message as a server read it.
struct MailSlotMessage {
  // The message's full size (larger than the buffer when it was cut).
  std::size_t size = 0;
  // Which Write sent it: the messages of one Write share the number, those
  // of two Writes that overlap in time never do (a number comes back only
  // after about a million other writes). 0 for a writer that did not say.
  uint64_t sender = 0;
};

class MailSlotServer {
 public:
  ~MailSlotServer();
  MailSlotServer(const MailSlotServer&) = delete;
  MailSlotServer& operator=(const MailSlotServer&) = delete;

  // Creates the slot; null with a Windows error number in error when that
  // fails: kErrorAlreadyExists while another live server holds the name,
  // kErrorInvalidName for a name not of the local form. A slot left behind by
  // a process that died is taken over.
  static std::unique_ptr<MailSlotServer> Create(std::u16string_view name, uint32_t& error);

  // Blocks for the next message and copies as much of it as fits into
  // buffer. Returns its size and sender, or nothing when the read failed
  // (the reason in the thread's last error) or the server was woken. One
  // thread reads.
  std::optional<MailSlotMessage> Read(std::span<std::byte> buffer);

  // Makes a blocked Read, and every later one, return nothing at once. Any
  // thread may call it.
  void Wake();

 private:
  MailSlotServer(int socket, std::string path, std::unique_ptr<Mutex> lock);

  int m_socket;
  std::string m_path;
  std::unique_ptr<Mutex> m_lock;  // the slot's lock, held to remove the socket
  uint64_t m_device = 0;
  uint64_t m_inode = 0;
  std::atomic<bool> m_woken{false};
};

class MailSlotWriter {
 public:
  // Nothing is opened until the first Write.
  explicit MailSlotWriter(std::u16string_view name);
  ~MailSlotWriter();
  MailSlotWriter(const MailSlotWriter&) = delete;
  MailSlotWriter& operator=(const MailSlotWriter&) = delete;

  // Sends the messages in order, and no other writer's message comes between
  // them (writers of one slot share a lock across processes). Returns 0, or
  // kErrorFileNotFound when nobody reads the slot: no process created it,
  // its reader went away, or it has not taken a message for
  // kMailSlotSendTimeoutMs (then the messages from that one on are lost).
  // A message larger than kMailSlotMaxMessageSize gives
  // kErrorInvalidParameter and nothing is sent. Any thread may call it.
  uint32_t Write(std::span<const std::span<const std::byte>> messages);

 private:
  std::u16string m_name;
  std::mutex m_openLock;          // guards the opening of m_lock
  std::unique_ptr<Mutex> m_lock;  // the slot's lock, opened by the first Write that needs it
};

}  // namespace platform
