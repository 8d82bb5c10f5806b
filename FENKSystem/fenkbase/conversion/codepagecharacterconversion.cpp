/*
 * Converts single characters between code-page bytes and FENK codes, both ways. Each direction has
 * a cache of slots, built on first use from the default session's resource tables and dropped when
 * the session or its header table changes. A conversion loads its slot and tries the extra table,
 * then the table rows or records, then, if the slot's flags allow it, the platform by way of
 * Unicode. The first usable hit wins, and without one the output stays empty. The functions that
 * take a source also read the character and report how much they consumed.
 */
#include "fenkbase/conversion/codepagecharacterconversion.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

#include "fenkbase/conversion/extraconversiontable.h"
#include "fenkbase/conversion/languagecodepages.h"
#include "fenkbase/conversion/resourcetables.h"
#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "fenkbase/fonts/fontregistry.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "platform/system/codepage.h"
#include "platform/system/errors.h"
#include "sgres/sgres.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/sessions/session.h"
#include "sgutil/text/unicodecodepageconvert.h"

namespace fenk {

namespace {

// The platform converts one character into at most this many units or
// bytes.
constexpr uint32_t kPlatformRoom = 20;
// Extra-table blocks come from our own loaders without a size.
constexpr std::size_t kUnboundedBlock = 0x7FFFFFFF;
constexpr char16_t kOverrunSource[] = u"..\\..\\..\\win32\\codepageconvert";

const void* GetTable(sgres::CResourceManager& manager, const char16_t* name) {
  return manager.GetTable(kCodePageConversionTableKey, name);
}

// Reads one slot's entry from an untyped resource table. A table that is absent gives a null
// entry, so callers handle a missing table and an empty slot alike. The slot is not checked
// against the table's size.
template <class Array>
typename Array::value_type SlotEntry(const void* table, int slot) {
  return table == nullptr ? typename Array::value_type{}
                          : static_cast<const typename Array::value_type*>(table)[slot];
}

// What the code-page-to-FENK direction uses of one slot.
struct SToFENKSlot {
  // Bit 0 lets the platform convert what the tables lack; it is the only bit read here.
  uint16_t flags = 0;
  CodePageToFENKRows rows = nullptr;
  CodePageToFENKUsageRows usageRows = nullptr;
  // The block stays alive with the table built from it.
  ExtraConversionTable extraBlock;
  // Declared after the block and so destroyed before it. Stays null if the slot has no block or
  // the block is not a table.
  std::unique_ptr<const CCodePageToFENKExtraConversionTable> extra;
};

// What the FENK-to-code-page direction uses of one slot.
struct SFromFENKSlot {
  uint16_t flags = 0;
  FENKToCodePageRows rows = nullptr;
  FENKToCodePageUsageRows usageRows = nullptr;
  // From the multi-character records: FENK codes -> bytes and usage.
  std::map<std::u16string, std::string> bytesOf;
  // Has the same keys as bytesOf, since each record is written to both; FromFENK relies on this
  // when it reads the usage with at().
  std::map<std::u16string, uint8_t> usageOf;
  ExtraConversionTable extraBlock;
  std::unique_ptr<const CFENKToCodePageExtraConversionTable> extra;
};

// One direction's cache: the session and header table it was built for,
// and the slots built so far. A slot is immutable once built and shared
// with the conversions that read it, so dropping the cache for another
// session frees nothing a conversion still uses.
template <class Slot>
class TDirectionCache {
 public:
  using BuildSlot = void (*)(sgres::CResourceManager& manager, uint32_t codePage, int slot,
                             uint16_t flags, Slot& built);

  explicit TDirectionCache(BuildSlot build) : m_build(build) {}

