// Writes the Windows code-page tables that platform/system/codepage.cpp includes.
//
// The mappings come from the C library's converters (iconv), asked one
// character at a time: every byte (and, in double-byte pages, every lead and
// trail pair) is decoded on its own, and every BMP code point is encoded on
// its own. The encode direction is not the inverse of the decode direction:
// several pages map more than one code point to the same bytes, and only the
// converter knows which code point a byte sequence decodes to.
//
// The end-user-defined areas of the double-byte pages are added here, as the
// converters leave most of them out: Windows maps each page's areas, in a
// fixed order, row by row and trail byte by trail byte, to consecutive code
// points of the private-use area from U+E000. Where a converter does map an
// area (932, and 950's C6A1-C8FE) its mapping must agree, which checks the
// order of the areas before it.
//
// A code point whose encoding is not exactly one character of the page (the
// converters of some pages decompose precomposed letters into a base and a
// mark) counts as unmappable: the Windows conversion is a lookup of one
// character per code point.
//
// Output layout (all tables indexed by the high byte, then the low byte of a
// value, through deduplicated blocks of 256 entries):
//   kDecodeBlocks      UTF-16 unit per byte or trail byte, kUndefinedUnit when invalid
//   kByteEncodeBlocks  byte per code point of a single-byte page, 0 when unmappable
//   kCodeEncodeBlocks  code per code point of a double-byte page (a byte, or
//                      lead << 8 | trail), 0 when unmappable
//   kSingleBytePages / kDoubleBytePages  one row per code page
//
// Usage: gen_codepages OUTPUT

#include <errno.h>
#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kUndefinedUnit = 0xFFFF;
constexpr uint16_t kNoLead = 0xFFFF;

struct ByteRange {
  int first;
  int last;
};

// An end-user-defined area: every pair of a lead byte in leads and a trail
// byte in trails.
struct UserArea {
  ByteRange leads;
  std::vector<ByteRange> trails;
};

struct PageSpec {
  uint32_t codePage;
  const char* iconvName;
  // Lead-byte ranges the page declares; empty for single-byte pages. A byte
  // in these ranges always waits for a trail byte, even where its whole row
  // is unassigned, as Windows treats it.
  std::vector<ByteRange> leadRanges;
  // The end-user-defined areas in the order of their code points.
  std::vector<UserArea> userAreas;
};

constexpr char16_t kFirstUserUnit = 0xE000;

const std::vector<PageSpec> kPages = {
    {874, "CP874", {}, {}},
    {1250, "CP1250", {}, {}},
    {1251, "CP1251", {}, {}},
    {1252, "CP1252", {}, {}},
    {1253, "CP1253", {}, {}},
    {1254, "CP1254", {}, {}},
    {1255, "CP1255", {}, {}},
    {1256, "CP1256", {}, {}},
    {1257, "CP1257", {}, {}},
    {1258, "CP1258", {}, {}},
    {932, "CP932", {{0x81, 0x9F}, {0xE0, 0xFC}}, {{{0xF0, 0xF9}, {{0x40, 0x7E}, {0x80, 0xFC}}}}},
    {936,
     "CP936",
     {{0x81, 0xFE}},
     {{{0xAA, 0xAF}, {{0xA1, 0xFE}}},
      {{0xF8, 0xFE}, {{0xA1, 0xFE}}},
      {{0xA1, 0xA7}, {{0x40, 0x7E}, {0x80, 0xA0}}}}},
    {949,
     "CP949",
     {{0x81, 0xFE}},
     {{{0xC9, 0xC9}, {{0xA1, 0xFE}}}, {{0xFE, 0xFE}, {{0xA1, 0xFE}}}}},
    {950,
     "CP950",
     {{0x81, 0xFE}},
     {{{0xFA, 0xFE}, {{0x40, 0x7E}, {0xA1, 0xFE}}},
      {{0x8E, 0xA0}, {{0x40, 0x7E}, {0xA1, 0xFE}}},
      {{0x81, 0x8D}, {{0x40, 0x7E}, {0xA1, 0xFE}}},
      {{0xC6, 0xC6}, {{0xA1, 0xFE}}},
      {{0xC7, 0xC8}, {{0x40, 0x7E}, {0xA1, 0xFE}}}}},
};

