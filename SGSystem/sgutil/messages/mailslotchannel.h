#pragma once
// CMailSlotChannel: an event channel between processes over a named mail
// slot ("\\.\mailslot\<name>", platform/processes/mailslot.h). Pushes of its suppliers
// are written into the slot; the process that asked for consumers
// (ForConsumers) owns the slot and reads it on a thread of its own, which
// pushes each event to that process's consumers.
//
// Wire form of one event: two messages, a 4-byte little-endian byte count N,
// then the text as N bytes of UTF-16LE (U+0000 units are data). A count of 0
// is a wake-up and carries no event. Writers of one slot send the two
// messages under a lock shared between processes, so events of concurrent
// writers never interleave. Events whose text exceeds the slot's message
// size cannot be sent.
//
// Any thread may push; ForConsumers, Destroy and destruction belong to the
// owner.

#include <memory>
#include <string>

#include "sgutil/threads/coseventimpl.h"

namespace platform {
class MailSlotServer;
class MailSlotWriter;
}  // namespace platform

namespace sgutil {

namespace internal {
class CMailSlotChannelServicer;
}

class CMailSlotConsumerAdmin : public CConsumerAdminBase {
 protected:
  std::unique_ptr<CProxyPushSupplierBase> CreateProxy() override;
};

class CMailSlotSupplierAdmin : public CSupplierAdminBase {
 public:
  explicit CMailSlotSupplierAdmin(IPushOperation* pushTarget);

 protected:
  std::unique_ptr<CProxyPushConsumerBase> CreateProxy() override;
};

class CMailSlotChannel : public CEventChannelBase {
 public:
  // A pure writer until ForConsumers; nothing is opened yet.
  explicit CMailSlotChannel(const std::u16string& slotName);
  // Destroy.
  ~CMailSlotChannel() override;

  // Creates the slot and starts its reader on the first call. Throws
  // CResourceException "CreateMailslot Failed. GetLastError = " and the
  // error number when the slot cannot be created (183 while another process
  // owns it); the channel then stays a writer.
  IConsumerAdmin* ForConsumers() override;
  ISupplierAdmin* ForSuppliers() override;
  // Stops the reader (returning after its thread has finished), closes the
  // slot and releases both admins with their proxies. A second call finds
  // nothing to release.
  void Destroy() override;

  // The writer: sends the event into the slot. An event that nobody reads
  // is dropped quietly; a failed write throws CResourceException "WriteFile
  // Failed. GetLastError = " and the error number.
  void Push(const CAnyEvent& event) override;

  // Hands an event read from the slot to the consumers (on the reader's
  // thread).
  virtual void Deliver(const CAnyEvent& event);

 protected:
  CConsumerAdminBase* GetConsumerAdmin() override;
  CSupplierAdminBase* GetSupplierAdmin() override;

 private:
  std::unique_ptr<CMailSlotSupplierAdmin> m_supplierAdmin;
  std::unique_ptr<CMailSlotConsumerAdmin> m_consumerAdmin;
  std::unique_ptr<platform::MailSlotServer> m_slot;
  std::unique_ptr<internal::CMailSlotChannelServicer> m_reader;
  std::u16string m_slotName;
  std::unique_ptr<platform::MailSlotWriter> m_writer;
};

}  // namespace sgutil
