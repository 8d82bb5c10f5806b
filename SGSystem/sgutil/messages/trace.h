#pragma once
// Diagnostic tracing. Code anywhere calls CTrace::Trace with its source file,
// line, a category path ("\\sgutil\Profile\GetValue": doubled leading
// backslash, library, then component and operation) and a printf-style
// message (see internal/wideformat.h for the conversions). When tracing is
// switched on, the message becomes a trace event pushed into the mail slot
// "\\.\mailslot\FENK_TRACE", where whichever process created that slot (a
// trace viewer) receives it; the program never reads the slot itself. When
// tracing is off a call costs one cached test.
//
// Tracing is switched by the 32-bit value "Tracing" under
// "Software\Sorrelgate\FENK\Settings\Debug", read in the machine compartment
// and then in the user compartment (the user's value wins), once per
// process.
//
// The same unit holds the managed-installation test: whether this machine
// belongs to the maker's own organisation.

#include <atomic>
#include <memory>
#include <string>

#include "sgutil/threads/coseventimpl.h"

namespace sgutil {

class CMailSlotChannel;

// The text of a trace event: "trace", the category, the message and the
// location, each followed by one U+0000.
class CTraceEvent : public CAnyEvent {
 public:
  CTraceEvent(const std::u16string& category, const std::u16string& message,
              const std::u16string& location);
};

// The process-wide trace channel. Any thread may trace.
class CTrace {
 public:
  // The singleton, made on first use and destroyed at exit.
  static CTrace& Instance();
  virtual ~CTrace();
  CTrace(const CTrace&) = delete;
  CTrace& operator=(const CTrace&) = delete;

  // Whether tracing is on; the registry is read by the first call (again
  // after a call that threw CRegistryLogicException).
  static bool IsEnabled();

  // When tracing is on, formats the message (at most 8191 characters; longer
  // output is cut) and sends the event; the location is the file name of
  // sourceFile, ":" and the line, empty for an empty (or null) source file.
  // The texts are NUL-terminated, so that a call while tracing is off does
  // not even measure them. Always returns false. A failed write into the
  // slot throws CResourceException; a failed registry read
  // CRegistryLogicException.
  static bool Trace(const char16_t* sourceFile, int line, const char16_t* category,
                    const char16_t* format, ...);

 private:
  // The trace side's supplier; told nothing worth acting on.
  class CPushSupplier : public IPushSupplier {
   public:
    void DisconnectPushSupplier() override;
  };

  CTrace();

  std::unique_ptr<CMailSlotChannel> m_channel;
  std::unique_ptr<CPushSupplier> m_supplier;
  std::atomic<IProxyPushConsumer*> m_proxyConsumer{nullptr};
};

// Defined in every unit that includes this header: the first one made
// builds the singleton, so that it exists before any later static
// initialiser traces, and outlives the static objects of those units.
class CTraceInitializer {
 public:
  CTraceInitializer();
};

static const CTraceInitializer s_traceInitializer;

// True when the machine belongs to the maker's organisation: a key of the
// maker's in-house applications exists, or the machine is on the maker's
// network. Computed once per process, under a lock.
bool IsManagedInstallation();

// Whether a DNS suffix of this machine is the maker's domain or ends in
// "." and that domain (letter case ignored). False when the suffixes cannot
// be read.
bool IsOnMakerNetwork();

}  // namespace sgutil
