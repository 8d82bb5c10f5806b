// "USER_ACTIONS" files from any bytes, and any macro values filled into
// the commands they make: lines that are no valid UTF-8 are left out, a
// command's program gets exactly one argument per argument of its
// parameter text (a value never splits or joins arguments), and a value
// put into a web address adds no blank or quote to it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/shell/applicationactionbaradvisor.h"
#include "app/shell/shelluseraction.h"
#include "sgappshare/commandlineinfo.h"
#include "sgutil/core/exception.h"
#include "sgutil/text/utfconvert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The file, then after a zero byte the four macro values.
  const size_t zero = bytes.find('\0');
  const std::string_view file = bytes.substr(0, zero);
  std::u16string values[kUserActionMacroCount];
  if (zero != std::string_view::npos) {
    std::string_view rest = bytes.substr(zero + 1);
    for (std::u16string& value : values) {
      const size_t end = rest.find('\x01');
      try {
        value = sgutil::Utf8ToUtf16(rest.substr(0, end));
      } catch (const sgutil::CFormatException&) {
        value.clear();
      }
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  const UserActionMacroValues macros = [&values](EUserActionMacro macro) {
    return values[static_cast<int>(macro)];
  };
  for (const SUserActionLine& line : ParseUserActions(file, u"sglib")) {
    if (line.separator) continue;
    if (line.verb != u"shell" && line.verb != u"url") std::abort();
    if (line.verb == u"url" && !line.parameters.empty()) std::abort();
    const SUserActionStart start = FillShellUserAction(line.target, line.parameters, macros);
    if (!start.cancelled &&
        start.arguments.size() != sgappshare::SplitCommandLine(line.parameters).size()) {
      std::abort();
    }
    const std::u16string url = FillUrlUserAction(line.target, macros);
    if (!url.empty()) {
      const size_t before = std::count(line.target.begin(), line.target.end(), u' ') +
                            std::count(line.target.begin(), line.target.end(), u'"');
      const size_t after =
          std::count(url.begin(), url.end(), u' ') + std::count(url.begin(), url.end(), u'"');
      if (after > before) std::abort();
    }
  }
  return 0;
}
