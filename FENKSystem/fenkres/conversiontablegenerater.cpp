/*
 * Parses text mappings into one sorted map from source bytes to targets, then turns that map into
 * two binary tables. ReadSourceFile fills the map, letting in only lines that pass ParseLine and
 * CheckTargets. Generate then walks the map to build condition keys, and WriteTargetTable walks it
 * again for the keys and records. A source's position in the sorted map ties the tables together,
 * so the map must stay unchanged between the two walks. Both tables are completed in memory before
 * the output is touched. Script numbers are shared by all generators in the process, behind a
 * mutex.
 */
#include "fenkres/conversiontablegenerater.h"

#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "sgutil/core/any.h"
#include "sgutil/doublearray/compresseddoublearray.h"
#include "sgutil/regex/regex.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/filestreambuffer.h"
#include "sgutil/streams/recordtablewriter.h"
#include "sgutil/streams/stream.h"

namespace fenk {

namespace {

// A line may not have this many targets: the condition table numbers them
// in one byte.
constexpr std::size_t kMostTargets = 254;
// Fills the language field of a condition key when the target names no language.
constexpr uint16_t kNoLanguage = 0xFFFF;
// Its low byte, FFh, goes into the condition key when the target names no script.
constexpr int32_t kNoScript = -1;
// Also the result for an unknown kind code, whose key then equals that of a target without a kind.
constexpr int32_t kNoTextKind = -1;
// The record table's one field: a list of byte strings.
constexpr uint32_t kByteStringListField = 2;

using OptionMap = std::map<std::string, std::vector<std::string>>;

// One side item of a line. Empty options make a target unconditional; of a source only the codes
// are used.
struct STarget {
  std::u16string codes;
  OptionMap options;
};

// Once in the map, targets is not empty, and a target without options can only be the first.
// WriteTargetTable relies on both.
struct SEntry {
  std::vector<STarget> targets;
};

// Keys in unsigned byte order, a key before its extensions: std::string
// compares its characters as unsigned char.
using SourceMap = std::map<std::string, SEntry>;

// Keeps empty pieces, so the result has one piece more than there are separators: "41h=" gives
// "41h" and "", and an empty text gives one empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    pieces.push_back(
        text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n\f\v");
  // A blank text must leave here, as substr from npos would throw.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// A value text: numbers separated by commas, hexadecimal when they end in
// "h", each taking its low 16 bits.
std::u16string ParseCodes(const std::string& text) {
  std::u16string codes;
  for (const std::string& piece : Split(text, ',')) {
    // A doubled or trailing comma adds no code; without this skip, back() would be called on an
    // empty string.
    if (piece.empty()) continue;
    const bool hexadecimal = piece.back() == 'h' || piece.back() == 'H';
    // strtol stops at the first character that is no digit of the base, so the "h" need not be cut
    // off: "41h" and "65" both give 65. A piece without leading digits gives 0.
    const long value = std::strtol(piece.c_str(), nullptr, hexadecimal ? 16 : 10);
    codes.push_back(static_cast<char16_t>(static_cast<unsigned long>(value) & 0xFFFF));
  }
  return codes;
}

// An option text: "name:value,value;name:value"; an entry without a colon
// means nothing.
OptionMap ParseOptions(const std::string& text) {
  OptionMap options;
  for (const std::string& entry : Split(text, ';')) {
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos) continue;
    std::vector<std::string> values;
    // "T:TX,DI" gives two values. "L:" still gives one, the empty string, so such a target counts
    // as conditional.
    for (const std::string& value : Split(entry.substr(colon + 1), ',')) {
      values.push_back(Trim(value));
    }
    // A name given again replaces its earlier values: "T:TX;T:DI" keeps only DI.
    options[Trim(entry.substr(0, colon))] = values;
  }
  return options;
}

// Group 1 is the optional option text without its brackets, group 2 the codes: "[L:ENG;T:TX]62"
// splits into "L:ENG;T:TX" and "62". The pattern is compiled once, on first use.
const sgutil::TRegEx<char>& ItemPattern() {
  static const sgutil::TRegEx<char> pattern("(?:\\[([a-zA-Z:,;]+)\\])?([a-zA-Z0-9,]+)", 0);
  return pattern;
}

// One source or target: the first match of the item pattern; an item
// without one has no codes and no options.
STarget ParseItem(const std::string& item) {
  STarget target;
  sgutil::TRegexMatch<char> match;
  if (!ItemPattern().Search(item.data(), static_cast<uint32_t>(item.size()), match)) return target;
  target.options = ParseOptions(match.GetMatch(1));
  target.codes = ParseCodes(match.GetMatch(2));
  return target;
}

// A line without white space: source "=" targets.
bool ParseLine(const std::string& line, STarget& source, std::vector<STarget>& targets) {
  const std::vector<std::string> parts = Split(line, '=');
  if (parts.size() < 2) return false;
  // "41h=61=62" is dropped silently, but "41h=61=" goes on with three parts and an empty target
  // list.
  if (parts.size() > 2 && line.back() != '=') return false;
  source = ParseItem(parts[0]);
  // A source without codes would map the empty key: nothing to look up.
  if (source.codes.empty()) return false;
  targets.clear();
  // Where targets stay empty, CheckTargets reports kNoTarget instead of the line vanishing
  // unnoticed.
  if (parts.size() == 2 && !parts[1].empty()) {
    // A trailing "|" adds an empty item without options, so "41h=61|" is reported as having
    // several unconditional targets.
    for (const std::string& item : Split(parts[1], '|')) targets.push_back(ParseItem(item));
  }
  return true;
}

// Returns nothing for a line to keep. "[L:ENG]62|61" fails because its unconditional target is not
// first, "61|62" because it has two.
std::optional<int32_t> CheckTargets(const std::vector<STarget>& targets) {
  if (targets.empty()) return CConversionTableGenerater::kNoTarget;
  if (targets.size() > kMostTargets) return CConversionTableGenerater::kTooManyTargets;
  std::size_t unconditional = 0;
  bool firstUnconditional = false;
  for (std::size_t index = 0; index < targets.size(); ++index) {
    if (!targets[index].options.empty()) continue;
    ++unconditional;
    if (index == 0) firstUnconditional = true;
  }
  if (unconditional == 1 && !firstUnconditional) {
    return CConversionTableGenerater::kUnconditionalTargetNotFirst;
  }
  if (unconditional >= 2) return CConversionTableGenerater::kSeveralUnconditionalTargets;
  return std::nullopt;
}

// Codes as bytes, each low byte first.
std::string CodeBytes(const std::u16string& codes) {
  // 0141h becomes the bytes 41h 01h. Map order follows these bytes, so 0240h (40h 02h) sorts
  // before 0141h.
  std::string bytes;
  for (char16_t code : codes) {
    bytes.push_back(static_cast<char>(code & 0xFF));
    bytes.push_back(static_cast<char>(code >> 8));
  }
  return bytes;
}

bool ReadFile(const std::u16string& path, std::string& text) {
  try {
    sgutil::CFileStreamBuffer file(path, sgutil::kFileStreamRead);
    text.resize(file.GetLength());
    uint32_t done = 0;
    while (done < text.size()) {
      const uint32_t read =
          file.ReadBytes(text.data() + done, static_cast<uint32_t>(text.size()) - done);
      // The file may deliver less than its stated length; stopping here avoids an endless loop,
      // and the resize below cuts off the unfilled rest.
      if (read == 0) break;
      done += read;
    }
    text.resize(done);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The map is shared by all files, so a source defined in one file is a duplicate in the next, and
// the first definition stays.
void ReadSourceFile(const std::u16string& path, SourceMap& sources,
                    const CConversionTableGenerater::ErrorCallback& callback) {
  std::string text;
  if (!ReadFile(path, text)) {
    callback(path, 0, CConversionTableGenerater::kFileUnreadable);
    return;
  }
  uint32_t number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Counted before blank and comment lines are skipped, so reported numbers match the file.
    ++number;
    std::string line;
    for (std::size_t at = start; at < end; ++at) {
      const unsigned char c = static_cast<unsigned char>(text[at]);
      // Drops spaces and the bytes 9 to 13 anywhere in the line, including the carriage return of
      // a CRLF ending.
      if (c != ' ' && (c < '\t' || c > '\r')) line.push_back(static_cast<char>(c));
    }
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    STarget source;
    std::vector<STarget> targets;
    if (!ParseLine(line, source, targets)) continue;
    // A refused line never enters the map, so a later line may still define the same source.
    if (const std::optional<int32_t> error = CheckTargets(targets)) {
      callback(path, number, *error);
      continue;
    }
    // Sources are compared by their codes, not their spelling: "41h" and "65" are the same key.
    const auto [entry, added] = sources.try_emplace(CodeBytes(source.codes));
    if (!added) {
      callback(path, number, CConversionTableGenerater::kSourceDefinedTwice);
      continue;
    }
    entry->second.targets = std::move(targets);
  }
}

int32_t TextKind(const std::string& code) {
  static const std::pair<const char*, int32_t> kKinds[] = {
      {"DT", 0}, {"DI", 1}, {"TX", 2}, {"AR", 3}, {"GD", 4}};
  for (const auto& [name, kind] : kKinds) {
    if (code == name) return kind;
  }
  return kNoTextKind;
}

// The script numbers by name, from the first generation on, for the rest of
// the process; a name it does not know is taken as script 0 from then on.
class CScriptNumbers {
 public:
  // The lock is held while scripts() runs, so that callback must not lead back here. Only the
  // first successful call's names count; later lookups passed in are not asked. If scripts()
  // throws, m_built stays false and the next call tries again.
  int32_t Lookup(const std::string& name,
                 const CConversionTableGenerater::ScriptNamesLookup& scripts) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_built) {
      const std::vector<std::string> names = scripts();
      for (std::size_t number = 0; number < names.size(); ++number) {
        // If a name occurs twice, its lowest number stays.
        m_numbers.try_emplace(names[number], static_cast<int32_t>(number));
      }
      m_built = true;
    }
    return m_numbers.try_emplace(name, 0).first->second;
  }

