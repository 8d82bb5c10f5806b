/*
 * Writes a prepared text to standard error when a processor fault signal arrives, then hands the
 * signal to whatever handled it before. Installing fills one text buffer per exception code and
 * saves the old signal actions; the handler maps signal and si_code to a code, writes the matching
 * buffer and chains on through the saved action. A count under a mutex decides when handlers go in
 * and come out, while the handler itself takes no lock.
 */
#include "platform/processes/faultreport.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

constexpr std::array<int, 4> kSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

constexpr std::array<uint32_t, 13> kCodes = {
    kExceptionAccessViolation,       kExceptionInPageError,           kExceptionIllegalInstruction,
    kExceptionArrayBoundsExceeded,   kExceptionFloatDenormalOperand,  kExceptionFloatDivideByZero,
    kExceptionFloatInexactResult,    kExceptionFloatInvalidOperation, kExceptionFloatOverflow,
    kExceptionFloatUnderflow,        kExceptionIntegerDivideByZero,   kExceptionIntegerOverflow,
    kExceptionPrivilegedInstruction,
};

// The texts are made before the handlers go in: the handler may only copy
// bytes that already exist.
struct FaultText {
  // Longer texts are cut at 768 bytes; no terminating NUL is added, so length alone marks the end.
  char text[768];
  std::size_t length;
};

std::array<FaultText, kCodes.size()> g_texts;
// Entry i holds the action that kSignals[i] had before installation.
std::array<struct sigaction, kSignals.size()> g_previous;
std::mutex g_installLock;
int g_installations = 0;

std::size_t IndexOfSignal(int signal) {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (kSignals[i] == signal) return i;
  }
  return 0;
}

// Runs inside the signal handler, hence write, which is async-signal-safe, and not stdio. A
// partial write goes on with the rest; a failure other than EINTR drops it.
void WriteAll(const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    length -= static_cast<std::size_t>(written);
  }
}

void OnFault(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  // Only faults the processor raised are reported; the same signal sent by
  // kill() is passed on untouched.
  const bool fault = info && info->si_code > 0;
  if (fault) {
    const uint32_t code = ExceptionCodeOfFault(signal, info->si_code);
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
      if (kCodes[i] == code) WriteAll(g_texts[i].text, g_texts[i].length);
    }
  }
  const struct sigaction& previous = g_previous[IndexOfSignal(signal)];
  // SA_SIGINFO tells which signature the saved handler has, and so which member may be called.
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  } else if (previous.sa_handler == SIG_DFL || fault) {
    // Ignoring a fault would run the faulting instruction forever; the
    // default action ends the process. A fault recurs by itself on return;
    // a sent signal is raised again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // The signal is blocked while this handler runs, so the raised one stays pending and meets the
    // default action on return.
    if (!fault) raise(signal);
  }
  errno = savedErrno;
}

}  // namespace

uint32_t ExceptionCodeOfFault(int signal, int code) {
  switch (signal) {
    case SIGSEGV:
      return kExceptionAccessViolation;
    case SIGBUS:
      return kExceptionInPageError;
    case SIGILL:
      return code == ILL_PRVOPC || code == ILL_PRVREG ? kExceptionPrivilegedInstruction
                                                      : kExceptionIllegalInstruction;
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV:
          return kExceptionIntegerDivideByZero;
        case FPE_INTOVF:
          return kExceptionIntegerOverflow;
        case FPE_FLTDIV:
          return kExceptionFloatDivideByZero;
        case FPE_FLTOVF:
          return kExceptionFloatOverflow;
        case FPE_FLTUND:
          return kExceptionFloatUnderflow;
        case FPE_FLTRES:
          return kExceptionFloatInexactResult;
        case FPE_FLTSUB:
          return kExceptionArrayBoundsExceeded;
        // FPE_FLTINV lands here, as does an si_code not listed above.
        default:
          return kExceptionFloatInvalidOperation;
      }
    default:
      return 0;
  }
}

void InstallFaultReporter(FaultTextFunction describe) {
  std::lock_guard<std::mutex> guard(g_installLock);
  if (g_installations++ > 0) return;
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    // Without a describe function the length becomes 0 and the handler writes nothing.
    const std::string text = describe ? describe(kCodes[i]) : std::string();
    g_texts[i].length = std::min(text.size(), sizeof(g_texts[i].text));
    std::memcpy(g_texts[i].text, text.data(), g_texts[i].length);
  }
  struct sigaction action {};
  action.sa_sigaction = OnFault;
  // SA_ONSTACK uses the thread's alternate stack if it has set one up; after a stack overflow the
  // normal stack has no room for the handler.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &action, &g_previous[i]);
  }
}

void RemoveFaultReporter() {
  std::lock_guard<std::mutex> guard(g_installLock);
  // After two installations the first removal leaves 1 and returns; the second reaches 0 and
  // restores. A surplus removal does nothing, so the count stays at 0.
  if (g_installations == 0 || --g_installations > 0) return;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &g_previous[i], nullptr);
  }
}

}  // namespace platform
