#pragma once
// The processor-fault translator. On Windows it turns a structured exception
// (an access violation, a division by zero) into a COperatingSystemException
// that ordinary handlers catch. A Linux fault is a synchronous signal, and
// code that faulted cannot be resumed by throwing from the signal handler;
// so here an installed translator reports the fault on standard error, with
// the text of the COperatingSystemException it stands for ("OS Raised
// exception." and the Windows exception code, 3221225477 for an access
// violation), and the process ends as it would have without it.
//
// Every thread started through CThread, and the main thread (through a
// static instance), runs with one installed. Signal handlers belong to the
// process, so the handlers are in place while any translator exists.

#include <cstdint>

namespace sgutil {

class CSEHToCPPTranslator {
 public:
  CSEHToCPPTranslator();
  // The handlers that were in place before the first translator return with
  // the last one.
  ~CSEHToCPPTranslator();
  CSEHToCPPTranslator(const CSEHToCPPTranslator&) = delete;
  CSEHToCPPTranslator& operator=(const CSEHToCPPTranslator&) = delete;
};

// Throws COperatingSystemException (exceptionCode, "OS Raised exception.").
// The exception pointers are not used.
[[noreturn]] void TranslateStructuredException(uint32_t exceptionCode, void* exceptionPointers);

}  // namespace sgutil
