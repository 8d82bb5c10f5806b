/*
 * Runs an event channel inside one process, with consumers and suppliers that write what happens
 * to them into a shared log. An event pushed into a supplier-side proxy goes to the channel, on to
 * the consumer admin, and from there through the consumer-side proxies in turn. Proxies come from
 * the admins and must be connected before events can pass. The local admin and channel classes
 * fill in the factory and accessor hooks of their base classes.
 */
#include "sgutil/threads/coseventimpl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sgutil::CAnyEvent;

CAnyEvent EventWith(const std::u16string& text) {
  CAnyEvent event;
  event.SetText(text);
  return event;
}

// Records what happens to it, in order.
class CRecordingConsumer : public sgutil::IPushConsumer {
 public:
  // The log is kept by reference, so consumers and suppliers of one test write to the same list
  // and the order among them can be compared.
  explicit CRecordingConsumer(std::vector<std::u16string>& log, std::u16string name)
      : m_log(log), m_name(std::move(name)) {}
  void Push(const CAnyEvent& event) override {
    m_log.push_back(m_name + u" got " + event.GetText());
  }
  void DisconnectPushConsumer() override { m_log.push_back(m_name + u" disconnected"); }

 private:
  std::vector<std::u16string>& m_log;
  std::u16string m_name;
};

class CRecordingSupplier : public sgutil::IPushSupplier {
 public:
  explicit CRecordingSupplier(std::vector<std::u16string>& log) : m_log(log) {}
  void DisconnectPushSupplier() override { m_log.push_back(u"supplier disconnected"); }

 private:
  std::vector<std::u16string>& m_log;
};

// A channel within the process: suppliers' events go straight to the
// consumer admin.
class CLocalConsumerAdmin : public sgutil::CConsumerAdminBase {
 protected:
  // The proxy is told which admin it belongs to, since disconnecting it takes it out of that
  // admin's list.
  std::unique_ptr<sgutil::CProxyPushSupplierBase> CreateProxy() override {
    return std::make_unique<sgutil::CProxyPushSupplierBase>(this);
  }
};

class CLocalSupplierAdmin : public sgutil::CSupplierAdminBase {
 public:
  using CSupplierAdminBase::CSupplierAdminBase;

 protected:
  std::unique_ptr<sgutil::CProxyPushConsumerBase> CreateProxy() override {
    return std::make_unique<sgutil::CProxyPushConsumerBase>(GetPushTarget(), this);
  }
};

class CLocalChannel : public sgutil::CEventChannelBase {
 public:
  void Destroy() override {}

 protected:
  sgutil::CConsumerAdminBase* GetConsumerAdmin() override { return &m_consumers; }
  sgutil::CSupplierAdminBase* GetSupplierAdmin() override { return &m_suppliers; }

 private:
  CLocalConsumerAdmin m_consumers;
  // The channel names itself as push target, so that suppliers' events enter through its own Push.
  CLocalSupplierAdmin m_suppliers{this};
};

class EventChannel : public testing::Test {
 protected:
  // The consumers are locals of the test bodies and die before the channel does, so its teardown
  // must not call them.
  CLocalChannel m_channel;
  std::vector<std::u16string> m_log;
};

TEST_F(EventChannel, EventsReachEveryConnectedConsumerInOrderOfConnection) {
  CRecordingConsumer first(m_log, u"first");
  CRecordingConsumer second(m_log, u"second");
  CRecordingSupplier supplier(m_log);
  m_channel.ForConsumers()->ObtainPushSupplier()->ConnectPushConsumer(&first);
  m_channel.ForConsumers()->ObtainPushSupplier()->ConnectPushConsumer(&second);
  sgutil::IProxyPushConsumer* proxy = m_channel.ForSuppliers()->ObtainPushConsumer();
  proxy->ConnectPushSupplier(&supplier);
  proxy->Push(EventWith(u"a"));
  proxy->Push(EventWith(u"b"));
  EXPECT_EQ(m_log, (std::vector<std::u16string>{u"first got a", u"second got a", u"first got b",
                                                u"second got b"}));
}