 private:
  std::mutex m_mutex;
  bool m_built = false;
  std::map<std::string, int32_t> m_numbers;
};

CScriptNumbers& ScriptNumbers() {
  static CScriptNumbers numbers;
  return numbers;
}

// Only the first value counts: "L:ENG,DEU" yields ENG. The pointer is into the map and lasts only
// as long as that entry is unchanged.
const std::string* FirstValue(const OptionMap& options, const char* name) {
  const auto option = options.find(name);
  if (option == options.end() || option->second.empty()) return nullptr;
  return &option->second.front();
}

// Record i belongs to key i, and i is also the position Generate puts into the condition keys.
void WriteTargetTable(const SourceMap& sources, sgutil::TIWStream<char>& output) {
  std::vector<std::string> keys;
  std::vector<std::vector<sgutil::any>> records;
  for (const auto& [key, entry] : sources) {
    keys.push_back(key);
    std::vector<std::string> record;
    // Element 0 is the unconditional target, empty when there is none.
    if (!entry.targets.front().options.empty()) record.emplace_back();
    // Conditional targets thus start at element 1, matching their numbers in the condition table:
    // "41h=61|[L:ENG]62" gives 3Dh 00h, then 3Eh 00h.
    for (const STarget& target : entry.targets) record.push_back(CodeBytes(target.codes));
    records.push_back({sgutil::any(record)});
  }
  sgutil::CCompressedDoubleArray trie;
  trie.Build(keys);
  trie.WriteBlock(output);
  sgutil::WriteRecordTable({kByteStringListField}, {}, records, output);
}

}  // namespace

