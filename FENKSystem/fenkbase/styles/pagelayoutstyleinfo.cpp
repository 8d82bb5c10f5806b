/*
 * Loads a page layout from three document areas (settings, composition styles and their
 * typefaces), lets callers change it in memory and writes all three areas back. Loading goes
 * through the public setters, so stored values meet the same range checks as a caller's. The
 * styles must be loaded before the typefaces, because each font set is attached to a style already
 * stored. Callers get pointers to the stored styles and may edit them directly; the modified state
 * is therefore spread over m_modified and the flags in each record and font set. Save and the
 * destructor both write through WriteAreas.
 */
#include "fenkbase/styles/pagelayoutstyleinfo.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string>

#include "fenkbase/document/idocumentareamanager.h"
#include "fenkbase/internal/areabytes.h"
#include "fenkbase/internal/bytecursor.h"
#include "fenkbase/internal/markedchange.h"
#include "fenkbase/internal/stylerecord.h"
#include "fenkbase/internal/writeback.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/memstream.h"
#include "sgutil/text/stringutil.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CPageLayoutStyleOutOfRangeValueException, sgutil::CLogicException,
                    u"Script number value not in acceptable range.");
SG_DEFINE_EXCEPTION(CPageLayoutStyleInvalidException, sgutil::CFormatException,
                    u"Document is invalid version");

