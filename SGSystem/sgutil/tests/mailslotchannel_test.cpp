/*
 * Checks CMailSlotChannel, which carries event texts through a named mailslot. A listening channel
 * reads the slot and pushes each event to its connected consumers, while a writing channel on the
 * same name sends what its proxies are given. Each event travels as two messages, a byte count and
 * then the UTF-16 text, and CMailSlotEventAssembler joins them again. The tests cover order,
 * ownership of the slot, size limits, failing consumers, malformed messages and concurrent
 * writers.
 */
#include "sgutil/messages/mailslotchannel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/processes/mailslot.h"
#include "sgutil/internal/mailslotchannelservicer.h"
#include "sgutil/threads/event.h"
#include "sgutil/threads/thread.h"

namespace {

using sgutil::CAnyEvent;

// Failure guard for waits on delivery; a passing test never waits this long.
constexpr uint32_t kDeliveryGuardMs = 60000;

std::u16string SlotName(const char16_t* base) {
  return u"\\\\.\\mailslot\\sgutil_" + std::u16string(base);
}

CAnyEvent EventWith(const std::u16string& text) {
  CAnyEvent event;
  event.SetText(text);
  return event;
}

// Collects the texts it receives; WaitFor returns once it holds a number of
// them.
class CCollectingConsumer : public sgutil::IPushConsumer {
 public:
  // Runs while the test thread may be inside WaitFor, so the list and the wanted number are only
  // touched under the lock.
  void Push(const CAnyEvent& event) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_texts.push_back(event.GetText());
    if (m_texts.size() >= m_wanted) m_reached.Set();
  }
  void DisconnectPushConsumer() override {}

  std::vector<std::u16string> WaitFor(std::size_t count) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_wanted = count;
      // The texts may all have arrived before this call. No further Push would then set the event,
      // and the wait would time out.
      if (m_texts.size() >= count) m_reached.Set();
    }
    // Waits without holding the lock, since Push needs it to add the missing texts.
    EXPECT_TRUE(sgutil::CEventWaiter(&m_reached).Wait(kDeliveryGuardMs)) << "delivery timed out";
    std::lock_guard<std::mutex> guard(m_lock);
    m_reached.Reset();
    // With no number wanted, later pushes only collect and do not set the event ahead of the next
    // WaitFor.
    m_wanted = SIZE_MAX;
    // Hands over everything collected, which can be more than count, and starts again with an
    // empty list.
    return std::exchange(m_texts, {});
  }

 private:
  std::mutex m_lock;
  std::vector<std::u16string> m_texts;
  std::size_t m_wanted = SIZE_MAX;
  sgutil::CEvent m_reached;
};

class CQuietSupplier : public sgutil::IPushSupplier {
 public:
  void DisconnectPushSupplier() override {}
};

// A listening channel with a collecting consumer, and a writing channel
// with one connected proxy on the same slot.
class MailSlotChannel : public testing::Test {
 protected:
  // The listener opens the slot before the writer sends anything, since events pushed while nobody
  // listens are lost. A given first consumer is connected ahead of the collecting one and so gets
  // each event earlier.
  void Listen(const std::u16string& name, sgutil::IPushConsumer* first = nullptr) {
    m_listener = std::make_unique<sgutil::CMailSlotChannel>(name);
    if (first) m_listener->ForConsumers()->ObtainPushSupplier()->ConnectPushConsumer(first);
    m_listener->ForConsumers()->ObtainPushSupplier()->ConnectPushConsumer(&m_consumer);
    m_writer = std::make_unique<sgutil::CMailSlotChannel>(name);
    m_proxy = m_writer->ForSuppliers()->ObtainPushConsumer();
    m_proxy->ConnectPushSupplier(&m_supplier);
  }

  // Consumer and supplier are declared before the channels, so they are destroyed after them and
  // outlive every push.
  CCollectingConsumer m_consumer;
  CQuietSupplier m_supplier;
  std::unique_ptr<sgutil::CMailSlotChannel> m_listener;
  std::unique_ptr<sgutil::CMailSlotChannel> m_writer;
  sgutil::IProxyPushConsumer* m_proxy = nullptr;
};

TEST_F(MailSlotChannel, PushingWhileNobodyListensLosesTheEventQuietly) {
  sgutil::CMailSlotChannel writer(SlotName(u"unheard"));
  // Pushing directly and pushing through a proxy must both return without an exception.
  writer.Push(EventWith(u"lost"));
  sgutil::IProxyPushConsumer* proxy = writer.ForSuppliers()->ObtainPushConsumer();
  proxy->ConnectPushSupplier(&m_supplier);
  proxy->Push(EventWith(u"lost too"));
}

