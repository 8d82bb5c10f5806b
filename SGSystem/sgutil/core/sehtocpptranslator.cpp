#include "sgutil/core/sehtocpptranslator.h"

#include <string>

#include "platform/processes/faultreport.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"

namespace sgutil {

namespace {

constexpr char16_t kDescription[] = u"OS Raised exception.";

// The report of a fault: the text of the exception it stands for. Built from
// the wide text directly (it is ASCII) rather than through what(), because
// the main thread's translator is made during static initialisation, before
// the code-page converters may be ready.
std::string FaultText(uint32_t exceptionCode) {
  const COperatingSystemException exception(exceptionCode, kDescription, SG_SOURCE_FILE, __LINE__);
  const std::string line = std::to_string(exception.GetLine());
  return platform::ToUtf8(exception.GetMessage() + exception.GetSourceFile() + u": " +
                          std::u16string(line.begin(), line.end()) + u"\r\n");
}

// The main thread's translator.
const CSEHToCPPTranslator g_mainThreadTranslator;

}  // namespace

CSEHToCPPTranslator::CSEHToCPPTranslator() { platform::InstallFaultReporter(FaultText); }

CSEHToCPPTranslator::~CSEHToCPPTranslator() { platform::RemoveFaultReporter(); }

void TranslateStructuredException(uint32_t exceptionCode, void* /*exceptionPointers*/) {
  SG_THROW(COperatingSystemException, exceptionCode, kDescription);
}

}  // namespace sgutil
