#include "platform/processes/mailslot.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>

#include "platform/internal/descriptor.h"
#include "platform/internal/runtimefolder.h"
#include "platform/processes/sync.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"

namespace platform {

namespace {

constexpr std::u16string_view kLocalPrefix = u"\\\\.\\mailslot\\";

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

// The part after the local prefix, in lower case; empty for a name that is
// not a local slot name.
std::u16string SlotPart(std::u16string_view name) {
  if (name.size() <= kLocalPrefix.size()) return {};
  for (std::size_t i = 0; i < kLocalPrefix.size(); ++i) {
    if (LowerAscii(name[i]) != kLocalPrefix[i]) return {};
  }
  std::u16string part(name.substr(kLocalPrefix.size()));
  for (char16_t& c : part) c = LowerAscii(c);
  return part;
}

// The writers of a slot, and a server taking the name over, hold this lock.
// Its name has backslashes, which no Windows mutex name has, so it cannot
// meet a mutex the system opens by name.
std::unique_ptr<Mutex> SlotLock(const std::u16string& part, uint32_t& error) {
  return Mutex::OpenNamed(std::u16string(kLocalPrefix) + part, error);
}

uint32_t SocketAddress(const std::string& folder, const std::u16string& part,
                       sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string prefix = folder + "/mailslot-";
  // Leave room for the terminating NUL and a readable part of the name.
  if (prefix.size() + 32 >= sizeof(address.sun_path)) return SetLastError(kErrorFilenameExcedRange);
  const std::string path =
      prefix + internal::FileNameOf(part, sizeof(address.sun_path) - 1 - prefix.size());
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return kErrorSuccess;
}

using internal::Descriptor;

class LockHolder {
 public:
  explicit LockHolder(Mutex* mutex) : m_mutex(mutex) {}
  ~LockHolder() {
    if (m_mutex) m_mutex->Unlock();
  }

