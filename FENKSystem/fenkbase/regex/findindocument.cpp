#include "fenkbase/regex/findindocument.h"

#include <algorithm>
#include <deque>

#include "fenkbase/document/document.h"
#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/regex/findchartraits.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

namespace {

// A unit of more codes never matches: its text is not read.
constexpr uint32_t kMaxUnitCodes = 25;
constexpr uint32_t kMaxUpperCodes = 20;
constexpr uint32_t kMaxSplitCodes = 4;

bool IsStopCode(char16_t code) { return code == 0xFB68 || code == 0xFB72 || code == 0xFB93; }

struct SUnit {
  uint32_t start = 0;
  uint32_t end = 0;
  char16_t last = 0;
  bool shown = true;
};

// The character units of a document from a position on, forward or
// backward. The presentation is asked about each unit once, when the walk
// first reaches it, so that a presentation with a hidden-span state sees
// the units in order however often the search looks at them again.
class CUnitWalk {
 public:
  CUnitWalk(IDocument& document, uint32_t position, bool forward, ITextPresentation* presentation)
      : m_document(document), m_presentation(presentation), m_forward(forward), m_next(position) {}

  // The k-th unit from the current one; null past the document's edge.
  const SUnit* At(std::size_t k) {
    while (m_units.size() <= k) {
      if (!Fetch()) return nullptr;
    }
    return &m_units[k];
  }
  void Pop() {
    if (!m_units.empty()) m_units.pop_front();
  }

 private:
  bool Fetch() {
    if (m_done) return false;
    SUnit unit;
    const bool found =
        m_forward ? m_document.GetNextCharacter(m_next, unit.start, unit.end, unit.last)
                  : m_document.GetPreviousCharacter(m_next, unit.start, unit.end, unit.last);
    // A unit that does not move would be met again for ever.
    if (!found || unit.end <= unit.start) {
      m_done = true;
      return false;
    }
    m_next = m_forward ? unit.end : unit.start;
    if (m_presentation != nullptr) {
      unit.shown = m_forward ? m_presentation->IsVisible(unit.last)
                             : m_presentation->IsVisibleBackward(unit.last);
    }
    m_units.push_back(unit);
    return true;
  }

