// A program that the platform tests start beside themselves, to meet them
// through named mutexes, mail slots, message ports, shared memory, the
// registry and registered messages as a separately started process would.
// A test that wants a second process starts this program rather than
// forking itself: a fork copies the test's other threads' locks (the
// sanitizer's allocator, a speech engine's) in whatever state they are,
// and the copy can wait on them for ever. It reads one command per line on
// its standard input and answers each with one line; at the end of its
// input it ends normally. A program path of "-" stands for the empty one.
//
//   open NAME            opens the named mutex NAME: "open" or "error N"
//   lock, trylock        takes it, waiting or not: "acquired", "abandoned", "timeout" or "failed"
//   unlock               releases one take: "unlocked"
//   close                closes it: "closed"
//   count FILE N         N times: takes the mutex, adds one to the number in FILE,
//                        releases it; then "counted" or "error"
//   recount NAME FILE N  the same, opening and closing the mutex NAME each time
//   serve SLOT           creates the mail slot SLOT: "serving" or "error N"
//   read N               reads N messages of it: "read" and the messages joined by ','
//   write SLOT N         writes N pairs ("head<i>", "body<i>") into SLOT through one writer
//                        kept for the program's life: "wrote" and the first error (0)
//   port MESSAGE PROGRAM opens a message port for MESSAGE (decimal) and PROGRAM,
//                        never closed: "port" or "error N"
//   create-shared NAME N makes the shared block NAME of N bytes, never released:
//                        "created" or "error N"
//   open-shared NAME     opens the shared block NAME: "opened" and its text at 0
//   write-shared AT TEXT writes TEXT (the rest of the line) and a terminating 0 at
//                        offset AT: "written"
//   close-shared         releases the block: "closed"
//   set-value KEY NAME N BYTE
//                        in the user registry, makes KEY and sets the binary value
//                        NAME to N bytes of BYTE (decimal): "set" or "error N"
//   write-race NAME N    N times: sets the DWORD NAME of the user key "Race" to the
//                        round's number and the binary value "Common" to NAME's
//                        first letter: "raced" or "error"
//   register A|B         registers the window messages A, then B (names may hold
//                        blanks): "registered" and the two numbers
//   die                  ends at once, closing nothing

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/processes/mailslot.h"
#include "platform/processes/messageport.h"
#include "platform/processes/sharedmemory.h"
#include "platform/processes/sync.h"
#include "platform/system/registry.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"

namespace {

const char* ResultText(platform::WaitResult result) {
  switch (result) {
    case platform::WaitResult::kAcquired:
      return "acquired";
    case platform::WaitResult::kAbandoned:
      return "abandoned";
    case platform::WaitResult::kTimeout:
      return "timeout";
    case platform::WaitResult::kFailed:
      break;
  }
  return "failed";
}

bool AddOne(const std::string& file) {
  const int fd = open(file.c_str(), O_RDWR | O_CREAT, 0600);
  if (fd < 0) return false;
  char buffer[32] = {};
  const ssize_t got = pread(fd, buffer, sizeof(buffer) - 1, 0);
  const long value = got > 0 ? std::stol(std::string(buffer, static_cast<std::size_t>(got))) : 0;
  const std::string next = std::to_string(value + 1);
  const bool written = pwrite(fd, next.data(), next.size(), 0) == static_cast<ssize_t>(next.size());
  close(fd);
  return written;
}

bool CountUnder(platform::Mutex& mutex, const std::string& file) {
  const platform::WaitResult result = mutex.Lock(platform::kInfinite);
  if (result != platform::WaitResult::kAcquired) return false;
  const bool added = AddOne(file);
  mutex.Unlock();
  return added;
}

std::vector<std::byte> Bytes(const std::string& text) {
  std::vector<std::byte> bytes;
  for (char c : text) bytes.push_back(static_cast<std::byte>(c));
  return bytes;
}

std::u16string ProgramPath(const std::string& text) {
  return text == "-" ? std::u16string() : platform::FromUtf8(text);
}

bool SetBinary(const platform::RegistryKey& key, const std::u16string& name,
               const std::vector<uint8_t>& data) {
  return key.SetValue(name, platform::kRegBinary, data) == 0;
}

bool WriteRace(const std::u16string& name, int rounds) {
  platform::RegistryKey key;
  if (platform::RegistryKey::Root(platform::kRegistryUser)
          .Create(u"Race", platform::kKeyAllAccess, key) != 0) {
    return false;
  }
  const std::vector<uint8_t> common = {static_cast<uint8_t>(name.at(0)),
                                       static_cast<uint8_t>(name.at(0) >> 8)};
  for (int i = 1; i <= rounds; ++i) {
    const uint8_t number[4] = {static_cast<uint8_t>(i), 0, 0, 0};
    if (key.SetValue(name, platform::kRegDword, number) != 0) return false;
    if (!SetBinary(key, u"Common", common)) return false;
  }
  return true;
}

}  // namespace

