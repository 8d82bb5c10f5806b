/*
 * Loads the metrics of one font from its FENK DAC file and answers advance, ascent, descent and
 * anchor queries. Callers get a shared object per font index from a process-wide cache; building
 * it checks that the file exists, opens it, validates its headers and reads the advances and, on
 * request, the kerning pairs. Glyph records are not loaded up front: the anchor getters fetch them
 * one at a time from the file, which therefore stays open for the object's life. Both caches share
 * one lock, and each object has its own for reading glyph records.
 */
#include "fenkbrowser/fonts/fenkfontmetrics.h"

#include <cstring>
#include <limits>
#include <memory>

#include "fenkbase/document/fenkheader.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgdas/sgdas.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/stream.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CFENKFontMetricsFontInfoMissingException, sgutil::CResourceException, u"");
SG_DEFINE_EXCEPTION(CFENKFontMetricsCharInfoMissingException, sgutil::CResourceException,
                    u"The metrics info for the specified character is missing.");
// Covers a file of the wrong kind or version, font number 0, an unknown script and a read that
// leaves the file.
SG_DEFINE_EXCEPTION(CFENKFontMetricsInvalidDataFormatException, sgutil::CFormatException,
                    u"There was an error reading the font metrics data.");

namespace {

constexpr char16_t kMetricsKey[] = u"FONT_DAC";
constexpr uint32_t kOpenFlags = 0x1A1;
constexpr int32_t kDACKind = 98;
constexpr uint16_t kMagic = 0xDACF;
constexpr uint16_t kVersion = 15;
constexpr uint32_t kMetricsHeaderSize = 64;
constexpr uint32_t kFontRecordSize = 64;
// Three words: a 32-bit word offset of the glyph record, then a 16-bit value that is 0 when the
// glyph has no record.
constexpr uint32_t kGlyphIndexEntrySize = 6;
constexpr uint32_t kGlyphRecordSize = 22;
// The name field takes bytes 24 to 63, the rest of the 64-byte metrics header.
constexpr uint32_t kScriptNameOffset = 24;
constexpr uint32_t kScriptNameSize = 40;

// Little-endian, whatever the machine's byte order; the caller makes sure that at + 1 is inside
// the buffer.
uint16_t U16(const uint8_t* bytes, uint32_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
uint32_t U32(const uint8_t* bytes, uint32_t at) {
  return U16(bytes, at) | (static_cast<uint32_t>(U16(bytes, at + 2)) << 16);
}

// Word offsets count 16-bit words from the end of the FENK header.
uint64_t ByteOffset(uint64_t words) { return CFENKHeader::kSize + 2 * words; }

std::u16string Decimal(int32_t value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

// The process's answers, per font index.
struct SCaches {
  // Guards both maps, and is not held while a file is looked up or read.
  std::mutex mutex;
  // Absent files are remembered too, so a file added later goes unnoticed until the process
  // restarts.
  std::map<int32_t, bool> files;
  // Entries are never removed, which keeps the references handed out valid.
  std::map<int32_t, std::unique_ptr<CFENKFontMetrics>> metrics;
};

SCaches& Caches() {
  static SCaches* caches = new SCaches();  // asked for to the end of the process
  return *caches;
}

sgutil::CSession* DefaultSession() {
  return sgutil::CSessionManager::GetInstance().GetDefaultSession();
}

}  // namespace

// The index is padded on the left with '-' to four characters and a non-zero part with '0' to two
// digits: index 7 gives "---7", and index 7 with part 3 gives "---7-03". Longer numbers are not
// cut.
std::u16string MakeFENKFontFileName(int32_t fontIndex, int32_t part) {
  std::u16string name = Decimal(fontIndex);
  if (name.size() < 4) name.insert(0, 4 - name.size(), u'-');
  if (part != 0) {
    std::u16string digits = Decimal(part);
    if (digits.size() < 2) digits.insert(0, 1, u'0');
    name += u'-' + digits;
  }
  return name;
}

bool HasFENKFontMetricsFile(int32_t fontIndex) {
  SCaches& caches = Caches();
  {
    const std::lock_guard<std::mutex> lock(caches.mutex);
    const auto found = caches.files.find(fontIndex);
    if (found != caches.files.end()) return found->second;
  }
  // Two threads may both get here for one index; try_emplace keeps the first answer and both
  // return it.
  const bool exists = sgdas::GetRedirector(DefaultSession())
                          ->Exists(kMetricsKey, MakeFENKFontFileName(fontIndex, 0));
  const std::lock_guard<std::mutex> lock(caches.mutex);
  return caches.files.try_emplace(fontIndex, exists).first->second;
}

// The cache key is the font index alone, so loadKerning counts only for the call whose object is
// kept. When construction throws, no object is cached and the next call tries again.
CFENKFontMetrics& GetFENKFontMetrics(int32_t fontIndex, bool loadKerning) {
  SCaches& caches = Caches();
  {
    const std::lock_guard<std::mutex> lock(caches.mutex);
    const auto found = caches.metrics.find(fontIndex);
    if (found != caches.metrics.end()) return *found->second;
  }
  // Read outside the lock, which the file check inside takes.
  auto metrics = std::make_unique<CFENKFontMetrics>(fontIndex, loadKerning);
  // If another thread stored the same font meanwhile, its object is returned and this one is
  // destroyed on return, after the lock is released.
  const std::lock_guard<std::mutex> lock(caches.mutex);
  return *caches.metrics.try_emplace(fontIndex, std::move(metrics)).first->second;
}

CFENKFontMetrics::CFENKFontMetrics(int32_t fontIndex, bool loadKerning) {
  if (!HasFENKFontMetricsFile(fontIndex)) {
    SG_THROW(CFENKFontMetricsFontInfoMissingException,
             u"The FENK DAC font file for the specified font is missing.");
  }
  m_file = sgdas::GetRedirector(DefaultSession())
               ->CreateStreamBuffer(kMetricsKey, MakeFENKFontFileName(fontIndex, 0), kOpenFlags);
  // ReadAt checks against this length, so it must be set before the first read.
  m_length = m_file->GetLength();
  {
    sgutil::TStream<char> stream(m_file.Get());
    if (CFENKHeader(stream, 0).GetLevel() != kDACKind) {
      SG_THROW(CFENKFontMetricsInvalidDataFormatException,
               u"Font metrics info file is not a FENK DAC font file.");
    }
  }

  uint8_t header[kMetricsHeaderSize];
  ReadAt(CFENKHeader::kSize, header, sizeof header);
  if (U16(header, 0) != kMagic || U16(header, 2) != kVersion) {
    SG_THROW(CFENKFontMetricsInvalidDataFormatException,
             u"The wrong version of a FENK DAC font file is being used.");
  }
  const uint16_t kerningBits = U16(header, 4);
  m_defaultAdvanceFlag = U16(header, 14);
  const uint16_t advanceCount = U16(header, 16);
  const uint16_t fontNumber = U16(header, 18);
  const uint32_t fontTable = U32(header, 20);

  // Font numbers count from 1; 0 would reach before the table.
  if (fontNumber == 0) SG_THROW(CFENKFontMetricsInvalidDataFormatException);
  uint8_t font[kFontRecordSize];
  // A font record is 32 words, so font number 3 lies 64 words, or 128 bytes, past the table's
  // start. The sum is done in 64 bits so that a large offset from the file cannot wrap round and
  // pass the range check.
  ReadAt(ByteOffset(fontTable + uint64_t{32} * (fontNumber - 1)), font, sizeof font);
  m_bodySize = U16(font, 2);
  m_ascentPercent = U16(font, 4);
  m_defaultDescent = U16(font, 6);
  const uint16_t kerningPresent = U16(font, 10);
  const uint16_t pairCount = U16(font, 12);
  const uint32_t bitSet = U32(font, 14);
  const uint32_t pairs = U32(font, 18);
  const uint32_t advances = U32(font, 22);
  m_glyphIndex = U32(font, 26);
  m_defaultAdvance = U16(font, 30);
  m_ascent = U16(font, 34);
  m_descent = U16(font, 36);

  std::vector<uint8_t> table(2 * std::size_t{advanceCount});
  ReadAt(ByteOffset(advances), table.data(), static_cast<uint32_t>(table.size()));
  m_advances.resize(advanceCount);
  for (uint32_t glyph = 0; glyph < advanceCount; ++glyph)
    m_advances[glyph] = U16(table.data(), 2 * glyph);

  if (loadKerning && kerningPresent > 0) {
    m_kerningBits.resize(kerningBits / 8);
    ReadAt(ByteOffset(bitSet), m_kerningBits.data(), static_cast<uint32_t>(m_kerningBits.size()));
    // Three arrays of pairCount words follow one another: first glyphs, second glyphs, values.
    // With two pairs, the first glyphs are at bytes 0 and 2, the second glyphs at 4 and 6 and the
    // values at 8 and 10.
    std::vector<uint8_t> arrays(6 * std::size_t{pairCount});
    ReadAt(ByteOffset(pairs), arrays.data(), static_cast<uint32_t>(arrays.size()));
    for (uint32_t pair = 0; pair < pairCount; ++pair) {
      const uint32_t first = U16(arrays.data(), 2 * pair);
      const uint32_t second = U16(arrays.data(), 2 * (pairCount + pair));
      m_kerning[first * 65535 + second] = U16(arrays.data(), 2 * (2 * pairCount + pair));
    }
  }

  // The script name ends at its 0 byte or at its field's end.
  const char* field = reinterpret_cast<const char*>(header + kScriptNameOffset);
  const std::string fileScript(field, strnlen(field, kScriptNameSize));
  IScriptsInfo* scripts = CFENKSystemObjectsProvider::GetScriptsInfo();
  const int scriptCount = scripts->GetScriptCount();
  // The first script whose name begins the file's script name wins, so the order of the scripts
  // matters when one name is a prefix of another. A negative m_script means none found yet.
  for (int script = 0; script < scriptCount && m_script < 0; ++script) {
    // Script names are ASCII letters, '_' and '-'.
    std::string name;
    for (const char16_t unit : scripts->GetScript(script)->GetName()) {
      name += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    // A script without a name would match every file.
    if (!name.empty() && fileScript.starts_with(name)) m_script = script;
  }
  if (m_script < 0) {
    SG_THROW(CFENKFontMetricsInvalidDataFormatException,
             u"The metrics font info specifies an invalid FENK script.");
  }
}

// Reads exactly count bytes or throws. It moves the file's position, so calls on one object must
// not overlap: the constructor runs before the object is shared, and Record holds m_mutex.
void CFENKFontMetrics::ReadAt(uint64_t offset, void* destination, uint32_t count) {
  // The offset is tested first so that the subtraction cannot wrap. With length 100 and offset 90,
  // 10 bytes pass and 11 throw. The last test protects the narrowing to the 32-bit position that
  // Seek is given.
  if (offset > m_length || count > m_length - offset ||
      offset > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    SG_THROW(CFENKFontMetricsInvalidDataFormatException);
  }
  m_file->Seek(static_cast<int32_t>(offset), 0);
  if (m_file->ReadBytes(destination, count) != count) {
    SG_THROW(CFENKFontMetricsInvalidDataFormatException);
  }
}

// A stored ascent of 0 means none was given, and a percentage of the body size stands in: size
// 1200 at 80 percent gives 960.
int32_t CFENKFontMetrics::GetAscent() const {
  // At most 65535 × 65535 / 100, which 32 bits hold once divided.
  return m_ascent != 0 ? m_ascent
                       : static_cast<int32_t>(int64_t{m_bodySize} * m_ascentPercent / 100);
}

int32_t CFENKFontMetrics::GetDescent() const {
  return m_descent != 0 ? m_descent : m_defaultDescent;
}

double CFENKFontMetrics::GetAscentRatio() const {
  return GetHeight() == 0 ? 0.0 : static_cast<double>(GetAscent()) / GetHeight();
}

double CFENKFontMetrics::GetDescentRatio() const {
  return GetHeight() == 0 ? 0.0 : static_cast<double>(GetDescent()) / GetHeight();
}

// Advances are stored in hundredths, so 550 gives 5.5. The default applies only to glyphs past the
// table's end; a 0 inside the table is returned as 0.
double CFENKFontMetrics::GetAdvance(uint32_t glyph) const {
  if (glyph < m_advances.size()) return m_advances[glyph] / 100.0;
  return m_defaultAdvanceFlag != 0 ? m_defaultAdvance / 100.0 : 0.0;
}

// Keeps the last record read, so asking for the kind and all four coordinates of one glyph reads
// the file once. The result is a copy, since another thread may replace m_last as soon as the lock
// is released.
CFENKFontMetrics::SGlyphRecord CFENKFontMetrics::Record(uint32_t glyph) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (m_hasLast && glyph == m_lastGlyph) return m_last;
  uint8_t entry[kGlyphIndexEntrySize];
  // Glyph 10 has its entry 30 words, or 60 bytes, past the start of the index.
  ReadAt(ByteOffset(m_glyphIndex + uint64_t{3} * glyph), entry, sizeof entry);
  if (U16(entry, 4) == 0) SG_THROW(CFENKFontMetricsCharInfoMissingException);
  uint8_t record[kGlyphRecordSize];
  ReadAt(ByteOffset(U32(entry, 0)), record, sizeof record);
  // Coordinates are signed, hence the casts: 0xFFCE becomes -50, which the getters return as -0.5.
  m_last = {U16(record, 0), static_cast<int16_t>(U16(record, 12)),
            static_cast<int16_t>(U16(record, 14)), static_cast<int16_t>(U16(record, 16)),
            static_cast<int16_t>(U16(record, 18))};
  // Set only after both reads succeeded, so a glyph that throws leaves the remembered record and
  // its number matching.
  m_lastGlyph = glyph;
  m_hasLast = true;
  return m_last;
}

// This and the getters below throw for a glyph without a record, unlike GetAdvance, which falls
// back to a default or 0.
uint16_t CFENKFontMetrics::GetAnchorKind(uint32_t glyph) { return Record(glyph).kind; }
double CFENKFontMetrics::GetFirstAnchorX(uint32_t glyph) { return Record(glyph).firstX / 100.0; }
double CFENKFontMetrics::GetFirstAnchorY(uint32_t glyph) { return Record(glyph).firstY / 100.0; }
double CFENKFontMetrics::GetSecondAnchorX(uint32_t glyph) { return Record(glyph).secondX / 100.0; }
double CFENKFontMetrics::GetSecondAnchorY(uint32_t glyph) { return Record(glyph).secondY / 100.0; }

}  // namespace fenk