namespace {

// Each area carries its own version. Loading accepts exactly these numbers and WriteAreas writes
// the same ones, so the two sides must change together.
constexpr uint16_t kSettingsVersion = 2;
constexpr uint16_t kStylesVersion = 1;
constexpr uint16_t kTypefacesVersion = 3;
constexpr uint32_t kSettingsSize = 18;
constexpr uint32_t kPageLayoutMaxStyleCount = 62;
constexpr uint32_t kFirstStyleNumber = 26;
constexpr uint32_t kLastStyleNumber = 61;
// Area 17: the script order and slot tables have room for 50 scripts.
constexpr uint32_t kScriptTableSize = 50;
// A name field is the 11 name bytes plus one byte for the length.
constexpr uint32_t kNameFieldSize = 12;
constexpr uint32_t kNameBytes = 11;
// A flag byte holds 0 for a set flag and 1 for a clear one.
constexpr uint8_t kFlagSet = 0;
constexpr uint8_t kFlagClear = 1;

// How a 16-bit word of the record maps to the style data. StyleNumber, Flag46 and Flag82 have
// accessors of their own, so the table's value column is not read for them and Value02 there is a
// filler.
enum class EFieldKind : uint8_t { Signed, Unsigned, Justification, Flag46, Flag82, StyleNumber };

struct SStyleField {
  uint32_t offset;
  EFieldKind kind;
  EStyleValue value;
};

// The fields of a composition style record, in record order; the bytes
// between them are reserved and written as zero.
constexpr SStyleField kStyleFields[] = {
    {0, EFieldKind::StyleNumber, EStyleValue::Value02},
    {2, EFieldKind::Signed, EStyleValue::Value02},
    {4, EFieldKind::Signed, EStyleValue::Value04},
    {6, EFieldKind::Signed, EStyleValue::Value06},
    {8, EFieldKind::Signed, EStyleValue::Value08},
    {10, EFieldKind::Signed, EStyleValue::Value10},
    {12, EFieldKind::Signed, EStyleValue::Value12},
    {14, EFieldKind::Signed, EStyleValue::Value14},
    {16, EFieldKind::Signed, EStyleValue::Value16},
    {18, EFieldKind::Signed, EStyleValue::Value18},
    {20, EFieldKind::Signed, EStyleValue::Value20},
    {22, EFieldKind::Signed, EStyleValue::Value22},
    {24, EFieldKind::Signed, EStyleValue::Value24},
    {26, EFieldKind::Signed, EStyleValue::Value26},
    {28, EFieldKind::Signed, EStyleValue::Value28},
    {30, EFieldKind::Justification, EStyleValue::Value30},
    {32, EFieldKind::Justification, EStyleValue::Value32},
    {34, EFieldKind::Signed, EStyleValue::Value34},
    {36, EFieldKind::Signed, EStyleValue::Value36},
    {38, EFieldKind::Signed, EStyleValue::Value38},
    {40, EFieldKind::Signed, EStyleValue::Value40},
    {42, EFieldKind::Signed, EStyleValue::Value42},
    {44, EFieldKind::Signed, EStyleValue::Value44},
    {46, EFieldKind::Flag46, EStyleValue::Value02},
    {48, EFieldKind::Signed, EStyleValue::Value48},
    {50, EFieldKind::Signed, EStyleValue::Value50},
    {52, EFieldKind::Signed, EStyleValue::Value52},
    {54, EFieldKind::Signed, EStyleValue::Value54},
    {58, EFieldKind::Signed, EStyleValue::Value58},
    {64, EFieldKind::Signed, EStyleValue::Value64},
    {66, EFieldKind::Signed, EStyleValue::Value66},
    {68, EFieldKind::Signed, EStyleValue::Value68},
    {70, EFieldKind::Signed, EStyleValue::Value70},
    {72, EFieldKind::Signed, EStyleValue::Value72},
    {74, EFieldKind::Signed, EStyleValue::Value74},
    {80, EFieldKind::Unsigned, EStyleValue::Value80},
    {82, EFieldKind::Flag82, EStyleValue::Value02},
    {84, EFieldKind::Signed, EStyleValue::Value84},
};

// Marked noreturn because the loaders use an optional's value right after the check that calls
// this.
[[noreturn]] void PageLayoutThrowInvalid(const char16_t* text) {
  SG_THROW(CPageLayoutStyleInvalidException, text);
}

[[noreturn]] void ThrowOutOfRange(const char16_t* text) {
  SG_THROW(CPageLayoutStyleOutOfRangeValueException, text);
}

constexpr char16_t kMalformedStyles[] = u"Composition styles area is not formatted correctly";
constexpr char16_t kMalformedTypefaces[] = u"Composition typefaces area is not formatted correctly";

void CheckScript(uint32_t script) {
  if (script >= IPageLayoutStyleInfo::kScriptCount) {
    SG_THROW(CPageLayoutStyleOutOfRangeValueException);
  }
}

// The value is unsigned, so one comparison with the upper bound also refuses negative numbers: -1
// arrives as 4294967295.
void CheckSetting(uint32_t value, uint32_t lowest, const char16_t* text) {
  if (value < lowest || value > IPageLayoutStyleInfo::kMaxSetting) ThrowOutOfRange(text);
}

// The record must hold at least 86 bytes, since the last field starts at 84 and takes two. The
// stored word 0xFFF6 becomes -10 in a Signed field but 65526 in an Unsigned one, and any non-zero
// word sets a flag.
CDocumentStyleData ReadStyleRecord(std::span<const unsigned char> record) {
  CDocumentStyleData data;
  for (const SStyleField& field : kStyleFields) {
    const uint16_t stored = internal::StyleRecordU16(record, field.offset);
    switch (field.kind) {
      case EFieldKind::StyleNumber:
        data.SetStyleNumber(stored);
        break;
      case EFieldKind::Signed:
        data.Set(field.value, static_cast<int16_t>(stored));
        break;
      case EFieldKind::Unsigned:
        data.Set(field.value, stored);
        break;
      case EFieldKind::Justification:
        data.Set(field.value, NormalizeJustification(static_cast<int16_t>(stored)));
        break;
      case EFieldKind::Flag46:
        data.SetFlag46(stored != 0);
        break;
      case EFieldKind::Flag82:
        data.SetFlag82(stored != 0);
        break;
    }
  }
  return data;
}

// Keeps the low 16 bits, so a typeface of -1 is stored as FF FF and comes back as -1 when the
// loader casts the word to int16_t.
void AppendU16(std::string& out, uint32_t value) {
  sgutil::AppendLittleEndian(out, value & 0xFFFF, 2);
}

// The record of a style stored under `number`, which it carries as its
// style number.
void AppendStyleRecord(std::string& out, const CDocumentStyleData& data, uint32_t number) {
  std::string record(internal::kStyleRecordSize, '\0');
  for (const SStyleField& field : kStyleFields) {
    uint32_t stored = 0;
    switch (field.kind) {
      case EFieldKind::StyleNumber:
        stored = number;
        break;
      case EFieldKind::Signed:
      case EFieldKind::Unsigned:
        stored = static_cast<uint32_t>(data.Get(field.value));
        break;
      case EFieldKind::Justification:
        stored = static_cast<uint32_t>(NormalizeJustification(data.Get(field.value)));
        break;
      case EFieldKind::Flag46:
        stored = data.GetFlag46() ? 1 : 0;
        break;
      case EFieldKind::Flag82:
        stored = data.GetFlag82() ? 1 : 0;
        break;
    }
    // Low byte first, as the reader expects: -10 is stored as F6 FF.
    record[field.offset] = static_cast<char>(stored & 0xFF);
    record[field.offset + 1] = static_cast<char>((stored >> 8) & 0xFF);
  }
  out += record;
}

// A name field: up to 11 bytes in the ANSI code page, zero-padded, then
// the number of bytes used. A stored length above 11 reads as 11.
std::u16string ReadName(std::span<const unsigned char> field) {
  const std::size_t length = std::min<std::size_t>(field[kNameBytes], kNameBytes);
  return sgutil::NarrowToWide(std::string_view(reinterpret_cast<const char*>(field.data()), length),
                              0);
}

// The length is taken after the cut to 11 bytes and before the padding: a three-byte name gives
// its three bytes, eight zeros and then 3. ReadName depends on that last byte, as it does not look
// for a terminating zero.
void AppendName(std::string& out, const std::u16string& name) {
  std::string bytes = sgutil::WideToNarrow(name, 0);
  if (bytes.size() > kNameBytes) bytes.resize(kNameBytes);
  const auto used = static_cast<char>(bytes.size());
  bytes.resize(kNameBytes, '\0');
  out += bytes;
  out.push_back(used);
}

// Any byte other than 0 reads as a clear flag, not just the 1 that FlagByte writes.
bool ReadFlag(uint8_t stored) { return stored == kFlagSet; }
char FlagByte(bool flag) { return static_cast<char>(flag ? kFlagSet : kFlagClear); }

// The stream is filled from its start with just the new content, which is why the offset is 0 and
// the length is that of the whole string. It exists only for the duration of the call.
void ReplaceAreaWith(IDocumentAreaManager& areas, const std::string& bytes, uint32_t area) {
  sgutil::TMemStream<char> source;
  source.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  areas.ReplaceArea(source, 0, static_cast<uint32_t>(bytes.size()), area);
}

}  // namespace

