#pragma once
// Tracing switched on for the life of one test, with the events that reach
// the trace slot collected. The registry lives in a temporary folder of the
// test, so that the switch is set there and nowhere else.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "sgutil/coseventimpl.h"
#include "sgutil/event.h"
#include "sgutil/internal/traceinternal.h"
#include "sgutil/mailslotchannel.h"
#include "sgutil/registry.h"
#include "sgutil/trace.h"

namespace sgres::tests {

class CTraceCapture : public sgutil::IPushConsumer {
 public:
  CTraceCapture() : m_channel(kTraceSlot) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sgres-registry-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    m_registry = pattern;
    setenv(platform::kRegistryUserDirVariable, (m_registry / "user").c_str(), 1);
    setenv(platform::kRegistryMachineDirVariable, (m_registry / "machine").c_str(), 1);
    sgutil::CRegistry(sgutil::kRegistryUser, u"Software\\Sorrelgate\\FENK\\Settings\\Debug",
                      sgutil::kRegistryWrite | sgutil::kRegistryCreate)
        .SetNumberValue(u"Tracing", 1);
    sgutil::internal::ResetTraceSwitch();
    m_channel.ForConsumers()->ObtainPushSupplier()->ConnectPushConsumer(this);
  }

  ~CTraceCapture() override {
    m_channel.Destroy();
    unsetenv(platform::kRegistryUserDirVariable);
    unsetenv(platform::kRegistryMachineDirVariable);
    sgutil::internal::ResetTraceSwitch();
    std::error_code ignored;
    std::filesystem::remove_all(m_registry, ignored);
  }

  // Every event traced so far, as "category: message".
  std::vector<std::string> Collect() {
    sgutil::CMailSlotChannel(kTraceSlot).Push(sgutil::CTraceEvent(u"marker", u"", u""));
    EXPECT_TRUE(sgutil::CEventWaiter(&m_markerArrived).Wait(kDeliveryGuardMs))
        << "delivery timed out";
    std::lock_guard<std::mutex> guard(m_lock);
    m_markerArrived.Reset();
    return std::exchange(m_events, {});
  }

  void Push(const sgutil::CAnyEvent& event) override {
    // The text: "trace", category, message and location, each ended by a
    // NUL.
    std::vector<std::string> fields;
    std::string field;
    for (const char16_t unit : event.GetText()) {
      if (unit == u'\0') {
        fields.push_back(std::move(field));
        field.clear();
      } else {
        field += static_cast<char>(unit);
      }
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (fields.size() >= 3 && fields[1] == "marker") {
      m_markerArrived.Set();
    } else if (fields.size() >= 3) {
      m_events.push_back(fields[1] + ": " + fields[2]);
    }
  }
  void DisconnectPushConsumer() override {}

 private:
  static constexpr char16_t kTraceSlot[] = u"\\\\.\\mailslot\\FENK_TRACE";
  // Failure guard for the wait on delivery; a passing test never waits so
  // long.
  static constexpr uint32_t kDeliveryGuardMs = 60000;

  std::filesystem::path m_registry;
  sgutil::CMailSlotChannel m_channel;
  std::mutex m_lock;
  std::vector<std::string> m_events;
  sgutil::CEvent m_markerArrived;
};

}  // namespace sgres::tests