TEST_F(MailSlotChannel, EventsArriveUnchangedAndInOrder) {
  Listen(SlotName(u"order"));
  // The explicit length of 32 keeps the embedded NULs and the last one; without it the text would
  // end after "trace".
  const std::u16string withNuls(u"trace\0\\\\cat\0message\0file.cpp:12\0", 32);
  const std::u16string astral = u"\U0001F600 and \u00e9";
  const std::u16string longText(30000, u'\u4e2d');
  for (const std::u16string& text :
       {std::u16string(u"plain"), withNuls, std::u16string(), astral, longText}) {
    m_proxy->Push(EventWith(text));
  }
  // The empty text is sent as a wake-up count and delivers nothing.
  EXPECT_EQ(m_consumer.WaitFor(4),
            (std::vector<std::u16string>{u"plain", withNuls, astral, longText}));
}

TEST_F(MailSlotChannel, OnlyOneProcessOwnsASlot) {
  Listen(SlotName(u"owned"));
  // The name differs only in case and must still mean the same slot. Windows error 183 says that
  // it already exists.
  sgutil::CMailSlotChannel second(SlotName(u"OWNED"));
  EXPECT_THAT([&] { second.ForConsumers(); },
              testing::ThrowsMessage<sgutil::CResourceException>(
                  testing::HasSubstr("CreateMailslot Failed. GetLastError = 183\r\n")));
}

TEST_F(MailSlotChannel, DestroyStopsTheReaderAndFreesTheSlot) {
  Listen(SlotName(u"destroyed"));
  m_listener->Destroy();
  // A second call must be harmless.
  m_listener->Destroy();
  m_proxy->Push(EventWith(u"nobody hears this"));
  sgutil::CMailSlotChannel next(SlotName(u"destroyed"));
  CCollectingConsumer consumer;
  next.ForConsumers()->ObtainPushSupplier()->ConnectPushConsumer(&consumer);
  // The old proxy reaches the new owner of the slot, so a writer is not tied to the listener it
  // started with.
  m_proxy->Push(EventWith(u"heard"));
  EXPECT_EQ(consumer.WaitFor(1), std::vector<std::u16string>{u"heard"});
}

TEST_F(MailSlotChannel, AnEventTooLargeForTheSlotThrows) {
  Listen(SlotName(u"large"));
  // Each unit takes two bytes, so this text fills the largest message exactly.
  const std::u16string largest(platform::kMailSlotMaxMessageSize / 2, u'x');
  m_proxy->Push(EventWith(largest));
  // One unit more is refused on the writing side, and the text sent before still arrives.
  EXPECT_THAT([&] { m_proxy->Push(EventWith(largest + u"x")); },
              testing::ThrowsMessage<sgutil::CResourceException>(
                  testing::HasSubstr("WriteFile Failed. GetLastError = 87\r\n")));
  EXPECT_EQ(m_consumer.WaitFor(1), std::vector<std::u16string>{largest});
}

// Throws at its first event.
class CFailingConsumer : public sgutil::IPushConsumer {
 public:
  void Push(const CAnyEvent&) override {
    if (!m_failed) {
      m_failed = true;
      throw sgutil::CResourceException(u"consumer failure", u"test", 1);
    }
  }
  void DisconnectPushConsumer() override {}

 private:
  bool m_failed = false;
};

TEST_F(MailSlotChannel, AFailingConsumerDoesNotEndTheReader) {
  // Connected first, so its failure ends the first pass before the
  // collecting consumer is reached.
  CFailingConsumer failing;
  Listen(SlotName(u"failing"), &failing);
  m_proxy->Push(EventWith(u"first"));
  m_proxy->Push(EventWith(u"second"));
  // The first event ended at the failing consumer; the second passes it and reaches the collecting
  // one.
  EXPECT_EQ(m_consumer.WaitFor(1), std::vector<std::u16string>{u"second"});
}

// Builds the count message as a channel would send it: four bytes, lowest first.
std::vector<std::byte> Count(uint32_t value) {
  return {std::byte(value & 0xFF), std::byte((value >> 8) & 0xFF), std::byte((value >> 16) & 0xFF),
          std::byte(value >> 24)};
}

// Builds the text message, two bytes for each unit with the lower one first.
std::vector<std::byte> Utf16(const std::u16string& text) {
  std::vector<std::byte> bytes;
  for (char16_t c : text) {
    bytes.push_back(std::byte(c & 0xFF));
    bytes.push_back(std::byte(c >> 8));
  }
  return bytes;
}

