/*
 * Checks that a hardware fault surfaces as an operating system exception whose text carries the
 * fault's number. One test calls the translator directly with a code. The other two make a real
 * bad write, on a worker thread and on the main thread, inside death tests because the fault ends
 * the process.
 */
#include "sgutil/core/sehtocpptranslator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sgutil/core/exception.h"
#include "sgutil/threads/thread.h"

namespace sehtocpptranslator_test {

TEST(SEHToCPPTranslator, TranslateThrowsTheOperatingSystemException) {
  // 0xC0000005 is 3221225477 in decimal, the form in which the message gives it.
  EXPECT_THAT([] { sgutil::TranslateStructuredException(0xC0000005, nullptr); },
              testing::ThrowsMessage<sgutil::COperatingSystemException>(testing::StartsWith(
                  "An operating system exception occurred.\r\nOS Raised exception.\r\n"
                  "Exception number: 3221225477\r\n")));
}

// Writes through an address the compiler cannot see to be invalid, with the
// sanitizers' checks off, so that the processor itself faults.
__attribute__((no_sanitize("address", "undefined"), noipa)) void WriteTo(volatile int* address) {
  *address = 1;
}

class CFaultingThread : public sgutil::CThread {
 public:
  CFaultingThread() : CThread(1) {}
  uint32_t Run() override {
    volatile int* volatile address = reinterpret_cast<int*>(16);
    WriteTo(address);
    return 0;
  }
};

TEST(SEHToCPPTranslatorDeathTest, AFaultOnAWorkerThreadIsReportedWithItsCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The endless sleep keeps the main thread waiting, so that the worker's fault ends the child
  // process.
  EXPECT_DEATH(
      {
        CFaultingThread thread;
        thread.Start();
        sgutil::CThread::Sleep(0xFFFFFFFF);
      },
      "OS Raised exception\\.\r\nException number: 3221225477");
}

TEST(SEHToCPPTranslatorDeathTest, AFaultOnTheMainThreadIsReported) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(CFaultingThread().Run(), "Exception number: 3221225477");
}

}  // namespace sehtocpptranslator_test