int main() {
  std::unique_ptr<platform::Mutex> mutex;
  std::unique_ptr<platform::MailSlotServer> server;
  std::unique_ptr<platform::MailSlotWriter> writer;
  std::unique_ptr<platform::SharedMemory> shared;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    uint32_t error = 0;
    if (command == "open") {
      std::string name;
      in >> name;
      mutex = platform::Mutex::OpenNamed(platform::FromUtf8(name), error);
      std::cout << (mutex ? "open" : "error " + std::to_string(error)) << std::endl;
    } else if (command == "lock" || command == "trylock") {
      std::cout << ResultText(mutex->Lock(command == "lock" ? platform::kInfinite : 0))
                << std::endl;
    } else if (command == "unlock") {
      mutex->Unlock();
      std::cout << "unlocked" << std::endl;
    } else if (command == "close") {
      mutex.reset();
      std::cout << "closed" << std::endl;
    } else if (command == "count" || command == "recount") {
      std::string name;
      if (command == "recount") in >> name;
      std::string file;
      int rounds = 0;
      in >> file >> rounds;
      bool ok = true;
      for (int i = 0; i < rounds && ok; ++i) {
        if (command == "recount") {
          auto own = platform::Mutex::OpenNamed(platform::FromUtf8(name), error);
          ok = own && CountUnder(*own, file);
        } else {
          ok = CountUnder(*mutex, file);
        }
      }
      std::cout << (ok ? "counted" : "error") << std::endl;
    } else if (command == "serve") {
      std::string slot;
      in >> slot;
      server = platform::MailSlotServer::Create(platform::FromUtf8(slot), error);
      std::cout << (server ? "serving" : "error " + std::to_string(error)) << std::endl;
    } else if (command == "read") {
      int count = 0;
      in >> count;
      std::string joined;
      std::vector<std::byte> buffer(platform::kMailSlotMaxMessageSize);
      for (int i = 0; i < count; ++i) {
        const auto message = server->Read(buffer);
        if (!message) break;
        joined += i ? "," : "";
        joined.append(reinterpret_cast<const char*>(buffer.data()), message->size);
      }
      std::cout << "read " << joined << std::endl;
    } else if (command == "write") {
      std::string slot;
      int count = 0;
      in >> slot >> count;
      if (!writer) writer = std::make_unique<platform::MailSlotWriter>(platform::FromUtf8(slot));
      uint32_t first = 0;
      for (int i = 0; i < count; ++i) {
        const std::vector<std::byte> head = Bytes("head" + std::to_string(i));
        const std::vector<std::byte> body = Bytes("body" + std::to_string(i));
        const std::span<const std::byte> pair[] = {head, body};
        const uint32_t result = writer->Write(pair);
        if (first == 0) first = result;
      }
      std::cout << "wrote " << first << std::endl;
    } else if (command == "port") {
      uint32_t message = 0;
      std::string program;
      in >> message >> program;
      const bool opened =
          platform::MessagePort::Open(message, ProgramPath(program), error).release() != nullptr;
      std::cout << (opened ? "port" : "error " + std::to_string(error)) << std::endl;
    } else if (command == "create-shared") {
      std::string name;
      uint32_t size = 0;
      in >> name >> size;
      const bool made =
          platform::SharedMemory::Create(platform::FromUtf8(name), size, error).release() !=
          nullptr;
      std::cout << (made ? "created" : "error " + std::to_string(error)) << std::endl;
    } else if (command == "open-shared") {
      std::string name;
      in >> name;
      shared = platform::SharedMemory::Open(platform::FromUtf8(name), error);
      std::cout << (shared ? "opened " + std::string(static_cast<const char*>(shared->Data()))
                           : "error " + std::to_string(error))
                << std::endl;
    } else if (command == "write-shared") {
      std::size_t at = 0;
      std::string text;
      in >> at;
      std::getline(in >> std::ws, text);
      std::memcpy(static_cast<char*>(shared->Data()) + at, text.c_str(), text.size() + 1);
      std::cout << "written" << std::endl;
    } else if (command == "close-shared") {
      shared.reset();
      std::cout << "closed" << std::endl;
    } else if (command == "set-value") {
      std::string key;
      std::string name;
      std::size_t count = 0;
      unsigned byte = 0;
      in >> key >> name >> count >> byte;
      platform::RegistryKey opened;
      const bool set =
          platform::RegistryKey::Root(platform::kRegistryUser)
                  .Create(platform::FromUtf8(key), platform::kKeyAllAccess, opened) == 0 &&
          SetBinary(opened, platform::FromUtf8(name),
                    std::vector<uint8_t>(count, static_cast<uint8_t>(byte)));
      std::cout << (set ? "set" : "error") << std::endl;
    } else if (command == "write-race") {
      std::string name;
      int rounds = 0;
      in >> name >> rounds;
      std::cout << (WriteRace(platform::FromUtf8(name), rounds) ? "raced" : "error") << std::endl;
    } else if (command == "register") {
      std::string names;
      std::getline(in >> std::ws, names);
      const std::size_t bar = names.find('|');
      const uint32_t first =
          platform::RegisterWindowMessage(platform::FromUtf8(names.substr(0, bar)));
      const uint32_t second =
          platform::RegisterWindowMessage(platform::FromUtf8(names.substr(bar + 1)));
      std::cout << "registered " << first << ' ' << second << std::endl;
    } else if (command == "die") {
      _exit(3);
    } else {
      std::cout << "unknown " << command << std::endl;
    }
  }
  return 0;
}
