#include "ure/search/textcleaning.h"

#include <algorithm>
#include <array>
#include <vector>

#include "fenkbase/document/documentcodepredicates.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "fenkboimp/fenksaxparser.h"
#include "fenkboimp/ilanguagecharacterinfo.h"
#include "fenkboimp/iscriptsinfo.h"
#include "fenkboimp/istringcompare.h"
#include "ure/search/elementstackcontenthandler.h"

namespace fenk {

namespace {

constexpr char16_t kPlainBlank = 0xFB61;
constexpr char16_t kFirstMarkupCode = 64000;
constexpr uint32_t kIgnoredClass = 0x40;
constexpr uint32_t kFlaggedClasses = 0x13800;
constexpr uint16_t kKeepsComposedSequences = 53;
constexpr uint32_t kMaxDecomposition = 10;
constexpr uint32_t kMaxSortKey = 32;

ILanguageCharacterInfo& CharacterInfo(uint16_t language) {
  return *CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language);
}

std::vector<uint8_t> SortKey(IStringCompare& compare, const char16_t* codes, uint32_t count) {
  std::vector<uint8_t> key(kMaxSortKey);
  const uint32_t length = compare.GetSortKey(codes, count, key.data(), kMaxSortKey);
  key.resize(std::min(length, kMaxSortKey));
  return key;
}

}  // namespace

bool AppendDecomposition(ILanguageCharacterInfo& info, char16_t code, CFENKString& out) {
  if (!info.HasLigatureSplit(code)) return false;
  std::array<char16_t, kMaxDecomposition> parts{};
  uint32_t produced = 0;
  if (!info.GetLigatureSplit(code, parts.data(), kMaxDecomposition, produced) || produced < 2 ||
      produced > kMaxDecomposition) {
    return false;
  }
  out.append(parts.data(), produced);
  return true;
}

CFENKString ToPlainFENKText(const CFENKString& text) {
  CFENKString out;
  out.reserve(text.size());
  for (const char16_t code : text) {
    if (ToFenkPlainText(code)) continue;
    out += IsWhiteSpaceCode(code) ? kPlainBlank : code;
  }
  out.TrimWhiteSpace();
  return out;
}

CFENKString RemoveCharactersOfClass(uint16_t language, const CFENKString& text) {
  return RemoveCharactersWithClassFlags(language, text, kIgnoredClass);
}

CFENKString RemoveCharactersWithClassFlags(uint16_t language, const CFENKString& text,
                                           uint32_t mask) {
  ILanguageCharacterInfo& info = CharacterInfo(language);
  CFENKString out;
  out.reserve(text.size());
  for (const char16_t code : text) {
    if ((info.GetCharacterProperties(code) & mask) == 0) out += code;
  }
  return out;
}

CFENKString SimplifyText(uint16_t language, const CFENKString& text) {
  ILanguageCharacterInfo& info = CharacterInfo(language);
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  CFENKString out;
  out.reserve(text.size());
  for (const char16_t code : text) {
    if (IsWhiteSpaceCode(code)) out += kPlainBlank;
    if (code >= kFirstMarkupCode) continue;
    if ((info.GetCharacterProperties(code) & (kIgnoredClass | kFlaggedClasses)) != 0) continue;
    if (scripts.HasScript(code) && scripts.GetBaseScriptOfCode(code) == 2) continue;
    if (!AppendDecomposition(info, code, out)) out += code;
  }
  out.TrimWhiteSpace();
  return out;
}

// A code with a decomposition inside a segment stays as it is: spelling it
// out again after the codes before it would only repeat them.
CFENKString ExpandDecompositions(uint16_t language, const CFENKString& text) {
  ILanguageCharacterInfo& info = CharacterInfo(language);
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  CFENKString out;
  out.reserve(text.size());
  bool segmentStart = true;
  for (const char16_t code : text) {
    if (!segmentStart || !AppendDecomposition(info, code, out)) out += code;
    segmentStart = scripts.IsCharacterEnd(code);
  }
  return out;
}

CFENKString ReduceComposedSequences(uint16_t language, const CFENKString& text) {
  if (language == kKeepsComposedSequences) return text;
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  IStringCompare* compare = CFENKSystemObjectsProvider::GetStringCompare(language);
  CFENKString out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (!scripts.IsDiacritic(text[i])) {
      out += text[i++];
      continue;
    }
    const uint32_t remaining = static_cast<uint32_t>(text.size() - i);
    const uint32_t length = std::min(scripts.GetFirstCharacterLength(text.data() + i, remaining),
                                     remaining);
    if (length < 2) {
      ++i;
      continue;
    }
    const char16_t* sequence = text.data() + i;
    // A language without a collation keeps its sequences whole.
    if (compare != nullptr && SortKey(*compare, sequence, length) ==
                                  SortKey(*compare, sequence + length - 1, 1)) {
      out += sequence[length - 1];
    } else {
      out.append(sequence, length);
    }
    i += length;
  }
  return out;
}

bool UpdateElementStack(const CFENKString& text, uint32_t from, uint32_t to,
                        std::vector<std::u16string>& stack) {
  constexpr char16_t kFragmentOpen = 0xFBE4;
  constexpr char16_t kFragmentClose = 0xFBE5;
  const std::size_t end = std::min<std::size_t>(to, text.size());
  ure::CElementStackContentHandler handler(stack);
  std::size_t search = from;
  while (search < end) {
    const std::size_t open = text.find(kFragmentOpen, search);
    if (open == CFENKString::npos || open + 5 > end) return true;
    search = open + 1;
    if (search >= text.size() || (text[search] != kMarkupOpen && text[search] != kDocumentMarkupOpen)) {
      continue;
    }
    const std::size_t close = text.find(kFragmentClose, search);
    if (close == CFENKString::npos) return false;
    CFENKSAXParser parser;
    parser.Parse(FENKXMLUtil::ToXMLText(CFENKString(text.substr(search, close - search)), true),
                 handler);
  }
  return true;
}

}  // namespace fenk
