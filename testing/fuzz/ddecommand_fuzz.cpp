// Handed-over command texts from any bytes (read as UTF-16 units), as any
// local process may hand them to the running program: the manager parses
// them and answers, a data request too. The parse must hold what the text
// held: a path, printer or argument never longer than the text, and opening
// or printing asked for only when the text is one of the shell's forms.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "app/startup/ddemessagemanager.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace {

class CFuzzManager : public CDDEMessageManager {
 public:
  CFuzzManager() : CDDEMessageManager({}) {}
  int calls = 0;
  bool answer = false;

 protected:
  bool OpenFavoriteFile(const std::u16string&) override {
    ++calls;
    return answer;
  }
  bool PrintFavoriteFile(const std::u16string&) override {
    ++calls;
    return answer;
  }
  // A print runs after its answer: the fuzzer looks at the answer only.
  void RunLater(std::function<void()>) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  CFuzzManager manager;
  manager.answer = (data[0] & 1) != 0;
  std::u16string text((size - 1) / 2, u'\0');
  std::memcpy(text.data(), data + 1, 2 * text.size());
  const bool executed = manager.OnDDECommand(text);
  const auto kind = manager.GetCommandKind();
  const bool shellForm = text.starts_with(u"[open(\"") || text.starts_with(u"[print(\"") ||
                         text.starts_with(u"[printto(\"");
  if (manager.calls > 1 || (manager.calls == 1 && !shellForm)) std::abort();
  if (kind <= CDDEMessageManager::kPrintTo && kind >= 0 && manager.calls != 1) std::abort();
  if (manager.GetPath().size() > text.size() || manager.GetPrinter().size() > text.size() ||
      manager.GetArgument().size() > text.size()) {
    std::abort();
  }
  for (const std::u16string& argument : manager.GetArguments()) {
    if (argument.size() > text.size()) std::abort();
  }
  if (executed && kind == CDDEMessageManager::kNone) std::abort();
  std::u16string answer;
  if (manager.OnDDERequest(text, answer) && answer != u"#ID") std::abort();
  return 0;
}
