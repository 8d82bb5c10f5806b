#pragma once
// The program's own resources: bitmaps, tool bars, menus and string tables,
// kept in a text form in the source tree and compiled into the program by
// tools/gen_resources (docs/formats/resources.md). A generated source
// registers its resources before main; code finds them by kind and name.
// A resource's bytes are untrusted by the readers that interpret them.
//
// Registration happens before main or in tests; lookups may come from any
// thread (the table is guarded).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sgutil {

// Kinds of resources.
inline constexpr uint16_t kResourceBitmap = 2;  // a BMP file's bytes
inline constexpr uint16_t kResourceMenu = 4;    // a menu template
inline constexpr uint16_t kResourceString = 6;  // one UTF-16 text, no terminator
inline constexpr uint16_t kResourceToolBar =
    241;  // 16-bit words: version, width, height, count, ids

// Languages are Windows language identifiers; strings come in several,
// everything else in none.
inline constexpr uint16_t kLanguageNeutral = 0;
inline constexpr uint16_t kLanguageEnglish = 1033;  // every string has a text in it

// A resource's name: a number from 1 to 65535, or a text (compared without
// regard to ASCII case). A default name names nothing.
class CResourceName {
 public:
  CResourceName() = default;
  CResourceName(uint16_t number) : m_number(number) {}       // NOLINT: names are numbers mostly
  CResourceName(std::u16string_view text) : m_text(text) {}  // NOLINT
  CResourceName(const char16_t* text) : m_text(text == nullptr ? u"" : text) {}  // NOLINT

  bool IsNull() const { return m_number == 0 && m_text.empty(); }
  bool IsNumber() const { return m_number != 0; }
  uint16_t GetNumber() const { return m_number; }
  const std::u16string& GetText() const { return m_text; }
  bool operator==(const CResourceName& other) const;

 private:
  uint16_t m_number = 0;
  std::u16string m_text;
};

// Adds a resource (its bytes are copied), replacing one of the same kind,
// name and language.
void AddApplicationResource(uint16_t kind, const CResourceName& name,
                            std::span<const uint8_t> bytes, uint16_t language = kLanguageNeutral);
// Removes it; false when there was none.
bool RemoveApplicationResource(uint16_t kind, const CResourceName& name,
                               uint16_t language = kLanguageNeutral);
// The bytes of a resource, or nothing: the one in the language, else one
// of the same primary language (a regional variant), else the English one,
// else the language-neutral one. The span stays valid until the resource
// is replaced or removed.
std::optional<std::span<const uint8_t>> FindApplicationResource(
    uint16_t kind, const CResourceName& name, uint16_t language = kLanguageNeutral);
// The text of a string resource in the user interface's language (below),
// or in the language given, with the fall-backs of FindApplicationResource;
// nothing when there is no such string.
std::optional<std::u16string> LoadApplicationString(uint16_t id);
std::optional<std::u16string> LoadApplicationString(uint16_t id, uint16_t language);

// The language of the user interface, in which strings are looked up:
// English until the application sets its own at start (and whenever the
// user changes it). Any thread.
uint16_t GetResourceLanguage();
void SetResourceLanguage(uint16_t language);

// Registers a generated table's resources when constructed; a generated
// source holds one as a static object.
struct SResourceEntry {
  uint16_t kind;
  uint16_t number;       // 0 when the name is a text
  const char16_t* text;  // the name when number is 0
  const uint8_t* bytes;
  size_t size;
  uint16_t language;  // kLanguageNeutral but for strings
};
class CResourceRegistration {
 public:
  explicit CResourceRegistration(std::span<const SResourceEntry> entries);
};

}  // namespace sgutil