  // Returns the slot of a code page and builds it if needed. Needs a default session. The lock
  // covers only lookup and building: callers read the slot after it is released, which works
  // because a finished slot no longer changes.
  std::shared_ptr<const Slot> Load(uint32_t codePage) {
    sgutil::CSession* session = CFENKSystemObjectsProvider::GetDefaultSession();
    sgres::CResourceManager& manager = *sgres::GetResourceManager(session);
    // Recursive: a supplier may convert code pages while it loads a table.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Fetched on each call, because a different address is the sign that the session's tables were
    // replaced.
    const void* header = GetTable(manager, kCodePageConversionHeaderTableName);
    const sgutil::CUuid identity = session->GetUUID();
    // m_valid is false only before the first call, when m_header is null and could match a session
    // that has no header table.
    if (!m_valid || identity != m_session || header != m_header) {
      m_slots = {};
      m_session = identity;
      m_header = header;
      m_valid = true;
    }
    const int slot = GetCodePageSlot(codePage);
    std::shared_ptr<const Slot>& cached = m_slots[slot];
    if (!cached) {
      auto built = std::make_shared<Slot>();
      // Unit 1 + slot of the header holds the slot's flags.
      const uint16_t flags = header == nullptr ? 0 : static_cast<const uint16_t*>(header)[1 + slot];
      // Without a header table the flags are 0, so the platform is not used for this slot.
      m_build(manager, codePage, slot, flags, *built);
      // Stored only when complete: if the build throws, the entry stays empty and the next call
      // tries again.
      cached = std::move(built);
    }
    return cached;
  }

