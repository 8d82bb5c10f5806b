// Markup documents come from files: any bytes must end in a tree, an empty
// root or one of the reader's exceptions.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/registry/configentry.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/text/markupdocument.h"

namespace {

// Touches every node, so that a broken tree shows.
std::size_t Walk(const sgutil::IConfigEntry& entry) {
  std::size_t size = entry.GetName().size() + entry.GetValue().size();
  for (std::size_t i = 0; i < entry.GetAttributeCount(); ++i) {
    std::u16string name, value;
    entry.GetAttribute(i, name, value);
    size += name.size() + value.size();
  }
  for (std::size_t i = 0; i < entry.GetChildCount(); ++i) size += Walk(*entry.GetChild(i));
  return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string document(reinterpret_cast<const char*>(data), size);
  sgutil::TBasicStringStreamBuffer<char> buffer(document);
  try {
    const sgutil::TMngPointer<sgutil::CConfigEntry> root = sgutil::ReadMarkupDocument(buffer);
    Walk(*root);
  } catch (const sgutil::CException&) {
    // Malformed UTF-8 and sources shorter than a byte-order mark.
  }
  return 0;
}
