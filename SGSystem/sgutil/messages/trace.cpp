/*
 * Turns trace calls into text events and writes them to a mail slot if a registry switch is on.
 * Trace tests the cached switch first, then formats the message, packs it with category and
 * location into one event and pushes it through the proxy that the singleton's constructor
 * connected. The switch is cached in two atomics, one saying whether the other holds an answer.
 * The rest decides from registry keys and DNS suffixes whether the installation is a managed one,
 * and caches that under a mutex.
 */
#include "sgutil/messages/trace.h"

#include <cstdarg>
#include <string>

#include "platform/system/dns.h"
#include "sgutil/files/path.h"
#include "sgutil/internal/traceinternal.h"
#include "sgutil/internal/wideformat.h"
#include "sgutil/messages/mailslotchannel.h"
#include "sgutil/registry/registry.h"
#include "sgutil/threads/mutex.h"
#include "sgutil/threads/mutexlock.h"

namespace sgutil {

namespace {

constexpr char16_t kTraceSlot[] = u"\\\\.\\mailslot\\FENK_TRACE";
constexpr char16_t kDebugKey[] = u"Software\\Sorrelgate\\FENK\\Settings\\Debug";
constexpr char16_t kTracingValue[] = u"Tracing";
constexpr char16_t kAppsKey[] = u"Software\\Sorrelgate\\Apps";
constexpr char16_t kResearchKey[] = u"Software\\Sorrelgate\\FENK\\Sorrelgate Research";

// Longest formatted message; longer output is cut.
constexpr std::size_t kMaxMessageLength = 8191;

// The switch is read without a lock: threads racing on the first call read
// the same registry and store the same answer.
std::atomic<bool> g_switchComputed{false};
// Meaningful only while g_switchComputed is true.
std::atomic<bool> g_switchEnabled{false};

std::atomic<int> g_initializerCount{0};

// Ends the argument list when the scope is left, also when formatting throws. It keeps a
// reference, so it has to be created after va_start and must not outlive the list.
class CArgumentList {
 public:
  explicit CArgumentList(va_list& list) : m_list(list) {}
  ~CArgumentList() { va_end(m_list); }

 private:
  va_list& m_list;
};

}  // namespace

namespace internal {

// The user compartment is read last and overwrites the machine's answer: machine 1 and user 0 give
// off. A compartment without the key or the value leaves the earlier answer as it is, and with
// neither the result is off.
bool ReadTraceSwitch() {
  bool enabled = false;
  for (int compartment : {kRegistryMachine, kRegistryUser}) {
    if (!CRegistry::KeyExists(compartment, kDebugKey)) continue;
    CRegistry key(compartment, kDebugKey, kRegistryRead);
    if (key.ValueExists(kTracingValue)) {
      // A value that is not a 32-bit number leaves this at 1: present
      // means on.
      uint32_t number = 1;
      key.GetNumberValue(kTracingValue, number);
      enabled = number != 0;
    }
  }
  return enabled;
}

// Clearing this flag is enough: the next IsEnabled reads the registry again and replaces the old
// answer.
void ResetTraceSwitch() { g_switchComputed.store(false); }

// Folds ASCII letters of the suffix only, so kMakerDomain itself must be in lower case. A longer
// suffix needs a dot right before the domain: with a domain "d.org", "x.d.org" passes and "xd.org"
// does not.
bool IsMakerDomainSuffix(std::u16string_view suffix) {
  std::u16string lower(suffix);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  }
  const std::u16string_view text(lower);
  if (text.size() < kMakerDomain.size() || !text.ends_with(kMakerDomain)) return false;
  return text.size() == kMakerDomain.size() || text[text.size() - kMakerDomain.size() - 1] == u'.';
}

// The registry tests come first, so the DNS suffixes are queried only when none of the keys
// exists.
bool ComputeManagedInstallation() {
  return CRegistry::KeyExists(kRegistryUser, kAppsKey) ||
         CRegistry::KeyExists(kRegistryUser, kResearchKey) ||
         CRegistry::KeyExists(kRegistryMachine, kAppsKey) || IsOnMakerNetwork();
}

}  // namespace internal