// The script order starts as all zeros, which is no valid order; loading a typefaces area or the
// first MoveScript replaces it. When Load throws, the object was never constructed, so the
// destructor does not run and a half-read layout is not written back.
CPageLayoutStyleInfo::CPageLayoutStyleInfo(IDocumentAreaManager& areas, bool noLoad)
    : m_areas(&areas), m_scriptOrder(kScriptCount, 0), m_styles(kStyleIdCount) {
  if (!noLoad) Load();
}

// Writes only if something changed since the last load or save. WriteAreas can throw, for instance
// for a style number out of range, and an exception must not leave a destructor; hence the detour
// through WriteBackQuietly. With no area manager there is nothing to write to.
CPageLayoutStyleInfo::~CPageLayoutStyleInfo() {
  if (m_areas == nullptr) return;
  internal::WriteBackQuietly(u"the page layout", [this] {
    if (IsModified()) WriteAreas();
  });
}

// LoadTypefaces looks up the styles that LoadStyles stores, so this order is fixed. The setters
// used on the way mark the layout, its records and font sets as modified; clearing comes last so
// that a freshly loaded layout does not count as changed.
void CPageLayoutStyleInfo::Load() {
  LoadSettings();
  LoadStyles();
  LoadTypefaces();
  ClearModified();
}

