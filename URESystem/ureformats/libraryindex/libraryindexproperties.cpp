#include "ureformats/libraryindex/libraryindexproperties.h"

#include "ureformats/occurrences/taggedrecordreader.h"

namespace ure {

void ReadLibraryIndexProperties(sgutil::TIRStream<char>& stream,
                                CLibraryIndexProperties& properties) {
  properties.Reset();
  ReadTaggedRecords(stream, 1, [&](uint8_t tag, CTaggedPayloadReader& payload) {
    // Tag t sets value t from its first field and value t + 3 from its
    // second; tag 1's first field is 16 bits wide.
    switch (tag) {
      case 0:
      case 2:
        properties.SetValue(tag, payload.ReadU32());
        break;
      case 1:
        properties.SetValue(tag, payload.ReadU16());
        break;
      default:
        return false;
    }
    properties.SetValue(tag + 3u, payload.ReadU32());
    return true;
  });
}

}  // namespace ure
