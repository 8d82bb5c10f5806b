// The features file from any bytes: as a whole file (FENK document header,
// text, either markup form) and as fenk-xml text alone (the bytes taken as
// 16-bit codes). Bad data must end in the system's exception, never in a
// crash, a hang or a map entry from a half-read feature being applied.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/startup/applicationfeatures.h"
#include "app/startup/featuresconfigurationparser.h"
#include "platform/system/utf.h"
#include "scratchfolder.h"
#include "sgutil/core/exception.h"

namespace {

volatile std::size_t g_sink = 0;

std::string TemporaryFile() {
  static const std::string path = [] {
    std::string pattern = fuzzscratch::FilePath("featuresconfiguration-fuzz-XXXXXX");
    const int descriptor = mkstemp(pattern.data());
    if (descriptor >= 0) close(descriptor);
    return pattern;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fenk::CFENKString text;
  for (size_t at = 0; at + 1 < size; at += 2)
    text.push_back(static_cast<char16_t>(data[at] | (data[at + 1] << 8)));
  try {
    CFeaturesConfigurationParser::Features features;
    CFeaturesConfigurationParser::Parse(text, features);
    g_sink = g_sink + features.size();
    CApplicationFeatures::GetInstance().Apply(features);
  } catch (const sgutil::CException&) {
  }
  const std::string path = TemporaryFile();
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    try {
      CFeaturesConfigurationParser::Features features;
      CFeaturesConfigurationParser::ParseFile(platform::FromUtf8(path), features);
      g_sink = g_sink + features.size();
    } catch (const sgutil::CException&) {
    }
  }
  CApplicationFeatures::GetInstance().ResetForTest();
  return 0;
}
