/*
 * Translates between the code forms of fenk-xml text. Two transforms swap single markup codes for
 * Unicode characters or back, while the fixed-code conversion that calls them handles the other
 * units. DecodeEntities turns entity references into the codes they name, and ToXMLText rewrites
 * document markup into the form the parser reads. Both throw on malformed input.
 */
#include "fenkbase/xml/fenkxmlutil.h"

#include <algorithm>
#include <array>
#include <utility>

#include "fenkbase/conversion/fixedcodeconversion.h"
#include "sgutil/core/exception.h"

namespace fenk {

namespace {

// Not the mirror image of the next table: the dash is mapped only in this direction, the line feed
// only in the other.
constexpr std::array<std::pair<char16_t, char16_t>, 5> kFENKToUnicodeMarkup = {{
    {kMarkupOpen, u'<'},
    {kMarkupClose, u'>'},
    {kCommentDash, u'-'},
    {kDoubleQuote, u'"'},
    {kSingleQuote, u'\''},
}};

constexpr std::array<std::pair<char16_t, char16_t>, 5> kUnicodeToFENKMarkup = {{
    {u'<', kMarkupOpen},
    {u'>', kMarkupClose},
    {u'"', kDoubleQuote},
    {u'\'', kSingleQuote},
    {u'\n', kXMLLineFeed},
}};

// The names of the entities, and the code each stands for.
constexpr std::array<std::pair<const char16_t*, char16_t>, 5> kEntities = {{
    {u"amp", kEntityStart},
    {u"lt", kMarkupOpen},
    {u"gt", kMarkupClose},
    {u"quot", kDoubleQuote},
    {u"apos", kSingleQuote},
}};
// The longest names, quot and apos, have four letters; a longer entity name in the table needs a
// higher limit here.
constexpr std::size_t kMaxEntityNameLength = 4;

// The letters ToXMLText looks for after kEntityStart: l, g and t.
constexpr char16_t kLetterL = 2085;
constexpr char16_t kLetterG = 2080;
constexpr char16_t kLetterT = 2093;

constexpr std::size_t kDeclarationNameLength = 8;

[[noreturn]] void ThrowBadText() { SG_THROW(sgutil::CException); }

// Offers the mapped unit at the position, when the source has one there.
template <class Source, std::size_t N>
const char16_t* TransformUnit(Source& source, uint32_t position, uint32_t& end, uint32_t& count,
                              const std::array<std::pair<char16_t, char16_t>, N>& map,
                              char16_t (&result)[2]) {
  // A null result goes with an empty span: end equals position and count is 0.
  end = position;
  count = 0;
  typename Source::Unit unit = 0;
  if (source.GetCharacterLength(position) < 1 || !source.Read(&unit, position, 1)) return nullptr;
  for (const auto& [from, to] : map) {
    if (from != unit) continue;
    // The result array belongs to the transform object, so the returned pointer is good only until
    // that object's next match overwrites it.
    result[0] = to;
    result[1] = 0;
    end = position + 1;
    count = 1;
    return result;
  }
  return nullptr;
}

}  // namespace

const char16_t* CFENKXMLToUnicodeDataTransform::Transform(
    TICharacterDataSource<CFENKString>& source, uint32_t position, uint32_t, uint32_t& end,
    uint32_t& count) {
  return TransformUnit(source, position, end, count, kFENKToUnicodeMarkup, m_result);
}

const char16_t* CUnicodeToFENKXMLDataTransform::Transform(
    TICharacterDataSource<std::u16string>& source, uint32_t position, uint32_t, uint32_t& end,
    uint32_t& count) {
  return TransformUnit(source, position, end, count, kUnicodeToFENKMarkup, m_result);
}

namespace FENKXMLUtil {

CFENKString DecodeEntities(const CFENKString& text) {
  if (text.find(kEntityStart) == CFENKString::npos) return text;
  CFENKString result;
  result.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != kEntityStart) {
      result.push_back(text[at++]);
      continue;
    }
    const std::size_t end = text.find(kEntityEnd, at + 1);
    // For quot at index 0 the end stands at 5, and 5 - 0 - 1 = 4 just passes. An entity start with
    // no end close behind it is an error, not literal text.
    if (end == CFENKString::npos || end - at - 1 > kMaxEntityNameLength) ThrowBadText();
    const std::u16string name = FixedCodesToUnicode(text.substr(at + 1, end - at - 1));
    const auto entity = std::find_if(kEntities.begin(), kEntities.end(),
                                     [&name](const auto& known) { return name == known.first; });
    if (entity == kEntities.end()) ThrowBadText();
    result.push_back(entity->second);
    // Decoded codes are not scanned again: an amp entity followed by "lt;" yields the entity start
    // and those three codes, not a markup open.
    at = end + 1;
  }
  return result;
}

