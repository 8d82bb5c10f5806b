/*
 * Turns the codes of an alphabet text into the flat lists that the letter tables are built from.
 * Load fetches the codes and hands them to LoadText, which keeps a copy in text_, because
 * FindSection and the CReader both work on that member. LoadText decides whether the text has
 * headed sections or is letter lines alone, then walks it with the CReader, whose line methods
 * advance the caller's position. The order of the lines is the information: a line's index travels
 * in the tag behind each item. The letter lines are walked twice, and both walks must count lines
 * alike.
 */
#include "fenkboimp/internal/alphaload.h"

#include <algorithm>
#include <optional>

#include "fenkbase/conversion/fixedcodeconversion.h"
#include "fenkbase/document/documentstringdata.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/internal/collationcodes.h"
#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgutil/files/path.h"

namespace fenk {

namespace {

constexpr uint32_t kAlphabetOpenFlags = 417;
constexpr char16_t kLineEnd = 0xFB68;
constexpr char16_t kEnd = 0xFB6A;
constexpr char16_t kEnd93 = 0xFB93;
constexpr char16_t kSpanStart = 0xFB50;
constexpr char16_t kSpanEnd = 0xFB51;
constexpr char16_t kPlaceholder = 0x214;
constexpr char16_t kMapSeparator = 0x185;
constexpr char16_t kGroupOpen = 0x874;
constexpr char16_t kGroupClose = 0x875;
constexpr char16_t kTagBits = 0xC000;
constexpr std::size_t kMaxNameCodes = 119;
constexpr uint16_t kNever = 0xFFFF;
constexpr uint16_t kSeveral = 0xFFFE;

enum class ESection : uint32_t {
  kEquivalences1 = 1,
  kEquivalences2 = 2,
  kComponents = 3,
  kPatterns = 4,
  kLetters = 5,
  kExpansions = 6,
  kOrders = 7,
  kSkipped = 8,
  kSplit = 9,
  kDictionary = 10,
};

}  // namespace

// The walk over the text: every read is bounded by the text's length; past
// the end the text reads as its end code.
class CStringCompare::alphaload::CReader {
 public:
  CReader(const std::u16string& text, IScriptsInfo& scripts, IScript& script)
      : t_(text), scripts_(scripts), script_(script) {}

  // Lets callers look ahead without testing the length first. Loops over lines still test it,
  // since some of them do not stop at this end code.
  char16_t At(std::size_t pos) const { return pos < t_.size() ? t_[pos] : kEnd; }
  std::size_t Size() const { return t_.size(); }
  bool IsDiacritic(char16_t c) const { return scripts_.IsDiacritic(c); }

  // Past a bracketed span at `pos`: its 0xFB51 and one code more.
  std::size_t SkipSpan(std::size_t pos) const {
    // A span that opens at 10 and closes at 14 continues at 16. A span that is never closed takes
    // the rest of the text.
    const std::size_t close = t_.find(kSpanEnd, pos + 1);
    return close == std::u16string::npos ? t_.size() : std::min(close + 2, t_.size());
  }

  // Past the end of the line that `pos` is in.
  std::size_t NextLine(std::size_t pos) const {
    // Spans are jumped whole, so a line end inside one does not end the line.
    while (pos < t_.size() && t_[pos] != kLineEnd && t_[pos] != kEnd93) {
      pos = t_[pos] == kSpanStart ? SkipSpan(pos) : pos + 1;
    }
    return std::min(pos + 1, t_.size());
  }

  // The codes from `start` up to the first empty line.
  std::size_t Extent(std::size_t start) const {
    std::size_t pos = start;
    while (pos < t_.size() && t_[pos] != kLineEnd && t_[pos] != kEnd93) pos = NextLine(pos);
    return pos - std::min(pos, start);
  }

