#include "platform/processes/messageport.h"

#include <dirent.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "platform/files/filesystem.h"
#include "platform/internal/casefold.h"
#include "platform/internal/descriptor.h"
#include "platform/internal/portpacket.h"
#include "platform/internal/runtimefolder.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"

namespace platform {

namespace {

using FileDescriptor = internal::Descriptor;

constexpr int kReceiveWaitMs = 1000;
static_assert(kMaxPortText == internal::kMaxPortTextUnits);

// Ports compare program paths as stored paths name files: ignoring case,
// either slash separating (a path from the system comes in Windows form, one
// joined from a stored folder may have both).
std::u16string ComparablePath(std::u16string_view programPath) {
  std::u16string path = internal::UpperCaseUnits(programPath);
  for (char16_t& unit : path) {
    if (unit == u'\\') unit = u'/';
  }
  return path;
}

// The program path as the file it names, links followed: the system
// reports a running program's path without links, while a path stored by an
// installer may lead through a linked folder. A path that names no file
// stays as given.
std::u16string ProgramFile(std::u16string_view programPath) {
  char* real = realpath(ResolvePath(programPath).c_str(), nullptr);
  if (real == nullptr) return std::u16string(programPath);
  std::u16string path = FromUtf8(real);
  free(real);
  return path;
}

uint64_t ProgramHash(std::u16string_view programPath) {
  uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
  for (const char16_t unit : ComparablePath(programPath)) {
    for (const int shift : {0, 8}) {
      hash ^= static_cast<uint8_t>(unit >> shift);
      hash *= 0x100000001B3ull;
    }
  }
  return hash;
}

// "port-<message>-<program hash>-": the names of the ports of a message and
// a program share it; the start time and the process id follow, so that
// names sort by age.
std::string PortPrefix(uint32_t message, std::u16string_view programPath) {
  char prefix[48];
  std::snprintf(prefix, sizeof prefix, "port-%04" PRIx32 "-%016" PRIx64 "-", message,
                ProgramHash(programPath));
  return prefix;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits until the descriptor is readable (or hung up); false when the time
// ran out first.
bool WaitReadable(int fd, uint32_t timeoutMs) {
  const int64_t deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    const int64_t left = deadline - MonotonicMs();
    pollfd entry{fd, POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(std::max<int64_t>(left, 0)));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace

PortMessage::PortMessage(int connection, uint64_t wParam, std::u16string text)
    : m_connection(connection), m_wParam(wParam), m_text(std::move(text)) {}

PortMessage::~PortMessage() { close(m_connection); }

bool PortMessage::Reply(uint8_t answer) {
  return send(m_connection, &answer, 1, MSG_NOSIGNAL) == 1;
}

bool PortMessage::SenderWaits() const {
  pollfd entry{m_connection, POLLIN | POLLRDHUP, 0};
  int ready = 0;
  do {
    ready = poll(&entry, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready == 0;
}

MessagePort::MessagePort(int socket, std::string path, uint32_t message, std::u16string programPath)
    : m_socket(socket),
      m_path(std::move(path)),
      m_message(message),
      m_programPath(std::move(programPath)) {}

MessagePort::~MessagePort() {
  if (m_watched) RemoveLoopDescriptor(m_socket);
  unlink(m_path.c_str());
  close(m_socket);
}

std::unique_ptr<MessagePort> MessagePort::Open(uint32_t message, std::u16string_view programPath,
                                               uint32_t& error) {
  std::string folder;
  error = internal::RuntimeFolder(true, folder);
  if (error != kErrorSuccess) return nullptr;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const uint64_t stamp =
      static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
  char tail[48];
  std::snprintf(tail, sizeof tail, "%016" PRIx64 "-%ld", stamp, static_cast<long>(getpid()));
  const std::u16string programFile = ProgramFile(programPath);
  const std::string path = folder + "/" + PortPrefix(message, programFile) + tail;
  // The socket listens under a name of its own before it takes the port's
  // name, so that a sender never finds a port that refuses it while alive:
  // refusal means the receiver is gone.
  const std::string newPath = folder + "/portnew-" + tail;
  sockaddr_un address{};
  sockaddr_un newAddress{};
  if (!FillAddress(path, address) || !FillAddress(newPath, newAddress)) {
    error = SetLastError(kErrorFilenameExcedRange);
    return nullptr;
  }
  FileDescriptor socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.Get() < 0) {
    error = SetLastErrorFromErrno(errno);
    return nullptr;
  }
  unlink(newPath.c_str());
  if (bind(socket.Get(), reinterpret_cast<const sockaddr*>(&newAddress), sizeof newAddress) != 0 ||
      listen(socket.Get(), 16) != 0) {
    error = SetLastErrorFromErrno(errno);
    unlink(newPath.c_str());
    return nullptr;
  }
  if (rename(newPath.c_str(), path.c_str()) != 0) {
    error = SetLastErrorFromErrno(errno);
    unlink(newPath.c_str());
    return nullptr;
  }
  error = kErrorSuccess;
  return std::unique_ptr<MessagePort>(
      new MessagePort(socket.Release(), path, message, programFile));
}

bool MessagePort::WatchInLoop(std::function<void()> onWaiting) {
  m_watched = AddLoopDescriptor(m_socket, POLLIN,
                                [onWaiting = std::move(onWaiting)](int, short) { onWaiting(); });
  return m_watched;
}

std::unique_ptr<PortMessage> MessagePort::Receive() {
  FileDescriptor connection(accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC));
  if (connection.Get() < 0) return nullptr;
  if (!WaitReadable(connection.Get(), kReceiveWaitMs)) return nullptr;
  std::vector<unsigned char> packet(internal::kMaxPortPacket + 1);
  const ssize_t length = recv(connection.Get(), packet.data(), packet.size(), MSG_DONTWAIT);
  if (length <= 0) return nullptr;
  std::optional<internal::PortPacket> parsed =
      internal::ParsePortPacket(std::span(packet.data(), static_cast<std::size_t>(length)));
  if (!parsed || parsed->message != m_message ||
      ComparablePath(parsed->programPath) != ComparablePath(m_programPath)) {
    return nullptr;
  }
  return std::unique_ptr<PortMessage>(
      new PortMessage(connection.Release(), parsed->wParam, std::move(parsed->text)));
}

std::vector<std::string> FindMessagePorts(uint32_t message, std::u16string_view programPath) {
  std::vector<std::string> ports;
  std::string folder;
  if (internal::RuntimeFolder(false, folder) != kErrorSuccess) return ports;
  DIR* directory = opendir(folder.c_str());
  if (!directory) return ports;
  const std::string prefix = PortPrefix(message, ProgramFile(programPath));
  while (const dirent* entry = readdir(directory)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) {
      ports.push_back(folder + "/" + entry->d_name);
    }
  }
  closedir(directory);
  // The start time follows the prefix in fixed-width hexadecimal digits.
  std::sort(ports.begin(), ports.end());
  return ports;
}

namespace {

// Connects to the port; 0 with the connection, else the error (a refused
// port's file removed).
uint32_t ConnectPort(const std::string& port, FileDescriptor& connection) {
  sockaddr_un address{};
  if (!FillAddress(port, address)) return SetLastError(kErrorFilenameExcedRange);
  FileDescriptor socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.Get() < 0) return SetLastErrorFromErrno(errno);
  if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    if (error == ECONNREFUSED) {
      // Ports take their names only once they listen: the receiver died.
      unlink(port.c_str());
      return SetLastErrorFromErrno(error, kErrorFileNotFound);
    }
    if (error == ENOENT) return SetLastErrorFromErrno(error, kErrorFileNotFound);
    if (error == EAGAIN) return SetLastErrorFromErrno(error, kErrorBusy);
    return SetLastErrorFromErrno(error);
  }
  connection = std::move(socket);
  return kErrorSuccess;
}

// Connects and hands the message's one packet over.
uint32_t DeliverPortPacket(const std::string& port, uint32_t message,
                           std::u16string_view programPath, uint64_t wParam,
                           std::u16string_view text, FileDescriptor& connection) {
  const std::u16string programFile = ProgramFile(programPath);
  if (text.size() > kMaxPortText || programFile.size() > internal::kMaxPortPathUnits) {
    return SetLastError(kErrorInvalidParameter);
  }
  const uint32_t error = ConnectPort(port, connection);
  if (error != kErrorSuccess) return error;
  const std::vector<unsigned char> packet =
      internal::MakePortPacket(message, wParam, programFile, text);
  const ssize_t sent = send(connection.Get(), packet.data(), packet.size(), MSG_NOSIGNAL);
  if (sent != static_cast<ssize_t>(packet.size())) {
    const int sendError = errno;
    if (sendError == EAGAIN) return SetLastErrorFromErrno(sendError, kErrorBusy);
    return SetLastErrorFromErrno(sendError, kErrorBrokenPipe);
  }
  return kErrorSuccess;
}

}  // namespace

uint32_t SendPortMessage(const std::string& port, uint32_t message, std::u16string_view programPath,
                         uint64_t wParam, std::u16string_view text, uint32_t timeoutMs,
                         uint8_t& answer) {
  FileDescriptor connection(-1);
  const uint32_t error = DeliverPortPacket(port, message, programPath, wParam, text, connection);
  if (error != kErrorSuccess) return error;
  if (!WaitReadable(connection.Get(), timeoutMs)) return SetLastError(kErrorTimeout);
  uint8_t reply = 0;
  const ssize_t received = recv(connection.Get(), &reply, 1, MSG_DONTWAIT);
  if (received != 1) return SetLastError(kErrorBrokenPipe);
  answer = reply;
  return kErrorSuccess;
}

uint32_t PostPortMessage(const std::string& port, uint32_t message, std::u16string_view programPath,
                         uint64_t wParam, std::u16string_view text) {
  // The packet stays queued on the receiver's side of the connection when
  // this side closes, so the receiver still reads it whole.
  FileDescriptor connection(-1);
  return DeliverPortPacket(port, message, programPath, wParam, text, connection);
}

bool IsMessagePortAlive(const std::string& port) {
  FileDescriptor connection(-1);
  const uint32_t error = ConnectPort(port, connection);
  return error == kErrorSuccess || error == kErrorBusy;
}

std::string FindProcessMessagePort(uint32_t message, uint32_t processId) {
  std::string found;
  std::string folder;
  if (internal::RuntimeFolder(false, folder) != kErrorSuccess) return found;
  DIR* directory = opendir(folder.c_str());
  if (!directory) return found;
  char head[16];
  std::snprintf(head, sizeof head, "port-%04" PRIx32 "-", message);
  char tail[24];
  std::snprintf(tail, sizeof tail, "-%" PRIu32, processId);
  const std::size_t headLength = std::strlen(head);
  const std::size_t tailLength = std::strlen(tail);
  std::string newest;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name(entry->d_name);
    // port-<message>-<hash>-<start time>-<pid>: the start time, fixed width,
    // orders the names of one process by age.
    if (name.size() > headLength + tailLength && name.starts_with(head) && name.ends_with(tail)) {
      const std::string_view rest = name.substr(headLength);
      const std::size_t hashEnd = rest.find('-');
      if (hashEnd == std::string_view::npos) continue;
      const std::string_view stamp = rest.substr(hashEnd + 1);
      if (stamp.size() != 16 + tailLength) continue;
      if (newest.empty() || stamp > newest) {
        newest = std::string(stamp);
        found = folder + "/" + entry->d_name;
      }
    }
  }
  closedir(directory);
  return found;
}

}  // namespace platform