// An empty area is not an error and leaves the settings as they are. A short area or a wrong
// version throws CPageLayoutStyleInvalidException, but a setting out of range throws
// CPageLayoutStyleOutOfRangeValueException from its setter.
void CPageLayoutStyleInfo::LoadSettings() {
  const std::vector<unsigned char> bytes =
      internal::ReadWholeArea(*m_areas, kPageLayoutSettingsArea);
  if (bytes.empty()) return;
  internal::CByteCursor cursor(bytes);
  constexpr char16_t kMalformed[] = u"Page-layout settings area is not formatted correctly";
  const auto version = cursor.ReadU16();
  if (!version) PageLayoutThrowInvalid(kMalformed);
  if (*version != kSettingsVersion) PageLayoutThrowInvalid(u"Document is invalid version");
  // Steps over the two words that WriteAreas fills with zero after the version.
  if (!cursor.Skip(4)) PageLayoutThrowInvalid(kMalformed);
  std::array<int16_t, 4> settings{};
  // All four words are read before the first one is applied, so an area cut short changes no
  // setting.
  for (auto& setting : settings) {
    const auto stored = cursor.ReadU16();
    if (!stored) PageLayoutThrowInvalid(kMalformed);
    setting = static_cast<int16_t>(*stored);
  }
  // Read as signed: a negative setting is out of range.
  SetCutOffLength(static_cast<uint32_t>(int32_t{settings[0]}));
  SetCutOffThickness(static_cast<uint32_t>(int32_t{settings[1]}));
  SetSpaceAboveCutOff(static_cast<uint32_t>(int32_t{settings[2]}));
  SetSpaceBelowCutOff(static_cast<uint32_t>(int32_t{settings[3]}));
}

// An empty area keeps the styles already held; any other content first removes them, so a
// malformed area leaves only the records read before the error.
void CPageLayoutStyleInfo::LoadStyles() {
  const std::vector<unsigned char> bytes =
      internal::ReadWholeArea(*m_areas, kCompositionStylesArea);
  if (bytes.empty()) return;
  RemoveAllStyles();
  internal::CByteCursor cursor(bytes);
  const auto count = cursor.ReadU16();
  if (!count || *count > kPageLayoutMaxStyleCount) PageLayoutThrowInvalid(kMalformedStyles);
  const auto version = cursor.ReadU16();
  if (!version) PageLayoutThrowInvalid(kMalformedStyles);
  if (*version != kStylesVersion) PageLayoutThrowInvalid(u"Document is invalid version");
  // One empty font set serves all records, because CPageLayoutStyle copies it. LoadTypefaces fills
  // in the real ones later, and a style without a typefaces record keeps its empty one.
  const sgutil::TMngPointer<CPageLayoutFontSet> emptyFontSet(new CPageLayoutFontSet());
  for (uint32_t i = 0; i < *count; ++i) {
    const auto record = cursor.ReadBytes(internal::kStyleRecordSize);
    if (!record) PageLayoutThrowInvalid(kMalformedStyles);
    const CDocumentStyleData data = ReadStyleRecord(*record);
    const auto number = static_cast<uint32_t>(data.GetStyleNumber());
    // The number was stored as an unsigned word, so it cannot be negative here; 25 and 62 are the
    // nearest numbers refused.
    if (number < kFirstStyleNumber || number > kLastStyleNumber) {
      PageLayoutThrowInvalid(u"Composition styles area contains invalid style type");
    }
    SetStyle(number, CPageLayoutStyle(data, emptyFontSet));
  }
}