 private:
  BuildSlot m_build;
  std::recursive_mutex m_mutex;
  bool m_valid = false;
  sgutil::CUuid m_session;
  const void* m_header = nullptr;
  std::array<std::shared_ptr<const Slot>, kCodePageSlotCount> m_slots;
};

// Takes over the slot's block and builds a lookup table on it if the block has the expected form;
// otherwise the table stays null and conversions skip this step. The extra arguments go to the
// table's constructor: the lead-byte test in one direction, nothing in the other.
template <class Table, class... Extra>
void BuildExtra(const void* tables, int slot, ExtraConversionTable& block,
                std::unique_ptr<const Table>& table, const Extra&... extra) {
  block = SlotEntry<ExtraConversionTables>(tables, slot);
  if (block.Get() != nullptr && Table::IsTable(block.Get(), kUnboundedBlock)) {
    table = std::make_unique<const Table>(block.Get(), kUnboundedBlock, extra...);
  }
}

void BuildToFENK(sgres::CResourceManager& manager, uint32_t codePage, int slot, uint16_t flags,
                 SToFENKSlot& built) {
  built.flags = flags;
  built.rows = SlotEntry<CodePageToFENKTable>(GetTable(manager, kCodePageToFENKTableName), slot);
  built.usageRows = SlotEntry<CodePageToFENKUsageTable>(
      GetTable(manager, kCodePageToFENKUsageTypeTableName), slot);
  // The extra table's two-byte keys follow the lead bytes of the code page
  // that first loads the slot.
  const CCodePageToFENKExtraConversionTable::LeadByteTest isLeadByte = [codePage](uint8_t byte) {
    return IsLeadByte(codePage, byte);
  };
  BuildExtra(GetTable(manager, kCodePageToFENKExtraConversionTableName), slot, built.extraBlock,
             built.extra, isLeadByte);
}

// The code page is not needed in this direction; the parameter is there to match BuildSlot. The
// multi-character records end at the first one whose codes are null.
void BuildFromFENK(sgres::CResourceManager& manager, uint32_t, int slot, uint16_t flags,
                   SFromFENKSlot& built) {
  built.flags = flags;
  built.rows = SlotEntry<FENKToCodePageSingleCharTable>(
      GetTable(manager, kFENKToCodePageSingleCharTableName), slot);
  built.usageRows = SlotEntry<FENKToCodePageSingleCharUsageTable>(
      GetTable(manager, kFENKToCodePageSingleCharUsageTypeTableName), slot);
  // A later record of the same codes replaces an earlier one.
  for (const SFENKToCodePageMultiCharRecord* record = SlotEntry<FENKToCodePageMultiCharTable>(
           GetTable(manager, kFENKToCodePageMultiCharTableName), slot);
       record != nullptr && record->codes != nullptr; ++record) {
    // Null bytes are stored as an empty string. Such a record still counts as a hit, so the
    // character converts to nothing and the platform is not asked.
    built.bytesOf[record->codes] = record->bytes == nullptr ? "" : record->bytes;
    built.usageOf[record->codes] = record->usage;
  }
  BuildExtra(GetTable(manager, kFENKToCodePageExtraConversionTableName), slot, built.extraBlock,
             built.extra);
}

TDirectionCache<SToFENKSlot>& ToFENKCache() {
  // Never deleted, so a conversion that runs while static objects are being destroyed still finds
  // its cache.
  static auto* cache = new TDirectionCache<SToFENKSlot>(&BuildToFENK);
  return *cache;
}

TDirectionCache<SFromFENKSlot>& FromFENKCache() {
  static auto* cache = new TDirectionCache<SFromFENKSlot>(&BuildFromFENK);
  return *cache;
}

// The line is a fixed number per direction, 918 from ToFENK and 729 from FromFENK, so the
// exception tells which one ran out of room.
[[noreturn]] void ThrowOverrun(int32_t line) {
  throw sgutil::CConverterInternalOverrunException(kOverrunSource, line);
}

// Replaces 0 and invalid code pages by the thread's. Only the two functions that read from a
// source do this; the others use the code page as passed.
uint32_t EffectiveCodePage(uint32_t codePage) {
  return codePage == 0 || !IsValidCodePageOrZero(codePage) ? sgutil::GetThreadCodePage() : codePage;
}

// The single-character entry of a one-code character, or null when the
// slot's rows lack it. The entry's usage goes to usage.
const char* SingleCharEntry(const SFromFENKSlot& slot, char16_t code, uint8_t& usage) {
  if (slot.rows == nullptr || slot.usageRows == nullptr) return nullptr;
  const int script = CFENKSystemObjectsProvider::GetScriptsInfo()->GetScriptOfCode(code);
  // The script indexes both row arrays below, so it must lie within them.
  if (script < 0 || script >= kCodePageScriptRowCount) return nullptr;
  const SFENKToCodePageRow* row = slot.rows[script];
  const SFENKToCodePageUsageRow* usageRow = slot.usageRows[script];
  if (row == nullptr || usageRow == nullptr || row->entries == nullptr) return nullptr;
  // Each row carries the range it was built for: a code outside it (the
  // unit's scripts differ from the tables') has no entry.
  if (code < row->firstCode || code - row->firstCode >= row->count || code < usageRow->firstCode ||
      code - usageRow->firstCode >= usageRow->count) {
    return nullptr;
  }
  // The two rows count from their own first codes: in a row that starts at 0x0800, code 0x0802
  // reads entry 2. An entry inside the range can still be null, and then usage is left as it was.
  const char* entry = row->entries[code - row->firstCode];
  if (entry != nullptr) usage = usageRow->usages[code - usageRow->firstCode];
  return entry;
}

void ToFENK(const SToFENKSlot& slot, uint32_t codePage, uint16_t language, int32_t mode,
            const char* bytes, uint32_t count, CFENKString& output) {
  output.clear();
  // A code-page character has one or two bytes; for other counts the output stays empty.
  if (count == 0 || count > 2) return;
  if (slot.extra) {
    // A hit in the extra table wins over the rows and is taken whatever the mode, since no usage
    // is checked.
    if (const auto* codes = slot.extra->Lookup(bytes, count)) {
      output = *codes;
      return;
    }
  }
  if (slot.rows != nullptr && slot.usageRows != nullptr) {
    const auto first = static_cast<uint8_t>(bytes[0]);
    // Row 0 serves single bytes and the other rows serve lead bytes: 0x41 alone reads
    // rows[0][0x41], and the pair 0x81 0x40 reads rows[0x81][0x40].
    const uint8_t row = count == 1 ? 0 : first;
    const uint8_t index = count == 1 ? first : static_cast<uint8_t>(bytes[1]);
    if (slot.rows[row] != nullptr && slot.usageRows[row] != nullptr) {
      const char16_t* codes = slot.rows[row][index];
      // A missing entry, or one not meant for this mode, falls through to the platform step.
      if (codes != nullptr && IsUsageUsable(slot.usageRows[row][index], mode)) {
        output = codes;
        return;
      }
    }
  }
  if ((slot.flags & 1) == 0) return;
  char16_t units[kPlatformRoom];
  const platform::ConversionResult result =
      platform::MultiByteToWideChar(codePage, std::string_view(bytes, count), units, true);
  // Only a result too long for the buffer throws. After another error, or with no units, the
  // character simply has no conversion.
  if (result.error == platform::kErrorInsufficientBuffer) ThrowOverrun(918);
  if (result.error != 0 || result.count == 0) return;
  ConvertUnicodeBufferToFENK(units, static_cast<uint32_t>(result.count), language, mode, output);
}

void FromFENK(const SFromFENKSlot& slot, uint32_t codePage, uint16_t language, int32_t mode,
              const char16_t* codes, uint32_t count, std::string& output) {
  output.clear();
  if (count == 0) return;
  if (slot.extra) {
    if (const auto* bytes = slot.extra->Lookup(codes, count)) {
      output = *bytes;
      return;
    }
  }
  if (count >= 2) {
    // Characters of several codes are looked up whole; if the key is missing or its usage does not
    // fit the mode, the platform step follows, as for a single code.
    const std::u16string key(codes, count);
    const auto bytes = slot.bytesOf.find(key);
    if (bytes != slot.bytesOf.end() && IsUsageUsable(slot.usageOf.at(key), mode)) {
      output = bytes->second;
      return;
    }
  } else {
    uint8_t usage = 0;
    const char* bytes = SingleCharEntry(slot, codes[0], usage);
    if (bytes != nullptr && IsUsageUsable(usage, mode)) {
      output = bytes;
      return;
    }
  }
  if ((slot.flags & 1) == 0) return;
  std::u16string units;
  ConvertFENKBufferToUnicode(codes, count, language, mode, units);
  // Without a Unicode form there is nothing to give the platform.
  if (units.empty()) return;
  char bytes[kPlatformRoom + 1];
  bool usedDefault = false;
  const platform::ConversionResult result = platform::WideCharToMultiByte(
      codePage, units, std::span<char>(bytes, kPlatformRoom), usedDefault);
  // Bytes that needed the default character say nothing of the character.
  if (result.count > 0 && !usedDefault) {
    output.assign(bytes, result.count);
    return;
  }
  // Throws only if nothing was written for lack of room; other failures leave the output empty.
  if (result.count == 0 && !usedDefault && result.error == platform::kErrorInsufficientBuffer) {
    ThrowOverrun(729);
  }
}

}  // namespace

// Usage 0 means usable in every mode; otherwise bit number mode must be set. For example, usage 6
// is binary 110, which fits modes 1 and 2 but not 0. The range check comes before the shift, which
// is undefined for a negative count; a mode outside 0 to 7 passes only with usage 0.
bool IsUsageUsable(uint8_t usage, int32_t mode) {
  if (usage == 0) return true;
  return mode >= 0 && mode < 8 && (usage >> mode & 1) != 0;
}

// Builds the slot ahead of its first conversion. The returned pointer can be dropped because the
// cache keeps its own until the session or the header table changes.
void LoadCodePageToFENKTables(uint32_t codePage) { ToFENKCache().Load(codePage); }

void LoadFENKToCodePageTables(uint32_t codePage) { FromFENKCache().Load(codePage); }

void CodePageCharacterToFENK(uint32_t codePage, uint16_t language, int32_t mode, const char* bytes,
                             uint32_t count, CFENKString& output) {
  // Holding the pointer keeps the slot alive even if another thread drops the cache during the
  // conversion.
  const auto slot = ToFENKCache().Load(codePage);
  ToFENK(*slot, codePage, language, mode, bytes, count, output);
}

void FENKCharacterToCodePage(uint32_t codePage, uint16_t language, int32_t mode,
                             const char16_t* codes, uint32_t count, std::string& output) {
  const auto slot = FromFENKCache().Load(codePage);
  FromFENK(*slot, codePage, language, mode, codes, count, output);
}

namespace {

// The step of both directions at a source position: the character's units
// (as many as its length in the source) go to convert, whose result is
// appended; consumed is that length.
template <class Text, class Output, class Convert>
void ConvertAt(TICharacterDataSource<Text>& source, uint32_t position, uint32_t length,
               Output& output, uint32_t& consumed, Convert&& convert) {
  consumed = 0;
  if (position >= length) return;
  const uint32_t characterLength = source.GetCharacterLength(position);
  // A length of 0 appends nothing and leaves consumed at 0.
  if (characterLength == 0) return;
  Text units(characterLength, typename Text::value_type{});
  source.Read(units.data(), position, characterLength);
  // The converters clear their output first, so they get a string of their own; given the
  // caller's, they would erase the text collected so far.
  Output converted;
  convert(units, converted);
  // Set even if the result is empty, so the caller can step past a character that has no
  // conversion. It comes after convert, so consumed is still 0 when that throws.
  consumed = characterLength;
  output += converted;
}

}  // namespace

void ConvertCodePageCharacterToFENK(TICharacterDataSource<std::string>& source, uint32_t position,
                                    uint32_t length, uint32_t codePage, uint16_t language,
                                    int32_t mode, CFENKString& output, uint32_t& consumed) {
  // Leaves before the cache is touched, so a position at or past the end loads no tables.
  if (position >= length) {
    consumed = 0;
    return;
  }
  // Must come before the load, so that the slot and the platform step use the same code page.
  codePage = EffectiveCodePage(codePage);
  const auto slot = ToFENKCache().Load(codePage);
  ConvertAt(source, position, length, output, consumed,
            [&](const std::string& bytes, CFENKString& codes) {
              ToFENK(*slot, codePage, language, mode, bytes.data(),
                     static_cast<uint32_t>(bytes.size()), codes);
            });
}

void ConvertFENKCharacterToCodePage(TICharacterDataSource<CFENKString>& source, uint32_t position,
                                    uint32_t length, uint32_t codePage, uint16_t language,
                                    int32_t mode, std::string& output, uint32_t& consumed) {
  if (position >= length) {
    consumed = 0;
    return;
  }
  codePage = EffectiveCodePage(codePage);
  const auto slot = FromFENKCache().Load(codePage);
  ConvertAt(source, position, length, output, consumed,
            [&](CFENKString& codes, std::string& bytes) {
              // A styled character converts like the plain one.
              std::erase_if(codes, AllFenkAttributes);
              // The count is taken after the attributes are removed: one code with one attribute
              // was read as two units but is looked up as a single code. Consumed still covers
              // both, and if only attributes were read, the count is 0 and the output is empty.
              FromFENK(*slot, codePage, language, mode, codes.data(),
                       static_cast<uint32_t>(codes.size()), bytes);
            });
}

// Answers from the tables alone, for mode 1, without converting and without asking the platform.
// The codes are looked up as given, attributes included.
bool IsFENKCharacterConvertibleToCodePage(uint32_t codePage, const char16_t* codes,
                                          uint32_t count) {
  if (count == 0) return false;
  const auto slot = FromFENKCache().Load(codePage);
  bool found = false;
  uint8_t usage = 0;
  if (slot->extra && slot->extra->Lookup(codes, count) != nullptr) {
    found = true;
    // 2 has bit 1 set, so an extra-table hit passes the mode 1 test at the end, just as FromFENK
    // takes such a hit in any mode.
    usage = 2;
  } else if (count == 1) {
    found = SingleCharEntry(*slot, codes[0], usage) != nullptr;
  } else {
    const auto entry = slot->usageOf.find(std::u16string(codes, count));
    if (entry != slot->usageOf.end()) {
      found = true;
      usage = entry->second;
    }
  }
  if (!found) {
    if ((slot->flags & 1) != 0) return false;
    usage = 2;
  }
  // A record with usage 4, for instance, is found but fits only mode 2, so the answer is false.
  return IsUsageUsable(usage, 1);
}

}  // namespace fenk
