#include "platform/internal/registrytree.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/internal/casefold.h"

namespace platform::internal {

namespace {

constexpr std::string_view kMagic = "quillan-registry";
constexpr uint32_t kVersion = 1;

constexpr uint32_t kTypeSz = 1;
constexpr uint32_t kTypeExpandSz = 2;
constexpr uint32_t kTypeBinary = 3;
constexpr uint32_t kTypeDword = 4;
constexpr uint32_t kTypeMultiSz = 7;

// ---------------------------------------------------------------------------
// Writing

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendEscapedUnit(std::string& out, char16_t unit) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(unit >> shift) & 0xF];
}

// A quoted name or string: UTF-8, with quotes, backslashes, control
// characters and unpaired surrogates escaped, so that every UTF-16 text
// survives the round trip.
void AppendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit == u'"' || unit == u'\\') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit < 0x20 || unit == 0x7F) {
      AppendEscapedUnit(out, unit);
    } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendEscapedUnit(out, unit);
    } else {
      AppendUtf8(out, unit);
    }
  }
  out += '"';
}

void AppendHex(std::string& out, const std::vector<uint8_t>& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (uint8_t byte : data) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
  }
}

std::u16string UnitsOf(const std::vector<uint8_t>& data) {
  std::u16string units(data.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return units;
}

std::vector<uint8_t> BytesOf(std::u16string_view units) {
  std::vector<uint8_t> data;
  data.reserve(units.size() * 2);
  for (char16_t unit : units) {
    data.push_back(static_cast<uint8_t>(unit & 0xFF));
    data.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return data;
}

// The strings of a multi-string whose data has exactly the form that
// EncodeMultiString gives back; false for any other data.
bool SplitMultiString(const std::vector<uint8_t>& data, std::vector<std::u16string>& strings) {
  if (data.size() % 2 != 0 || data.size() < 2) return false;
  const std::u16string units = UnitsOf(data);
  if (units.back() != u'\0') return false;
  const std::u16string_view body = std::u16string_view(units).substr(0, units.size() - 1);
  if (!body.empty() && body.back() != u'\0') return false;
  std::size_t start = 0;
  while (start < body.size()) {
    const std::size_t end = body.find(u'\0', start);
    strings.emplace_back(body.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

std::vector<uint8_t> EncodeMultiString(const std::vector<std::u16string>& strings) {
  std::u16string units;
  for (const std::u16string& text : strings) {
    units += text;
    units += u'\0';
  }
  units += u'\0';
  return BytesOf(units);
}

// The text of a string value whose data is its characters and one
// terminating NUL; false for any other data.
bool StringOf(const std::vector<uint8_t>& data, std::u16string& text) {
  if (data.size() % 2 != 0 || data.size() < 2) return false;
  std::u16string units = UnitsOf(data);
  if (units.back() != u'\0') return false;
  units.pop_back();
  if (units.find(u'\0') != std::u16string::npos) return false;
  text = std::move(units);
  return true;
}

void AppendValue(std::string& out, const RegistryValue& value) {
  std::u16string text;
  std::vector<std::u16string> strings;
  if (value.type == kTypeDword && value.data.size() == 4) {
    const uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                            (static_cast<uint32_t>(value.data[3]) << 24);
    out += "dword ";
    AppendQuoted(out, value.name);
    out += ' ';
    out += std::to_string(number);
  } else if ((value.type == kTypeSz || value.type == kTypeExpandSz) && StringOf(value.data, text)) {
    out += value.type == kTypeSz ? "sz " : "expand_sz ";
    AppendQuoted(out, value.name);
    out += ' ';
    AppendQuoted(out, text);
  } else if (value.type == kTypeMultiSz && SplitMultiString(value.data, strings)) {
    out += "multi_sz ";
    AppendQuoted(out, value.name);
    for (const std::u16string& item : strings) {
      out += ' ';
      AppendQuoted(out, item);
    }
  } else {
    if (value.type == kTypeBinary) {
      out += "binary ";
    } else {
      out += "raw ";
      out += std::to_string(value.type);
      out += ' ';
    }
    AppendQuoted(out, value.name);
    if (!value.data.empty()) {
      out += ' ';
      AppendHex(out, value.data);
    }
  }
  out += '\n';
}

void AppendKey(std::string& out, const RegistryNode& node,
               std::vector<const std::u16string*>& path) {
  path.push_back(&node.name);
  out += "key";
  for (const std::u16string* name : path) {
    out += ' ';
    AppendQuoted(out, *name);
  }
  out += '\n';
  for (const RegistryValue& value : node.values) {
    out += "  ";
    AppendValue(out, value);
  }
  for (const RegistryNode& child : node.children) AppendKey(out, child, path);
  path.pop_back();
}

// ---------------------------------------------------------------------------
// Reading

// The tokens of one line, read through one checked position.
class LineCursor {
 public:
  explicit LineCursor(std::string_view line) : m_line(line) {}

  bool AtEnd() {
    SkipBlanks();
    return m_pos == m_line.size();
  }

  // A bare word: letters, digits, '_' and '-'.
  bool Word(std::string_view& word) {
    SkipBlanks();
    const std::size_t start = m_pos;
    while (m_pos < m_line.size() && IsWordChar(m_line[m_pos])) ++m_pos;
    word = m_line.substr(start, m_pos - start);
    return !word.empty() && EndsToken();
  }

  bool Number(uint32_t& value) {
    std::string_view word;
    if (!Word(word) || word.size() > 10) return false;
    uint64_t number = 0;
    for (char c : word) {
      if (c < '0' || c > '9') return false;
      number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number > 0xFFFFFFFFu) return false;
    value = static_cast<uint32_t>(number);
    return true;
  }

  bool Hex(std::vector<uint8_t>& data) {
    std::string_view word;
    if (!Word(word) || word.size() % 2 != 0) return false;
    data.clear();
    data.reserve(word.size() / 2);
    for (std::size_t i = 0; i < word.size(); i += 2) {
      const int high = HexDigit(word[i]);
      const int low = HexDigit(word[i + 1]);
      if (high < 0 || low < 0) return false;
      data.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
  }

  bool IsQuoteNext() {
    SkipBlanks();
    return m_pos < m_line.size() && m_line[m_pos] == '"';
  }

  bool Quoted(std::u16string& text) {
    text.clear();
    if (!IsQuoteNext()) return false;
    ++m_pos;
    while (m_pos < m_line.size()) {
      const uint8_t byte = static_cast<uint8_t>(m_line[m_pos]);
      if (byte == '"') {
        ++m_pos;
        return EndsToken();
      }
      if (byte < 0x20 || byte == 0x7F) return false;
      if (byte == '\\') {
        if (!Escape(text)) return false;
      } else if (byte < 0x80) {
        text += static_cast<char16_t>(byte);
        ++m_pos;
      } else if (!Utf8(text)) {
        return false;
      }
    }
    return false;  // no closing quote
  }

 private:
  static bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  void SkipBlanks() {
    while (m_pos < m_line.size() && (m_line[m_pos] == ' ' || m_line[m_pos] == '\t')) ++m_pos;
  }

  bool EndsToken() const {
    return m_pos == m_line.size() || m_line[m_pos] == ' ' || m_line[m_pos] == '\t';
  }

  bool Escape(std::u16string& text) {
    if (m_line.size() - m_pos < 2) return false;
    const char kind = m_line[m_pos + 1];
    if (kind == '\\' || kind == '"') {
      text += static_cast<char16_t>(kind);
      m_pos += 2;
      return true;
    }
    if (kind != 'u' || m_line.size() - m_pos < 6) return false;
    char16_t unit = 0;
    for (std::size_t i = 2; i < 6; ++i) {
      const int digit = HexDigit(m_line[m_pos + i]);
      if (digit < 0) return false;
      unit = static_cast<char16_t>(unit << 4 | digit);
    }
    text += unit;
    m_pos += 6;
    return true;
  }

  // One well-formed UTF-8 sequence of two to four bytes.
  bool Utf8(std::u16string& text) {
    const uint8_t lead = static_cast<uint8_t>(m_line[m_pos]);
    std::size_t length;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
    } else {
      return false;
    }
    if (m_line.size() - m_pos < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
      const uint8_t next = static_cast<uint8_t>(m_line[m_pos + i]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c < 0x10000) {
      text += static_cast<char16_t>(c);
    } else {
      text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    m_pos += length;
    return true;
  }

  std::string_view m_line;
  std::size_t m_pos = 0;
};

bool IsValidKeyName(std::u16string_view name) {
  return !name.empty() && name.size() <= kMaxKeyNameLength &&
         name.find(u'\\') == std::u16string_view::npos &&
         name.find(u'\0') == std::u16string_view::npos;
}

// The keys are first collected flat, each found by (parent, upper-case name)
// in a map, so that a file whose keys come in any order is read in
// n log n; the tree is built once at the end.
struct FlatKey {
  std::u16string name;
  std::u16string upper;
  std::vector<RegistryValue> values;
  std::vector<std::size_t> children;
};

class FlatTree {
 public:
  FlatTree() : m_keys(1) {}

  std::size_t ChildFor(std::size_t parent, const std::u16string& name) {
    std::u16string upper = UpperCaseUnits(name);
    auto [it, inserted] = m_index.try_emplace({parent, upper}, m_keys.size());
    if (inserted) {
      m_keys.push_back(FlatKey{name, std::move(upper), {}, {}});
      m_keys[parent].children.push_back(it->second);
    }
    return it->second;
  }

  std::vector<RegistryValue>& ValuesOf(std::size_t key) { return m_keys[key].values; }

  // False when a key holds two values whose names differ only in case.
  bool HasUniqueValueNames() const {
    for (const FlatKey& key : m_keys) {
      std::vector<std::u16string_view> names;
      for (const RegistryValue& value : key.values) names.push_back(value.upper);
      std::sort(names.begin(), names.end());
      if (std::adjacent_find(names.begin(), names.end()) != names.end()) return false;
    }
    return true;
  }

  // Moves the keys into the tree below root; depth is bounded by the reader.
  void Build(std::size_t index, RegistryNode& node) {
    FlatKey& key = m_keys[index];
    node.values = std::move(key.values);
    std::sort(key.children.begin(), key.children.end(),
              [&](std::size_t a, std::size_t b) { return m_keys[a].upper < m_keys[b].upper; });
    node.children.resize(key.children.size());
    for (std::size_t i = 0; i < key.children.size(); ++i) {
      FlatKey& child = m_keys[key.children[i]];
      node.children[i].name = std::move(child.name);
      node.children[i].upper = std::move(child.upper);
      Build(key.children[i], node.children[i]);
    }
  }

 private:
  std::vector<FlatKey> m_keys;
  std::map<std::pair<std::size_t, std::u16string>, std::size_t> m_index;
};

bool ReadValue(std::string_view kind, LineCursor& cursor, RegistryValue& value) {
  if (kind == "raw") {
    if (!cursor.Number(value.type)) return false;
  } else if (kind == "sz") {
    value.type = kTypeSz;
  } else if (kind == "expand_sz") {
    value.type = kTypeExpandSz;
  } else if (kind == "binary") {
    value.type = kTypeBinary;
  } else if (kind == "dword") {
    value.type = kTypeDword;
  } else if (kind == "multi_sz") {
    value.type = kTypeMultiSz;
  } else {
    return false;
  }
  if (!cursor.Quoted(value.name) || value.name.size() > kMaxValueNameLength ||
      value.name.find(u'\0') != std::u16string::npos) {
    return false;
  }
  value.upper = UpperCaseUnits(value.name);

  if (kind == "raw" || kind == "binary") {
    if (!cursor.AtEnd() && !cursor.Hex(value.data)) return false;
  } else if (kind == "dword") {
    uint32_t number = 0;
    if (!cursor.Number(number)) return false;
    value.data = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                  static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)};
  } else if (kind == "multi_sz") {
    std::vector<std::u16string> strings;
    while (!cursor.AtEnd()) {
      if (!cursor.Quoted(strings.emplace_back())) return false;
    }
    value.data = EncodeMultiString(strings);
  } else {
    std::u16string text;
    if (!cursor.Quoted(text)) return false;
    text += u'\0';
    value.data = BytesOf(text);
  }
  return cursor.AtEnd();
}

}  // namespace

RegistryNode* RegistryNode::FindChild(std::u16string_view upperName) {
  return const_cast<RegistryNode*>(std::as_const(*this).FindChild(upperName));
}

const RegistryNode* RegistryNode::FindChild(std::u16string_view upperName) const {
  auto it = std::lower_bound(
      children.begin(), children.end(), upperName,
      [](const RegistryNode& node, std::u16string_view name) { return node.upper < name; });
  return it != children.end() && it->upper == upperName ? &*it : nullptr;
}

RegistryValue* RegistryNode::FindValue(std::u16string_view upperName) {
  return const_cast<RegistryValue*>(std::as_const(*this).FindValue(upperName));
}

const RegistryValue* RegistryNode::FindValue(std::u16string_view upperName) const {
  for (const RegistryValue& value : values) {
    if (value.upper == upperName) return &value;
  }
  return nullptr;
}

RegistryNode& RegistryNode::ChildFor(std::u16string_view name) {
  std::u16string upperName = UpperCaseUnits(name);
  auto it = std::lower_bound(
      children.begin(), children.end(), upperName,
      [](const RegistryNode& node, const std::u16string& key) { return node.upper < key; });
  if (it != children.end() && it->upper == upperName) return *it;
  RegistryNode child;
  child.name = std::u16string(name);
  child.upper = std::move(upperName);
  return *children.insert(it, std::move(child));
}

std::string SerializeRegistry(const RegistryNode& root) {
  std::string out;
  out += kMagic;
  out += ' ';
  out += std::to_string(kVersion);
  out += '\n';
  for (const RegistryValue& value : root.values) AppendValue(out, value);
  std::vector<const std::u16string*> path;
  for (const RegistryNode& child : root.children) AppendKey(out, child, path);
  out += "end\n";
  return out;
}

bool ParseRegistry(std::string_view text, RegistryNode& root) {
  if (text.size() > kMaxStoreSize) return false;
  FlatTree tree;
  std::size_t current = 0;  // the key that value lines belong to; 0 is the root
  bool headerSeen = false;
  bool endSeen = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    LineCursor cursor(line);
    if (!headerSeen) {
      std::string_view magic;
      uint32_t version = 0;
      if (!cursor.Word(magic) || magic != kMagic || !cursor.Number(version) ||
          version != kVersion || !cursor.AtEnd()) {
        return false;
      }
      headerSeen = true;
      continue;
    }
    if (cursor.AtEnd()) continue;                              // blank line
    if (line[line.find_first_not_of(" \t")] == '#') continue;  // comment
    if (endSeen) return false;                                 // text after the end line

    std::string_view kind;
    if (!cursor.Word(kind)) return false;
    if (kind == "end") {
      if (!cursor.AtEnd()) return false;
      endSeen = true;
    } else if (kind == "key") {
      std::size_t depth = 0;
      current = 0;
      std::u16string name;
      while (!cursor.AtEnd()) {
        if (!cursor.Quoted(name) || !IsValidKeyName(name) || ++depth > kMaxKeyDepth) return false;
        current = tree.ChildFor(current, name);
      }
      if (depth == 0) return false;
    } else {
      RegistryValue value;
      if (!ReadValue(kind, cursor, value)) return false;
      tree.ValuesOf(current).push_back(std::move(value));
    }
  }
  if (!endSeen || !tree.HasUniqueValueNames()) return false;
  tree.Build(0, root);
  return true;
}

}  // namespace platform::internal