// Reads a header with the two script tables, then the names and flags of all font sets, and only
// after these the typeface values, again font set by font set. The font sets are therefore
// collected first and attached to their styles in a second pass.
void CPageLayoutStyleInfo::LoadTypefaces() {
  const std::vector<unsigned char> bytes =
      internal::ReadWholeArea(*m_areas, kCompositionTypefacesArea);
  if (bytes.empty()) return;
  internal::CByteCursor cursor(bytes);
  const auto count = cursor.ReadU16();
  if (!count || *count > kPageLayoutMaxStyleCount) PageLayoutThrowInvalid(kMalformedTypefaces);
  const auto version = cursor.ReadU16();
  if (!version) PageLayoutThrowInvalid(kMalformedTypefaces);
  if (*version != kTypefacesVersion) PageLayoutThrowInvalid(u"Document is invalid version");

  const auto order = cursor.ReadBytes(kScriptTableSize);
  const auto slots = cursor.ReadBytes(kScriptTableSize);
  const auto scriptNumber = cursor.ReadU8();
  const auto fontAttribute = cursor.ReadU8();
  const auto slotCount = cursor.ReadU8();
  if (!order || !slots || !scriptNumber || !fontAttribute || !slotCount || !cursor.Skip(3)) {
    PageLayoutThrowInvalid(kMalformedTypefaces);
  }
  // The table has more entries than there are scripts; the surplus ones at its end are read but
  // not used.
  for (uint32_t script = 0; script < kScriptCount; ++script) {
    SetScriptOrderEntry(script, (*order)[script]);
  }
  // The script of each slot; slots no script names stay unassigned.
  std::array<int32_t, 256> scriptOfSlot;
  scriptOfSlot.fill(-1);
  // Turns the stored table round: it gives a slot for each script, while the values below come
  // slot by slot. If entry 5 holds 2, scriptOfSlot[2] becomes 5. When two scripts name the same
  // slot, the higher script keeps it. The array has 256 entries because a slot is one byte, so no
  // stored slot can index past it.
  for (uint32_t script = 0; script < kScriptTableSize; ++script) {
    if ((*slots)[script] != CPageLayoutFontSet::kNoSlot) {
      scriptOfSlot[(*slots)[script]] = static_cast<int32_t>(script);
    }
  }
  SetScriptNumber(*scriptNumber);
  SetFontAttribute(*fontAttribute);

  std::vector<CPageLayoutFontSet> fontSets(*count);
  for (CPageLayoutFontSet& fontSet : fontSets) {
    const auto styleNumber = cursor.ReadU8();
    const auto name = cursor.ReadBytes(kNameFieldSize);
    const auto nameFlag = cursor.ReadU8();
    if (!styleNumber || !name || !nameFlag) PageLayoutThrowInvalid(kMalformedTypefaces);
    // Only the upper bound is checked here. A number that is too low fails further down, where no
    // style is found for it.
    if (*styleNumber > kLastStyleNumber) PageLayoutThrowInvalid(kMalformedTypefaces);
    fontSet.SetId(*styleNumber);
    fontSet.SetName(ReadName(*name));
    fontSet.SetNameFlag(ReadFlag(*nameFlag));
    for (uint32_t attribute = 0; attribute < kFontAttributeCount; ++attribute) {
      const auto typefaceName = cursor.ReadBytes(kNameFieldSize);
      const auto typefaceFlag = cursor.ReadU8();
      if (!typefaceName || !typefaceFlag) PageLayoutThrowInvalid(kMalformedTypefaces);
      fontSet.SetTypefaceName(attribute, ReadName(*typefaceName));
      // Passing true also sets the name flag, even when the name flag byte read just before was
      // clear.
      fontSet.SetTypefaceFlag(attribute, ReadFlag(*typefaceFlag));
    }
  }
  for (CPageLayoutFontSet& fontSet : fontSets) {
    for (uint32_t slot = 0; slot < *slotCount; ++slot) {
      for (uint32_t attribute = 0; attribute < kFontAttributeCount; ++attribute) {
        const auto value = cursor.ReadU16();
        if (!value) PageLayoutThrowInvalid(kMalformedTypefaces);
        // The skip comes after the read: the words of an unassigned slot still have to be
        // consumed, or every later value would shift.
        if (scriptOfSlot[slot] < 0) continue;
        // The cast turns the stored 0xFFFF into -1, meaning no typeface. The last argument is
        // false so that the flags stay as read above instead of being set by each value. Scripts
        // above 43 can appear in the slot table, but the font set does not keep their values.
        fontSet.SetTypeface(static_cast<uint32_t>(scriptOfSlot[slot]), attribute,
                            static_cast<int16_t>(*value), false);
      }
    }
    const sgutil::TMngPointer<CPageLayoutStyle> style =
        GetStyle(static_cast<uint32_t>(fontSet.GetId()));
    if (style == nullptr) {
      PageLayoutThrowInvalid(
          u"Composition typefaces area contains a style not in the composition style area.");
    }
    // GetStyle returned a pointer to the stored style, so this changes the layout itself. The font
    // set's id is the number the style was found under, so copying it whole keeps both numbers
    // equal.
    style->SetFontSet(fontSet);
  }
}

void CPageLayoutStyleInfo::Change(uint32_t& member, uint32_t value) {
  internal::ChangeMarking(member, value, m_modified);
}

