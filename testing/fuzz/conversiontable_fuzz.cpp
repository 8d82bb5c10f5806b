// Conversion-table text files come from the unit: any text must compile
// into a table or end in the system's exception, never a crash or a hang.
// The text goes through a file, as the generator reads files.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fenkres/conversiontablegenerater.h"
#include "platform/files/filesystem.h"
#include "scratchfolder.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/stream.h"

namespace {

const std::string& TextFile() {
  static const std::string path =
      fuzzscratch::FilePath("conversiontable_fuzz." + std::to_string(::getpid()));
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (std::FILE* file = std::fopen(TextFile().c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  fenk::CConversionTableGenerater generater(
      [](const std::string& symbol) -> uint16_t {
        if (symbol == "ENG") return 0;
        SG_THROW(sgutil::CLogicException, u"Unknown language.");
      },
      [] {
        return std::vector<std::string>{"Common", "Latin", "Greek"};
      });
  std::string table;
  sgutil::TBasicStringStreamBuffer<char> buffer(table);
  sgutil::TStream<char> output(&buffer);
  try {
    generater.Generate({platform::FromNativePath(TextFile())}, output,
                       [](const std::u16string&, uint32_t, int32_t) {});
  } catch (const sgutil::CException&) {
    // An unknown language, or a table too large for its form.
  }
  return 0;
}