  IDocument& m_document;
  ITextPresentation* m_presentation;
  bool m_forward;
  uint32_t m_next;
  bool m_done = false;
  std::deque<SUnit> m_units;
};

// The codes of a unit; false for a unit too long to read.
bool ReadUnit(IDocument& document, const SUnit& unit, CFENKString& codes) {
  const uint32_t count = (unit.end - unit.start) / 2;
  codes.clear();
  if (count > kMaxUnitCodes) return false;
  char16_t buffer[kMaxUnitCodes + 1] = {};
  codes.assign(buffer, document.ReadText(buffer, count, unit.start));
  return true;
}

// The split of a ligature of two or more codes; false for another code.
bool LigatureSplit(ILanguageCharacterInfo& characters, char16_t code, CFENKString& split) {
  if (!characters.HasLigatureSplit(code)) return false;
  char16_t codes[kMaxSplitCodes];
  uint32_t produced = 0;
  if (!characters.GetLigatureSplit(code, codes, kMaxSplitCodes, produced) || produced < 2) {
    return false;
  }
  split.assign(codes, produced);
  return true;
}

// Appends the upper case of one character; the character itself when its
// upper case does not fit.
void AppendUpper(ILanguageCharacterInfo& characters, const char16_t* codes, uint32_t count,
                 CFENKString& out) {
  char16_t upper[kMaxUpperCodes];
  uint32_t produced = 0;
  if (characters.ToUpperCharacter(codes, count, upper, kMaxUpperCodes, produced, true) &&
      produced <= kMaxUpperCodes) {
    out.append(upper, produced);
  } else {
    out.append(codes, count);
  }
}

// The first (last) character of a prepared text; empty when there is none.
std::u16string_view FirstCharacter(IScriptsInfo& scripts, std::u16string_view text) {
  const auto size = static_cast<uint32_t>(text.size());
  return std::u16string_view(text.data(), scripts.GetFirstCharacterLength(text.data(), size));
}
std::u16string_view LastCharacter(IScriptsInfo& scripts, std::u16string_view text) {
  const auto size = static_cast<uint32_t>(text.size());
  if (size == 0 || !scripts.IsCharacterEnd(text.back())) return {};
  const uint32_t length = scripts.GetLastCharacterLength(text.data(), size);
  return std::u16string_view(text.data() + size - length, length);
}

bool Equal(const IFindCharTraits& traits, std::u16string_view a, std::u16string_view b) {
  return !a.empty() && !b.empty() &&
         traits.AreEqual(a.data(), static_cast<uint32_t>(a.size()), b.data(),
                         static_cast<uint32_t>(b.size()));
}

// Whether the text begins (forward) or ends (backward) with the pattern,
// character by character.
bool MatchCharacters(const IFindCharTraits& traits, std::u16string_view pattern,
                     std::u16string_view text, bool forward) {
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  while (!pattern.empty()) {
    const std::u16string_view mine =
        forward ? FirstCharacter(scripts, pattern) : LastCharacter(scripts, pattern);
    const std::u16string_view theirs =
        forward ? FirstCharacter(scripts, text) : LastCharacter(scripts, text);
    if (!Equal(traits, mine, theirs)) return false;
    if (forward) {
      pattern.remove_prefix(mine.size());
      text.remove_prefix(theirs.size());
    } else {
      pattern.remove_suffix(mine.size());
      text.remove_suffix(theirs.size());
    }
  }
  return true;
}

// The search both ways; the direction decides which end of the pattern and
// of a ligature split is compared first and where collected text goes.
bool FindInDocumentWalk(const CFENKString& pattern, IDocument& document, uint32_t start,
                        uint32_t count, ITextPresentation* presentation,
                        const IFindCharTraits& traits, uint32_t& position, int32_t& length,
                        IFindCancel* cancel, bool forward) {
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  ILanguageCharacterInfo& characters = *CFENKSystemObjectsProvider::GetLanguageCharacterInfo(
      document.GetProperties()->GetLanguage());
  // The walk has already asked the presentation about every unit, so the
  // texts are prepared without it.
  CFENKString prepared = pattern;
  const uint32_t wanted = PrepareFindText(characters, nullptr, traits, prepared);
  if (wanted == 0) return false;
  const std::u16string_view edge =
      forward ? FirstCharacter(scripts, prepared) : LastCharacter(scripts, prepared);

  const uint32_t textLength = document.GetTextLength();
  const uint32_t rangeStart = std::min(start, textLength);
  const uint32_t rangeEnd =
      static_cast<uint32_t>(std::min<uint64_t>(uint64_t{start} + 2 * uint64_t{count}, textLength));
  CUnitWalk walk(document, forward ? rangeStart : rangeEnd, forward, presentation);
  CFENKString codes;
  CFENKString split;
  CFENKString collected;
  for (;; walk.Pop()) {
    if (cancel != nullptr && cancel->IsCancelled()) return false;
    const SUnit* unit = walk.At(0);
    if (unit == nullptr || (forward ? unit->start >= rangeEnd : unit->end <= rangeStart)) break;
    if (!unit->shown || traits.IsIgnorable(unit->last) || !ReadUnit(document, *unit, codes)) {
      continue;
    }
    if (LigatureSplit(characters, unit->last, split)) {
      codes = CFENKString(forward ? FirstCharacter(scripts, split) : LastCharacter(scripts, split));
    }
    PrepareFindText(characters, nullptr, traits, codes);
    if (!Equal(traits, edge,
               forward ? FirstCharacter(scripts, codes) : LastCharacter(scripts, codes))) {
      continue;
    }
    // Collect the units from here on until as many characters as the
    // pattern has, passing over hidden and ignorable units; a line end or
    // the document's edge ends the collection.
    const uint32_t from = forward ? unit->start : unit->end;
    uint32_t reached = from;
    uint32_t characterCount = 0;
    collected.clear();
    for (std::size_t k = 0; characterCount < wanted; ++k) {
      const SUnit* next = walk.At(k);
      if (next == nullptr || IsStopCode(next->last)) break;
      if (!next->shown || traits.IsIgnorable(next->last)) {
        reached = forward ? next->end : next->start;
        continue;
      }
      if (!ReadUnit(document, *next, codes)) break;
      collected = forward ? collected + codes : codes + collected;
      characterCount +=
          LigatureSplit(characters, next->last, split)
              ? scripts.CountCharacters(split.data(), static_cast<uint32_t>(split.size()))
              : 1;
      reached = forward ? next->end : next->start;
    }
    PrepareFindText(characters, nullptr, traits, collected);
    if (MatchCharacters(traits, prepared, collected, forward)) {
      position = from;
      length = static_cast<int32_t>((int64_t{reached} - int64_t{from}) / 2);
      return true;
    }
  }
  return false;
}

}  // namespace