TEST_F(MailSlotChannel, MalformedMessagesFromOtherWritersAreDropped) {
  const std::u16string name = SlotName(u"malformed");
  Listen(name);
  // Writes bytes straight to the slot, past the channel that would only produce well-formed pairs.
  platform::MailSlotWriter raw(name);
  // The messages of a case go out in one write; delivered lists the texts that must still come
  // through from them.
  const struct {
    const char* what;
    std::vector<std::vector<std::byte>> messages;
    std::vector<std::u16string> delivered;
  } cases[] = {
      {"odd count", {Count(3), {std::byte('a'), std::byte('b'), std::byte('c')}}, {}},
      {"count beyond the largest message", {Count(0xFFFFFFFF), Utf16(u"xy")}, {}},
      {"text of another size", {Count(4), Utf16(u"abc")}, {}},
      {"stray text", {Utf16(u"hello")}, {}},
      {"short count", {{std::byte(2), std::byte(0)}}, {}},
      {"writer died after its count", {Count(8), Count(2), Utf16(u"h")}, {u"h"}},
      // The next writer's count has the size of the text this one announced.
      {"writer died after a count of two units", {Count(4)}, {}},
      {"wake-up", {Count(0)}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::span<const std::byte>> messages(c.messages.begin(), c.messages.end());
    ASSERT_EQ(raw.Write(messages), 0u);
    // A regular event after each case shows that the reader has recovered. Since order is kept,
    // anything wrongly delivered would stand before "ok" or take its place.
    m_proxy->Push(EventWith(u"ok"));
    std::vector<std::u16string> expected = c.delivered;
    expected.push_back(u"ok");
    EXPECT_EQ(m_consumer.WaitFor(expected.size()), expected);
  }
}

// Pushes a numbered series of events through a channel of its own.
class CPushingThread : public sgutil::CThread {
 public:
  CPushingThread(const std::u16string& name, int id) : CThread(1), m_channel(name), m_id(id) {}
  // Each thread connects its own proxy, so the writers share nothing but the slot.
  uint32_t Run() override {
    sgutil::IProxyPushConsumer* proxy = m_channel.ForSuppliers()->ObtainPushConsumer();
    proxy->ConnectPushSupplier(&m_supplier);
    for (int i = 0; i < kEvents; ++i) proxy->Push(EventWith(Text(m_id, i)));
    return 0;
  }
  // The number of dots depends on the writer, so texts of different writers differ in length and a
  // count paired with a foreign text would show. Writer 2 sends "2:5" with 14 dots as its sixth
  // event.
  static std::u16string Text(int id, int i) {
    const std::string text =
        std::to_string(id) + ":" + std::to_string(i) + std::string(id * 7, '.');
    return std::u16string(text.begin(), text.end());
  }
  static constexpr int kEvents = 150;

 private:
  sgutil::CMailSlotChannel m_channel;
  CQuietSupplier m_supplier;
  int m_id;
};

TEST_F(MailSlotChannel, EventsOfConcurrentWritersArriveWhole) {
  const std::u16string name = SlotName(u"concurrent");
  Listen(name);
  constexpr int kWriters = 4;
  std::vector<std::unique_ptr<CPushingThread>> writers;
  for (int id = 0; id < kWriters; ++id)
    writers.push_back(std::make_unique<CPushingThread>(name, id));
  for (auto& writer : writers) writer->Start();
  // Waits for all 4 * 150 = 600 events before looking at them.
  const std::vector<std::u16string> texts = m_consumer.WaitFor(kWriters * CPushingThread::kEvents);
  // The threads have to end before the vector destroys their objects.
  for (auto& writer : writers) {
    while (writer->IsRunning()) sgutil::CThread::Sleep(0);
  }
  // Each writer's events arrive whole and in its order.
  std::array<int, kWriters> next{};
  for (const std::u16string& text : texts) {
    // Reads a single digit, which limits the test to ten writers.
    const int id = text[0] - u'0';
    ASSERT_TRUE(id >= 0 && id < kWriters);
    // The next number expected from this writer; a lost, doubled or reordered event fails here.
    ASSERT_EQ(text, CPushingThread::Text(id, next[id]));
    ++next[id];
  }
  for (int count : next) EXPECT_EQ(count, CPushingThread::kEvents);
}

// Feeds the assembler directly. Accept takes the bytes read, the full size of the message and a
// number for the write it came from, and gives a text only when a count and its matching text have
// come together.
TEST(MailSlotEventAssembler, JoinsCountAndTextOfOneWrite) {
  sgutil::internal::CMailSlotEventAssembler assembler;
  const std::vector<std::byte> count = Count(4);
  const std::vector<std::byte> text = Utf16(u"hi");
  // A count of 4 bytes announces the two units of "hi".
  EXPECT_FALSE(assembler.Accept(count, count.size(), 1));
  EXPECT_EQ(assembler.Accept(text, text.size(), 1), std::u16string(u"hi"));
  // A text cut by a short read buffer does not count as whole.
  EXPECT_FALSE(assembler.Accept(count, count.size(), 2));
  EXPECT_FALSE(assembler.Accept(std::span(text).first(2), text.size() + 2, 2));
  // The cut text has used up the count, so the full text now finds none to go with.
  EXPECT_FALSE(assembler.Accept(text, text.size(), 2));
  // A count left alone by write 3 does not take write 4's count as its
  // text, nor does write 4's text go to waste.
  EXPECT_FALSE(assembler.Accept(count, count.size(), 3));
  // Has the 4 bytes that write 3 announced, but comes from another write and is therefore taken as
  // a new count.
  EXPECT_FALSE(assembler.Accept(count, count.size(), 4));
  EXPECT_EQ(assembler.Accept(text, text.size(), 4), std::u16string(u"hi"));
  // A writer that gives no sender is taken as one write.
  EXPECT_FALSE(assembler.Accept(count, count.size(), 0));
  EXPECT_EQ(assembler.Accept(text, text.size(), 0), std::u16string(u"hi"));
}

}  // namespace
