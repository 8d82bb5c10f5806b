#include "platform/internal/registryjournal.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/internal/casefold.h"
#include "platform/internal/registrysyntax.h"

namespace platform::internal {

namespace {

constexpr std::string_view kJournalMagic = "quillan-registry-journal";
constexpr uint32_t kJournalVersion = 1;
// A record: eight hexadecimal digits of the check, a space, the change.
constexpr std::size_t kCheckDigits = 8;

// CRC-32 (the polynomial of zlib and PNG) of a record's text: a line that a
// crash or a damaged disk left half written or changed does not pass.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}();

uint32_t Crc32(std::string_view text) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : text) crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void AppendPath(std::string& out, const std::vector<std::u16string>& path) {
  for (const std::u16string& name : path) {
    out += ' ';
    AppendQuoted(out, name);
  }
}

// Names of keys: as many as count, or up to the end of the line.
bool ReadPath(LineCursor& cursor, std::size_t count, bool toEnd,
              std::vector<std::u16string>& path) {
  while (toEnd ? !cursor.AtEnd() : path.size() < count) {
    if (path.size() >= kMaxKeyDepth || !cursor.Quoted(path.emplace_back()) ||
        !IsValidKeyName(path.back())) {
      return false;
    }
  }
  return !path.empty() || !toEnd;
}

bool ReadChange(std::string_view body, RegistryChange& change) {
  LineCursor cursor(body);
  std::string_view kind;
  if (!cursor.Word(kind)) return false;
  if (kind == "create" || kind == "delete-key") {
    change.kind =
        kind == "create" ? RegistryChange::Kind::kCreateKey : RegistryChange::Kind::kDeleteKey;
    return ReadPath(cursor, 0, true, change.path);
  }
  uint32_t depth = 0;
  if (!cursor.Number(depth) || depth > kMaxKeyDepth ||
      !ReadPath(cursor, depth, false, change.path)) {
    return false;
  }
  if (kind == "set") {
    change.kind = RegistryChange::Kind::kSetValue;
    std::string_view valueKind;
    return cursor.Word(valueKind) && cursor.Value(valueKind, change.value);
  }
  if (kind == "delete-value") {
    change.kind = RegistryChange::Kind::kDeleteValue;
    RegistryValue& value = change.value;
    if (!cursor.Quoted(value.name) || value.name.size() > kMaxValueNameLength ||
        value.name.find(u'\0') != std::u16string::npos) {
      return false;
    }
    value.upper = UpperCaseUnits(value.name);
    return cursor.AtEnd();
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One line without its line break: the check, then a change that passes it.
bool ReadRecord(std::string_view line, RegistryChange& change) {
  if (line.size() <= kCheckDigits || line[kCheckDigits] != ' ') return false;
  uint32_t check = 0;
  for (std::size_t i = 0; i < kCheckDigits; ++i) {
    const int digit = HexDigit(line[i]);
    if (digit < 0) return false;
    check = check << 4 | static_cast<uint32_t>(digit);
  }
  const std::string_view body = line.substr(kCheckDigits + 1);
  return Crc32(body) == check && ReadChange(body, change);
}

// The sizes of lines of the stored text, as SerializeRegistry lays it out: a key
// line names the whole path; value lines of keys are indented by two. Each
// write asks for a few of them: the text is laid out in one scratch buffer
// that the measuring of one change reuses.
int64_t QuotedSize(std::u16string_view text, std::string& scratch) {
  scratch.clear();
  AppendQuoted(scratch, text);
  return static_cast<int64_t>(scratch.size());
}

// A key line without its line break: "key", then a blank and the quoted
// name of each key of the path. A key below grows its parent's by its own
// name, so that a tree is measured with each name quoted once.
int64_t KeyLinePrefixSize(const std::vector<const std::u16string*>& path, std::string& scratch) {
  int64_t size = 3;  // "key"
  for (const std::u16string* name : path) size += 1 + QuotedSize(*name, scratch);
  return size;
}

int64_t ValueLineSize(const RegistryValue& value, bool atRoot, std::string& scratch) {
  scratch.clear();
  AppendValue(scratch, value);
  return static_cast<int64_t>(scratch.size()) + (atRoot ? 1 : 3);
}

// The lines of the key and everything below it, the key line of its parent
// being parentLine long.
int64_t SubtreeSize(const RegistryNode& node, int64_t parentLine, std::string& scratch) {
  const int64_t line = parentLine + 1 + QuotedSize(node.name, scratch);
  int64_t size = line + 1;
  for (const RegistryValue& value : node.values) size += ValueLineSize(value, false, scratch);
  for (const RegistryNode& child : node.children) size += SubtreeSize(child, line, scratch);
  return size;
}

// Follows the path as far as the keys exist; returns how many names were
// found and the last key reached, the names of the keys on the way in path.
std::size_t Walk(const RegistryNode& root, const std::vector<std::u16string>& names,
                 const RegistryNode*& node, std::vector<const std::u16string*>& path) {
  node = &root;
  std::size_t found = 0;
  path.reserve(names.size() + 1);
  for (const std::u16string& name : names) {
    const RegistryNode* child = node->FindChildAnyCase(name);
    if (!child) break;
    node = child;
    path.push_back(&child->name);
    ++found;
  }
  return found;
}

// The key lines of the keys that the path would add below the found ones.
int64_t MissingKeysSize(const std::vector<std::u16string>& names, std::size_t found,
                        const std::vector<const std::u16string*>& path, std::string& scratch) {
  int64_t size = 0;
  int64_t line = KeyLinePrefixSize(path, scratch);
  for (std::size_t i = found; i < names.size(); ++i) {
    line += 1 + QuotedSize(names[i], scratch);
    size += line + 1;
  }
  return size;
}

// The key of the first count names of the path, or null.
RegistryNode* FindKey(RegistryNode& root, const std::vector<std::u16string>& names,
                      std::size_t count) {
  RegistryNode* node = &root;
  for (std::size_t i = 0; i < count; ++i) {
    node = node->FindChildAnyCase(names[i]);
    if (!node) return nullptr;
  }
  return node;
}

}  // namespace

int64_t StoredSizeChange(const RegistryNode& root, const RegistryChange& change) {
  const RegistryNode* node = nullptr;
  std::vector<const std::u16string*> path;
  const std::size_t found = Walk(root, change.path, node, path);
  const bool complete = found == change.path.size();
  std::string scratch;
  scratch.reserve(256);
  switch (change.kind) {
    case RegistryChange::Kind::kCreateKey:
      return MissingKeysSize(change.path, found, path, scratch);
    case RegistryChange::Kind::kDeleteKey:
      if (!complete || change.path.empty()) return 0;
      path.pop_back();
      return -SubtreeSize(*node, KeyLinePrefixSize(path, scratch), scratch);
    case RegistryChange::Kind::kSetValue: {
      const bool atRoot = change.path.empty();
      if (!complete) {
        return MissingKeysSize(change.path, found, path, scratch) +
               ValueLineSize(change.value, atRoot, scratch);
      }
      const RegistryValue* old = node->values.Find(change.value.upper);
      if (!old) return ValueLineSize(change.value, atRoot, scratch);
      // The value keeps its stored name, which its line holds once.
      const int64_t replaced = ValueLineSize(change.value, atRoot, scratch) -
                               QuotedSize(change.value.name, scratch) +
                               QuotedSize(old->name, scratch);
      return replaced - ValueLineSize(*old, atRoot, scratch);
    }
    case RegistryChange::Kind::kDeleteValue: {
      const RegistryValue* old = complete ? node->values.Find(change.value.upper) : nullptr;
      return old ? -ValueLineSize(*old, change.path.empty(), scratch) : 0;
    }
  }
  return 0;
}

namespace {

// Change is a RegistryChange, const or one whose value may be taken.
template <class Change>
void ApplyChangeTo(RegistryNode& root, Change&& change) {
  switch (change.kind) {
    case RegistryChange::Kind::kCreateKey: {
      RegistryNode* node = &root;
      for (const std::u16string& name : change.path) node = &node->ChildFor(name);
      return;
    }
    case RegistryChange::Kind::kDeleteKey: {
      if (change.path.empty()) return;
      if (RegistryNode* parent = FindKey(root, change.path, change.path.size() - 1)) {
        parent->EraseChild(UpperCaseUnits(change.path.back()));
      }
      return;
    }
    case RegistryChange::Kind::kSetValue: {
      RegistryNode* node = &root;
      for (const std::u16string& name : change.path) node = &node->ChildFor(name);
      if (RegistryValue* value = node->values.Find(change.value.upper)) {
        value->type = change.value.type;
        value->data = std::forward<Change>(change).value.data;
      } else {
        node->values.Add(std::forward<Change>(change).value);
      }
      return;
    }
    case RegistryChange::Kind::kDeleteValue:
      if (RegistryNode* node = FindKey(root, change.path, change.path.size())) {
        node->values.Erase(change.value.upper);
      }
      return;
  }
}

}  // namespace

void ApplyChange(RegistryNode& root, const RegistryChange& change) { ApplyChangeTo(root, change); }

void ApplyChange(RegistryNode& root, RegistryChange&& change) {
  ApplyChangeTo(root, std::move(change));
}

std::string JournalHeader(uint64_t generation) {
  return std::string(kJournalMagic) + ' ' + std::to_string(kJournalVersion) + ' ' +
         std::to_string(generation) + '\n';
}

std::string JournalRecord(const RegistryChange& change) {
  // The change is laid out behind room for its check, which is filled in
  // once the change is there: the line is made in one string.
  std::string line(kCheckDigits + 1, ' ');
  line.reserve(128);
  switch (change.kind) {
    case RegistryChange::Kind::kCreateKey:
      line += "create";
      AppendPath(line, change.path);
      break;
    case RegistryChange::Kind::kDeleteKey:
      line += "delete-key";
      AppendPath(line, change.path);
      break;
    case RegistryChange::Kind::kSetValue:
      line += "set ";
      line += std::to_string(change.path.size());
      AppendPath(line, change.path);
      line += ' ';
      AppendValue(line, change.value);
      break;
    case RegistryChange::Kind::kDeleteValue:
      line += "delete-value ";
      line += std::to_string(change.path.size());
      AppendPath(line, change.path);
      line += ' ';
      AppendQuoted(line, change.value.name);
      break;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  const uint32_t check = Crc32(std::string_view(line).substr(kCheckDigits + 1));
  for (std::size_t i = 0; i < kCheckDigits; ++i) {
    line[i] = kDigits[(check >> (4 * (kCheckDigits - 1 - i))) & 0xF];
  }
  line += '\n';
  return line;
}

JournalHeaderState ReadJournalHeader(std::string_view text, uint64_t& generation,
                                     std::size_t& end) {
  const std::size_t lineEnd = text.find('\n');
  if (lineEnd == std::string_view::npos) {
    // Only the start of a header is a journal being made: zeros or other
    // bytes that a crash left in the file would otherwise hide its changes.
    const std::string fixed = JournalHeader(0).substr(0, kJournalMagic.size() + 3);
    const std::size_t common = std::min(text.size(), fixed.size());
    const bool started =
        text.substr(0, common) == std::string_view(fixed).substr(0, common) &&
        std::all_of(text.begin() + common, text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return started ? JournalHeaderState::kIncomplete : JournalHeaderState::kMalformed;
  }
  LineCursor cursor(text.substr(0, lineEnd));
  std::string_view magic;
  uint32_t version = 0;
  if (!cursor.Word(magic) || magic != kJournalMagic || !cursor.Number(version) ||
      version != kJournalVersion || !cursor.Number(generation) || !cursor.AtEnd()) {
    return JournalHeaderState::kMalformed;
  }
  end = lineEnd + 1;
  return JournalHeaderState::kComplete;
}

bool ReadJournalRecords(std::string_view text, std::size_t& pos,
                        std::vector<RegistryChange>& changes) {
  while (pos < text.size()) {
    const std::size_t lineEnd = text.find('\n', pos);
    if (lineEnd == std::string_view::npos) return true;  // a line still being written
    RegistryChange change;
    if (!ReadRecord(text.substr(pos, lineEnd - pos), change)) break;
    changes.push_back(std::move(change));
    pos = lineEnd + 1;
  }
  // A bad line: the tail of an interrupted write, unless good records follow.
  for (std::size_t next = text.find('\n', pos); next != std::string_view::npos;) {
    const std::size_t start = next + 1;
    next = text.find('\n', start);
    if (next == std::string_view::npos) break;
    RegistryChange change;
    if (ReadRecord(text.substr(start, next - start), change)) return false;
  }
  return true;
}

}  // namespace platform::internal