// Removing from an empty layout is no change and must not cause a write.
void CPageLayoutStyleInfo::RemoveAllStyles() {
  if (m_styles.GetCount() == 0) return;
  m_styles.Clear();
  m_modified = true;
}

void CPageLayoutStyleInfo::RemoveStyle(uint32_t number) {
  if (!m_styles.Remove(number)) return;
  m_modified = true;
  m_styles.Order();
}

// The result is the stored style, not a copy: edits through it take effect at once and show up in
// IsModified through the flags of the record and the font set. A number without a style gives a
// null pointer.
sgutil::TMngPointer<CPageLayoutStyle> CPageLayoutStyleInfo::GetStyle(uint32_t number) {
  m_styles.Order();
  const sgutil::TMngPointer<CPageLayoutStyle>* style = m_styles.Find(number);
  return style != nullptr ? *style : sgutil::TMngPointer<CPageLayoutStyle>();
}

sgutil::TMngPointer<CPageLayoutStyle> CPageLayoutStyleInfo::GetStyleAt(uint32_t position) {
  if (position >= m_styles.GetCount()) return {};
  return m_styles.GetAt(position);
}

uint32_t CPageLayoutStyleInfo::GetStyleCount() {
  return static_cast<uint32_t>(m_styles.GetCount());
}

// Stores a copy, so later edits to the caller's object do not reach the layout. Setting a style
// equal to the stored one does nothing, which keeps pointers to the stored style valid as the
// current one and the layout unmodified.
void CPageLayoutStyleInfo::SetStyle(uint32_t number, const CPageLayoutStyle& style) {
  if (const auto* stored = m_styles.Find(number); stored != nullptr && **stored == style) return;
  sgutil::TMngPointer<CPageLayoutStyle> copy(new CPageLayoutStyle(style));
  m_styles.Set(number, copy);
  // The copy may still carry the number of the style it was taken from. SetId puts the new number
  // into both record and font set, and creates the font set if there was none.
  copy->SetId(static_cast<int32_t>(number));
  m_modified = true;
}

bool CPageLayoutStyleInfo::HasStyle(uint32_t number) { return m_styles.Has(number); }

std::vector<uint32_t> CPageLayoutStyleInfo::GetScriptOrder() { return m_scriptOrder; }

uint32_t CPageLayoutStyleInfo::GetScriptOrderEntry(uint32_t script) {
  CheckScript(script);
  return m_scriptOrder[script];
}

void CPageLayoutStyleInfo::SetScriptOrderEntry(uint32_t script, uint32_t value) {
  CheckScript(script);
  Change(m_scriptOrder[script], value);
}

// Gives a script a new place and shifts the scripts between its old and new place by one, so that
// each place stays used exactly once. From the order 0, 1, 2, 3, moving script 1 to 3 lowers 2 and
// 3 by one and yields 0, 3, 1, 2; moving script 3 to 1 instead raises 1 and 2 and yields 0, 2, 3,
// 1.
void CPageLayoutStyleInfo::MoveScript(uint32_t script, uint32_t value) {
  CheckScript(script);
  // The shifting works only on an order in which each place occurs once. Sorting a copy shows
  // this: entry i must then be i. The initial all-zero order and a stored one with duplicates fail
  // the test and are replaced by the plain order, which counts as a change even if the script then
  // stays where it is.
  std::vector<uint32_t> sorted = m_scriptOrder;
  std::sort(sorted.begin(), sorted.end());
  bool permutation = true;
  for (uint32_t i = 0; i < kScriptCount; ++i) permutation = permutation && sorted[i] == i;
  if (!permutation) {
    for (uint32_t i = 0; i < kScriptCount; ++i) m_scriptOrder[i] = i;
    m_modified = true;
  }
  const uint32_t old = m_scriptOrder[script];
  if (old == value) return;
  for (uint32_t& entry : m_scriptOrder) {
    if (old < value && entry > old && entry <= value) {
      --entry;
    } else if (old > value && entry >= value && entry < old) {
      ++entry;
    }
  }
  m_scriptOrder[script] = value;
  m_modified = true;
}