  // One line of items (sections 3, 4, 7, 8): 0xFB61, codes, tag for each.
  // Returns the number of items.
  int ItemLine(std::size_t& pos, char16_t tag, std::u16string& out) const {
    // With the tag 0xC002, AB C gives 0xFB61 A B 0xC002 0xFB61 C 0xC002 and the result 2. An item
    // whose codes are all ignored still gets its separator and tag, and counts. A result of 0
    // tells the caller that the section has ended.
    int items = 0;
    while (pos < t_.size()) {
      const char16_t c = t_[pos];
      if (c == fenk::kRegularSpaceCode) {
        ++pos;
        continue;
      }
      if (c == kLineEnd) {
        ++pos;
        break;
      }
      if (c == kSpanStart) {
        // A span closes the line. SkipSpan also takes the code behind it, so a line end straight
        // after the span is not read by the next call as an empty line, which would end the
        // section.
        pos = SkipSpan(pos);
        break;
      }
      if (c == kEnd || c == kEnd93) {
        ++pos;
        break;
      }
      out.push_back(fenk::kRegularSpaceCode);
      while (pos < t_.size()) {
        const char16_t x = t_[pos];
        if (x == kSpanStart || x == fenk::kRegularSpaceCode || x == kEnd || x == kEnd93 ||
            x == kLineEnd)
          break;
        ++pos;
        if (!internal::IsCollationIgnorable(x) && x != kPlaceholder) out.push_back(x);
      }
      out.push_back(tag);
      ++items;
    }
    return items;
  }

  // One mapping line (sections 1, 2, 6): X and its list; the list is empty
  // when the line breaks a rule.
  void MappingLine(std::size_t& pos, bool expansion, char16_t& x, std::u16string& list) const {
    list.clear();
    // This read is not checked: the caller must pass a position inside the text.
    x = t_[pos++];
    const bool mark = IsDiacritic(x);
    bool ok = true;
    // A mark is written with the placeholder 0x214 behind it, both as X and in an equivalence
    // list. The comma expression steps over the expected code only when it is there; a missing one
    // ends the reading of the line.
    if (mark) ok = At(pos) == kPlaceholder && (++pos, true);
    if (ok) ok = At(pos) == kMapSeparator && (++pos, true);
    while (ok && pos < t_.size() && t_[pos] != kLineEnd) {
      const char16_t c = t_[pos];
      if (!expansion) {
        // An equivalence holds codes of X's own kind only, marks for a mark and other codes for
        // any other, and none from 0xFA00 up. One misfit rejects the whole line, not just the
        // code.
        if (IsDiacritic(c) != mark || c >= 0xFA00) {
          ok = false;
          break;
        }
        list.push_back(c);
        ++pos;
        if (mark) ok = At(pos) == kPlaceholder && (++pos, true);
        continue;
      }
      if (c == kPlaceholder || c == fenk::kRegularSpaceCode || internal::IsCollationIgnorable(c)) {
        ++pos;
      } else if (c == kSpanStart) {
        pos = SkipSpan(pos);
      } else if (c == kEnd93) {
        break;
      } else if (mark && !IsDiacritic(c)) {
        ok = false;
      } else {
        list.push_back(c);
        ++pos;
      }
    }
    // A rejected line still hands back its X with an empty list, so that callers count it and the
    // lines behind it keep their indexes.
    if (!ok) list.clear();
    pos = NextLine(pos);
  }

  // One letter line: its items, group markers as items of their own, and
  // whether a line end code ended it.
  void LetterLine(std::size_t& pos, std::vector<std::u16string>& items) const {
    // With 0x874 and 0x875 shown as brackets, (a b) gives four items: the open bracket, a, b and
    // the close bracket. An item may be empty when all its codes are ignored; no items at all is
    // the sign on which LoadText stops.
    items.clear();
    while (pos < t_.size()) {
      const char16_t c = t_[pos];
      if (c == fenk::kRegularSpaceCode) {
        ++pos;
        continue;
      }
      if (c == kLineEnd || c == kEnd || c == kEnd93) {
        ++pos;
        return;
      }
      if (c == kSpanStart) {
        pos = SkipSpan(pos);
        return;
      }
      std::u16string item;
      if (c == kGroupOpen) {
        items.push_back(std::u16string(1, kGroupOpen));
        ++pos;
      }
      bool closed = false;
      while (pos < t_.size()) {
        const char16_t x = t_[pos];
        if (x == fenk::kRegularSpaceCode || x == kLineEnd || x == kSpanStart || x == kEnd ||
            x == kEnd93)
          break;
        ++pos;
        if (x == kGroupClose && !closed) {
          items.push_back(item);
          item.assign(1, kGroupClose);
          closed = true;
          continue;
        }
        if (!internal::IsCollationIgnorable(x) && x != kPlaceholder) item.push_back(x);
      }
      items.push_back(item);
    }
  }

