#pragma once
// The tokens of the registry's stored text, shared by the store file and its
// journal (docs/formats/registry.md): quoted UTF-8 names and strings, bare
// words, decimal numbers, hexadecimal bytes, and value lines.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::internal {

struct RegistryValue;

// Appends a quoted name or string: UTF-8, with quotes, backslashes,
// control characters and unpaired surrogates escaped, so that every UTF-16
// text survives the round trip.
void AppendQuoted(std::string& out, std::u16string_view text);

// Appends a value as its kind, quoted name and data (no line break).
void AppendValue(std::string& out, const RegistryValue& value);

// The tokens of one line, read through one checked position. Every reader
// returns false for anything that is not exactly its token.
class LineCursor {
 public:
  explicit LineCursor(std::string_view line) : m_line(line) {}

  // Whether only blanks are left.
  bool AtEnd();
  // A bare word: letters, digits, '_' and '-'.
  bool Word(std::string_view& word);
  // A decimal number without sign.
  bool Number(uint32_t& value);
  bool Number(uint64_t& value);
  // An even number of hexadecimal digits.
  bool Hex(std::vector<uint8_t>& data);
  bool IsQuoteNext();
  bool Quoted(std::u16string& text);
  // The rest of a value line whose kind was read: the quoted name and the
  // data, up to the end of the line.
  bool Value(std::string_view kind, RegistryValue& value);

 private:
  void SkipBlanks();
  bool EndsToken() const;
  bool Escape(std::u16string& text);

  std::string_view m_line;
  std::size_t m_pos = 0;
};

// A key name as stored: 1 to 255 units, no backslash, no NUL.
bool IsValidKeyName(std::u16string_view name);

}  // namespace platform::internal
