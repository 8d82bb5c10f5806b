/*
 * Packs style values into fixed-size little-endian records, each function returning the complete
 * data of one area or record. Records start out zero-filled and are patched at byte offsets, so
 * whatever the caller leaves out reads as 0. Counts come from the vectors unless overridden, and
 * an override changes only the count field, not the records written. The functions share no state
 * and can be called in any order.
 */
#include "fenkdocument/stylebuilders.h"

#include "fenkdocument/documentwriter.h"

namespace fenkdocument {

namespace {

constexpr std::size_t kStyleRecordSize = 110;
constexpr std::size_t kExtensionRecordSize = 408;
constexpr std::size_t kNameBytes = 11;

// Gives 12 bytes: the name cut or zero-padded to 11, then the length used. "Times" becomes its
// five bytes, six zeros and 5; a longer name stores 11.
std::string NameField(const std::string& name) {
  std::string field = name.substr(0, kNameBytes);
  const auto used = static_cast<char>(field.size());
  field.resize(kNameBytes, '\0');
  return field + used;
}

char FlagByte(bool flag) { return flag ? '\0' : '\1'; }

}  // namespace

std::string StyleRecord(const SStyleRecord& record) {
  std::string bytes(kStyleRecordSize, '\0');
  bytes.replace(0, 2, U16(record.styleNumber));
  // Pairs are applied in order, so a later one wins, and offset 0 overwrites the style number. An
  // offset above 108 would change the record's size.
  for (const auto& [offset, value] : record.fields) bytes.replace(offset, 2, U16(value));
  return bytes;
}

std::string StyleArea(const std::vector<SStyleRecord>& records, uint16_t version,
                      std::optional<uint16_t> count) {
  std::string area = U16(count.value_or(static_cast<uint16_t>(records.size()))) + U16(version);
  for (const SStyleRecord& record : records) area += StyleRecord(record);
  return area;
}

std::string EditorStyleExtension(const std::vector<SStyleExtension>& records, uint32_t version,
                                 std::optional<uint32_t> count) {
  // Version comes before count here and both take 32 bits, unlike in StyleArea.
  std::string area = U32(version) + U32(count.value_or(static_cast<uint32_t>(records.size()))) +
                     std::string(200, '\0');
  for (const SStyleExtension& record : records) {
    std::string bytes(kExtensionRecordSize, '\0');
    bytes[4] = static_cast<char>(record.red);
    bytes[5] = static_cast<char>(record.green);
    bytes[6] = static_cast<char>(record.blue);
    for (const auto& [where, index] : record.typefaces) {
      // Four attributes per script, two bytes each, after the first 8 bytes: script 3, attribute 1
      // lands at 8 + 2 × 13 = 34. Script 49, attribute 3 fills the last two of the 408 bytes.
      bytes.replace(8 + 2 * (4 * where.first + where.second), 2, U16(index));
    }
    area += bytes;
  }
  return area;
}

// Nine words, 18 bytes; the four settings start at byte 6.
std::string PageLayoutSettings(uint16_t cutOffLength, uint16_t cutOffThickness, uint16_t spaceAbove,
                               uint16_t spaceBelow, uint16_t version) {
  return U16(version) + U16(0) + U16(0) + U16(cutOffLength) + U16(cutOffThickness) +
         U16(spaceAbove) + U16(spaceBelow) + U16(0) + U16(0);
}

// The part ahead of the font sets has a fixed 110 bytes: 4 + 50 + 50 + 3 + 3. Each font set record
// takes 1 + 12 + 1 + 4 × 13 = 66, so the second starts at 176.
std::string CompositionTypefaces(const SCompositionTypefaces& typefaces) {
  std::string area = U16(static_cast<uint32_t>(typefaces.fontSets.size())) + U16(typefaces.version);
  for (const uint8_t value : typefaces.order) area += static_cast<char>(value);
  for (char extra = 44; extra < 50; ++extra) area += extra;
  std::string slots(50, '\xFF');
  // A script must be below 50, since it indexes the slot bytes directly; a repeated script keeps
  // its last slot.
  for (const auto& [script, slot] : typefaces.slots) slots[script] = static_cast<char>(slot);
  area += slots;
  area += static_cast<char>(typefaces.scriptNumber);
  area += static_cast<char>(typefaces.fontAttribute);
  area += static_cast<char>(typefaces.slotCount);
  area += std::string(3, '\0');
  for (const SFontSetRecord& fontSet : typefaces.fontSets) {
    area += static_cast<char>(fontSet.styleNumber);
    area += NameField(fontSet.name);
    area += FlagByte(fontSet.nameFlag);
    for (std::size_t attribute = 0; attribute < 4; ++attribute) {
      area += NameField(fontSet.typefaceNames[attribute]);
      area += FlagByte(fontSet.typefaceFlags[attribute]);
    }
  }
  // A second pass, because the values of all font sets follow the last record.
  for (const SFontSetRecord& fontSet : typefaces.fontSets) {
    for (const int16_t value : fontSet.values) area += U16(static_cast<uint16_t>(value));
  }
  return area;
}

}  // namespace fenkdocument