  bool InScript(char16_t c) const { return script_.Contains(c, true); }
  int Ordinal(char16_t c) const { return script_.GetOrdinalOfCode(c); }

 private:
  const std::u16string& t_;
  IScriptsInfo& scripts_;
  IScript& script_;
};

CStringCompare::alphaload::alphaload(std::u16string association, std::u16string folder,
                                     std::u16string fileName, IScriptsInfo& scripts,
                                     IScript& script, ILanguage& language,
                                     IDocumentStringData& headings)
    : association_(std::move(association)),
      folder_(std::move(folder)),
      fileName_(std::move(fileName)),
      headings_(headings),
      scripts_(scripts),
      script_(script),
      language_(language) {}

CStringCompare::alphaload::~alphaload() = default;

void CStringCompare::alphaload::Load(SLists& lists) {
  std::u16string text;
  {
    internal::CSystemStringFile file(CFENKSystemObjectsProvider::GetDefaultSession(), association_,
                                     sgutil::CPath::Combine(folder_, fileName_),
                                     kAlphabetOpenFlags);
    IDocumentStream& document = file.GetDocument();
    document.SeekToBegin();
    // The document counts in bytes, and a code takes two. The text is cut below to what Read
    // delivered, so a short read gives a shorter text, not trailing zeros. The file object ends
    // with this block, before the parsing starts.
    text.resize(document.GetLength() / 2);
    const uint32_t bytes = static_cast<uint32_t>(text.size() * 2);
    text.resize(document.Read(text.data(), bytes) / 2);
  }
  LoadText(text, lists);
}

// The heading is looked for at any place, not only at the start of a line, and has to lie wholly
// before from + length. Found at 20 with 4 codes, it gives 25, as the code behind it is passed
// too. On failure `start` equals `from`, so callers may use it without testing the result.
bool CStringCompare::alphaload::FindSection(uint32_t k, uint32_t from, uint32_t length,
                                            uint32_t& start) {
  start = from;
  const std::u16string heading = internal::ReadEntryCodes(headings_, k);
  if (from > text_.size()) return false;
  const std::size_t end = std::min<std::size_t>(text_.size(), std::size_t{from} + length);
  const std::size_t at = text_.find(heading, from);
  if (at == std::u16string::npos || at + heading.size() > end) return false;
  start = static_cast<uint32_t>(std::min(at + heading.size() + 1, text_.size()));
  return true;
}

void CStringCompare::alphaload::LoadText(const std::u16string& text, SLists& lists) {
  // The reader below holds a reference to text_, and FindSection searches it, so text_ must not
  // change until this method returns. Resetting the lists lets a second call start afresh.
  text_ = text;
  lists = SLists();
  const CReader r(text_, scripts_, script_);
  const std::size_t codes = static_cast<std::size_t>(std::max(0, script_.GetCodeCount(true)));
  lists.firstLine.assign(codes, kNever);
  lists.position.assign(codes, 0);
  const uint32_t n = static_cast<uint32_t>(text_.size());
  uint32_t start = 0;
  if (n != 0 && text_[0] == kSpanStart) {
    const std::size_t close = text_.find(kSpanEnd, 1);
    if (close == std::u16string::npos) return;
    start = static_cast<uint32_t>(close + 1);
    if (r.At(start) == kLineEnd) ++start;
  }
  const uint32_t remaining = n - std::min(n, start);
  auto section = [&](ESection k, uint32_t& at) {
    return FindSection(static_cast<uint32_t>(k), start, remaining, at);
  };

  uint32_t at = 0;
  if (section(ESection::kDictionary, at)) {
    std::u16string name;
    for (std::size_t pos = at;
         pos < n && r.At(pos) != kLineEnd && r.At(pos) != kEnd && r.At(pos) != kEnd93; ++pos) {
      name.push_back(text_[pos]);
    }
    if (name.size() <= kMaxNameCodes) lists.dictionaryName = FixedCodesToUnicode(name);
  }

  uint32_t lettersStart = 0;
  // A text that opens with 0x185, or has no heading for section 5, is taken as letter lines from
  // `start` on. The test of the first code can end the condition before lettersStart is set, hence
  // the assignment below.
  const bool extended = r.At(start) != kMapSeparator && section(ESection::kLetters, lettersStart);
  if (!extended) lettersStart = start;

  if (extended) {
    // Equivalences of sections 1 and 2 in one table.
    uint32_t offset = 0;
    // Section 1 has to come first: the letter tables recognise its lines by an index below
    // section1Lines. The offsets run on over both sections, as they share one pool.
    for (ESection k : {ESection::kEquivalences1, ESection::kEquivalences2}) {
      if (!section(k, at)) continue;
      for (std::size_t pos = at; pos < n && r.At(pos) != kLineEnd && r.At(pos) != kEnd93;) {
        if (r.At(pos) == kSpanStart) {
          pos = r.SkipSpan(pos);
          continue;
        }
        char16_t x = 0;
        std::u16string list;
        r.MappingLine(pos, false, x, list);
        lists.equivalentX.push_back(x);
        lists.equivalentCounts.push_back(static_cast<uint16_t>(list.size()));
        lists.equivalentOffsets.push_back(static_cast<uint16_t>(offset));
        lists.equivalentPool += list;
        offset += static_cast<uint32_t>(list.size());
        ++lists.equivalenceLines;
        if (k == ESection::kEquivalences1) ++lists.section1Lines;
      }
    }
    uint32_t componentsAt = start, patternsAt = start;
    const bool haveComponents = section(ESection::kComponents, componentsAt);
    const bool havePatterns = section(ESection::kPatterns, patternsAt);
    auto item_lines = [&](bool found, uint32_t from, std::u16string& out, uint16_t& lines,
                          bool tagZero, bool dropLastTag, bool firstOnly) {
      if (!found) return;
      std::size_t pos = from;
      for (uint16_t line = 0; pos < n; ++line) {
        const char16_t tag = static_cast<char16_t>((tagZero ? 0 : line) | kTagBits);
        // A line is counted only after it gave an item, so an empty line ends the section. Without
        // the last tag, the item at the end of a line is its codes alone: xyz in section 7 becomes
        // 0xFB61 x y z, which the letter tables can match by its length of 3.
        if (r.ItemLine(pos, tag, out) == 0) break;
        if (dropLastTag) out.pop_back();
        lines = static_cast<uint16_t>(line + 1);
        if (firstOnly) break;
      }
    };
    item_lines(haveComponents, componentsAt, lists.components, lists.componentLines, false, false,
               false);
    item_lines(havePatterns, patternsAt, lists.patterns, lists.patternLines, false, false, false);
    uint16_t ignored = 0;
    uint32_t ordersAt = 0, skippedAt = 0;
    const bool haveOrders = section(ESection::kOrders, ordersAt);
    item_lines(haveOrders, ordersAt, lists.orders, ignored, true, true, false);
    // Item lists end with a separator of their own.
    for (std::u16string* list : {&lists.components, &lists.patterns, &lists.orders}) {
      if (!list->empty()) list->push_back(fenk::kRegularSpaceCode);
    }
    // The skipped codes: the first line's items without their separators
    // (the tags of its earlier items stay).
    const bool haveSkipped = section(ESection::kSkipped, skippedAt);
    item_lines(haveSkipped, skippedAt, lists.skipped, ignored, true, true, true);
    std::erase(lists.skipped, fenk::kRegularSpaceCode);
    // An absent section has the position `start`, so patterns without components give true, while
    // components alone, or neither, give false. The letter tables choose their syllable weights by
    // this.
    lists.section3First = componentsAt < patternsAt;

    uint32_t expansionsAt = 0;
    if (section(ESection::kExpansions, expansionsAt)) {
      uint32_t offset6 = 0;
      for (std::size_t pos = expansionsAt;
           pos < n && r.At(pos) != kLineEnd && r.At(pos) != kEnd93;) {
        if (r.At(pos) == kSpanStart) {
          pos = r.SkipSpan(pos);
          continue;
        }
        char16_t x = 0;
        std::u16string list;
        r.MappingLine(pos, true, x, list);
        lists.expansionX.push_back(x);
        // The count is capped to fit 16 bits while offset6 moves on by the full size, so a capped
        // entry does not displace those behind it.
        lists.expansionCounts.push_back(
            static_cast<uint16_t>(std::min<std::size_t>(list.size(), 0xFFFF)));
        lists.expansionOffsets.push_back(offset6);
        lists.expansionPool += list;
        offset6 += static_cast<uint32_t>(list.size());
        ++lists.expansionLines;
      }
    }
  }

  // Section 9 lies within the letter lines.
  uint32_t splitAt = 0;
  const bool haveSplit =
      extended && FindSection(static_cast<uint32_t>(ESection::kSplit), lettersStart,
                              static_cast<uint32_t>(r.Extent(lettersStart)), splitAt);

  // The letter lines, read twice: first to find the codes that stand alone
  // and where, then to write the lines that are not a single code alone.
  std::vector<std::u16string> items;
  // Has to agree with the second pass, which writes a separator and a tag around each item.
  auto written_length = [](const std::vector<std::u16string>& line) {
    std::size_t length = 0;
    for (const auto& item : line) length += item.size() + 2;
    return length;
  };
  // Guards the indexing of firstLine and position: a code outside the script, or with an ordinal
  // outside the table, has no slot.
  auto ordinal_of = [&](char16_t c) -> std::optional<std::size_t> {
    if (!r.InScript(c)) return std::nullopt;
    const int o = r.Ordinal(c);
    if (o < 0 || static_cast<std::size_t>(o) >= lists.firstLine.size()) return std::nullopt;
    return static_cast<std::size_t>(o);
  };
  // A line of one item with at most one code of the script is simple and stays out of `letters`,
  // as firstLine describes it. The second pass also writes a simple line whose code was met in
  // several places, because the letter tables pass over a slot of 0xFFFE. That is known only when
  // the first pass is done, hence `second`.
  auto is_complex = [&](const std::vector<std::u16string>& line, bool second) {
    if (line.size() > 1) return true;
    for (const auto& item : line) {
      if (item.size() > 1) return true;
      if (!item.empty() && !r.InScript(item[0])) return true;
      if (second && !item.empty()) {
        const auto o = ordinal_of(item[0]);
        if (o && lists.firstLine[*o] == kSeveral) return true;
      }
    }
    return false;
  };
  std::size_t length = 0;
  bool splitSet = false;
  uint32_t lines = 0;
  for (std::size_t pos = lettersStart; pos < n; ++lines) {
    r.LetterLine(pos, items);
    if (items.empty()) break;
    std::size_t offset = length;
    for (const auto& item : items) {
      // A group's markers are no letter forms, however often groups occur.
      const bool marker = !item.empty() && (item[0] == kGroupOpen || item[0] == kGroupClose);
      if (!item.empty() && !marker) {
        if (const auto o = ordinal_of(item[0])) {
          if (lists.firstLine[*o] == kNever) {
            lists.firstLine[*o] = static_cast<uint16_t>(lines);
            // The index where the tag of this one-code item would stand: separator at offset, code
            // at offset + 1, tag at offset + 2. It becomes the letter's secondary value, as the
            // tag's index does for items in `letters`.
            lists.position[*o] = static_cast<uint16_t>(offset + 2);
          } else {
            lists.firstLine[*o] = kSeveral;
          }
          if (item.size() > 1) lists.firstLine[*o] = kSeveral;
        }
      }
      offset += item.size() + 2;
    }
    if (is_complex(items, false)) length += written_length(items);
    if (haveSplit && !splitSet && pos >= splitAt) {
      // The line just read is the one that reaches the heading. A rank is the line index + 1, so
      // index 4 has rank 5, and the threshold 6 is the rank of the line after it.
      lists.splitThreshold = lines + 2;
      splitSet = true;
    }
  }
  // Without section 9 the threshold is the rank of the last line in a sectioned text, and one more
  // in a plain text: 30 lines give 30 or 31.
  if (!splitSet) lists.splitThreshold = extended ? lines : lines + 1;

  // Starts and stops as the first pass does, so `line` is the same index that firstLine recorded.
  for (std::size_t pos = lettersStart, line = 0; pos < n; ++line) {
    r.LetterLine(pos, items);
    if (items.empty()) break;
    if (!is_complex(items, true)) continue;
    for (const auto& item : items) {
      lists.letters.push_back(fenk::kRegularSpaceCode);
      lists.letters += item;
      lists.letters.push_back(static_cast<char16_t>((line & 0x3FFF) | kTagBits));
    }
  }
  lists.letters.push_back(fenk::kRegularSpaceCode);
}

}  // namespace fenk
