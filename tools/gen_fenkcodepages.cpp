// Writes the code-page conversion tables that the resource module compiles
// in (FENKSystem/fenkres/internal/compiledtables.h; shapes in
// fenkbase/conversion/resourcetables.h), from the FENK code assignment and the
// platform's code pages.
//
// The assignment file maps FENK codes to Unicode text, one character a line
// in the form of the conversion-table text files ("800h = 41h", "865h,81Eh =
// E9h"); the script-range file gives the code range of each script whose
// rows are compiled in ("9 800h 8FFh"). A code-page byte (or, in 932, a
// pair whose lead byte is 81 or 82) converts to the FENK codes whose
// Unicode text it decodes to; a FENK character converts to the bytes its
// Unicode text encodes to, when the page holds it exactly. All usage bytes
// are 0: every entry is usable in every mode.
//
// Which code pages have which tables and rows is fixed by the table
// supplier's contract, and written here.
//
// Usage: gen_fenkcodepages ASSIGNMENT SCRIPT_RANGES OUTPUT

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/codepage.h"

namespace {

constexpr int kSlots = 24;
constexpr int kScriptRows = 43;

// The code page of each slot that has tables, and what it has.
struct SSlot {
  int slot;
  uint32_t codePage;
  bool fenkToCodePage;          // single-character tables
  std::vector<int> scriptRows;  // their rows
  bool codePageToFENK;          // code-page-to-FENK tables
  std::vector<int> leadRows;    // double-byte rows besides row 0
};

const std::vector<SSlot>& Slots() {
  static const std::vector<int> kLatinRows = {0, 1, 2, 3, 8, 9, 26, 42};
  static const std::vector<SSlot> slots = {
      {0, 874, true, {0, 1, 2, 3, 9, 21, 26, 42}, true, {}},
      {1, 932, true, {0, 1, 2, 3, 9, 23, 26}, true, {0x81, 0x82}},
      {2, 936, false, {}, false, {}},
      {3, 950, false, {}, false, {}},
      {4, 949, true, {0, 1, 2, 3, 9, 24, 26}, true, {}},
      {5, 1361, false, {}, false, {}},
      {6, 1252, true, kLatinRows, true, {}},
      {7, 1258, true, kLatinRows, true, {}},
      {8, 1250, true, kLatinRows, true, {}},
      {9, 1251, true, {0, 1, 2, 3, 8, 9, 10, 26, 42}, true, {}},
      {10, 1253, true, kLatinRows, true, {}},
      {11, 1254, true, kLatinRows, true, {}},
      {12, 1255, true, kLatinRows, true, {}},
      {13, 1256, true, {0, 1, 2, 3, 8, 9, 22, 26}, false, {}},
      {14, 1257, true, kLatinRows, true, {}},
  };
  return slots;
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "gen_fenkcodepages: %s\n", message.c_str());
  std::exit(1);
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(std::string("cannot read ") + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::string compact;
    for (char c : line) {
      if (c != ' ' && c != '\t' && c != '\r') compact.push_back(c);
    }
    if (!compact.empty() && compact.front() != '#') lines.push_back(compact);
  }
  return lines;
}

uint32_t Number(const std::string& text) {
  const bool hexadecimal = !text.empty() && (text.back() == 'h' || text.back() == 'H');
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, hexadecimal ? 16 : 10));
}

std::u16string Codes(const std::string& text) {
  std::u16string codes;
  std::istringstream in(text);
  for (std::string piece; std::getline(in, piece, ',');) {
    if (!piece.empty()) codes.push_back(static_cast<char16_t>(Number(piece) & 0xFFFF));
  }
  return codes;
}

struct SAssignment {
  std::map<std::u16string, std::u16string> toUnicode;  // FENK codes -> text
  std::map<std::u16string, std::u16string> toFENK;     // text -> FENK codes (first line)
};

SAssignment ReadAssignment(const char* path) {
  SAssignment assignment;
  for (const std::string& line : Lines(ReadFile(path))) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) Fail("no '=' in: " + line);
    std::string target = line.substr(equals + 1);
    target = target.substr(0, target.find('|'));
    if (!target.empty() && target.front() == '[') continue;  // a conditional target
    const std::u16string fenk = Codes(line.substr(0, equals));
    const std::u16string text = Codes(target);
    if (fenk.empty() || text.empty()) Fail("no codes in: " + line);
    assignment.toUnicode.emplace(fenk, text);
    assignment.toFENK.emplace(text, fenk);
  }
  return assignment;
}

std::map<int, std::pair<uint16_t, uint16_t>> ReadScriptRanges(const char* path) {
  std::map<int, std::pair<uint16_t, uint16_t>> ranges;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    std::string script;
    std::string first;
    std::string last;
    fields >> script >> first >> last;
    const uint32_t low = Number(first);
    const uint32_t high = Number(last);
    if (high < low || high > 0xFFFF) Fail("bad range: " + line);
    ranges[static_cast<int>(Number(script))] = {static_cast<uint16_t>(low),
                                                static_cast<uint16_t>(high)};
  }
  return ranges;
}

