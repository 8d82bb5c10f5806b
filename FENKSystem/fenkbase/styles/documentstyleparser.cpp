/*
 * Parses the editor styles area (11) and its optional extension area (13) into a list of styles
 * and a map from style number to list index. Both areas are read whole and their headers checked
 * before the first style is built. Style records and extension records are then walked in step by
 * two cursors, the nth extension belonging to the nth style. Without area 13 the sizes come from
 * the caller's fallback, and the styles keep the default colour and no font map.
 */
#include "fenkbase/styles/documentstyleparser.h"

#include <algorithm>
#include <span>

#include "fenkbase/internal/bytecursor.h"
#include "fenkbase/internal/stylerecord.h"
#include "sgutil/streams/readfully.h"
#include "sgutil/streams/streamposition.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CDocumentStyleInvalidException, sgutil::CFormatException,
                    u"Editor styles area is not formatted correctly");

namespace {

// Limits the counts in both area headers.
constexpr uint32_t kMaxStyleCount = 62;
constexpr uint16_t kAreaVersion = 1;
constexpr int32_t kFirstParagraphStyleNumber = 26;
constexpr uint32_t kAreaHeaderSize = 4;
constexpr uint32_t kExtensionHeaderSize = 208;
constexpr uint32_t kExtensionRecordSize = 408;
constexpr uint32_t kExtensionColourOffset = 4;
constexpr uint32_t kExtensionTypefacesOffset = 8;
// The extension record holds typefaces for this many scripts.
constexpr uint32_t kExtensionScriptCount = 50;

[[noreturn]] void ThrowMalformed() { SG_THROW(CDocumentStyleInvalidException); }

// The exception type is the same as for a malformed area; only the message differs.
[[noreturn]] void ThrowInvalidVersion() {
  SG_THROW(CDocumentStyleInvalidException, u"Document is invalid version");
}

std::vector<unsigned char> ReadBytesAt(sgutil::TIRStream<char>& storage, uint32_t offset,
                                       uint32_t length) {
  std::vector<unsigned char> bytes(length);
  // An absent area returns before the seek, so its offset does not matter.
  if (length == 0) return bytes;
  sgutil::SeekToPosition(storage, offset);
  if (sgutil::ReadFully(storage, bytes.data(), length) != length) {
    SG_THROW(sgutil::CUnexpectedEndOfDataException);
  }
  return bytes;
}

// The fields of an editor style record, as signed 16-bit holders.
struct SEditorFields {
  int16_t value02 = 0;
  int16_t value16 = 0;
  int16_t value20 = 0;
  int16_t value22 = 0;
  int16_t value24 = 0;
  int16_t value28 = 0;
  int16_t value30 = 0;
  int16_t value32 = 0;
  int16_t value34 = 0;
  int16_t value36 = 0;
  int16_t value38 = 0;
  int16_t value64 = 0;
};

SEditorFields ReadEditorFields(std::span<const unsigned char> record) {
  using internal::StyleRecordI16;
  SEditorFields fields;
  fields.value02 = StyleRecordI16(record, 2);
  fields.value16 = StyleRecordI16(record, 16);
  fields.value20 = StyleRecordI16(record, 20);
  fields.value22 = StyleRecordI16(record, 22);
  fields.value24 = StyleRecordI16(record, 24);
  fields.value28 = StyleRecordI16(record, 28);
  fields.value30 = StyleRecordI16(record, 30);
  fields.value32 = StyleRecordI16(record, 32);
  fields.value34 = StyleRecordI16(record, 34);
  fields.value36 = StyleRecordI16(record, 36);
  fields.value38 = StyleRecordI16(record, 38);
  fields.value64 = StyleRecordI16(record, 64);
  return fields;
}

void StoreEditorFields(const SEditorFields& fields, CDocumentStyleData& data) {
  data.Set(EStyleValue::Value02, fields.value02);
  data.Set(EStyleValue::Value16, fields.value16);
  data.Set(EStyleValue::Value20, fields.value20);
  data.Set(EStyleValue::Value22, fields.value22);
  data.Set(EStyleValue::Value24, fields.value24);
  data.Set(EStyleValue::Value28, fields.value28);
  // Set stores what it is given, so the justification values are normalised here: a stored 0 or 7
  // becomes 2.
  data.Set(EStyleValue::Value30, NormalizeJustification(fields.value30));
  data.Set(EStyleValue::Value32, NormalizeJustification(fields.value32));
  data.Set(EStyleValue::Value34, fields.value34);
  data.Set(EStyleValue::Value36, fields.value36);
  data.Set(EStyleValue::Value38, fields.value38);
  data.Set(EStyleValue::Value64, fields.value64);
}

// The colour and typefaces of an extension record.
void StoreExtension(std::span<const unsigned char> record, CDocumentStyleData& data) {
  data.SetColour(sggui::CColor(record[kExtensionColourOffset], record[kExtensionColourOffset + 1],
                               record[kExtensionColourOffset + 2]));
  sgutil::TMngPointer<CFontScriptMap> map(new CFontScriptMap());
  // Bounded on both sides: no script beyond the map's count is set, and none beyond the 50 in the
  // record is read.
  const uint32_t scripts = std::min(map->GetScriptCount(), kExtensionScriptCount);
  for (uint32_t script = 0; script < scripts; ++script) {
    for (uint32_t attribute = 0; attribute < CFontScriptMap::kVariantCount; ++attribute) {
      // A script has four 16-bit entries, so script 2, attribute 1 lies at 8 + 2 * 9 = 26. Fifty
      // scripts take 400 bytes and end exactly at the record size of 408.
      const uint32_t at = kExtensionTypefacesOffset + 2 * (4 * script + attribute);
      map->SetFontInfo(script, attribute, CFontInfo(internal::StyleRecordU16(record, at)));
    }
  }
  data.SetHasColourAndFonts(true);
  data.SetFontScriptMap(map);
}

}  // namespace