[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "gen_codepages: %s\n", text.c_str());
  std::exit(1);
}

// One iconv descriptor, reset before every conversion so that no state of a
// stateful converter leaks from one character into the next.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
    if (m_cd == reinterpret_cast<iconv_t>(-1)) {
      Fail(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(m_cd); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The whole input converted and flushed, or nothing when the converter
  // rejects or cannot finish it.
  std::optional<std::string> Convert(const std::string& input) {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    std::string in = input;
    char out[64];
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out;
    size_t outLeft = sizeof out;
    if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    if (inLeft != 0) return std::nullopt;
    if (iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      return std::nullopt;
    }
    return std::string(out, outPtr);
  }

 private:
  iconv_t m_cd;
};

std::string Utf32(char32_t c) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((c >> (8 * i)) & 0xFF);
  return s;
}

// The single BMP code point the bytes decode to, if they decode to exactly one.
std::optional<uint16_t> DecodeOne(Converter& decoder, const std::string& bytes) {
  const auto out = decoder.Convert(bytes);
  if (!out || out->size() != 4) return std::nullopt;
  uint32_t c = 0;
  for (int i = 3; i >= 0; --i) c = (c << 8) | static_cast<unsigned char>((*out)[i]);
  if (c > 0xFFFF || c == kUndefinedUnit || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return static_cast<uint16_t>(c);
}

using Block8 = std::array<uint8_t, 256>;
using Block16 = std::array<uint16_t, 256>;

// Identical blocks are stored once.
template <class Block>
class BlockPool {
 public:
  explicit BlockPool(const Block& first) { Add(first); }
  uint16_t Add(const Block& block) {
    const auto found = m_index.find(block);
    if (found != m_index.end()) return found->second;
    if (m_blocks.size() >= 0xFFFF) Fail("too many blocks");
    const auto index = static_cast<uint16_t>(m_blocks.size());
    m_blocks.push_back(block);
    m_index.emplace(block, index);
    return index;
  }
  const std::vector<Block>& Blocks() const { return m_blocks; }

 private:
  std::vector<Block> m_blocks;
  std::map<Block, uint16_t> m_index;
};

Block16 Filled16(uint16_t value) {
  Block16 block;
  block.fill(value);
  return block;
}

struct SingleBytePage {
  uint32_t codePage;
  std::array<uint16_t, 256> decode;
  std::array<uint16_t, 256> encode;
};

struct DoubleBytePage {
  uint32_t codePage;
  std::array<uint16_t, 256> single;
  std::array<uint16_t, 256> lead;
  std::array<uint16_t, 256> encode;
};

BlockPool<Block16> g_decodeBlocks(Filled16(kUndefinedUnit));
BlockPool<Block8> g_byteEncodeBlocks(Block8{});
BlockPool<Block16> g_codeEncodeBlocks(Block16{});

bool InRanges(const std::vector<ByteRange>& ranges, int byte) {
  for (const ByteRange& range : ranges) {
    if (byte >= range.first && byte <= range.last) return true;
  }
  return false;
}

SingleBytePage BuildSingleByte(const PageSpec& spec) {
  Converter decoder("UTF-32LE", spec.iconvName);
  Converter encoder(spec.iconvName, "UTF-32LE");
  SingleBytePage page{spec.codePage, {}, {}};
  std::array<bool, 256> defined{};
  for (int b = 0; b < 256; ++b) {
    const auto unit = DecodeOne(decoder, std::string(1, static_cast<char>(b)));
    page.decode[b] = unit.value_or(kUndefinedUnit);
    defined[b] = unit.has_value();
  }
  for (int high = 0; high < 256; ++high) {
    Block8 block{};
    for (int low = 0; low < 256; ++low) {
      const char32_t c = static_cast<char32_t>(high << 8 | low);
      if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) continue;
      const auto bytes = encoder.Convert(Utf32(c));
      if (!bytes || bytes->size() != 1) continue;
      const auto byte = static_cast<uint8_t>((*bytes)[0]);
      if (byte == 0 || !defined[byte]) continue;
      block[low] = byte;
    }
    page.encode[high] = g_byteEncodeBlocks.Add(block);
  }
  return page;
}