// The page's bytes for the text when it holds the text exactly.
std::optional<std::string> Encode(uint32_t codePage, const std::u16string& text) {
  char bytes[32];
  const platform::ConversionResult encoded =
      platform::WideCharToMultiByte(codePage, text, std::span<char>(bytes, sizeof bytes));
  if (encoded.error != 0 || encoded.count == 0) return std::nullopt;
  const std::string result(bytes, encoded.count);
  char16_t back[32];
  const platform::ConversionResult decoded =
      platform::MultiByteToWideChar(codePage, result, std::span<char16_t>(back, 32), true);
  if (decoded.error != 0 || std::u16string(back, decoded.count) != text) return std::nullopt;
  return result;
}

std::optional<std::u16string> Decode(uint32_t codePage, const std::string& bytes) {
  char16_t text[8];
  const platform::ConversionResult decoded =
      platform::MultiByteToWideChar(codePage, bytes, std::span<char16_t>(text, 8), true);
  if (decoded.error != 0 || decoded.count == 0) return std::nullopt;
  return std::u16string(text, decoded.count);
}

std::string ByteLiteral(const std::string& bytes) {
  std::string literal = "\"";
  char escape[8];
  for (unsigned char byte : bytes) {
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    literal += escape;
  }
  // A following hexadecimal digit would join the last escape: none follows.
  return literal + "\"";
}

std::string CodeList(const std::u16string& codes) {
  std::string list = "{";
  char number[16];
  for (char16_t code : codes) {
    std::snprintf(number, sizeof number, "0x%04X, ", static_cast<unsigned>(code));
    list += number;
  }
  return list + "0}";
}

class CWriter {
 public:
  CWriter(const SAssignment& assignment, const std::map<int, std::pair<uint16_t, uint16_t>>& ranges)
      : m_assignment(assignment), m_ranges(ranges) {}

  std::string Write() {
    std::array<std::string, kSlots> singleRows;
    std::array<std::string, kSlots> usageRows;
    std::array<std::string, kSlots> multi;
    std::array<std::string, kSlots> toFENK;
    std::array<std::string, kSlots> toFENKUsage;
    singleRows.fill("nullptr");
    usageRows.fill("nullptr");
    multi.fill("nullptr");
    toFENK.fill("nullptr");
    toFENKUsage.fill("nullptr");
    for (const SSlot& slot : Slots()) {
      multi[slot.slot] = WriteMultiChar(slot);
      if (slot.fenkToCodePage) {
        const auto [rows, usages] = WriteSingleChar(slot);
        singleRows[slot.slot] = rows;
        usageRows[slot.slot] = usages;
      }
      if (slot.codePageToFENK) {
        const auto [rows, usages] = WriteCodePageToFENK(slot);
        toFENK[slot.slot] = rows;
        toFENKUsage[slot.slot] = usages;
      }
    }
    std::string out =
        "// Generated by tools/gen_fenkcodepages.cpp from FENKSystem/fenkres/data; do not edit.\n"
        "#include \"fenkres/internal/compiledtables.h\"\n\n"
        "namespace fenkres::internal {\n\nnamespace {\n\n" +
        m_body + "}  // namespace\n\n";
    out +=
        Array("fenk::FENKToCodePageSingleCharTable", "kFENKToCodePageSingleCharTable", singleRows);
    out += Array("fenk::FENKToCodePageSingleCharUsageTable", "kFENKToCodePageSingleCharUsageTable",
                 usageRows);
    out += Array("fenk::FENKToCodePageMultiCharTable", "kFENKToCodePageMultiCharTable", multi);
    out += Array("fenk::CodePageToFENKTable", "kCodePageToFENKTable", toFENK);
    out += Array("fenk::CodePageToFENKUsageTable", "kCodePageToFENKUsageTable", toFENKUsage);
    return out + "}  // namespace fenkres::internal\n";
  }

 private:
  static std::string Array(const char* type, const char* name,
                           const std::array<std::string, kSlots>& slots) {
    std::string out = "const " + std::string(type) + " " + name + " = {\n";
    for (const std::string& slot : slots) out += "    " + slot + ",\n";
    return out + "};\n\n";
  }

  // A named array of the codes, 0-terminated, written before its user.
  std::string CodeArray(const std::u16string& codes) {
    const std::string name = "kCodes" + std::to_string(m_codeArrays++);
    m_body += "const char16_t " + name + "[] = " + CodeList(codes) + ";\n";
    return name;
  }

  std::string Name(const char* kind, const SSlot& slot, int row = -1) const {
    std::string name = "k" + std::string(kind) + std::to_string(slot.codePage);
    if (row >= 0) name += "_" + std::to_string(row);
    return name;
  }

  std::string WriteMultiChar(const SSlot& slot) {
    const std::string name = Name("MultiChar", slot);
    std::string records;
    if (slot.fenkToCodePage) {
      for (const auto& [codes, text] : m_assignment.toUnicode) {
        if (codes.size() < 2) continue;
        if (const std::optional<std::string> bytes = Encode(slot.codePage, text)) {
          records += "    {" + CodeArray(codes) + ", " + ByteLiteral(*bytes) + ", 0},\n";
        }
      }
    }
    m_body += "const fenk::SFENKToCodePageMultiCharRecord " + name + "[] = {\n" + records +
              "    {nullptr, nullptr, 0},\n};\n\n";
    return name;
  }