void ParseEditorStyles(sgutil::TIRStream<char>& storage, uint32_t area11Offset,
                       uint32_t area11Length, uint32_t area13Offset, uint32_t area13Length,
                       uint32_t fallbackSize, std::vector<CDocumentStyle>& styles,
                       std::vector<int32_t>& map) {
  // Cleared before anything can fail, so after an exception the caller's old contents are gone and
  // the lists may be partly filled.
  styles.clear();
  map.clear();
  const std::vector<unsigned char> area11 = ReadBytesAt(storage, area11Offset, area11Length);
  internal::CByteCursor records(area11);
  const auto count = records.ReadU16();
  // The count is only range-checked; how many records are read follows from the area's length.
  if (!count || *count > kMaxStyleCount) ThrowMalformed();
  const auto version = records.ReadU16();
  if (!version) ThrowMalformed();
  if (*version != kAreaVersion) ThrowInvalidVersion();

  const bool extended = area13Length > 0;
  const std::vector<unsigned char> area13 = ReadBytesAt(storage, area13Offset, area13Length);
  internal::CByteCursor extensions(area13);
  if (extended) {
    const auto extensionVersion = extensions.ReadU32();
    if (!extensionVersion) ThrowMalformed();
    if (*extensionVersion != kAreaVersion) ThrowInvalidVersion();
    const auto extensionCount = extensions.ReadU32();
    if (!extensionCount || *extensionCount > kMaxStyleCount) ThrowMalformed();
    // The two fields read so far take 8 bytes; the extension records start after the full 208-byte
    // header.
    if (!extensions.SeekTo(kExtensionHeaderSize)) ThrowMalformed();
  }

  // The records end with the area; a record cut short is malformed.
  for (uint32_t next = 0; next < kStyleMapSize && records.GetRemaining() > 0;) {
    const auto record = records.ReadBytes(internal::kStyleRecordSize);
    if (!record) ThrowMalformed();
    const int32_t styleNumber = internal::StyleRecordU16(*record, 0);
    // The map holds exactly next entries here. A first record numbered 26 fills entries 0 to 25
    // with -1 and puts index 0 in entry 26; a following 28 fills entry 27 with -1 and puts index 1
    // in entry 28. The bound on next stops a huge number from growing the map before the range
    // check below rejects it.
    for (; next < kStyleMapSize && static_cast<int32_t>(next) < styleNumber; ++next) {
      map.push_back(-1);
    }
    if (styleNumber < kFirstParagraphStyleNumber || styleNumber > kLastParagraphStyleNumber) {
      SG_THROW(CDocumentStyleInvalidException, u"Editor styles area contains invalid style type");
    }

    SEditorFields fields = ReadEditorFields(*record);
    // Without extensions the record's own two sizes are overridden. A fallback of 110 gives 110
    // and 82, the fraction of 82.5 being dropped.
    if (!extended) {
      fields.value02 = static_cast<int16_t>(fallbackSize);
      fields.value38 = static_cast<int16_t>(static_cast<uint32_t>(fallbackSize * 0.75));
    }
    // Runs after the override, so a fallback of 0 ends as 120 and 91. The 91 differs from the 75
    // that a new record starts with.
    if (fields.value02 == 0) fields.value02 = 120;
    if (fields.value38 == 0) fields.value38 = 91;
    if (fields.value64 == 0) fields.value64 = 60;

    sgutil::TMngPointer<CDocumentStyleData> data(new CDocumentStyleData());
    // The number differs from the initial -1, so the styles handed out are marked modified.
    data->SetStyleNumber(styleNumber);
    StoreEditorFields(fields, *data);
    if (extended) {
      // Running out of extension records before style records makes the whole parse fail.
      const auto extension = extensions.ReadBytes(kExtensionRecordSize);
      if (!extension) ThrowMalformed();
      StoreExtension(*extension, *data);
    }
    // The entries below the style number are filled, so a number not above
    // the previous one takes the next entry.
    map.push_back(static_cast<int32_t>(styles.size()));
    // A repeated 26 right after the first one thus lands in entry 27.
    ++next;
    // The style shares the record just filled; nothing is copied.
    styles.emplace_back(data);
  }
  // Numbers above the last record also read as -1, and the map has its full size even when the
  // area holds no records.
  map.resize(kStyleMapSize, -1);
}

}  // namespace fenk
