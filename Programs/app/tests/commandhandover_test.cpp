// The program's end of the handover on its message loop: handed-over
// texts reach the DDE manager, the answer lands in the sender's block, and
// blocks that cannot be trusted are refused or left unanswered without
// being read past their end.

#include "app/startup/commandhandover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/startup/ddemessagemanager.h"
#include "launcher/handover.h"
#include "platform/processes/messageport.h"
#include "platform/processes/thread.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "sgutil/text/uuid.h"
#include "sgutil/threads/sharedmemory.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace {

class COpenRecordingManager : public CDDEMessageManager {
 public:
  COpenRecordingManager() : CDDEMessageManager({}) {}
  std::vector<std::u16string> opened;

 protected:
  bool OpenFavoriteFile(const std::u16string& path) override {
    opened.push_back(path);
    return true;
  }
};

std::u16string NewHandoverName() {
  sgutil::CUuid uuid;
  uuid.Generate();
  return uuid.ToString();
}

class CommandHandover : public ::testing::Test {
 protected:
  // A program path of this test alone: no other test's port is found.
  const std::u16string m_program = u"/nonexistent/" + NewHandoverName() + u"/quillan";

  // Hands size bytes (the text's units, zero-filled after them) over from
  // another thread and runs this thread's loop until the sender is done;
  // the block's first unit after the answer, or its first byte for a
  // block of one byte.
  char16_t HandOver(const std::u16string& units, std::size_t size) {
    std::vector<SMainProgramWindow> windows;
    EXPECT_EQ(FindMainProgramWindows(m_program, windows), 1u);
    if (windows.empty()) return 0;
    const std::u16string name = NewHandoverName();
    void* view = sgutil::CreateSharedMemoryView(name, static_cast<uint32_t>(size));
    EXPECT_NE(view, nullptr);
    if (view == nullptr) return 0;
    std::memcpy(view, units.data(), std::min(size, 2 * units.size()));
    const uint32_t self = platform::CurrentThreadId();
    constexpr uint32_t kDone = 0x8000 + 19;
    std::thread sender([&] {
      uint8_t answer = 0;
      platform::SendPortMessage(windows[0].port, InitIpcDdeExecuteMessage(), m_program, 0, name,
                                60000, answer);
      platform::PostThreadMessage(self, kDone, 0, 0);
    });
    platform::Message message{};
    while (platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0 &&
           message.message != kDone) {
    }
    sender.join();
    char16_t first = 0;
    if (size >= 2) {
      std::memcpy(&first, view, 2);
    } else {
      first = *static_cast<unsigned char*>(view);
    }
    sgutil::ReleaseSharedMemoryView(view);
    return first;
  }
};

TEST_F(CommandHandover, HandedOverTextsAreAnsweredByTheManager) {
  COpenRecordingManager manager;
  CCommandHandover handover(m_program,
                            [&](const std::u16string& text) { return manager.OnDDECommand(text); });
  const struct {
    std::u16string text;
    char16_t answer;
  } cases[] = {
      {u"[open(\"/home/u/a.sgfav\")]", u'T'},
      {u"[OPEN(\"/home/u/b.sgfav\")]", u'F'},
      {u"[open(\"/home/u/c.sgfav\")][open(\"/home/u/d.sgfav\")]", u'F'},
      {u"Pronounce,\"Hello, world\"", u'T'},
      {u"Pronounce,\"abc\"x", u'F'},
      {u"", u'F'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.text));
    EXPECT_EQ(HandOver(c.text + u'\0', 2 * (c.text.size() + 1)), c.answer);
  }
  EXPECT_EQ(manager.opened, std::vector<std::u16string>{u"/home/u/a.sgfav"});
}

TEST_F(CommandHandover, UntrustedBlocksAreRefusedOrLeftUnanswered) {
  int executed = 0;
  CCommandHandover handover(m_program, [&](const std::u16string&) {
    ++executed;
    return true;
  });
  // 22 bytes of 'A' units hold no terminating zero.
  EXPECT_EQ(HandOver(std::u16string(11, u'A'), 22), u'F');
  // One byte has no room for an answer: it stays as it was.
  EXPECT_EQ(HandOver(std::u16string(1, u'A'), 1), u'A');
  // A block of 1 MiB is larger than any handover.
  EXPECT_EQ(HandOver(u"[open(\"a\")]" + std::u16string(1, u'\0'), 1024 * 1024), u'F');
  EXPECT_EQ(executed, 0);
}

TEST_F(CommandHandover, ACommandThatThrowsIsRefusedAndTheNextOneRuns) {
  int calls = 0;
  CCommandHandover handover(m_program, [&](const std::u16string&) -> bool {
    if (++calls == 1) throw std::runtime_error("the favorite's library is gone");
    return true;
  });
  EXPECT_EQ(HandOver(std::u16string(u"Lookup,x") + u'\0', 18), u'F');
  EXPECT_EQ(HandOver(std::u16string(u"Lookup,x") + u'\0', 18), u'T');
}

}  // namespace
