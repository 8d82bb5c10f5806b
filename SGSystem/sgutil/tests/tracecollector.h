#pragma once
// Test support for tracing: switches tracing on in a registry sandbox and
// collects the events that reach the trace slot.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "registrysandbox.h"
#include "sgutil/event.h"
#include "sgutil/internal/traceinternal.h"
#include "sgutil/mailslotchannel.h"
#include "sgutil/registry.h"
#include "sgutil/trace.h"

namespace sgutil::testing {

// Collects what reaches the trace slot until a marker event arrives.
class CTraceCollector : public IPushConsumer {
 public:
  CTraceCollector() : m_channel(kTraceSlot) {
    m_channel.ForConsumers()->ObtainPushSupplier()->ConnectPushConsumer(this);
  }

  void Push(const CAnyEvent& event) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_texts.push_back(event.GetText());
    if (event.GetText() == CTraceEvent(kMarkerCategory, u"", u"").GetText()) m_marked.Set();
  }
  void DisconnectPushConsumer() override {}

  // The category and message of everything traced before the call, in
  // order, each as "category: message".
  std::vector<std::u16string> Collect() {
    CMailSlotChannel(kTraceSlot).Push(CTraceEvent(kMarkerCategory, u"", u""));
    // Failure guard for the delivery; a passing test never waits this long.
    EXPECT_TRUE(CEventWaiter(&m_marked).Wait(60000)) << "delivery timed out";
    std::lock_guard<std::mutex> guard(m_lock);
    m_texts.pop_back();
    std::vector<std::u16string> lines;
    for (const std::u16string& text : m_texts) {
      // "trace", category, message, location, each ended by U+0000.
      std::vector<std::u16string_view> fields;
      for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find(u'\0', start);
        if (end == std::u16string::npos) break;
        fields.emplace_back(text.data() + start, end - start);
        start = end + 1;
      }
      if (fields.size() >= 3) {
        lines.push_back(std::u16string(fields[1]) + u": " + std::u16string(fields[2]));
      }
    }
    return lines;
  }

 private:
  static constexpr char16_t kTraceSlot[] = u"\\\\.\\mailslot\\FENK_TRACE";
  static constexpr char16_t kMarkerCategory[] = u"marker";

  CMailSlotChannel m_channel;
  std::mutex m_lock;
  std::vector<std::u16string> m_texts;
  CEvent m_marked;
};

// A registry sandbox with tracing switched on.
class TracingSandbox : public RegistrySandbox {
 protected:
  void SetUp() override {
    RegistrySandbox::SetUp();
    internal::ResetTraceSwitch();
    CRegistry(kRegistryUser, u"Software\\Sorrelgate\\FENK\\Settings\\Debug",
              kRegistryWrite | kRegistryCreate)
        .SetNumberValue(u"Tracing", 1);
  }
  void TearDown() override {
    internal::ResetTraceSwitch();
    RegistrySandbox::TearDown();
  }
};

}  // namespace sgutil::testing