 private:
  Mutex* m_mutex;
};

// The sender of a message: the address that a writer's socket was bound to
// (a few bytes of an abstract name the system chose), hashed into a number;
// 0 for a socket without an address.
uint64_t SenderOf(const sockaddr_un& address, socklen_t length) {
  const std::size_t header = offsetof(sockaddr_un, sun_path);
  if (length <= header || length > sizeof(address)) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(address.sun_path);
  const std::size_t count = length - header;
  uint64_t sender = 0xCBF29CE484222325ull;  // FNV-1a
  for (std::size_t i = 0; i < count; ++i) {
    sender ^= bytes[i];
    sender *= 0x100000001B3ull;
  }
  return sender == 0 ? 1 : sender;
}

bool ReaderIsGone(int error) {
  return error == ENOENT || error == ECONNREFUSED || error == ENOTDIR || error == ENOTCONN ||
         error == EPIPE || error == EAGAIN || error == EWOULDBLOCK;
}

// A failed connect or send: nobody reads the slot (kErrorFileNotFound), or
// the system's own failure.
uint32_t SendError(int error) {
  return ReaderIsGone(error) ? SetLastErrorFromErrno(error, kErrorFileNotFound)
                             : SetLastErrorFromErrno(error);
}

}  // namespace

MailSlotServer::MailSlotServer(int socket, std::string path, std::unique_ptr<Mutex> lock)
    : m_socket(socket), m_path(std::move(path)), m_lock(std::move(lock)) {}

std::unique_ptr<MailSlotServer> MailSlotServer::Create(std::u16string_view name, uint32_t& error) {
  const std::u16string part = SlotPart(name);
  if (part.empty()) {
    error = SetLastError(kErrorInvalidName);
    return nullptr;
  }
  std::string folder;
  error = internal::RuntimeFolder(true, folder);
  if (error != kErrorSuccess) return nullptr;
  sockaddr_un address;
  error = SocketAddress(folder, part, address);
  if (error != kErrorSuccess) return nullptr;

  std::unique_ptr<Mutex> lock = SlotLock(part, error);
  if (!lock) return nullptr;
  if (lock->Lock(kInfinite) == WaitResult::kFailed) {
    error = GetLastError();
    return nullptr;
  }
  std::optional<LockHolder> holder(std::in_place, lock.get());

  Descriptor closer(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  const int fd = closer.Get();
  if (fd < 0) {
    error = SetLastErrorFromErrno(errno);
    return nullptr;
  }
  const auto* raw = reinterpret_cast<const sockaddr*>(&address);
  if (bind(fd, raw, sizeof(address)) != 0) {
    if (errno != EADDRINUSE) {
      error = SetLastErrorFromErrno(errno);
      return nullptr;
    }
    // The socket file exists: a live server answers a connect, the file of
    // one that died refuses it and is replaced.
    Descriptor probe(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const int probeFd = probe.Get();
    if (probeFd >= 0 && connect(probeFd, raw, sizeof(address)) == 0) {
      error = SetLastError(kErrorAlreadyExists);
      return nullptr;
    }
    if (errno != ECONNREFUSED) {
      error = SetLastErrorFromErrno(errno);
      return nullptr;
    }
    unlink(address.sun_path);
    if (bind(fd, raw, sizeof(address)) != 0) {
      error = SetLastErrorFromErrno(errno);
      return nullptr;
    }
  }
  struct stat info {};
  if (stat(address.sun_path, &info) != 0) {
    error = SetLastErrorFromErrno(errno);
    unlink(address.sun_path);
    return nullptr;
  }
  holder.reset();
  std::unique_ptr<MailSlotServer> result(
      new MailSlotServer(closer.Release(), address.sun_path, std::move(lock)));
  result->m_device = info.st_dev;
  result->m_inode = info.st_ino;
  error = kErrorSuccess;
  return result;
}

MailSlotServer::~MailSlotServer() {
  // The socket file goes only while it is still ours: a server that took
  // the name over after us keeps its own.
  const bool locked = m_lock->Lock(kInfinite) != WaitResult::kFailed;
  struct stat info {};
  if (stat(m_path.c_str(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode) {
    unlink(m_path.c_str());
  }
  if (locked) m_lock->Unlock();
  close(m_socket);
}

std::optional<MailSlotMessage> MailSlotServer::Read(std::span<std::byte> buffer) {
  for (;;) {
    sockaddr_un from{};
    socklen_t fromLength = sizeof(from);
    const ssize_t size = recvfrom(m_socket, buffer.data(), buffer.size(), MSG_TRUNC,
                                  reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (size < 0 && errno == EINTR) continue;
    if (size < 0) {
      SetLastErrorFromErrno(errno);
      return std::nullopt;
    }
    // After Wake the socket is shut for reading and every read gives 0.
    if (size == 0 && m_woken.load(std::memory_order_acquire)) return std::nullopt;
    return MailSlotMessage{static_cast<std::size_t>(size), SenderOf(from, fromLength)};
  }
}

void MailSlotServer::Wake() {
  m_woken.store(true, std::memory_order_release);
  shutdown(m_socket, SHUT_RD);
}

MailSlotWriter::MailSlotWriter(std::u16string_view name) : m_name(name) {}

MailSlotWriter::~MailSlotWriter() = default;

uint32_t MailSlotWriter::Write(std::span<const std::span<const std::byte>> messages) {
  for (const auto& message : messages) {
    if (message.size() > kMailSlotMaxMessageSize) return SetLastError(kErrorInvalidParameter);
  }
  const std::u16string part = SlotPart(m_name);
  if (part.empty()) return SetLastError(kErrorFileNotFound);
  std::string folder;
  if (internal::RuntimeFolder(false, folder) != kErrorSuccess) {
    return SetLastError(kErrorFileNotFound);
  }
  sockaddr_un address;
  if (SocketAddress(folder, part, address) != kErrorSuccess) {
    return SetLastError(kErrorFileNotFound);
  }

  Descriptor closer(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  const int fd = closer.Get();
  if (fd < 0) return SetLastErrorFromErrno(errno);
  // A socket of its own for each write, bound to a name the system picks,
  // tells the reader which messages belong together: when a writer dies
  // between its messages, the next writer's messages come from another
  // name.
  sockaddr_un own{};
  own.sun_family = AF_UNIX;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&own), sizeof(own.sun_family)) != 0) {
    return SetLastErrorFromErrno(errno);
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    return SendError(errno);
  }
  timeval timeout{};
  timeout.tv_sec = kMailSlotSendTimeoutMs / 1000;
  timeout.tv_usec = (kMailSlotSendTimeoutMs % 1000) * 1000;
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));

  Mutex* lock = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_openLock);
    if (!m_lock) {
      uint32_t error = kErrorSuccess;
      m_lock = SlotLock(part, error);
      if (!m_lock) return error;
    }
    lock = m_lock.get();
  }
  switch (lock->Lock(kMailSlotSendTimeoutMs)) {
    case WaitResult::kAcquired:
    case WaitResult::kAbandoned:
      break;
    case WaitResult::kTimeout:
      return SetLastError(kErrorFileNotFound);
    case WaitResult::kFailed:
      return GetLastError();
  }
  LockHolder holder(lock);
  for (const auto& message : messages) {
    ssize_t sent;
    do {
      sent = send(fd, message.data(), message.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) return SendError(errno);
  }
  return kErrorSuccess;
}

}  // namespace platform
