#pragma once
// Processor faults (a bad memory access, an integer division by zero, an
// illegal instruction) arrive here as synchronous signals. Unlike Windows'
// structured exceptions they cannot be resumed as C++ exceptions: the
// faulting code was not compiled to unwind from arbitrary instructions. So a
// fault is reported on standard error with the Windows exception code it
// stands for, and the process then ends as the signal's default (or the
// previously installed handler, such as a sanitizer's) decides.

#include <cstdint>
#include <string>

namespace platform {

// Windows exception codes of the faults reported.
inline constexpr uint32_t kExceptionAccessViolation = 0xC0000005;
inline constexpr uint32_t kExceptionInPageError = 0xC0000006;
inline constexpr uint32_t kExceptionIllegalInstruction = 0xC000001D;
inline constexpr uint32_t kExceptionArrayBoundsExceeded = 0xC000008C;
inline constexpr uint32_t kExceptionFloatDenormalOperand = 0xC000008D;
inline constexpr uint32_t kExceptionFloatDivideByZero = 0xC000008E;
inline constexpr uint32_t kExceptionFloatInexactResult = 0xC000008F;
inline constexpr uint32_t kExceptionFloatInvalidOperation = 0xC0000090;
inline constexpr uint32_t kExceptionFloatOverflow = 0xC0000091;
inline constexpr uint32_t kExceptionFloatUnderflow = 0xC0000093;
inline constexpr uint32_t kExceptionIntegerDivideByZero = 0xC0000094;
inline constexpr uint32_t kExceptionIntegerOverflow = 0xC0000095;
inline constexpr uint32_t kExceptionPrivilegedInstruction = 0xC0000096;

// The report text of an exception code. Called when the reporter is
// installed, for every code above, never from the signal handler.
using FaultTextFunction = std::string (*)(uint32_t exceptionCode);

// Installs the reporter for SIGSEGV, SIGBUS, SIGFPE and SIGILL; installations
// are counted, and the handlers found before the first one come back when the
// last is removed. Handlers are process-wide, so one installation covers
// every thread. The text function of the first installation is used.
void InstallFaultReporter(FaultTextFunction describe);
void RemoveFaultReporter();

// The exception code of a fault signal and its si_code; 0 for other signals.
uint32_t ExceptionCodeOfFault(int signal, int code);

}  // namespace platform
