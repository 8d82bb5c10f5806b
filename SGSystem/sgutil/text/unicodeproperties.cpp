#include "sgutil/text/unicodeproperties.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace sgutil {

namespace {

struct UnicodeBlock {
  uint16_t first;
  uint16_t last;
  const char16_t* name;
};

// The general category and bidirectional class of the units from first up to
// the next run's first. A bidirectional class of 255 marks units that
// Unicode 6.0 left unassigned.
struct PropertyRun {
  uint16_t first;
  uint8_t category;
  uint8_t bidiClass;
};

struct CombiningClassEntry {
  uint16_t codePoint;
  uint8_t combiningClass;
  uint8_t reserved;
};

struct BaseLetterEntry {
  uint16_t codePoint;
  char16_t baseLetter;
};

// A canonical decomposition: one or two units (second 0 for one), and
// whether composition may give the character back.
struct DecompositionEntry {
  uint16_t codePoint;
  char16_t first;
  char16_t second;
  bool composes;
};

// kDecompositions, written by tools/gen_decompositions.py.
#include "sgutil/internal/unicodedecompositions.inc"

// kUnicodeBlocks, kPropertyRuns, kCombiningClasses and kBaseLetters, written
// by tools/gen_unicode.py from the Unicode 6.0 data (see there to regenerate).
#include "sgutil/internal/unicodetables.inc"

static_assert(std::size(kUnicodeBlocks) == 153);
static_assert(std::size(kCombiningClasses) == 563);
static_assert(std::size(kBaseLetters) == 538);

constexpr size_t kBlockCount = std::size(kUnicodeBlocks);
constexpr size_t kRunCount = std::size(kPropertyRuns);
static_assert(kUnicodeBlocks[0].first == 0);
static_assert(kPropertyRuns[0].first == 0);

// For each 256-unit page, the last block that starts at or before the page's
// first unit; lookups then step over the few blocks that start inside the
// page instead of searching the whole table.
constexpr std::array<uint8_t, 256> kPageBlocks = [] {
  std::array<uint8_t, 256> pages{};
  size_t block = 0;
  for (size_t page = 0; page < pages.size(); ++page) {
    while (block + 1 < kBlockCount && kUnicodeBlocks[block + 1].first <= page << 8) ++block;
    pages[page] = static_cast<uint8_t>(block);
  }
  return pages;
}();

// For each 256-unit page, the run that holds the page's first unit, and one
// more entry for the end; a lookup searches only the runs of its page, and
// most pages hold a single run.
constexpr std::array<uint16_t, 257> kPageRuns = [] {
  std::array<uint16_t, 257> pages{};
  size_t run = 0;
  for (size_t page = 0; page < 256; ++page) {
    while (run + 1 < kRunCount && kPropertyRuns[run + 1].first <= page << 8) ++run;
    pages[page] = static_cast<uint16_t>(run);
  }
  pages[256] = static_cast<uint16_t>(kRunCount - 1);
  return pages;
}();

// Whether a 256-unit page holds a unit with a combining class.
constexpr std::array<bool, 256> kPageHasCombining = [] {
  std::array<bool, 256> pages{};
  for (const auto& entry : kCombiningClasses) pages[entry.codePoint >> 8] = true;
  return pages;
}();

const UnicodeBlock* FindBlock(char16_t unit) {
  size_t block = kPageBlocks[unit >> 8];
  while (block + 1 < kBlockCount && kUnicodeBlocks[block + 1].first <= unit) ++block;
  return unit <= kUnicodeBlocks[block].last ? &kUnicodeBlocks[block] : nullptr;
}

const PropertyRun& FindRun(char16_t unit) {
  const size_t page = unit >> 8;
  const PropertyRun* first = kPropertyRuns + kPageRuns[page];
  // The runs that start inside the page, up to the one that holds the next
  // page's first unit.
  const PropertyRun* last = kPropertyRuns + kPageRuns[page + 1] + 1;
  const PropertyRun* after = std::upper_bound(
      first, last, unit, [](char16_t u, const PropertyRun& run) { return u < run.first; });
  return after[-1];
}

int SearchCombiningClass(char16_t unit) {
  if (!kPageHasCombining[unit >> 8]) return 0;
  const auto* end = std::end(kCombiningClasses);
  const auto* it =
      std::lower_bound(std::begin(kCombiningClasses), end, unit,
                       [](const CombiningClassEntry& e, char16_t u) { return e.codePoint < u; });
  return it != end && it->codePoint == unit ? it->combiningClass : 0;
}

// The general category, bidirectional class and canonical combining class
// of every unit, as GetUnicodeGeneralCategory, GetUnicodeBidiClass and
// SearchCombiningClass give them, one byte each, built on first use:
// boundaries, reordering and canonical ordering look up every unit of a
// text, and the searches cost more than the rest of the work.
struct SUnitProperties {
  uint8_t categories[0x10000];
  int8_t bidiClasses[0x10000];
  uint8_t combiningClasses[0x10000];
};

const SUnitProperties& UnitProperties() {
  static const std::unique_ptr<SUnitProperties> properties = [] {
    auto table = std::make_unique<SUnitProperties>();
    for (uint32_t unit = 0; unit < 0x10000; ++unit) {
      const auto u = static_cast<char16_t>(unit);
      const PropertyRun& run = FindRun(u);
      table->categories[unit] = run.category;
      // Read as signed: 255 marks a unit unassigned in this version.
      table->bidiClasses[unit] =
          FindBlock(u) ? static_cast<int8_t>(run.bidiClass) : static_cast<int8_t>(kBidiON);
      table->combiningClasses[unit] = static_cast<uint8_t>(SearchCombiningClass(u));
    }
    return table;
  }();
  return *properties;
}

const int8_t* BidiClasses() { return UnitProperties().bidiClasses; }

int CombiningClass(char16_t unit) { return UnitProperties().combiningClasses[unit]; }

// A set of bidirectional classes, one bit each; the unassigned class (-1) has
// bit 0.
using ClassSet = uint32_t;

constexpr ClassSet ClassBit(int c) { return ClassSet{1} << (c + 1); }

// Passes over a paragraph look at few of its units; these searches go to
// the next one eight bytes at a time.
constexpr uint64_t kEveryByte = 0x0101010101010101;
constexpr uint64_t kByteHighBits = 0x8080808080808080;

uint64_t LoadEightBytes(const void* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether a byte of the word is the value.
constexpr bool HasByte(uint64_t word, uint8_t value) {
  const uint64_t differences = word ^ (kEveryByte * value);
  return ((differences - kEveryByte) & ~differences & kByteHighBits) != 0;
}

// The first position from i before end whose class is a, b or c; end when
// there is none.
size_t FindClass(const int8_t* cls, size_t i, size_t end, int8_t a, int8_t b, int8_t c) {
  for (; i + 8 <= end; i += 8) {
    const uint64_t word = LoadEightBytes(cls + i);
    if (HasByte(word, static_cast<uint8_t>(a)) || HasByte(word, static_cast<uint8_t>(b)) ||
        HasByte(word, static_cast<uint8_t>(c))) {
      break;
    }
  }
  while (i < end && cls[i] != a && cls[i] != b && cls[i] != c) ++i;
  return i;
}

// The first position from i before end whose level is k or more (levels
// stay far below 128); end when there is none.
size_t FindLevel(const uint8_t* levels, size_t i, size_t end, uint8_t k) {
  for (; i + 8 <= end; i += 8) {
    if (((LoadEightBytes(levels + i) + kEveryByte * (0x80 - k)) & kByteHighBits) != 0) break;
  }
  while (i < end && levels[i] < k) ++i;
  return i;
}

// The class a unit of class c takes between units of classes p and n (the
// classes as they stand when it is resolved): a neutral between two units
// of one direction takes it, numbers counting as right-to-left; every
// other unit keeps its class. A table, indexed by each class plus one (the
// unassigned class is -1), since neutrals come at random in text and a
// branch per unit would mostly guess wrong.
constexpr int kClassSlots = kBidiON + 2;
struct SNeutralResolution {
  int8_t at[kClassSlots][kClassSlots][kClassSlots];
};
constexpr SNeutralResolution kNeutralResolution = [] {
  SNeutralResolution table{};
  for (int c = -1; c <= kBidiON; ++c) {
    const bool neutral = c == kBidiB || c == kBidiS || c == kBidiWS || c == kBidiON;
    for (int p = -1; p <= kBidiON; ++p) {
      for (int n = -1; n <= kBidiON; ++n) {
        int resolved = c;
        if (neutral && p == kBidiR && (n == kBidiR || n == kBidiAN || n == kBidiEN)) {
          resolved = kBidiR;
        } else if (neutral && (p == kBidiAN || p == kBidiEN) && n == kBidiR) {
          resolved = kBidiR;
        } else if (neutral && p == kBidiL && n == kBidiL) {
          resolved = kBidiL;
        }
        table.at[c + 1][p + 1][n + 1] = static_cast<int8_t>(resolved);
      }
    }
  }
  return table;
}();

// Resolves the classes of cls[start..end) to levels, which take their
// place, and reverses, in out, the runs that a renderer drawing from the
// paragraph's start side needs reversed. present holds every class of the paragraph (it may hold
// more): a step whose classes are absent would change nothing and is skipped.
template <typename T>
void ReorderParagraph(int8_t* cls, size_t start, size_t end, ClassSet present, bool marksFollowBase,
                      bool rightToLeft, T* out) {
  const int8_t sor = rightToLeft ? kBidiR : kBidiL;
  auto previous = [&](size_t i) { return i == start ? sor : cls[i - 1]; };
  auto next = [&](size_t i) { return i + 1 == end ? sor : cls[i + 1]; };
  auto has = [present](int c) { return (present & ClassBit(c)) != 0; };

  // Nonspacing marks take the class of their base.
  if (has(kBidiNSM)) {
    if (marksFollowBase) {
      for (size_t i = start; i < end; ++i) {
        if (cls[i] == kBidiNSM) cls[i] = previous(i);
      }
    } else {
      for (size_t i = end; i-- > start;) {
        if (cls[i] == kBidiNSM) cls[i] = next(i);
      }
    }
  }

  // European digits in Arabic text are Arabic numbers; then AL is R.
  if (has(kBidiAL)) {
    if (has(kBidiEN)) {
      int8_t lastStrong = sor;
      for (size_t i = start; i < end; ++i) {
        int8_t& c = cls[i];
        if (c == kBidiL || c == kBidiR || c == kBidiAL) {
          lastStrong = c;
        } else if (c == kBidiEN && lastStrong == kBidiAL) {
          c = kBidiAN;
        }
      }
    }
    for (size_t i = start; i < end; ++i) {
      if (cls[i] == kBidiAL) cls[i] = kBidiR;
    }
  }

  // A single separator between two numbers of one kind joins them. Without
  // terminators to join numbers, the separators left become neutrals in the
  // same pass: the test at the next unit, which reads this one, treats a
  // separator and a neutral alike.
  const bool terminatorsJoin = has(kBidiET) && has(kBidiEN);
  bool separatorsLeft = has(kBidiES) || has(kBidiET) || has(kBidiCS);
  // Each of these passes changes separators (or terminators) only, so it
  // goes from one to the next.
  if ((has(kBidiES) || has(kBidiCS)) && (has(kBidiEN) || has(kBidiAN))) {
    for (size_t i = FindClass(cls, start, end, kBidiES, kBidiET, kBidiCS); i < end;
         i = FindClass(cls, i + 1, end, kBidiES, kBidiET, kBidiCS)) {
      int8_t& c = cls[i];
      if (previous(i) == kBidiEN && (c == kBidiES || c == kBidiCS) && next(i) == kBidiEN) {
        c = kBidiEN;
      } else if (previous(i) == kBidiAN && c == kBidiCS && next(i) == kBidiAN) {
        c = kBidiAN;
      } else if (!terminatorsJoin && (c == kBidiES || c == kBidiET || c == kBidiCS)) {
        c = kBidiON;
      }
    }
    if (!terminatorsJoin) separatorsLeft = false;
  }

  // Terminators next to a European number belong to it.
  if (terminatorsJoin) {
    for (size_t i = start; i < end; ++i) {
      if (cls[i] == kBidiET && previous(i) == kBidiEN) cls[i] = kBidiEN;
    }
    for (size_t i = end; i-- > start;) {
      if (cls[i] == kBidiET && next(i) == kBidiEN) cls[i] = kBidiEN;
    }
  }
  if (separatorsLeft) {
    for (size_t i = FindClass(cls, start, end, kBidiES, kBidiET, kBidiCS); i < end;
         i = FindClass(cls, i + 1, end, kBidiES, kBidiET, kBidiCS)) {
      int8_t& c = cls[i];
      if (c == kBidiES || c == kBidiET || c == kBidiCS) c = kBidiON;
    }
  }

  // European numbers in left-to-right text are left-to-right text (none
  // in a right-to-left paragraph without left-to-right letters: no step
  // before makes one).
  if (has(kBidiEN) && (has(kBidiL) || !rightToLeft)) {
    int8_t lastStrong = sor;
    for (size_t i = start; i < end; ++i) {
      int8_t& c = cls[i];
      if (c == kBidiL || c == kBidiR) {
        lastStrong = c;
      } else if (c == kBidiEN && lastStrong == kBidiL) {
        c = kBidiL;
      }
    }
  }

  // A neutral between two units of one direction takes it; numbers count as
  // right-to-left here (kNeutralResolution). Neutrals next to neutrals fall
  // back to the paragraph's direction, which is its level below. A unit's
  // level follows in the same pass: its class is final once its own neutral
  // test is done, and only the next unit still reads it, so the level
  // replaces it (one buffer less for a long text).
  const uint8_t base = rightToLeft ? 1 : 0;
  // The level of each class, by the class's byte plus one (the unassigned
  // class is -1).
  std::array<uint8_t, 256> levelOfClass;
  levelOfClass.fill(base);
  levelOfClass[kBidiL + 1] = rightToLeft ? 2 : 0;
  levelOfClass[kBidiR + 1] = 1;
  levelOfClass[kBidiEN + 1] = 2;
  levelOfClass[kBidiAN + 1] = 2;
  // The unit before, as resolved, is the unit before as classed here: only
  // a neutral reads it, and a neutral followed by a neutral keeps its class
  // (each rule needs a letter or number after it), as does every unit that
  // is no neutral. So each unit reads the classes as they stand and none
  // waits for the one before it to be resolved.
  uint8_t* levels = reinterpret_cast<uint8_t*>(cls);
  uint8_t highest = base;
  int8_t before = sor;
  for (size_t i = start; i < end; ++i) {
    const int8_t own = cls[i];
    const int8_t c = kNeutralResolution.at[own + 1][before + 1][next(i) + 1];
    before = own;
    const uint8_t level = levelOfClass[static_cast<uint8_t>(c + 1)];
    levels[i] = level;
    highest = std::max(highest, level);
  }

  // From the highest level down to the one above the paragraph's, reverse
  // every maximal run at that level or higher. Numbers inside right-to-left
  // text of a left-to-right paragraph are reversed twice and so keep their
  // digit order. The paragraph's own level is not reversed: the renderer
  // draws it from the paragraph's start side.
  for (uint8_t k = highest; k > base; --k) {
    for (size_t i = FindLevel(levels, start, end, k); i < end; i = FindLevel(levels, i, end, k)) {
      size_t j = i;
      while (j < end && levels[j] >= k) ++j;
      std::reverse(out + i, out + j);
      i = j;
    }
  }
}

// The class string holds one signed byte per unit: the bidirectional class,
// or -1 for an unassigned unit, which no step below matches, and later its
// level. It is written before it is read, so it is left uninitialised.
template <typename T>
void Reorder(std::u16string_view text, bool marksFollowBase, bool rightToLeft, T* out) {
  const size_t n = text.size();
  const int8_t* classes = BidiClasses();
  const auto cls = std::make_unique_for_overwrite<int8_t[]>(n);
  // The classes of the whole text stand for those of each paragraph.
  ClassSet present = 0;
  for (size_t i = 0; i < n; ++i) {
    cls[i] = classes[text[i]];
    present |= ClassBit(cls[i]);
  }
  // A left-to-right paragraph without right-to-left letters or Arabic
  // numbers resolves to its own level throughout (its European numbers
  // follow left-to-right letters or its start): nothing moves.
  if (!rightToLeft && (present & (ClassBit(kBidiR) | ClassBit(kBidiAL) | ClassBit(kBidiAN))) == 0) {
    return;
  }
  size_t start = 0;
  while (start < n) {
    const void* separator = std::memchr(cls.get() + start, kBidiB, n - start);
    size_t end = separator != nullptr
                     ? static_cast<size_t>(static_cast<const int8_t*>(separator) - cls.get())
                     : n;
    if (end < n) {
      // The separator belongs to the paragraph it ends.
      cls[end] = kBidiBN;
      ++end;
    }
    ReorderParagraph(cls.get(), start, end, present, marksFollowBase, rightToLeft, out);
    start = end;
  }
}

}  // namespace

int GetUnicodeBlockIndex(char16_t unit) {
  const UnicodeBlock* block = FindBlock(unit);
  return block ? static_cast<int>(block - std::begin(kUnicodeBlocks)) : -1;
}

int GetUnicodeGeneralCategory(char16_t unit) { return UnitProperties().categories[unit]; }

int GetUnicodeBidiClass(char16_t unit) { return BidiClasses()[unit]; }

bool IsPunctuationCategory(int category) {
  return category >= kCategoryPc && category <= kCategoryPo;
}

char16_t GetLatinBaseLetter(char16_t unit) {
  const auto* end = std::end(kBaseLetters);
  const auto* it =
      std::lower_bound(std::begin(kBaseLetters), end, unit,
                       [](const BaseLetterEntry& e, char16_t u) { return e.codePoint < u; });
  return it != end && it->codePoint == unit ? it->baseLetter : 0;
}

bool HasCombiningClass(char16_t unit) { return CombiningClass(unit) != 0; }

void ApplyCanonicalOrdering(std::u16string& text) {
  const uint8_t* classes = UnitProperties().combiningClasses;
  auto byClass = [classes](char16_t a, char16_t b) { return classes[a] < classes[b]; };
  auto hasClass = [classes](char16_t unit) { return classes[unit] != 0; };
  auto it = text.begin();
  while (it != text.end()) {
    if (!hasClass(*it)) {
      ++it;
      continue;
    }
    auto runEnd = std::find_if_not(it, text.end(), hasClass);
    // A letter's marks are a few: sorted in place, without the buffer a
    // stable sort takes; a long run (only made-up text has one) is sorted
    // as any.
    constexpr std::ptrdiff_t kShortRun = 16;
    if (runEnd - it > kShortRun) {
      std::stable_sort(it, runEnd, byClass);
    } else {
      for (auto next = it + 1; next < runEnd; ++next) {
        const char16_t mark = *next;
        auto place = next;
        for (; place != it && byClass(mark, *(place - 1)); --place) *place = *(place - 1);
        *place = mark;
      }
    }
    it = runEnd;
  }
}

namespace {

const DecompositionEntry* FindDecomposition(char16_t unit) {
  const auto* end = std::end(kDecompositions);
  const auto* it =
      std::lower_bound(std::begin(kDecompositions), end, unit,
                       [](const DecompositionEntry& e, char16_t u) { return e.codePoint < u; });
  return it != end && it->codePoint == unit ? it : nullptr;
}

void AppendDecomposition(char16_t unit, std::u16string& out) {
  const DecompositionEntry* entry = FindDecomposition(unit);
  if (entry == nullptr) {
    out.push_back(unit);
    return;
  }
  // Unicode's decompositions nest a few levels deep at most.
  AppendDecomposition(entry->first, out);
  if (entry->second != 0) AppendDecomposition(entry->second, out);
}

// The pairs that compose, as (first << 16 | second, composite), sorted.
const std::vector<std::pair<uint32_t, char16_t>>& Compositions() {
  static const std::vector<std::pair<uint32_t, char16_t>> pairs = [] {
    std::vector<std::pair<uint32_t, char16_t>> list;
    for (const DecompositionEntry& entry : kDecompositions) {
      if (!entry.composes) continue;
      list.emplace_back(uint32_t{entry.first} << 16 | entry.second, entry.codePoint);
    }
    std::sort(list.begin(), list.end());
    return list;
  }();
  return pairs;
}

char16_t Composite(char16_t first, char16_t second) {
  const auto& pairs = Compositions();
  const uint32_t key = uint32_t{first} << 16 | second;
  const auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const auto& pair, uint32_t k) { return pair.first < k; });
  return it != pairs.end() && it->first == key ? it->second : 0;
}

}  // namespace