CConversionTableGenerater::CConversionTableGenerater(LanguageLookup languages,
                                                     ScriptNamesLookup scripts)
    : m_languages(std::move(languages)), m_scripts(std::move(scripts)) {}

// All files are read before the first key is built, since any further source can shift the
// positions of the others.
void CConversionTableGenerater::Generate(const std::vector<std::u16string>& files,
                                         sgutil::TIWStream<char>& output,
                                         const ErrorCallback& callback) {
  SourceMap sources;
  for (const std::u16string& file : files) ReadSourceFile(file, sources, callback);

  // Condition keys: source position (32 bits), language (16), script (8)
  // and text kind (8), little-endian; each gives its target's number.
  std::map<std::string, uint8_t> conditions;
  uint32_t position = 0;
  for (const auto& [key, entry] : sources) {
    uint8_t number = 0;
    for (const STarget& target : entry.targets) {
      if (target.options.empty()) continue;
      // Raised before use, so the first conditional target gets 1 and 0 is left to the
      // unconditional one. CheckTargets caps it at 254, which fits the byte.
      ++number;
      uint16_t language = kNoLanguage;
      if (const std::string* symbol = FirstValue(target.options, "L")) {
        language = m_languages(*symbol);
      }
      int32_t script = kNoScript;
      if (const std::string* name = FirstValue(target.options, "S")) {
        script = ScriptNumbers().Lookup(*name, m_scripts);
      }
      std::vector<int32_t> kinds;
      // Unlike language and script, every kind listed counts: "T:TX,AR" makes two keys with the
      // same target number.
      if (const auto option = target.options.find("T"); option != target.options.end()) {
        for (const std::string& code : option->second) kinds.push_back(TextKind(code));
      }
      if (kinds.empty()) kinds.push_back(kNoTextKind);
      for (int32_t kind : kinds) {
        std::string condition;
        for (int shift = 0; shift < 32; shift += 8) {
          condition.push_back(static_cast<char>((position >> shift) & 0xFF));
        }
        condition.push_back(static_cast<char>(language & 0xFF));
        condition.push_back(static_cast<char>(language >> 8));
        condition.push_back(static_cast<char>(script & 0xFF));
        condition.push_back(static_cast<char>(kind & 0xFF));
        // Of two targets with equal conditions the later wins: "[L:ENG]62|[L:ENG]63" leaves number
        // 2.
        conditions[condition] = number;
      }
    }
    // Also advances for sources without conditional targets, to stay in step with the records.
    ++position;
  }

  std::string targetTable;
  std::string conditionTable;
  {
    sgutil::TBasicStringStreamBuffer<char> targetBuffer(targetTable);
    sgutil::TStream<char> targetStream(&targetBuffer);
    WriteTargetTable(sources, targetStream);

    std::vector<std::string> keys;
    // One byte per key, in key order, so a key's index finds its target number.
    std::string numbers;
    for (const auto& [condition, number] : conditions) {
      keys.push_back(condition);
      numbers.push_back(static_cast<char>(number));
    }
    sgutil::CCompressedDoubleArray trie;
    trie.Build(keys);
    sgutil::TBasicStringStreamBuffer<char> conditionBuffer(conditionTable);
    sgutil::TStream<char> conditionStream(&conditionBuffer);
    trie.WriteBlock(conditionStream);
    conditionStream.Write(numbers.data(), static_cast<uint32_t>(numbers.size()));
  }
  output.Write(targetTable.data(), static_cast<uint32_t>(targetTable.size()));
  output.Write(conditionTable.data(), static_cast<uint32_t>(conditionTable.size()));
}

}  // namespace fenk
