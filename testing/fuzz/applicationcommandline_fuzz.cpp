// The program's arguments from any bytes: NUL-separated arguments as main
// gets them (UTF-8, any length and count), parsed into options. The bounds
// must hold: no option value longer than the limit, at most the limit of
// arguments read, and never a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup/applicationcommandline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces(1);
  for (size_t at = 0; at < size; ++at) {
    if (data[at] == 0) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(static_cast<char>(data[at]));
    }
  }
  std::vector<const char*> argv = {"quillan"};
  for (const std::string& piece : pieces) argv.push_back(piece.c_str());
  CApplicationCommandLine line;
  line.Parse(CApplicationCommandLine::ArgumentsOfMain(static_cast<int>(argv.size()), argv.data()));
  for (const auto& [name, value] : line.GetOptions()) {
    if (value.size() > CApplicationCommandLine::kMaxArgumentLength) std::abort();
    if (!CApplicationCommandLine::IsOptionName(name)) std::abort();
  }
  if (line.m_strFileName.size() > CApplicationCommandLine::kMaxArgumentLength) std::abort();
  return 0;
}