std::u16string DecomposeCanonically(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 4);
  for (const char16_t unit : text) AppendDecomposition(unit, out);
  ApplyCanonicalOrdering(out);
  return out;
}

std::u16string ComposeCanonically(std::u16string_view text) {
  const std::u16string decomposed = DecomposeCanonically(text);
  std::u16string out;
  out.reserve(decomposed.size());
  constexpr size_t kNoStarter = static_cast<size_t>(-1);
  size_t starter = kNoStarter;
  int lastClass = 0;
  for (const char16_t unit : decomposed) {
    const int unitClass = CombiningClass(unit);
    if (starter != kNoStarter) {
      // A unit between the starter and this one blocks it when it is a
      // starter itself or of this unit's class or higher.
      const bool adjacent = out.size() == starter + 1;
      const bool blocked = !adjacent && (lastClass == 0 || lastClass >= unitClass);
      if (!blocked) {
        if (const char16_t composite = Composite(out[starter], unit)) {
          out[starter] = composite;
          continue;
        }
      }
    }
    if (unitClass == 0) starter = out.size();
    lastClass = unitClass;
    out.push_back(unit);
  }
  return out;
}

void ReverseOppositeClusters(std::u16string& text, bool rightToLeft) {
  if (text.size() < 2) return;
  auto isOpposite = [rightToLeft](int c) {
    return rightToLeft ? c == kBidiL : (c == kBidiR || c == kBidiAL);
  };
  const int8_t* classes = BidiClasses();
  // Only a letter with marks after it moves: text without marks, most text,
  // is left as it is after a quick look.
  if (std::none_of(text.begin() + 1, text.end(),
                   [classes](char16_t unit) { return classes[unit] == kBidiNSM; })) {
    return;
  }
  const size_t none = text.size();
  size_t open = none;
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = classes[text[i]];
    if (c == kBidiNSM) continue;
    if (open != none) {
      std::reverse(text.begin() + open, text.begin() + i);
      open = none;
    }
    if (isOpposite(c)) open = i;
  }
  // A cluster that ends the text is reversed too, or its marks would fall
  // back to the paragraph's direction and land on the wrong letter.
  if (open != none) std::reverse(text.begin() + open, text.end());
}

