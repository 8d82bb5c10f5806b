/*
 * Turns a table of typed values into one block in two phases: everything is encoded, sorted and
 * measured in memory, and only then written. EncodeRecord runs first, because its checks and casts
 * also establish the value counts and types on which KeyOrder relies. The sizes of the encoded
 * records then give the total size, which must be known before the header can go out. The head
 * with all tables is written in one piece, followed by each record's field index and data.
 */
#include "sgutil/streams/recordtablewriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/streams/littleendian.h"

namespace sgutil {

namespace {

constexpr uint64_t kMaxFieldData = 65535;

std::u16string TableWriterNumber(uint64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// One record, encoded: the field ends of its index and its field data.
struct CEncodedRecord {
  // Running totals into data, one per field: an integer followed by the string "ab" gives the ends
  // 4 and 7.
  std::vector<uint16_t> fieldEnds;
  std::string data;
};

void AppendString(std::string& data, const std::string& value) {
  data += value;
  data.push_back('\0');
}

[[noreturn]] void ThrowOversizedRecord(std::size_t record, std::size_t field) {
  SG_THROW(CLogicException, u"The field data of record " + TableWriterNumber(record) +
                                u" pass 65535 bytes at field " + TableWriterNumber(field) + u".");
}

// Appends the field's bytes; throws when they would take the record's field
// data past 65535 bytes (before a 16-bit count or end could wrap).
void AppendField(std::string& data, uint32_t type, const any& value, std::size_t record,
                 std::size_t field) {
  // Cannot wrap: EncodeRecord throws before the next field once the data has passed the maximum.
  const uint64_t room = kMaxFieldData - data.size();
  switch (type) {
    case kRecordFieldString: {
      const auto& text = any_cast<std::string>(value);
      if (text.size() + 1 > room) ThrowOversizedRecord(record, field);
      AppendString(data, text);
      break;
    }
    case kRecordFieldInteger:
      AppendLittleEndian(data, static_cast<uint32_t>(any_cast<int32_t>(value)), 4);
      break;
    case kRecordFieldStringList: {
      const auto& list = any_cast<std::vector<std::string>>(value);
      // Two bytes for the count, two per end, then the texts with their zero bytes: "a" and "bc"
      // take 2 + 4 + 2 + 3 = 11. Once this fits the room, the count and the last end fit 16 bits
      // too.
      uint64_t size = 2 + 2 * uint64_t{list.size()};
      for (const std::string& element : list) size += element.size() + 1;
      if (size > room) ThrowOversizedRecord(record, field);
      AppendLittleEndian(data, list.size(), 2);
      uint64_t end = 0;
      // For "a" and "bc" this stores 2 and 5. All ends precede the texts, so a reader reaches an
      // element without scanning the others.
      for (const std::string& element : list) {
        end += element.size() + 1;
        AppendLittleEndian(data, end, 2);
      }
      for (const std::string& element : list) AppendString(data, element);
      break;
    }
    case kRecordFieldIntegerList: {
      const auto& list = any_cast<std::vector<int32_t>>(value);
      if (2 + 4 * uint64_t{list.size()} > room) ThrowOversizedRecord(record, field);
      AppendLittleEndian(data, list.size(), 2);
      for (int32_t element : list) AppendLittleEndian(data, static_cast<uint32_t>(element), 4);
      break;
    }
    case kRecordFieldDouble: {
      const double number = any_cast<double>(value);
      uint64_t bits;
      static_assert(sizeof bits == sizeof number);
      // Copies the bit pattern without converting the value; appending it as an integer then fixes
      // the byte order.
      std::memcpy(&bits, &number, sizeof bits);
      AppendLittleEndian(data, bits, 8);
      break;
    }
    // The value is not looked at; the field's end equals the one before it, which reads back as an
    // empty field.
    default:
      break;
  }
}

CEncodedRecord EncodeRecord(const std::vector<uint32_t>& fieldTypes, const std::vector<any>& values,
                            std::size_t recordNumber) {
  if (values.size() != fieldTypes.size()) {
    SG_THROW(CLogicException, u"Record " + TableWriterNumber(recordNumber) + u" has " +
                                  TableWriterNumber(values.size()) + u" values for " +
                                  TableWriterNumber(fieldTypes.size()) + u" fields.");
  }
  CEncodedRecord record;
  record.fieldEnds.reserve(fieldTypes.size());
  for (std::size_t f = 0; f < fieldTypes.size(); ++f) {
    AppendField(record.data, fieldTypes[f], values[f], recordNumber, f);
    // Integers and doubles are appended without a test of their own, so this catches them; it also
    // makes the cast to 16 bits lossless.
    if (record.data.size() > kMaxFieldData) ThrowOversizedRecord(recordNumber, f);
    record.fieldEnds.push_back(static_cast<uint16_t>(record.data.size()));
  }
  return record;
}

// Orders doubles with not-a-number after every other value, so that the
// order is strict and weak even with such values.
bool DoubleLess(double a, double b) {
  // Testing a first makes two not-a-number values equivalent, as neither is less than the other;
  // std::stable_sort needs that.
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

// Returns record numbers in key order, not the records: keys 30, 10, 20 give 1, 2, 0. The sort
// compares through pointers to the values held in records.
template <class T, class Less>
std::vector<uint32_t> SortedPermutation(const std::vector<std::vector<any>>& records,
                                        uint32_t field, Less less) {
  std::vector<const T*> values;
  values.reserve(records.size());
  for (const auto& record : records) values.push_back(&any_cast<T>(record[field]));
  std::vector<uint32_t> order(records.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return less(*values[a], *values[b]); });
  return order;
}

std::vector<uint32_t> KeyOrder(const std::vector<std::vector<any>>& records, uint32_t field,
                               uint32_t type) {
  // std::string compares its bytes as unsigned values, a prefix first;
  // vectors compare lexicographically with their elements' order.
  switch (type) {
    case kRecordFieldString:
      return SortedPermutation<std::string>(records, field, std::less<>());
    case kRecordFieldInteger:
      return SortedPermutation<int32_t>(records, field, std::less<>());
    case kRecordFieldStringList:
      return SortedPermutation<std::vector<std::string>>(records, field, std::less<>());
    case kRecordFieldIntegerList:
      return SortedPermutation<std::vector<int32_t>>(records, field, std::less<>());
    // Only doubles get here, as WriteRecordTable refuses key types above kRecordFieldDouble.
    default:
      return SortedPermutation<double>(records, field, DoubleLess);
  }
}

}  // namespace

uint32_t WriteRecordTable(const std::vector<uint32_t>& fieldTypes,
                          const std::vector<uint32_t>& keyFields,
                          const std::vector<std::vector<any>>& records, TIWStream<char>& output) {
  if (records.empty()) return 0;
  const uint64_t fieldCount = fieldTypes.size();
  const uint64_t recordCount = records.size();
  const uint64_t keyCount = keyFields.size();

  std::vector<CEncodedRecord> encoded;
  encoded.reserve(records.size());
  for (std::size_t r = 0; r < records.size(); ++r) {
    encoded.push_back(EncodeRecord(fieldTypes, records[r], r));
  }

  // -1 marks a field that is no key; with three fields, keyFields {2, 0} gives {1, -1, 0}.
  std::vector<int32_t> keyMap(fieldTypes.size(), -1);
  std::vector<std::vector<uint32_t>> keyOrders;
  keyOrders.reserve(keyFields.size());
  for (std::size_t k = 0; k < keyFields.size(); ++k) {
    const uint32_t field = keyFields[k];
    if (field >= fieldCount) {
      SG_THROW(CLogicException, u"Key field " + TableWriterNumber(field) +
                                    u" is not below the field count " +
                                    TableWriterNumber(fieldCount) + u".");
    }
    if (fieldTypes[field] > kRecordFieldDouble) {
      SG_THROW(CLogicException, u"Key field " + TableWriterNumber(field) + u" has type " +
                                    TableWriterNumber(fieldTypes[field]) +
                                    u", which has no order.");
    }
    keyMap[field] = static_cast<int32_t>(k);
    keyOrders.push_back(KeyOrder(records, field, fieldTypes[field]));
  }

  // Worked out in 64 bits so that the limit check below sees the true sum. Three fields, one key
  // and two records give 28, 40, 60 and 68. The permutations follow the key map directly and have
  // no offset of their own in the header.
  const uint64_t fieldTypesOffset = 28;
  const uint64_t keyMapOffset = fieldTypesOffset + 4 * fieldCount;
  const uint64_t recordEndsOffset = keyMapOffset + 4 * fieldCount + 4 * keyCount * recordCount;
  const uint64_t recordsOffset = recordEndsOffset + 4 * recordCount;
  uint64_t recordTotal = 0;
  std::vector<uint64_t> recordEnds;
  recordEnds.reserve(records.size());
  for (const CEncodedRecord& record : encoded) {
    recordTotal += 2 * fieldCount + record.data.size();
    recordEnds.push_back(recordTotal);
  }
  const uint64_t totalSize = recordsOffset + recordTotal;
  // No offset or record end exceeds totalSize, so this one test makes the header values, the ends
  // and the casts to uint32_t below fit 32 bits.
  if (totalSize > 0xFFFFFFFFu) {
    SG_THROW(CLogicException, u"A record table of " + TableWriterNumber(totalSize) +
                                  u" bytes passes the 4 GiB limit.");
  }

  std::string head;
  head.reserve(recordsOffset);
  // CRecordTable's constructor loads these in this order from byte positions 0 to 24.
  for (uint64_t value : {totalSize, fieldCount, recordCount, fieldTypesOffset, keyMapOffset,
                         recordEndsOffset, recordsOffset}) {
    AppendLittleEndian(head, value, 4);
  }
  for (uint32_t type : fieldTypes) AppendLittleEndian(head, type, 4);
  for (int32_t key : keyMap) AppendLittleEndian(head, static_cast<uint32_t>(key), 4);
  for (const auto& order : keyOrders) {
    for (uint32_t record : order) AppendLittleEndian(head, record, 4);
  }
  for (uint64_t end : recordEnds) AppendLittleEndian(head, end, 4);
  output.Write(head.data(), static_cast<uint32_t>(head.size()));

  // Reused from record to record; without the clear, a record's index would repeat those before
  // it.
  std::string index;
  for (const CEncodedRecord& record : encoded) {
    index.clear();
    for (uint16_t end : record.fieldEnds) AppendLittleEndian(index, end, 2);
    output.Write(index.data(), static_cast<uint32_t>(index.size()));
    output.Write(record.data.data(), static_cast<uint32_t>(record.data.size()));
  }
  return static_cast<uint32_t>(totalSize);
}

}  // namespace sgutil