// The code (lead << 8 | trail) of every end-user-defined character of the
// page, by its unit.
std::map<char16_t, uint16_t> UserCodes(const PageSpec& spec) {
  std::map<char16_t, uint16_t> codes;
  uint32_t unit = kFirstUserUnit;
  for (const UserArea& area : spec.userAreas) {
    if (!InRanges(spec.leadRanges, area.leads.first) ||
        !InRanges(spec.leadRanges, area.leads.last)) {
      Fail("end-user-defined area outside the lead ranges of " + std::string(spec.iconvName));
    }
    for (int lead = area.leads.first; lead <= area.leads.last; ++lead) {
      for (const ByteRange& trails : area.trails) {
        for (int trail = trails.first; trail <= trails.last; ++trail) {
          if (unit > 0xF8FF) Fail("end-user-defined area beyond the private-use area");
          codes.emplace(static_cast<char16_t>(unit++), static_cast<uint16_t>(lead << 8 | trail));
        }
      }
    }
  }
  return codes;
}

DoubleBytePage BuildDoubleByte(const PageSpec& spec) {
  Converter decoder("UTF-32LE", spec.iconvName);
  Converter encoder(spec.iconvName, "UTF-32LE");
  DoubleBytePage page{spec.codePage, {}, {}, {}};
  const std::map<char16_t, uint16_t> userCodes = UserCodes(spec);
  std::map<uint16_t, char16_t> userUnits;
  for (const auto& [unit, code] : userCodes) userUnits.emplace(code, unit);
  const auto mismatch = [&](uint16_t code, char16_t unit) {
    char text[96];
    std::snprintf(text, sizeof text, "%s maps %04X and U+%04X otherwise than its user area",
                  spec.iconvName, code, static_cast<unsigned>(unit));
    Fail(text);
  };
  // Which codes decode to a character, to keep encodings the decoder rejects
  // out of the table.
  std::vector<bool> defined(0x10000, false);
  for (int b = 0; b < 256; ++b) {
    const std::string single(1, static_cast<char>(b));
    if (!InRanges(spec.leadRanges, b)) {
      const auto unit = DecodeOne(decoder, single);
      page.single[b] = unit.value_or(kUndefinedUnit);
      page.lead[b] = kNoLead;
      defined[b] = unit.has_value();
      for (int t = 0; t < 256; ++t) {
        if (!unit && DecodeOne(decoder, single + static_cast<char>(t))) {
          Fail("byte outside the declared lead ranges starts a pair in " +
               std::string(spec.iconvName));
        }
      }
      continue;
    }
    if (DecodeOne(decoder, single)) {
      Fail("declared lead byte decodes alone in " + std::string(spec.iconvName));
    }
    page.single[b] = kUndefinedUnit;
    Block16 block = Filled16(kUndefinedUnit);
    for (int t = 0; t < 256; ++t) {
      const auto code = static_cast<uint16_t>(b << 8 | t);
      auto unit = DecodeOne(decoder, single + static_cast<char>(t));
      const auto user = userUnits.find(code);
      if (user != userUnits.end()) {
        if (unit && *unit != user->second) mismatch(code, *unit);
        unit = user->second;
      }
      if (!unit) continue;
      block[t] = *unit;
      defined[code] = true;
    }
    page.lead[b] = g_decodeBlocks.Add(block);
  }
  for (int high = 0; high < 256; ++high) {
    Block16 block{};
    for (int low = 0; low < 256; ++low) {
      const char32_t c = static_cast<char32_t>(high << 8 | low);
      if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) continue;
      const auto bytes = encoder.Convert(Utf32(c));
      const auto user = userCodes.find(static_cast<char16_t>(c));
      if (user != userCodes.end()) {
        const bool same = bytes && bytes->size() == 2 &&
                          static_cast<uint8_t>((*bytes)[0]) == user->second >> 8 &&
                          static_cast<uint8_t>((*bytes)[1]) == (user->second & 0xFF);
        if (bytes && !same) mismatch(user->second, static_cast<char16_t>(c));
        block[low] = user->second;
        continue;
      }
      if (!bytes || bytes->empty() || bytes->size() > 2) continue;
      uint16_t code = static_cast<uint8_t>((*bytes)[0]);
      if (bytes->size() == 2) {
        if (page.lead[code] == kNoLead) continue;
        code = static_cast<uint16_t>(code << 8 | static_cast<uint8_t>((*bytes)[1]));
      } else if (page.lead[code] != kNoLead) {
        continue;
      }
      if (code == 0 || !defined[code]) continue;
      block[low] = code;
    }
    page.encode[high] = g_codeEncodeBlocks.Add(block);
  }
  return page;
}