  std::pair<std::string, std::string> WriteSingleChar(const SSlot& slot) {
    std::string rows = "const fenk::SFENKToCodePageRow* const " + Name("SingleRows", slot) + "[" +
                       std::to_string(kScriptRows) + "] = {";
    std::string usages = "const fenk::SFENKToCodePageUsageRow* const " + Name("UsageRows", slot) +
                         "[" + std::to_string(kScriptRows) + "] = {";
    for (int script = 0; script < kScriptRows; ++script) {
      const auto range = m_ranges.find(script);
      const bool present = range != m_ranges.end() &&
                           std::find(slot.scriptRows.begin(), slot.scriptRows.end(), script) !=
                               slot.scriptRows.end();
      if (!present) {
        rows += "nullptr, ";
        usages += "nullptr, ";
        continue;
      }
      const auto [first, last] = range->second;
      const unsigned count = last - first + 1u;
      const std::string entries = Name("Single", slot, script);
      m_body += "const char* const " + entries + "[" + std::to_string(count) + "] = {\n";
      for (unsigned code = first; code <= last; ++code) {
        const auto text =
            m_assignment.toUnicode.find(std::u16string(1, static_cast<char16_t>(code)));
        std::optional<std::string> bytes;
        if (text != m_assignment.toUnicode.end()) bytes = Encode(slot.codePage, text->second);
        m_body += "    " + (bytes ? ByteLiteral(*bytes) : std::string("nullptr")) + ",\n";
      }
      m_body += "};\nconst uint8_t " + entries + "Usage[" + std::to_string(count) + "] = {};\n";
      const std::string header = "{" + std::to_string(first) + ", " + std::to_string(count) + ", ";
      m_body += "const fenk::SFENKToCodePageRow " + entries + "Row = " + header + entries + "};\n";
      m_body += "const fenk::SFENKToCodePageUsageRow " + entries + "UsageRow = " + header +
                entries + "Usage};\n\n";
      rows += "&" + entries + "Row, ";
      usages += "&" + entries + "UsageRow, ";
    }
    m_body += rows + "};\n" + usages + "};\n\n";
    return {Name("SingleRows", slot), Name("UsageRows", slot)};
  }

  std::pair<std::string, std::string> WriteCodePageToFENK(const SSlot& slot) {
    std::vector<int> leads = {0};
    leads.insert(leads.end(), slot.leadRows.begin(), slot.leadRows.end());
    std::map<int, std::string> rowNames;
    for (int lead : leads) {
      const std::string name = Name("ToFENK", slot, lead);
      std::string entries;
      for (int last = 0; last < 256; ++last) {
        std::string bytes;
        if (lead != 0) bytes.push_back(static_cast<char>(lead));
        bytes.push_back(static_cast<char>(last));
        std::string entry = "nullptr";
        // Row 0 holds single bytes only: a lead byte has no character alone.
        if (lead != 0 || !platform::IsDbcsLeadByte(slot.codePage, static_cast<uint8_t>(last))) {
          if (const std::optional<std::u16string> text = Decode(slot.codePage, bytes)) {
            const auto codes = m_assignment.toFENK.find(*text);
            if (codes != m_assignment.toFENK.end()) {
              entry = CodeArray(codes->second);
            }
          }
        }
        entries += "    " + entry + ",\n";
      }
      m_body += "const char16_t* const " + name + "[256] = {\n" + entries + "};\n";
      rowNames[lead] = name;
    }
    const std::string usage = Name("ToFENKUsage", slot);
    m_body += "const uint8_t " + usage + "[256] = {};\n";
    std::string rows = "const fenk::CodePageToFENKRow " + Name("ToFENKRows", slot) + "[256] = {";
    std::string usages =
        "const fenk::CodePageToFENKUsageRow " + Name("ToFENKUsageRows", slot) + "[256] = {";
    for (int lead = 0; lead < 256; ++lead) {
      const auto row = rowNames.find(lead);
      rows += row != rowNames.end() ? row->second + ", " : "nullptr, ";
      usages += row != rowNames.end() ? usage + ", " : "nullptr, ";
    }
    m_body += rows + "};\n" + usages + "};\n\n";
    return {Name("ToFENKRows", slot), Name("ToFENKUsageRows", slot)};
  }

  const SAssignment& m_assignment;
  const std::map<int, std::pair<uint16_t, uint16_t>>& m_ranges;
  std::string m_body;
  int m_codeArrays = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) Fail("usage: gen_fenkcodepages ASSIGNMENT SCRIPT_RANGES OUTPUT");
  const SAssignment assignment = ReadAssignment(argv[1]);
  const auto ranges = ReadScriptRanges(argv[2]);
  const std::string text = CWriter(assignment, ranges).Write();
  std::ofstream out(argv[3], std::ios::binary);
  out << text;
  if (!out) Fail(std::string("cannot write ") + argv[3]);
  return 0;
}