TEST_F(EventChannel, ConnectingTwiceAndPushingUnconnectedThrow) {
  CRecordingConsumer consumer(m_log, u"c");
  CRecordingSupplier supplier(m_log);
  sgutil::IProxyPushSupplier* toConsumer = m_channel.ForConsumers()->ObtainPushSupplier();
  sgutil::IProxyPushConsumer* fromSupplier = m_channel.ForSuppliers()->ObtainPushConsumer();
  // Must come before the supplier is connected further down, as the refusal depends on that state.
  EXPECT_THAT([&] { fromSupplier->Push(EventWith(u"x")); },
              testing::ThrowsMessage<sgutil::CDisconnectedException>(
                  testing::StartsWith("This proxy is not connected.\r\n")));
  toConsumer->ConnectPushConsumer(&consumer);
  fromSupplier->ConnectPushSupplier(&supplier);
  EXPECT_THAT([&] { toConsumer->ConnectPushConsumer(&consumer); },
              testing::ThrowsMessage<sgutil::CAlreadyConnectedException>(
                  testing::StartsWith("This proxy is already connected.\r\n")));
  EXPECT_THROW(fromSupplier->ConnectPushSupplier(&supplier), sgutil::CAlreadyConnectedException);
}

TEST_F(EventChannel, AProxyWithoutConsumerEndsThePass) {
  CRecordingConsumer late(m_log, u"late");
  CRecordingSupplier supplier(m_log);
  // Disconnecting a proxy that was never connected does nothing: it stays
  // in its admin's list, and a pass that reaches it stops there.
  sgutil::IProxyPushSupplier* unconnected = m_channel.ForConsumers()->ObtainPushSupplier();
  unconnected->DisconnectPushSupplier();
  m_channel.ForConsumers()->ObtainPushSupplier()->ConnectPushConsumer(&late);
  sgutil::IProxyPushConsumer* proxy = m_channel.ForSuppliers()->ObtainPushConsumer();
  proxy->ConnectPushSupplier(&supplier);
  // The error comes out of the supplier's own Push. The late consumer stands behind the
  // unconnected proxy in the list and gets nothing.
  EXPECT_THROW(proxy->Push(EventWith(u"a")), sgutil::CDisconnectedException);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(EventChannel, DisconnectingTellsThePartyAndRemovesTheProxy) {
  CRecordingConsumer consumer(m_log, u"c");
  CRecordingSupplier supplier(m_log);
  sgutil::IProxyPushSupplier* toConsumer = m_channel.ForConsumers()->ObtainPushSupplier();
  toConsumer->ConnectPushConsumer(&consumer);
  sgutil::IProxyPushConsumer* fromSupplier = m_channel.ForSuppliers()->ObtainPushConsumer();
  fromSupplier->ConnectPushSupplier(&supplier);
  toConsumer->DisconnectPushSupplier();  // the proxy is gone afterwards
  // With no consumer left the push still succeeds and simply goes unheard.
  fromSupplier->Push(EventWith(u"unheard"));
  // Each proxy notifies the party on its own side: the one obtained from the consumer admin calls
  // the consumer, this one the supplier.
  fromSupplier->DisconnectPushConsumer();
  EXPECT_EQ(m_log, (std::vector<std::u16string>{u"c disconnected", u"supplier disconnected"}));
}

// Disconnects itself from inside its Push.
class CSelfDisconnectingConsumer : public sgutil::IPushConsumer {
 public:
  // Has to be set before the first event arrives, because Push uses it unchecked.
  sgutil::IProxyPushSupplier* m_proxy = nullptr;
  int m_pushes = 0;
  void Push(const CAnyEvent&) override {
    ++m_pushes;
    // Takes the proxy out of the list while the admin is still going through that list.
    m_proxy->DisconnectPushSupplier();
  }
  void DisconnectPushConsumer() override {}
};

// The leaving consumer is connected first, so its removal happens before the staying one has been
// served. Skipping a list element after the removal would lose event 1 for the second consumer.
TEST_F(EventChannel, AConsumerMayDisconnectWhileReceiving) {
  CSelfDisconnectingConsumer leaving;
  CRecordingConsumer staying(m_log, u"staying");
  leaving.m_proxy = m_channel.ForConsumers()->ObtainPushSupplier();
  leaving.m_proxy->ConnectPushConsumer(&leaving);
  m_channel.ForConsumers()->ObtainPushSupplier()->ConnectPushConsumer(&staying);
  m_channel.Push(EventWith(u"1"));
  m_channel.Push(EventWith(u"2"));
  EXPECT_EQ(leaving.m_pushes, 1);
  EXPECT_EQ(m_log, (std::vector<std::u16string>{u"staying got 1", u"staying got 2"}));
}

}  // namespace
