#pragma once
// A small push-model event service. Suppliers push events into a channel
// through proxy consumers; the channel pushes them on to consumers through
// proxy suppliers. Admin objects hand out the proxies and own them: a proxy
// lives until it is disconnected (or its admin goes), and the plain pointers
// handed out are valid until then.
//
// Supplier side: ForSuppliers, ObtainPushConsumer, ConnectPushSupplier with
// the own supplier, Push for each event, DisconnectPushConsumer at the end.
// Consumer side: ForConsumers, ObtainPushSupplier, ConnectPushConsumer with
// the own consumer; events arrive through the consumer's Push; then
// DisconnectPushSupplier.

#include <atomic>
#include <list>
#include <memory>
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/threads/mutex.h"

namespace sgutil {

// "This proxy is not connected."
SG_DECLARE_EXCEPTION(CDisconnectedException, CException);

// "This proxy is already connected."
SG_DECLARE_EXCEPTION(CAlreadyConnectedException, CException);

// An event: one text. A subclass puts everything it carries into the text,
// since transports send the text alone.
class CAnyEvent {
 public:
  CAnyEvent();
  virtual ~CAnyEvent();
  virtual std::u16string GetText() const;
  virtual void SetText(const std::u16string& text);

 private:
  std::u16string m_text;
};

class IPushConsumer {
 public:
  virtual ~IPushConsumer() = default;
  virtual void Push(const CAnyEvent& event) = 0;
  virtual void DisconnectPushConsumer() = 0;
};

class IPushSupplier {
 public:
  virtual ~IPushSupplier() = default;
  virtual void DisconnectPushSupplier() = 0;
};

class IProxyPushConsumer : public IPushConsumer {
 public:
  // Throws CAlreadyConnectedException when a supplier is connected.
  virtual void ConnectPushSupplier(IPushSupplier* supplier) = 0;
};

class IProxyPushSupplier : public IPushSupplier {
 public:
  // Throws CAlreadyConnectedException when a consumer is connected.
  virtual void ConnectPushConsumer(IPushConsumer* consumer) = 0;
};

class IConsumerAdmin {
 public:
  virtual ~IConsumerAdmin() = default;
  virtual IProxyPushSupplier* ObtainPushSupplier() = 0;
};

class ISupplierAdmin {
 public:
  virtual ~ISupplierAdmin() = default;
  virtual IProxyPushConsumer* ObtainPushConsumer() = 0;
};

class IEventChannel {
 public:
  virtual ~IEventChannel() = default;
  virtual IConsumerAdmin* ForConsumers() = 0;
  virtual ISupplierAdmin* ForSuppliers() = 0;
  virtual void Destroy() = 0;
};

class IPushOperation {
 public:
  virtual ~IPushOperation() = default;
  virtual void Push(const CAnyEvent& event) = 0;
};

class IConsumerAdminDisconnect {
 public:
  virtual ~IConsumerAdminDisconnect() = default;
  virtual void RemoveProxy(IProxyPushSupplier* proxy) = 0;
};

class ISupplierAdminDisconnect {
 public:
  virtual ~ISupplierAdminDisconnect() = default;
  virtual void RemoveProxy(IProxyPushConsumer* proxy) = 0;
};

// Hands the events of its connected supplier to the push target. Push may
// be called from any thread.
class CProxyPushConsumerBase : public IProxyPushConsumer {
 public:
  // Neither is owned.
  CProxyPushConsumerBase(IPushOperation* pushTarget, ISupplierAdminDisconnect* admin);
  ~CProxyPushConsumerBase() override;

  // Throws CDisconnectedException when no supplier is connected.
  void Push(const CAnyEvent& event) override;
  // When connected: forgets the supplier, tells it, and leaves the admin,
  // which may destroy this proxy. Does nothing when not connected.
  void DisconnectPushConsumer() override;
  void ConnectPushSupplier(IPushSupplier* supplier) override;

 protected:
  virtual void Forward(const CAnyEvent& event);
  virtual bool IsConnected() const;

 private:
  IPushOperation* m_pushTarget;
  ISupplierAdminDisconnect* m_admin;
  std::atomic<IPushSupplier*> m_supplier{nullptr};
};

// Hands the events its admin pushes to its connected consumer.
class CProxyPushSupplierBase : public IProxyPushSupplier, public IPushOperation {
 public:
  // Not owned.
  explicit CProxyPushSupplierBase(IConsumerAdminDisconnect* admin);
  ~CProxyPushSupplierBase() override;

  // When connected: forgets the consumer, tells it, and leaves the admin,
  // which may destroy this proxy. Does nothing when not connected.
  void DisconnectPushSupplier() override;
  void ConnectPushConsumer(IPushConsumer* consumer) override;
  // The admin's entry: throws CDisconnectedException when no consumer is
  // connected, else the consumer's Push.
  void Push(const CAnyEvent& event) override;

 protected:
  virtual void Forward(const CAnyEvent& event);
  virtual bool IsConnected() const;

 private:
  IConsumerAdminDisconnect* m_admin;
  std::atomic<IPushConsumer*> m_consumer{nullptr};
};

// Owns the proxy suppliers it hands out and pushes each event to all of
// them, in the order they were obtained, under its mutex; a consumer's Push
// therefore runs with that mutex held, and an exception from one ends the
// pass. Disconnecting waits for a pass in progress.
class CConsumerAdminBase : public IConsumerAdmin,
                           public IPushOperation,
                           public IConsumerAdminDisconnect {
 public:
  CConsumerAdminBase();
  ~CConsumerAdminBase() override;

  IProxyPushSupplier* ObtainPushSupplier() override;
  void Push(const CAnyEvent& event) override;
  void RemoveProxy(IProxyPushSupplier* proxy) override;

 protected:
  virtual std::unique_ptr<CProxyPushSupplierBase> CreateProxy() = 0;

 private:
  CMutex m_mutex;
  std::list<std::shared_ptr<CProxyPushSupplierBase>> m_proxies;
};

// Owns the proxy consumers it hands out; they push into the target given
// here.
class CSupplierAdminBase : public ISupplierAdmin, public ISupplierAdminDisconnect {
 public:
  // Not owned.
  explicit CSupplierAdminBase(IPushOperation* pushTarget);
  ~CSupplierAdminBase() override;

  IProxyPushConsumer* ObtainPushConsumer() override;
  void RemoveProxy(IProxyPushConsumer* proxy) override;

 protected:
  virtual std::unique_ptr<CProxyPushConsumerBase> CreateProxy() = 0;
  IPushOperation* GetPushTarget() const { return m_pushTarget; }

 private:
  CMutex m_mutex;
  IPushOperation* m_pushTarget;
  std::list<std::shared_ptr<CProxyPushConsumerBase>> m_proxies;
};

// A channel whose own Push hands events to its consumer admin.
class CEventChannelBase : public IEventChannel, public IPushOperation {
 public:
  ~CEventChannelBase() override;

  IConsumerAdmin* ForConsumers() override;
  ISupplierAdmin* ForSuppliers() override;
  void Push(const CAnyEvent& event) override;

 protected:
  virtual CConsumerAdminBase* GetConsumerAdmin() = 0;
  virtual CSupplierAdminBase* GetSupplierAdmin() = 0;
};

}  // namespace sgutil
