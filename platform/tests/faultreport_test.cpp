/*
 * Checks the translation of fault signals into Windows exception codes, then lets real faults
 * happen in child processes. There the installed reporter has to write the text that
 * DescribeForTest makes of the code, and the process has to end. The two faulting helpers are
 * built so that the processor raises the fault.
 */
#include "platform/processes/faultreport.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

namespace {

TEST(FaultReport, SignalsMapToWindowsExceptionCodes) {
  // The signal alone does not decide: SIGFPE and SIGILL need the signal's code to tell their cases
  // apart. SIGTERM is no fault and gives 0.
  const struct {
    int signal;
    int code;
    uint32_t expected;
  } cases[] = {
      {SIGSEGV, SEGV_MAPERR, platform::kExceptionAccessViolation},
      {SIGSEGV, SEGV_ACCERR, platform::kExceptionAccessViolation},
      {SIGBUS, BUS_ADRERR, platform::kExceptionInPageError},
      {SIGFPE, FPE_INTDIV, platform::kExceptionIntegerDivideByZero},
      {SIGFPE, FPE_INTOVF, platform::kExceptionIntegerOverflow},
      {SIGFPE, FPE_FLTDIV, platform::kExceptionFloatDivideByZero},
      {SIGFPE, FPE_FLTINV, platform::kExceptionFloatInvalidOperation},
      {SIGILL, ILL_ILLOPC, platform::kExceptionIllegalInstruction},
      {SIGILL, ILL_PRVOPC, platform::kExceptionPrivilegedInstruction},
      {SIGTERM, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    EXPECT_EQ(platform::ExceptionCodeOfFault(c.signal, c.code), c.expected);
  }
}

// Keeps the results of the faulting operations in use.
volatile int g_sink = 0;

std::string DescribeForTest(uint32_t code) { return "fault code " + std::to_string(code) + "\n"; }

// Reads through a pointer the compiler cannot see to be null, with the
// sanitizers' own checks off, so that the processor itself faults.
__attribute__((no_sanitize("address", "undefined"), noipa)) int ReadFrom(volatile int* address) {
  return *address;
}

// Volatile operands are loaded at run time, and noipa hides the caller's zero, so the division
// can't be folded away.
__attribute__((no_sanitize("undefined"), noipa)) int Divide(const volatile int* a,
                                                            const volatile int* b) {
  return *a / *b;
}

TEST(FaultReportDeathTest, AFaultIsReportedAndEndsTheProcess) {
  // This style runs the test binary afresh for the child instead of continuing from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Address 16 lies in the lowest page, which is not mapped, so the read raises SIGSEGV. The
  // expected number is 0xC0000005 written in decimal, as std::to_string prints it.
  EXPECT_DEATH(
      {
        platform::InstallFaultReporter(DescribeForTest);
        volatile int* volatile address = reinterpret_cast<int*>(16);
        g_sink = ReadFrom(address);
      },
      "fault code 3221225477");
}

TEST(FaultReportDeathTest, IntegerDivisionByZeroIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The expected number is 0xC0000094 in decimal.
  EXPECT_DEATH(
      {
        platform::InstallFaultReporter(DescribeForTest);
        const volatile int one = 1;
        const volatile int zero = 0;
        g_sink = Divide(&one, &zero);
      },
      "fault code 3221225620");
}

}  // namespace