// Counts each script once, however many styles use it: scripts 0 and 3 in one style and 3 and 7 in
// another give 3. A script whose values are all -1 does not count.
uint32_t CPageLayoutStyleInfo::GetUsedScriptCount() {
  std::set<uint32_t> used;
  for (std::size_t position = 0; position < m_styles.GetCount(); ++position) {
    const auto& fontSet = m_styles.GetAt(position)->GetFontSet();
    for (uint32_t script = 0; script < kScriptCount; ++script) {
      if (fontSet->HasTypefaces(script)) used.insert(script);
    }
  }
  return static_cast<uint32_t>(used.size());
}

void CPageLayoutStyleInfo::SetScriptNumber(uint32_t script) {
  CheckScript(script);
  Change(m_scriptNumber, script);
}

void CPageLayoutStyleInfo::SetFontAttribute(uint32_t attribute) {
  if (attribute >= kFontAttributeCount) ThrowOutOfRange(u"Font attribute value is not valid.");
  Change(m_fontAttribute, attribute);
}

void CPageLayoutStyleInfo::SetCutOffLength(uint32_t value) {
  CheckSetting(value, 0, u"Cut off length MPU value not in acceptable range: 0 to 12291.");
  Change(m_cutOffLength, value);
}

// The only setting whose lowest value is 1; the other three accept 0.
void CPageLayoutStyleInfo::SetCutOffThickness(uint32_t value) {
  CheckSetting(value, 1, u"Cut off thickness MPU value not in acceptable range: 1 to 12291.");
  Change(m_cutOffThickness, value);
}

void CPageLayoutStyleInfo::SetSpaceAboveCutOff(uint32_t value) {
  CheckSetting(value, 0, u"Space above cutoff MPU value not in acceptable range: 0 to 12291.");
  Change(m_spaceAboveCutOff, value);
}

void CPageLayoutStyleInfo::SetSpaceBelowCutOff(uint32_t value) {
  CheckSetting(value, 0, u"Space below cutoff MPU value not in acceptable range: 0 to 12291.");
  Change(m_spaceBelowCutOff, value);
}

// m_modified covers changes made through this object's own methods. Edits made through pointers
// from GetStyle or GetStyleAt never touch it, so each record and font set has to be asked as well.
bool CPageLayoutStyleInfo::IsModified() {
  if (m_modified) return true;
  for (std::size_t position = 0; position < m_styles.GetCount(); ++position) {
    CPageLayoutStyle& style = *m_styles.GetAt(position);
    if (style.GetStyleData()->IsModified() || style.GetFontSet()->IsModified()) return true;
  }
  return false;
}

// Must clear the same flags that IsModified looks at; one left set would make the layout count as
// changed and cause another write.
void CPageLayoutStyleInfo::ClearModified() {
  m_modified = false;
  for (std::size_t position = 0; position < m_styles.GetCount(); ++position) {
    CPageLayoutStyle& style = *m_styles.GetAt(position);
    style.GetStyleData()->ClearModified();
    style.GetFontSet()->ClearModified();
  }
}

// The flags are cleared only after the write went through. If WriteAreas throws, the changes stay
// marked, and a later Save or the destructor tries again.
void CPageLayoutStyleInfo::Save() {
  WriteAreas();
  ClearModified();
}