CTraceEvent::CTraceEvent(const std::u16string& category, const std::u16string& message,
                         const std::u16string& location) {
  std::u16string text = u"trace";
  // Appended as a single character, since a NUL within a string literal would end the text there.
  text += u'\0';
  text += category;
  text += u'\0';
  text += message;
  text += u'\0';
  text += location;
  text += u'\0';
  SetText(text);
}

void CTrace::CPushSupplier::DisconnectPushSupplier() {}

CTrace::CTrace()
    : m_channel(std::make_unique<CMailSlotChannel>(kTraceSlot)),
      m_supplier(std::make_unique<CPushSupplier>()) {
  // Only the supplier side: the trace never creates the slot, it writes
  // into one that a listener made.
  IProxyPushConsumer* proxy = m_channel->ForSuppliers()->ObtainPushConsumer();
  proxy->ConnectPushSupplier(m_supplier.get());
  // Stored last, so a proxy that Trace can load is already connected.
  m_proxyConsumer.store(proxy);
}

// Clearing the pointer first makes later Trace calls send nothing. The proxy is then disconnected
// while the supplier and the channel it belongs to still exist.
CTrace::~CTrace() {
  if (IProxyPushConsumer* proxy = m_proxyConsumer.exchange(nullptr)) {
    proxy->DisconnectPushConsumer();
  }
  m_supplier.reset();
  m_channel.reset();
}

CTrace& CTrace::Instance() {
  static CTrace instance;
  return instance;
}

// The acquire load pairs with the release store below: a thread that sees the computed flag also
// sees the answer stored before it. If reading the registry throws, the flag stays false and the
// next call tries again.
bool CTrace::IsEnabled() {
  if (g_switchComputed.load(std::memory_order_acquire)) {
    return g_switchEnabled.load(std::memory_order_relaxed);
  }
  const bool enabled = internal::ReadTraceSwitch();
  g_switchEnabled.store(enabled, std::memory_order_relaxed);
  g_switchComputed.store(true, std::memory_order_release);
  return enabled;
}

bool CTrace::Trace(const char16_t* sourceFile, int line, const char16_t* category,
                   const char16_t* format, ...) {
  if (!IsEnabled()) return false;

  std::u16string message;
  {
    va_list arguments;
    va_start(arguments, format);
    CArgumentList end(arguments);
    message = internal::FormatWide(format, arguments, kMaxMessageLength);
  }
  std::u16string location;
  if (sourceFile && *sourceFile) {
    const std::string number = std::to_string(line);
    // Gives, for example, "trace.cpp:42".
    location = CPath::GetFileName(std::u16string(sourceFile)) + u":" +
               std::u16string(number.begin(), number.end());
  }
  const CTraceEvent event(category ? category : u"", message, location);
  // The pointer is null once the singleton has been destroyed; the event is then dropped.
  if (IProxyPushConsumer* proxy = Instance().m_proxyConsumer.load()) proxy->Push(event);
  return false;
}

CTraceInitializer::CTraceInitializer() {
  if (g_initializerCount.fetch_add(1) == 0) CTrace::Instance();
}

// The lock is held during the computation, so a second thread waits for the result and does not
// compute its own. If the computation throws, computed stays false and a later call repeats it.
bool IsManagedInstallation() {
  static CMutex mutex(0);
  static bool computed = false;
  static bool result = false;
  CMutexLock lock(mutex, true);
  if (!computed) {
    result = internal::ComputeManagedInstallation();
    computed = true;
  }
  return result;
}

bool IsOnMakerNetwork() {
  for (const std::u16string& suffix : platform::DnsSuffixes()) {
    if (internal::IsMakerDomainSuffix(suffix)) return true;
  }
  return false;
}

}  // namespace sgutil
