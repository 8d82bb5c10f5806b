#pragma once
// Test support for tracing. CTracingSandbox switches tracing on in a
// registry sandbox for its life; TracingSandboxTest is the fixture that
// holds one for each test. CTraceCollector collects the events that reach
// the trace slot, the way a trace viewer receives them.

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sgutil/internal/traceinternal.h"
#include "sgutil/messages/mailslotchannel.h"
#include "sgutil/messages/trace.h"
#include "sgutil/registry/registry.h"
#include "sgutil/threads/event.h"
#include "testenvironment/registrysandbox.h"

namespace testenvironment {

// The trace switch is read once per process: it is read again at the start
// and after the end of the sandbox.
class CTracingSandbox {
 public:
  CTracingSandbox() {
    sgutil::internal::ResetTraceSwitch();
    sgutil::CRegistry(sgutil::kRegistryUser, u"Software\\Sorrelgate\\FENK\\Settings\\Debug",
                      sgutil::kRegistryWrite | sgutil::kRegistryCreate)
        .SetNumberValue(u"Tracing", 1);
  }
  ~CTracingSandbox() { sgutil::internal::ResetTraceSwitch(); }
  CTracingSandbox(const CTracingSandbox&) = delete;
  CTracingSandbox& operator=(const CTracingSandbox&) = delete;

 private:
  CRegistrySandbox m_registry;
};

class TracingSandboxTest : public ::testing::Test {
 protected:
  CTracingSandbox m_tracing;
};

// Connects to the trace slot when made; Collect() returns what arrived.
class CTraceCollector : public sgutil::IPushConsumer {
 public:
  CTraceCollector() : m_channel(kTraceSlot) {
    m_channel.ForConsumers()->ObtainPushSupplier()->ConnectPushConsumer(this);
  }
  ~CTraceCollector() override { m_channel.Destroy(); }
  CTraceCollector(const CTraceCollector&) = delete;
  CTraceCollector& operator=(const CTraceCollector&) = delete;

  void Push(const sgutil::CAnyEvent& event) override {
    std::lock_guard<std::mutex> guard(m_lock);
    if (event.GetText() == Marker().GetText()) {
      m_marked.Set();
    } else {
      m_texts.push_back(event.GetText());
    }
  }
  void DisconnectPushConsumer() override {}

  // The whole texts of the events traced since the last call, in order:
  // "trace", category, message and location, each ended by U+0000.
  std::vector<std::u16string> CollectTexts() {
    sgutil::CMailSlotChannel(kTraceSlot).Push(Marker());
    // Failure guard for the delivery; a passing test never waits this long.
    EXPECT_TRUE(sgutil::CEventWaiter(&m_marked).Wait(60000)) << "delivery timed out";
    std::lock_guard<std::mutex> guard(m_lock);
    m_marked.Reset();
    return std::exchange(m_texts, {});
  }

  // The same, each as "category: message".
  std::vector<std::u16string> Collect() {
    std::vector<std::u16string> lines;
    for (const std::u16string& text : CollectTexts()) {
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

  static sgutil::CTraceEvent Marker() { return sgutil::CTraceEvent(u"marker", u"", u""); }

  sgutil::CMailSlotChannel m_channel;
  std::mutex m_lock;
  std::vector<std::u16string> m_texts;
  sgutil::CEvent m_marked;
};

}  // namespace testenvironment