CFENKString ToXMLText(const CFENKString& text, bool keepDeclaration) {
  const CFENKString lessThan = UnicodeToFixedCodes(u"&lt;");
  const CFENKString greaterThan = UnicodeToFixedCodes(u"&gt;");
  const auto entityAt = [&text](std::size_t at, char16_t letter) {
    // The subtraction cannot wrap, because at is below the size in the loop that calls this.
    return text.size() - at >= 4 && text[at + 1] == letter && text[at + 2] == kLetterT &&
           text[at + 3] == kEntityEnd;
  };
  CFENKString result;
  result.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char16_t code = text[at];
    if (code == kMarkupOpen) {
      // In the source this code is plain text; written as an entity, it does not open a tag in the
      // parser and is decoded back to itself.
      result += lessThan;
    } else if (code == kMarkupClose) {
      result += greaterThan;
    } else if (code == kEntityStart && entityAt(at, kLetterL)) {
      // The opposite case: an lt entity in the source becomes the bare document code, which the
      // parser does not treat as a markup open.
      result.push_back(kDocumentMarkupOpen);
      at += 4;
      continue;
    } else if (code == kEntityStart && entityAt(at, kLetterG)) {
      result.push_back(kDocumentMarkupClose);
      at += 4;
      continue;
    } else if (code == kDocumentMarkupClose) {
      result.push_back(kMarkupClose);
    } else if (code == kDocumentMarkupOpen && at + 1 < text.size() &&
               text[at + 1] == kInstructionMark) {
      std::size_t end = at + 2;
      // The instruction ends at an instruction mark directly followed by the document markup
      // close; running out of text without that pair throws.
      while (end + 1 < text.size() &&
             !(text[end] == kInstructionMark && text[end + 1] == kDocumentMarkupClose)) {
        ++end;
      }
      if (end + 1 >= text.size()) ThrowBadText();
      const std::size_t length = end - (at + 2);
      // Only the first eight codes are compared, so whatever follows the name plays no part. With
      // at = 0 and end = 10 the length is exactly 8.
      if (length >= kDeclarationNameLength &&
          FENKXMLToUnicode(text.substr(at + 2, kDeclarationNameLength)) == u"fenk-xml") {
        // The declaration is replaced by a fixed one, whatever encoding it named, or dropped
        // altogether.
        if (keepDeclaration) result += UnicodeToFENKXML(u"<?fenk-xml encoding=\"common\"?>");
        at = end + 2;
        continue;
      }
      // For another instruction only the opening code is written here; the rest passes through the
      // loop, where its closing code is converted in turn.
      result.push_back(kMarkupOpen);
    } else if (code == kDocumentMarkupOpen) {
      result.push_back(kMarkupOpen);
    } else {
      result.push_back(code);
    }
    ++at;
  }
  return result;
}

bool IsMarkerBeforeMarkup(const CFENKString& text) {
  // With the first document markup open at index 5, a parser markup open at 3 gives true, while
  // one at 9 or none at all gives false.
  const std::size_t documentMarkup = text.find(kDocumentMarkupOpen);
  if (documentMarkup == CFENKString::npos) return true;
  const std::size_t markup = text.find(kMarkupOpen);
  return markup != CFENKString::npos && markup <= documentMarkup;
}

CFENKString UnicodeToFENKXML(const std::u16string& text, uint16_t, int32_t) {
  // The transform holds the result buffer, so each call makes its own and calls share no state.
  CUnicodeToFENKXMLDataTransform transform;
  return UnicodeToFixedCodes(text, &transform);
}

std::u16string FENKXMLToUnicode(const CFENKString& text, uint16_t, int32_t) {
  CFENKXMLToUnicodeDataTransform transform;
  return FixedCodesToUnicode(text, &transform);
}

}  // namespace FENKXMLUtil

}  // namespace fenk
