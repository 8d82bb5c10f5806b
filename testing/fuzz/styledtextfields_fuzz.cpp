// Styled-text-field lists come from the data entries of publications: any
// bytes must give a whole list, none, or a format exception, without
// reading past the block or allocating by a count the bytes do not back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sgutil/core/exception.h"
#include "ure/multimedia/contentdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ure::CTaggedDataReader block(data, static_cast<uint32_t>(size));
  sgutil::TMngPointer<ure::CStyledTextFieldsReader> reader;
  try {
    block.ReadNestedReader(reader);
  } catch (const sgutil::CFormatException&) {
    return 0;
  }
  if (reader == nullptr) return 0;
  // Every record takes at least eleven bytes and every citation five.
  if (reader->GetCount() > size / 11) std::abort();
  ure::CStyledTextFields record;
  for (uint32_t i = 0; i < reader->GetCount(); ++i) {
    reader->GetAt(record, i);
    if (record.target.citations.size() > size / 5) std::abort();
  }
  return 0;
}