// Checks the style numbers and builds the bytes of all three areas before replacing the first one,
// so a failure up to that point leaves the document's areas as they were.
void CPageLayoutStyleInfo::WriteAreas() {
  if (m_areas == nullptr) {
    SG_THROW(sgutil::CLogicException, u"The page layout's document is closed.");
  }
  // A number the areas cannot hold would make the saved page layout
  // unreadable. Each style is written under the number it is stored as, in
  // its record and its font set's record alike: a record or font set whose
  // own number was changed (a font set assigned whole brings its own) would
  // otherwise name another style, or none.
  for (std::size_t position = 0; position < m_styles.GetCount(); ++position) {
    const std::size_t number = m_styles.GetIdAt(position);
    if (number < kFirstStyleNumber || number > kLastStyleNumber) {
      ThrowOutOfRange(u"Style number value not in acceptable range: 26 to 61.");
    }
  }

  std::string settings;
  // Nine words make 18 bytes: the version, two zero words that LoadSettings skips, the four
  // settings in the order it reads them, and two zero words at the end that it does not read.
  for (const uint32_t value : {uint32_t{kSettingsVersion}, 0u, 0u, m_cutOffLength,
                               m_cutOffThickness, m_spaceAboveCutOff, m_spaceBelowCutOff, 0u, 0u}) {
    AppendU16(settings, value);
  }

  std::string styles;
  AppendU16(styles, GetStyleCount());
  AppendU16(styles, kStylesVersion);
  for (std::size_t position = 0; position < m_styles.GetCount(); ++position) {
    AppendStyleRecord(styles, *m_styles.GetAt(position)->GetStyleData(),
                      static_cast<uint32_t>(m_styles.GetIdAt(position)));
  }

  // Slots go to the scripts with typefaces in the order the styles and
  // their scripts are walked.
  std::array<uint8_t, kScriptTableSize> slotOfScript;
  slotOfScript.fill(CPageLayoutFontSet::kNoSlot);
  std::vector<uint32_t> scriptOfSlot;
  for (std::size_t position = 0; position < m_styles.GetCount(); ++position) {
    const auto& fontSet = m_styles.GetAt(position)->GetFontSet();
    for (uint32_t script = 0; script < kScriptCount; ++script) {
      // These slots are common to all styles, unlike those inside a font set. If the first style
      // uses scripts 0 and 3 and the second 3 and 7, they get slots 0, 1 and 2, script 3 keeping
      // the one it has.
      if (!fontSet->HasTypefaces(script) || slotOfScript[script] != CPageLayoutFontSet::kNoSlot) {
        continue;
      }
      slotOfScript[script] = static_cast<uint8_t>(scriptOfSlot.size());
      scriptOfSlot.push_back(script);
    }
  }
  std::string typefaces;
  AppendU16(typefaces, GetStyleCount());
  AppendU16(typefaces, kTypefacesVersion);
  for (uint32_t script = 0; script < kScriptTableSize; ++script) {
    // Entries beyond the last script hold their own index; loading ignores them.
    typefaces.push_back(static_cast<char>(script < kScriptCount ? m_scriptOrder[script] : script));
  }
  for (const uint8_t slot : slotOfScript) typefaces.push_back(static_cast<char>(slot));
  typefaces.push_back(static_cast<char>(m_scriptNumber));
  typefaces.push_back(static_cast<char>(m_fontAttribute));
  typefaces.push_back(static_cast<char>(scriptOfSlot.size()));
  typefaces.append(3, '\0');
  // The names and flags of all styles must come before any typeface value, since LoadTypefaces
  // reads them in two passes. Hence a second loop over the styles in the same order.
  for (std::size_t position = 0; position < m_styles.GetCount(); ++position) {
    const CPageLayoutFontSet& fontSet = *m_styles.GetAt(position)->GetFontSet();
    typefaces.push_back(static_cast<char>(m_styles.GetIdAt(position)));
    AppendName(typefaces, fontSet.GetName());
    typefaces.push_back(FlagByte(fontSet.GetNameFlag()));
    for (uint32_t attribute = 0; attribute < kFontAttributeCount; ++attribute) {
      AppendName(typefaces, fontSet.GetTypefaceName(attribute));
      typefaces.push_back(FlagByte(fontSet.GetTypefaceFlag(attribute)));
    }
  }
  for (std::size_t position = 0; position < m_styles.GetCount(); ++position) {
    const CPageLayoutFontSet& fontSet = *m_styles.GetAt(position)->GetFontSet();
    // Every style writes a value for every slot, also for scripts it does not use; those go out as
    // -1. The loader finds its place by counting words, so none may be left out.
    for (const uint32_t script : scriptOfSlot) {
      for (uint32_t attribute = 0; attribute < kFontAttributeCount; ++attribute) {
        AppendU16(typefaces, static_cast<uint32_t>(fontSet.GetTypeface(script, attribute)));
      }
    }
  }

  ReplaceAreaWith(*m_areas, settings, kPageLayoutSettingsArea);
  ReplaceAreaWith(*m_areas, styles, kCompositionStylesArea);
  ReplaceAreaWith(*m_areas, typefaces, kCompositionTypefacesArea);
}

}  // namespace fenk
