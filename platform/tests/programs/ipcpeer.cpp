// A program that the platform tests start beside themselves, to meet them
// through named mutexes and mail slots as a separately started process
// would. It reads one command per line on its standard input and answers
// each with one line; at the end of its input it ends normally.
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
//   die                  ends at once, closing nothing

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mailslot.h"
#include "platform/sync.h"
#include "platform/utf.h"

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

}  // namespace

int main() {
  std::unique_ptr<platform::Mutex> mutex;
  std::unique_ptr<platform::MailSlotServer> server;
  std::unique_ptr<platform::MailSlotWriter> writer;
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
    } else if (command == "die") {
      _exit(3);
    } else {
      std::cout << "unknown " << command << std::endl;
    }
  }
  return 0;
}