template <class Container>
void WriteNumbers(std::ostream& out, const Container& values, int perLine) {
  int column = 0;
  for (auto value : values) {
    if (column == 0) out << "    ";
    out << static_cast<unsigned>(value) << ',';
    if (++column == perLine) {
      out << '\n';
      column = 0;
    } else {
      out << ' ';
    }
  }
  if (column != 0) out << '\n';
}

template <class Block>
void WriteBlocks(std::ostream& out, const char* type, const char* name,
                 const std::vector<Block>& blocks) {
  out << "constexpr " << type << ' ' << name << "[][256] = {\n";
  for (const Block& block : blocks) {
    out << "  {\n";
    WriteNumbers(out, block, 16);
    out << "  },\n";
  }
  out << "};\n\n";
}

void WriteRow(std::ostream& out, const char* name, const std::array<uint16_t, 256>& values) {
  out << "   /* " << name << " */ {\n";
  WriteNumbers(out, values, 16);
  out << "   },\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Fail("usage: gen_codepages OUTPUT");
  std::vector<SingleBytePage> singles;
  std::vector<DoubleBytePage> doubles;
  for (const PageSpec& spec : kPages) {
    if (spec.leadRanges.empty()) {
      singles.push_back(BuildSingleByte(spec));
    } else {
      doubles.push_back(BuildDoubleByte(spec));
    }
  }

  std::ostringstream out;
  out << "// Generated by tools/gen_codepages from the C library's converters. Do not edit.\n\n";
  out << "constexpr uint16_t kUndefinedUnit = " << kUndefinedUnit << ";\n";
  out << "constexpr uint16_t kNoLead = " << kNoLead << ";\n\n";
  WriteBlocks(out, "uint16_t", "kDecodeBlocks", g_decodeBlocks.Blocks());
  WriteBlocks(out, "uint8_t", "kByteEncodeBlocks", g_byteEncodeBlocks.Blocks());
  WriteBlocks(out, "uint16_t", "kCodeEncodeBlocks", g_codeEncodeBlocks.Blocks());
  out << "constexpr SingleBytePage kSingleBytePages[] = {\n";
  for (const SingleBytePage& page : singles) {
    out << "  {" << page.codePage << ",\n";
    WriteRow(out, "decode", page.decode);
    WriteRow(out, "encode", page.encode);
    out << "  },\n";
  }
  out << "};\n\n";
  out << "constexpr DoubleBytePage kDoubleBytePages[] = {\n";
  for (const DoubleBytePage& page : doubles) {
    out << "  {" << page.codePage << ",\n";
    WriteRow(out, "single", page.single);
    WriteRow(out, "lead", page.lead);
    WriteRow(out, "encode", page.encode);
    out << "  },\n";
  }
  out << "};\n";

  const std::string text = out.str();
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << text;
  if (!file.flush()) Fail(std::string("cannot write ") + argv[1]);
  return 0;
}
