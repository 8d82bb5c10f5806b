/*
 * Passes events from suppliers to consumers through proxies that the admins own. A supplier's Push
 * on its proxy goes to the push target given to the supplier admin; an event that reaches the
 * channel's Push goes to the consumer admin, which offers it to each proxy in its list, and the
 * proxy calls its consumer. A proxy holds its peer in an atomic pointer, where null means not
 * connected, while each admin's mutex guards its list. Connect a proxy before pushing through it.
 */
#include "sgutil/threads/coseventimpl.h"

#include <vector>

#include "sgutil/threads/mutexlock.h"

namespace sgutil {

namespace {

constexpr char16_t kNotConnected[] = u"This proxy is not connected.";
constexpr char16_t kAlreadyConnected[] = u"This proxy is already connected.";

}  // namespace

CAnyEvent::CAnyEvent() = default;

CAnyEvent::~CAnyEvent() = default;

std::u16string CAnyEvent::GetText() const { return m_text; }

void CAnyEvent::SetText(const std::u16string& text) { m_text = text; }

CProxyPushConsumerBase::CProxyPushConsumerBase(IPushOperation* pushTarget,
                                               ISupplierAdminDisconnect* admin)
    : m_pushTarget(pushTarget), m_admin(admin) {}

CProxyPushConsumerBase::~CProxyPushConsumerBase() = default;

void CProxyPushConsumerBase::Push(const CAnyEvent& event) {
  if (!IsConnected()) SG_THROW(CDisconnectedException, kNotConnected);
  Forward(event);
}

void CProxyPushConsumerBase::DisconnectPushConsumer() {
  // The exchange lets one caller alone see the supplier. If the supplier answers by calling this
  // method again, that call finds null and returns, so the mutual calls end and RemoveProxy runs
  // once.
  IPushSupplier* supplier = m_supplier.exchange(nullptr);
  if (!supplier) return;
  supplier->DisconnectPushSupplier();
  // May destroy this proxy: nothing of it is touched afterwards.
  m_admin->RemoveProxy(this);
}

void CProxyPushConsumerBase::ConnectPushSupplier(IPushSupplier* supplier) {
  IPushSupplier* expected = nullptr;
  // Check and store are one atomic step: of two threads connecting at once, one wins and the other
  // gets the exception.
  if (!m_supplier.compare_exchange_strong(expected, supplier)) {
    SG_THROW(CAlreadyConnectedException, kAlreadyConnected);
  }
}

void CProxyPushConsumerBase::Forward(const CAnyEvent& event) { m_pushTarget->Push(event); }

bool CProxyPushConsumerBase::IsConnected() const { return m_supplier.load() != nullptr; }

CProxyPushSupplierBase::CProxyPushSupplierBase(IConsumerAdminDisconnect* admin) : m_admin(admin) {}

CProxyPushSupplierBase::~CProxyPushSupplierBase() = default;

void CProxyPushSupplierBase::DisconnectPushSupplier() {
  IPushConsumer* consumer = m_consumer.exchange(nullptr);
  if (!consumer) return;
  consumer->DisconnectPushConsumer();
  // May destroy this proxy: nothing of it is touched afterwards.
  m_admin->RemoveProxy(this);
}

void CProxyPushSupplierBase::ConnectPushConsumer(IPushConsumer* consumer) {
  IPushConsumer* expected = nullptr;
  if (!m_consumer.compare_exchange_strong(expected, consumer)) {
    SG_THROW(CAlreadyConnectedException, kAlreadyConnected);
  }
}

void CProxyPushSupplierBase::Push(const CAnyEvent& event) {
  if (!IsConnected()) SG_THROW(CDisconnectedException, kNotConnected);
  Forward(event);
}

void CProxyPushSupplierBase::Forward(const CAnyEvent& event) {
  // Loaded once, so the test and the call use the same pointer; a disconnect after the check in
  // Push makes this drop the event.
  if (IPushConsumer* consumer = m_consumer.load()) consumer->Push(event);
}

bool CProxyPushSupplierBase::IsConnected() const { return m_consumer.load() != nullptr; }

CConsumerAdminBase::CConsumerAdminBase() : m_mutex(0) {}

CConsumerAdminBase::~CConsumerAdminBase() = default;

IProxyPushSupplier* CConsumerAdminBase::ObtainPushSupplier() {
  // Created before the lock is taken, so a subclass's CreateProxy runs without the mutex held.
  std::shared_ptr<CProxyPushSupplierBase> proxy(CreateProxy());
  CMutexLock lock(m_mutex, true);
  m_proxies.push_back(proxy);
  return proxy.get();
}

void CConsumerAdminBase::Push(const CAnyEvent& event) {
  // The mutex can be retaken by its holder, so a consumer that disconnects from inside its Push
  // gets through RemoveProxy on this thread without blocking.
  CMutexLock lock(m_mutex, true);
  // A consumer may disconnect from inside its Push, which erases its proxy
  // from the list: the pass walks its own references.
  const std::vector<std::shared_ptr<CProxyPushSupplierBase>> proxies(m_proxies.begin(),
                                                                     m_proxies.end());
  for (const auto& proxy : proxies) static_cast<IPushOperation&>(*proxy).Push(event);
}

void CConsumerAdminBase::RemoveProxy(IProxyPushSupplier* proxy) {
  CMutexLock lock(m_mutex, true);
  for (auto it = m_proxies.begin(); it != m_proxies.end(); ++it) {
    if (static_cast<IProxyPushSupplier*>(it->get()) == proxy) {
      // During a pass the copied references keep the proxy alive until the pass ends; otherwise
      // this erase destroys it.
      m_proxies.erase(it);
      return;
    }
  }
}

CSupplierAdminBase::CSupplierAdminBase(IPushOperation* pushTarget)
    : m_mutex(0), m_pushTarget(pushTarget) {}

CSupplierAdminBase::~CSupplierAdminBase() = default;

IProxyPushConsumer* CSupplierAdminBase::ObtainPushConsumer() {
  std::shared_ptr<CProxyPushConsumerBase> proxy(CreateProxy());
  CMutexLock lock(m_mutex, true);
  m_proxies.push_back(proxy);
  return proxy.get();
}

void CSupplierAdminBase::RemoveProxy(IProxyPushConsumer* proxy) {
  CMutexLock lock(m_mutex, true);
  for (auto it = m_proxies.begin(); it != m_proxies.end(); ++it) {
    if (static_cast<IProxyPushConsumer*>(it->get()) == proxy) {
      m_proxies.erase(it);
      return;
    }
  }
}

CEventChannelBase::~CEventChannelBase() = default;

IConsumerAdmin* CEventChannelBase::ForConsumers() { return GetConsumerAdmin(); }

ISupplierAdmin* CEventChannelBase::ForSuppliers() { return GetSupplierAdmin(); }

void CEventChannelBase::Push(const CAnyEvent& event) {
  static_cast<IPushOperation&>(*GetConsumerAdmin()).Push(event);
}

}  // namespace sgutil