uint32_t PrepareFindText(ILanguageCharacterInfo& characters, ITextPresentation* presentation,
                         const IFindCharTraits& traits, CFENKString& text) {
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  CFENKString stripped;
  stripped.reserve(text.size());
  for (const char16_t code : text) {
    if (!AllFenkAttributes(code)) stripped.push_back(code);
  }
  CFENKString out;
  CFENKString split;
  uint32_t count = 0;
  const auto size = static_cast<uint32_t>(stripped.size());
  for (uint32_t at = 0; at < size;) {
    const uint32_t length = scripts.GetFirstCharacterLength(stripped.data() + at, size - at);
    // Codes after the last character end belong to no character.
    if (length == 0) break;
    const char16_t* character = stripped.data() + at;
    at += length;
    const char16_t last = character[length - 1];
    if ((presentation != nullptr && !presentation->IsVisible(last)) || traits.IsIgnorable(last)) {
      continue;
    }
    CFENKString upper;
    AppendUpper(characters, character, length, upper);
    if (upper.size() == 1 && LigatureSplit(characters, upper[0], split)) {
      // The split's letters, each in upper case.
      const auto splitSize = static_cast<uint32_t>(split.size());
      for (uint32_t k = 0; k < splitSize;) {
        uint32_t letter = scripts.GetFirstCharacterLength(split.data() + k, splitSize - k);
        if (letter == 0) letter = splitSize - k;
        AppendUpper(characters, split.data() + k, letter, out);
        k += letter;
      }
      count += scripts.CountCharacters(split.data(), splitSize);
    } else {
      out += upper;
      ++count;
    }
  }
  text = std::move(out);
  return count;
}

bool MatchFindText(const IFindCharTraits& traits, const CFENKString& pattern,
                   const CFENKString& text) {
  return MatchCharacters(traits, pattern, text, true);
}

bool FindInDocumentForward(const CFENKString& pattern, IDocument& document, uint32_t start,
                           uint32_t count, ITextPresentation* presentation,
                           const IFindCharTraits& traits, uint32_t& position, int32_t& length,
                           IFindCancel* cancel) {
  return FindInDocumentWalk(pattern, document, start, count, presentation, traits, position, length,
                            cancel, true);
}

bool FindInDocumentBackward(const CFENKString& pattern, IDocument& document, uint32_t start,
                            uint32_t count, ITextPresentation* presentation,
                            const IFindCharTraits& traits, uint32_t& position, int32_t& length,
                            IFindCancel* cancel) {
  return FindInDocumentWalk(pattern, document, start, count, presentation, traits, position, length,
                            cancel, false);
}

bool FindInDocument(const CFENKString& pattern, IDocument& document, uint32_t start, uint32_t count,
                    const sgutil::TMngPointer<ITextPresentation>& presentation,
                    const IFindCharTraits& traits, uint32_t& position, int32_t& length,
                    bool forward) {
  return forward ? FindInDocumentForward(pattern, document, start, count, presentation.Get(),
                                         traits, position, length, nullptr)
                 : FindInDocumentBackward(pattern, document, start, count, presentation.Get(),
                                          traits, position, length, nullptr);
}

}  // namespace fenk