void AddRightToLeftMarks(std::u16string& text, bool rightToLeft) {
  constexpr char16_t kRightToLeftMark = 0x200F;
  if (!rightToLeft || text.empty()) return;
  if (IsPunctuationCategory(GetUnicodeGeneralCategory(text.front()))) {
    text.insert(text.begin(), kRightToLeftMark);
  }
  if (IsPunctuationCategory(GetUnicodeGeneralCategory(text.back()))) {
    text.push_back(kRightToLeftMark);
  }
}

std::u16string ReorderBidiText(std::u16string_view text, bool marksFollowBase, bool rightToLeft) {
  return ReorderBidiText(text, text, marksFollowBase, rightToLeft);
}

std::u16string ReorderBidiText(std::u16string_view classText, std::u16string_view movedText,
                               bool marksFollowBase, bool rightToLeft) {
  std::u16string result(movedText);
  const size_t n = std::min(classText.size(), movedText.size());
  Reorder(classText.substr(0, n), marksFollowBase, rightToLeft, result.data());
  return result;
}

void ReorderBidiTextInPlace(std::u16string& text, bool marksFollowBase, bool rightToLeft) {
  // The classes are all read before the first unit moves.
  Reorder(text, marksFollowBase, rightToLeft, text.data());
}

std::vector<int> GetBidiVisualOrder(std::u16string_view text, bool marksFollowBase,
                                    bool rightToLeft) {
  std::vector<int> order(text.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  Reorder(text, marksFollowBase, rightToLeft, order.data());
  return order;
}

}  // namespace sgutil
