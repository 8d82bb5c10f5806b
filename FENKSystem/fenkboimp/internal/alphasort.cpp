/*
 * Builds the letter tables of an alphabet from the reader's lists and compares texts with them.
 * Build turns line indexes into ranks, indexes components and patterns when syllables are in use,
 * and files the other letters under their first code. FindLetter is where a text meets these
 * tables, and the comparing, collecting and classifying methods all rest on it. Matching a
 * syllable may reorder marks in the text it is given, so CompareLetters and CollectLetters walk
 * copies. Those copies and the class lists are members, so calls on one object must not overlap.
 */
#include "fenkboimp/internal/alphasort.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/internal/diccontext.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgdas/sgdas.h"
#include "sgutil/files/path.h"

namespace fenk {

namespace {

constexpr char16_t kAlphaSortGroupOpen = 0x874;
constexpr char16_t kAlphaSortGroupClose = 0x875;
constexpr std::size_t kMaxItem = 250;
constexpr std::size_t kMaxGroups = 3;
constexpr std::size_t kMaxGroupEntries = 20;
// Orderings of a group's marks that one pattern may produce; real
// alphabets need a handful, a hostile one could need factorially many.
constexpr std::size_t kMaxKeySteps = 100000;
constexpr uint32_t kRankLimit = UINT32_MAX;
constexpr char16_t kLanguageKey[] = u"LANGUAGE";

// The items of an item list: codes and tag between separators.
template <typename F>
void ForEachItem(const std::u16string& list, F&& item) {
  // For 0xFB61 a b 0xC003 0xFB61 the callback gets the index 1, the count 2 and the tag 0xC003.
  // The code before the next separator is taken as the tag, so an item that is only a tag arrives
  // with a count of 0, which callers have to expect.
  std::size_t i = 0;
  while (i < list.size()) {
    if (list[i] != fenk::kRegularSpaceCode) {
      ++i;
      continue;
    }
    const std::size_t first = i + 1;
    std::size_t end = first;
    while (end < list.size() && list[end] != fenk::kRegularSpaceCode) ++end;
    if (end > first) item(first, end - first - 1, list[end - 1]);  // codes, count, tag
    i = end;
  }
}

uint32_t Saturated(uint64_t value) {
  return value > kRankLimit ? kRankLimit : static_cast<uint32_t>(value);
}

// The result code of all comparisons here: 1 when a comes first, 2 when b does, 0 when they are
// equal.
int Order(uint64_t a, uint64_t b) { return a < b ? 1 : (a > b ? 2 : 0); }

}  // namespace

CStringCompare::alphasort::alphasort(alphaload& reader, IScriptsInfo& scripts, IScript& script,
                                     uint16_t language, ILanguage& languageObject)
    : scripts_(scripts), script_(script), language_(language) {
  reader.Load(lists_);
  Build(languageObject.GetSymbol());
}

CStringCompare::alphasort::alphasort(alphaload::SLists lists, IScriptsInfo& scripts,
                                     IScript& script, uint16_t language,
                                     const std::u16string& symbol)
    : lists_(std::move(lists)), scripts_(scripts), script_(script), language_(language) {
  Build(symbol);
}

CStringCompare::alphasort::~alphasort() = default;

bool CStringCompare::alphasort::HasDictionary() const { return dictionary_ != nullptr; }

// Opens a gap of S_ ranks at the threshold, and syllable ranks count up from T_. With T_ 6 and S_
// 81, rank 5 stays 5 and rank 6 becomes 87.
uint32_t CStringCompare::alphasort::Shifted(uint32_t rank) const {
  return S_ != 0 && rank >= T_ ? Saturated(uint64_t{rank} + S_) : rank;
}

void CStringCompare::alphasort::Build(const std::u16string& symbol) {
  const uint32_t b = lists_.patternLines;
  s_ = lists_.componentLines;
  T_ = lists_.splitThreshold;
  if (b != 0) {
    // With 2 pattern lines and 3 component lines, m is 3 and the weights are 3, 9 and 27 with a
    // total S of 81. When section 3 comes first, m is 6 and they are 3, 18 and 108 with S 648.
    // Without component lines S is 0, which turns syllables off.
    const uint64_t m = lists_.section3First ? uint64_t{b} + s_ + 1 : uint64_t{b} + 1;
    const uint64_t m2 = s_, m1 = m * s_, m0 = m * m1, S = m * m0;
    // Weights that do not fit 32 bits leave the alphabet without syllables.
    if (S <= kRankLimit && m <= 0xFFFF) {
      // These are set together or not at all. The code below asks S_ alone before it uses
      // syllables.
      m_ = static_cast<uint16_t>(m);
      m2_ = static_cast<uint32_t>(m2);
      m1_ = static_cast<uint32_t>(m1);
      m0_ = static_cast<uint32_t>(m0);
      S_ = static_cast<uint32_t>(S);
    }
  }
  highestRank_ = GetRankTotal();

  for (std::size_t i = 0; i < lists_.expansionX.size(); ++i) {
    // When a code has several expansion lines, the last one wins. The equivalences below are
    // walked backwards, so that there the first line wins.
    expansions_[lists_.expansionX[i]] = {lists_.expansionOffsets[i], lists_.expansionCounts[i]};
  }
  for (std::size_t i = lists_.equivalentX.size(); i-- > 0;)
    equivalenceLineOf_[lists_.equivalentX[i]] = static_cast<int>(i);

  // Needs the equivalence map filled above, because indexing a pattern looks up the equivalents of
  // its codes.
  if (S_ != 0) BuildSyllables();

  // Letters of the complex lines: forms written in a group share their
  // secondary value and are told apart by the tertiary one.
  uint16_t group = 0;
  // Ranks start at 1, so the first item always differs from this and starts its line with group
  // number 0.
  uint32_t previous = 0;
  bool inGroup = false;
  ForEachItem(lists_.letters, [&](std::size_t first, std::size_t count, char16_t tag) {
    if (count == 0) return;
    const uint32_t rank = Shifted((tag & 0x3FFF) + 1u);
    // The line of rank T_ - 1 is left out: where section 9 exists, that is the line in which the
    // reader met its heading. The length found here lets FindLetter skip the search for a letter
    // longer than a syllable.
    if (S_ != 0 && count > maxLetterLength_ && rank + 1 != T_)
      maxLetterLength_ = static_cast<uint16_t>(count);
    if (rank != previous) {
      group = 0;
      previous = rank;
    }
    const char16_t code = lists_.letters[first];
    if (code == kAlphaSortGroupOpen) {
      ++group;
      inGroup = true;
      return;
    }
    if (code == kAlphaSortGroupClose) {
      inGroup = false;
      return;
    }
    const auto tagIndex = static_cast<uint16_t>(first + count);
    // Take a first line with a and A in a group, then b outside it. The tags of a, A and b stand
    // at 5, 8 and 14, so a gets secondary 1 and tertiary 5, A gets 1 and 8, and b gets 14 and 0.
    // Thus a and A differ only at the tertiary level, and b differs from both at the secondary
    // level.
    AddEntry(lists_.letters.data() + first, static_cast<uint16_t>(count), rank,
             inGroup ? group : tagIndex, inGroup ? tagIndex : 0);
  });
  // Codes that stand alone on one line.
  for (std::size_t o = 0; o < lists_.firstLine.size(); ++o) {
    // 0xFFFF has no line, and the lines of a 0xFFFE code are in `letters`, so its entries were
    // added above.
    if (lists_.firstLine[o] >= 0xFFFE) continue;
    const char16_t code = script_.GetCodeAtOrdinal(static_cast<int>(o));
    // A single code on a line with other items arrives here a second time with the same rank.
    // AddEntry puts it behind the entry of equal length made above, so the earlier one, with its
    // group values, is the one found.
    AddEntry(&code, 1, Shifted(lists_.firstLine[o] + 1u), lists_.position[o], 0);
  }
  // Must follow the last AddEntry: a longer letter added later would make an indexed code wrong.
  IndexLoneLetters();

  // A relative name lies under the language's symbol; for any other the redirector supplies both
  // association and path. The member is set only after Load has returned, so HasDictionary does
  // not report a dictionary that failed to load.
  if (!lists_.dictionaryName.empty()) {
    std::u16string association = kLanguageKey;
    std::u16string path;
    if (sgutil::CPath::IsRelative(lists_.dictionaryName)) {
      path = sgutil::CPath::Combine(symbol, lists_.dictionaryName);
    } else {
      sgdas::GetRedirector(CFENKSystemObjectsProvider::GetDefaultSession())
          ->MakeRelativePath(kLanguageKey, lists_.dictionaryName, association, path);
    }
    auto dictionary = std::make_unique<diccontext>();
    dictionary->Load(association, path);
    dictionary_ = std::move(dictionary);
  }
}

// Requires at least one code. The list under a first code runs from long to short, so the first
// match in it is the longest: ch stands before c. Entries of equal length keep the order in which
// they were added.
void CStringCompare::alphasort::AddEntry(const char16_t* codes, uint16_t length, uint32_t rank,
                                         uint16_t secondary, uint16_t tertiary) {
  auto& page = firstCodes_[codes[0] >> 8];
  if (!page) page = std::make_unique<Page>();
  auto& list = (*page)[codes[0] & 0xFF];
  SEntry entry{std::u16string(codes, length), {}};
  entry.letter.rank = rank;
  entry.letter.secondary[0] = secondary;
  entry.letter.tertiary[0] = tertiary;
  entry.letter.length = length;
  const auto at = std::find_if(list.begin(), list.end(),
                               [&](const SEntry& e) { return e.codes.size() < length; });
  list.insert(at, std::move(entry));
  highestRank_ = std::max<uint64_t>(highestRank_, rank);
}

void CStringCompare::alphasort::IndexLoneLetters() {
  for (std::unique_ptr<uint32_t[]>& page : loneLetterOf_) page.reset();
  for (std::size_t high = 0; high < firstCodes_.size(); ++high) {
    if (!firstCodes_[high]) continue;
    for (std::size_t low = 0; low < 256; ++low) {
      const std::vector<SEntry>& list = (*firstCodes_[high])[low];
      // Without a longer letter the list's first entry starts every text
      // that starts with the code.
      if (list.empty() || list.front().codes.size() != 1) continue;
      loneLetters_.push_back(list.front().letter);
      if (loneLetterOf_[high] == nullptr) loneLetterOf_[high] = std::make_unique<uint32_t[]>(256);
      // Holds the index plus one, so that 0 can mean that the code has no lone letter.
      loneLetterOf_[high][low] = static_cast<uint32_t>(loneLetters_.size());
    }
  }
}

// Null means that no letter starts with a code of this page; a list that is there may still be
// empty.
const std::vector<CStringCompare::alphasort::SEntry>* CStringCompare::alphasort::ListOf(
    char16_t code) const {
  const auto& page = firstCodes_[code >> 8];
  return page ? &(*page)[code & 0xFF] : nullptr;
}

// Relies on the lines of section 1 standing first. The map keeps the first line of a code, so a
// code in both sections counts as one of section 1.
int CStringCompare::alphasort::EquivalenceLine(char16_t x, bool section1Only) const {
  const auto found = equivalenceLineOf_.find(x);
  if (found == equivalenceLineOf_.end()) return -1;
  if (section1Only && found->second >= lists_.section1Lines) return -1;
  return found->second;
}

uint64_t CStringCompare::alphasort::Weight(std::size_t component) const {
  // Components beyond the three weighted slots weigh nothing.
  switch (component) {
    case 0:
      return m0_;
    case 1:
      return m1_;
    case 2:
      return m2_;
    default:
      return 0;
  }
}

void CStringCompare::alphasort::BuildSyllables() {
  for (char16_t code : lists_.skipped) skippedBits_.set(code);
  // A copy is sorted, because MatchSyllable reads the pool with the original offsets and needs no
  // order. Mark lists run from high to low, so the first alternative is the highest; IndexPattern
  // uses it to rule out an entry with one test.
  sortedEquivalents_ = lists_.equivalentPool;
  for (std::size_t i = 0; i < lists_.equivalentX.size(); ++i) {
    const std::size_t offset = lists_.equivalentOffsets[i], count = lists_.equivalentCounts[i];
    if (count == 0 || offset + count > sortedEquivalents_.size()) continue;
    const auto first = sortedEquivalents_.begin() + static_cast<std::ptrdiff_t>(offset);
    if (scripts_.IsDiacritic(*first))
      std::sort(first, first + static_cast<std::ptrdiff_t>(count), std::greater<>());
  }
  bool stop = false;
  ForEachItem(lists_.components, [&](std::size_t first, std::size_t count, char16_t tag) {
    // An item of 249 codes or more ends the indexing, that of the patterns included. What was
    // indexed before it stays in use.
    if (stop || count + 1 >= kMaxItem) {
      stop = true;
      return;
    }
    if (count == 0) return;
    maxComponentLength_ = std::max<uint32_t>(maxComponentLength_, static_cast<uint32_t>(count));
    // A component that occurs twice keeps its first line. Its place in the list is kept too, to
    // tell apart components that share a line.
    components_.emplace(
        lists_.components.substr(first, count),
        SComponent{static_cast<uint16_t>(tag & 0x3FFF), static_cast<uint32_t>(first)});
  });
  ForEachItem(lists_.patterns, [&](std::size_t first, std::size_t count, char16_t) {
    if (stop || count + 1 >= kMaxItem) {
      stop = true;
      return;
    }
    if (count == 0) return;
    if (!IndexPattern(lists_.patterns.data() + first, count, static_cast<uint32_t>(first)))
      stop = true;
  });
  if (stop) return;
  // The highest rank a syllable can reach: every component on the last
  // line, and the pattern's own term at its largest.
  const uint64_t b = lists_.patternLines;
  const uint64_t components = uint64_t{s_} * (uint64_t{m0_} + m1_ + m2_);
  // A pattern's line p is at most b - 1, so its factor b + 1 + p is at most 2b, and it takes a
  // slot behind at least one component, where m1_ is the largest weight.
  highestRank_ = std::max<uint64_t>(highestRank_,
                                    uint64_t{T_} + components + std::max<uint64_t>(b, 2 * b * m1_));
}

// Enters the pattern under each key by which FindLetter may look for it: up to three codes, with
// an equivalent in place of a code where there is one, and the marks of a run in ascending order.
// False tells the caller to stop indexing: no code other than marks, too many marks in a group, or
// too many steps.
bool CStringCompare::alphasort::IndexPattern(const char16_t* codes, std::size_t count,
                                             uint32_t start) {
  using Entry = std::u16string;  // the alternatives of one pattern code
  std::array<std::vector<Entry>, kMaxGroups> groups;
  std::size_t current = 0;
  std::size_t collected = 0;
  bool opened = false;
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t u = codes[i];
    if (IsSkipped(u)) continue;
    Entry alternatives(1, u);
    const int line = EquivalenceLine(u, false);
    if (line >= 0 && lists_.equivalentCounts[line] != 0 &&
        lists_.equivalentOffsets[line] + lists_.equivalentCounts[line] <=
            sortedEquivalents_.size()) {
      alternatives =
          sortedEquivalents_.substr(lists_.equivalentOffsets[line], lists_.equivalentCounts[line]);
    }
    if (!scripts_.IsDiacritic(alternatives[0])) {
      // A code that is no mark gets a group of its own, and the marks between two such codes share
      // one, since only marks may change places.
      if (current < kMaxGroups && !groups[current].empty()) ++current;
      if (current >= kMaxGroups) break;
      groups[current].push_back(alternatives);
      opened = true;
      ++current;
      if (++collected > 2) break;
    } else {
      if (current >= kMaxGroups) break;
      if (groups[current].size() == kMaxGroupEntries) return false;
      // Marks are gathered beyond the third code, because once they are ordered any mark of the
      // run may be among the first three.
      groups[current].push_back(alternatives);
      ++collected;
    }
  }
  if (!opened) return false;
  const std::size_t k = std::min<std::size_t>(collected, 3);
  std::size_t steps = 0;
  std::u16string key;
  // Keys can repeat, since only the first k codes count, so a pattern already entered is left
  // alone. Longer patterns go first, which makes MatchSyllable prefer them.
  auto add_key = [&] {
    auto& patterns = syllables_[key.substr(0, k)];
    const SPattern record{start, static_cast<uint16_t>(count)};
    for (auto at = patterns.begin(); at != patterns.end(); ++at) {
      if (at->length == record.length && at->start == record.start) return;
      if (at->length < record.length) {
        patterns.insert(at, record);
        return;
      }
    }
    patterns.push_back(record);
  };
  std::function<void(std::size_t)> group_from;
  // After a group: the key is complete, or the next group goes on.
  auto after_group = [&](std::size_t g) {
    if (key.size() >= k) {
      add_key();
    } else {
      group_from(g + 1);
    }
  };
  // The group's remaining entries, each not below the code before it.
  std::function<void(std::size_t, std::vector<bool>&, std::size_t)> place_rest =
      [&](std::size_t g, std::vector<bool>& used, std::size_t left) {
        // Past the limit every branch returns at once and IndexPattern reports false; the keys
        // entered so far remain.
        if (++steps > kMaxKeySteps) return;
        if (left == 0) {
          after_group(g);
          return;
        }
        const char16_t previous = key.back();
        for (std::size_t e = 0; e < groups[g].size(); ++e) {
          // Only mark groups have a second entry to place, and their alternatives run from high to
          // low. If the first is below the code before it, none of the others can follow either.
          if (used[e] || groups[g][e][0] < previous) continue;
          used[e] = true;
          for (char16_t alternative : groups[g][e]) {
            if (alternative < previous) continue;
            key.push_back(alternative);
            place_rest(g, used, left - 1);
            key.pop_back();
          }
          used[e] = false;
        }
      };
  group_from = [&](std::size_t g) {
    while (g < kMaxGroups && groups[g].empty()) ++g;
    if (g == kMaxGroups || ++steps > kMaxKeySteps) return;
    std::vector<bool> used(groups[g].size(), false);
    for (std::size_t e = 0; e < groups[g].size(); ++e) {
      used[e] = true;
      for (char16_t alternative : groups[g][e]) {
        key.push_back(alternative);
        place_rest(g, used, groups[g].size() - 1);
        key.pop_back();
      }
      used[e] = false;
    }
  };
  group_from(0);
  return steps <= kMaxKeySteps;
}

// Works directly in t, so marks moved for one record stay moved when it fails and the next is
// tried. i runs over the pattern and j over the text; j - i is the number of skipped codes passed,
// so j ends as the syllable's length in the text, skipped codes included.
bool CStringCompare::alphasort::MatchSyllable(const std::vector<SPattern>& records, char16_t* t,
                                              uint32_t n, SLetter& letter) {
  const std::u16string& pattern = lists_.patterns;
  for (const SPattern& record : records) {
    const uint32_t L = record.length;
    // The pattern needs as many text codes as its own, and the code behind it must exist, as it is
    // the tag read below.
    if (L > n || record.start + L >= pattern.size()) continue;
    const char16_t* pc = pattern.data() + record.start;
    uint32_t i = 0, j = 0;
    bool failed = false;
    while (i < L && !failed) {
      if (j >= n) {
        failed = true;
        break;
      }
      const char16_t p = pc[i], c = t[j];
      const int line = EquivalenceLine(p, false);
      auto in_list = [&](char16_t code) {
        if (line < 0) return code == p;
        const std::size_t offset = lists_.equivalentOffsets[line],
                          count = lists_.equivalentCounts[line];
        return std::find(lists_.equivalentPool.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                             offset, lists_.equivalentPool.size())),
                         lists_.equivalentPool.begin() +
                             static_cast<std::ptrdiff_t>(
                                 std::min(offset + count, lists_.equivalentPool.size())),
                         code) !=
               lists_.equivalentPool.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                   offset + count, lists_.equivalentPool.size()));
      };
      if (p == c) {
        ++i;
        ++j;
      } else if (IsSkipped(c)) {
        ++j;
        // Each skipped code uses up room. With 3 pattern codes and 4 text codes, one skipped code
        // leaves enough and a second one fails the match.
        failed = (j - i) + L > n;
      } else if (line >= 0 && in_list(c)) {
        ++i;
        ++j;
      } else if (scripts_.IsDiacritic(p) && scripts_.IsDiacritic(c)) {
        // The marks of the text and of the pattern at this place must be
        // as many; the pattern's mark is then looked for among the text's.
        uint32_t textEnd = j, skipped = 0, textRun = 0;
        while (textEnd < n && scripts_.IsDiacritic(t[textEnd])) {
          if (IsSkipped(t[textEnd])) {
            ++skipped;
          } else {
            ++textRun;
          }
          ++textEnd;
        }
        uint32_t patternRun = 0;
        while (i + patternRun < L && scripts_.IsDiacritic(pc[i + patternRun])) ++patternRun;
        // The sum is the text length needed once the run's skipped codes are passed over. A run of
        // one mark cannot be put right by reordering, so it fails too.
        if ((j + skipped - i) + L > n || textRun != patternRun || textRun < 2) {
          failed = true;
          break;
        }
        uint32_t q = j + 1;
        while (q < textEnd && !(line >= 0 ? in_list(t[q]) : t[q] == p)) ++q;
        if (q == textEnd) {
          failed = true;
          break;
        }
        // Brings the wanted mark to the front and keeps the others in order: with the marks a b c
        // and a pattern that wants c, the text becomes c a b.
        std::rotate(t + j, t + q, t + q + 1);
        ++i;
        ++j;
      } else {
        failed = true;
      }
    }
    if (failed) continue;

    // The components: the text codes at the pattern's section 1 codes.
    std::vector<std::pair<char16_t, char16_t>> pairs;
    // After the match, text and pattern agree code by code apart from skipped codes, so both can
    // be walked together. Each pair keeps the pattern's code beside the text's, because the order
    // lines are written in pattern codes.
    for (uint32_t q = 0, jj = 0; q < L && jj < n; ++q, ++jj) {
      while (jj < n && IsSkipped(t[jj])) ++jj;
      if (jj < n && EquivalenceLine(pc[q], true) >= 0) pairs.emplace_back(t[jj], pc[q]);
    }
    const std::size_t k = pairs.size();
    const uint32_t p = pattern[record.start + L] & 0x3FFF;
    // The first order line of k codes whose codes are all there puts the
    // pairs in its order.
    std::size_t o = 0;
    while (o < lists_.orders.size()) {
      while (o < lists_.orders.size() && lists_.orders[o] == fenk::kRegularSpaceCode) ++o;
      std::size_t end = o;
      while (end < lists_.orders.size() && lists_.orders[end] != fenk::kRegularSpaceCode) ++end;
      if (end - o == k && k != 0) {
        // Works on a copy, so a line that turns out not to apply leaves the pairs as they were.
        // With the pairs (x,P) (y,Q), the order line QP gives (y,Q) (x,P).
        auto ordered = pairs;
        bool applies = true;
        for (std::size_t x = 0; x < k && applies; ++x) {
          const char16_t want = lists_.orders[o + x];
          if (ordered[x].second == want) continue;
          const auto at =
              std::find_if(ordered.begin() + static_cast<std::ptrdiff_t>(x) + 1, ordered.end(),
                           [&](const auto& pair) { return pair.second == want; });
          if (at == ordered.end()) {
            applies = false;
          } else {
            std::rotate(ordered.begin() + static_cast<std::ptrdiff_t>(x), at, at + 1);
          }
        }
        if (applies) {
          pairs = std::move(ordered);
          break;
        }
      }
      o = end;
    }
    std::u16string codes;
    for (const auto& pair : pairs) codes.push_back(pair.first);
    std::vector<SComponent> found;
    for (std::size_t x = 0; x < codes.size();) {
      // Takes the longest component at each place: with a longest length of 2, the codes xyz are
      // tried as xy, then as x. A code that starts no component is passed over alone.
      std::size_t length = std::min<std::size_t>(maxComponentLength_, codes.size() - x);
      for (; length > 0; --length) {
        const auto component = components_.find(codes.substr(x, length));
        if (component != components_.end()) {
          found.push_back(component->second);
          break;
        }
      }
      x += length == 0 ? 1 : length;
    }
    // Ends the search under this key without trying further patterns; FindLetter then goes on with
    // a shorter key.
    if (found.empty()) return false;
    foundComponents_ = static_cast<uint16_t>(std::min<std::size_t>(found.size(), 0xFFFF));
    uint64_t rank = T_;
    for (std::size_t x = 0; x < found.size(); ++x)
      rank += (uint64_t{found[x].line} + 1) * Weight(x);
    if (!lists_.section3First || found.size() == kValues) {
      rank += p;
    } else if (p != 0) {
      rank += (uint64_t{lists_.patternLines} + 1 + p) * Weight(found.size());
    }
    letter = SLetter{};
    letter.rank = Saturated(rank);
    for (std::size_t x = 0; x < std::min(found.size(), kValues); ++x) {
      // Components on one line give the same rank; their places in the list separate them at the
      // secondary level.
      letter.secondary[x] = static_cast<uint16_t>(found[x].start);
    }
    letter.length = static_cast<uint16_t>(j);
    return true;
  }
  return false;
}

bool CStringCompare::alphasort::FindLetter(char16_t* t, uint32_t n, SLetter& letter) {
  letter = SLetter{};
  if (n == 0) return false;
  const auto* list = ListOf(t[0]);
  auto entry_at_start = [&](std::size_t longerThan) -> const SEntry* {
    if (list == nullptr) return nullptr;
    for (const SEntry& e : *list) {
      if (e.codes.size() <= longerThan) continue;
      // A one-code entry needs no comparison, as the list is already chosen by the first code.
      if (e.codes.size() == 1 ||
          (e.codes.size() <= n && std::equal(e.codes.begin(), e.codes.end(), t)))
        return &e;
    }
    return nullptr;
  };
  if (S_ != 0) {
    std::u16string key;
    // Collects up to three codes that are not skipped, the most that a pattern's key holds. If all
    // codes are skipped, the key stays empty and the loop below does not run.
    for (uint32_t i = 0; i < n && key.size() < 3; ++i) {
      if (lists_.skipped.empty() || !IsSkipped(t[i])) key.push_back(t[i]);
      if (lists_.skipped.empty() && key.size() == std::min<uint32_t>(n, 3)) break;
    }
    for (std::size_t k = key.size(); k >= 1; --k) {
      const auto found = syllables_.find(key.substr(0, k));
      if (found == syllables_.end()) continue;
      SLetter syllable;
      if (!MatchSyllable(found->second, t, n, syllable)) continue;
      // A letter of the letter lines wins over the syllable only when it covers more codes, for
      // example three against two.
      if (syllable.length < maxLetterLength_) {
        if (const SEntry* longer = entry_at_start(syllable.length)) {
          letter = longer->letter;
          return true;
        }
      }
      letter = syllable;
      return true;
    }
  }
  // Comes after the syllables, since one of them may begin with the same code. It saves the list
  // search where no longer letter starts with the code.
  if (const std::unique_ptr<uint32_t[]>& page = loneLetterOf_[t[0] >> 8];
      page != nullptr && page[t[0] & 0xFF] != 0) {
    const uint32_t lone = page[t[0] & 0xFF];
    letter = loneLetters_[lone - 1];
    return true;
  }
  if (const SEntry* e = entry_at_start(0)) {
    letter = e->letter;
    return true;
  }
  return false;
}

bool CStringCompare::alphasort::NextLetter(char16_t* text, uint32_t& remaining, uint32_t& position,
                                           SLetter& letter) {
  while (remaining > 0) {
    if (FindLetter(text + position, remaining, letter)) {
      // At least 1, so that the walk always moves on, and at most what is left, so that
      // `remaining` cannot wrap below 0. Codes that start no letter are stepped over below and
      // have no effect on the letter levels.
      const uint32_t length = std::min<uint32_t>(std::max<uint16_t>(letter.length, 1), remaining);
      position += length;
      remaining -= length;
      return true;
    }
    ++position;
    --remaining;
  }
  return false;
}

int CStringCompare::alphasort::CompareLetters(const char16_t* a, uint32_t countA, const char16_t* b,
                                              uint32_t countB) {
  // Codes beyond the limit have no effect here. The cut also bounds what is copied into the work
  // buffers.
  countA = std::min(countA, kComparedCodes);
  countB = std::min(countB, kComparedCodes);
  // Only syllable matching reorders a text, and only then do the texts need
  // copies that it may reorder.
  char16_t* textA = const_cast<char16_t*>(a);
  char16_t* textB = const_cast<char16_t*>(b);
  if (S_ != 0) {
    std::copy(a, a + countA, workA_.begin());
    std::copy(b, b + countB, workB_.begin());
    textA = workA_.data();
    textB = workB_.data();
  }
  int secondary = 0, tertiary = 0;
  uint32_t positionA = 0, positionB = 0;
  for (;;) {
    SLetter letterA, letterB;
    const bool hasA = NextLetter(textA, countA, positionA, letterA);
    const bool hasB = NextLetter(textB, countB, positionB, letterB);
    if (!hasA && !hasB) return secondary != 0 ? secondary : tertiary;
    // Running out of letters decides at once, whatever the secondary or tertiary values found so
    // far. These count only when both texts end together with equal ranks throughout.
    if (!hasA) return 1;
    if (!hasB) return 2;
    if (letterA.rank != letterB.rank) return Order(letterA.rank, letterB.rank);
    if (secondary == 0) {
      // Only a syllable fills more than the first secondary value. The first difference is kept,
      // and later letters no longer change it.
      const std::size_t values = S_ == 0 ? 1 : kValues;
      for (std::size_t v = 0; v < values && secondary == 0; ++v) {
        secondary = Order(letterA.secondary[v], letterB.secondary[v]);
      }
    }
    if (tertiary == 0) tertiary = Order(letterA.tertiary[0], letterB.tertiary[0]);
  }
}

// Cuts the text at the same limit as CompareLetters, so that what is collected matches what is
// compared. It overwrites the first work buffer.
void CStringCompare::alphasort::CollectLetters(const char16_t* text, uint32_t count,
                                               std::vector<SLetter>& letters) {
  letters.clear();
  count = std::min(count, kComparedCodes);
  // The walk may reorder a syllable's marks: it walks a copy, as
  // CompareLetters does.
  std::copy(text, text + count, workA_.begin());
  uint32_t position = 0;
  SLetter letter;
  while (NextLetter(workA_.data(), count, position, letter)) letters.push_back(letter);
}

void CStringCompare::alphasort::ClassifyCodes(char16_t* text, uint32_t count,
                                              std::vector<uint8_t>& classes) {
  classes.assign(count, kOtherCode);
  SLetter letter;
  for (uint32_t f = 0; f < count;) {
    if (!FindLetter(text + f, count - f, letter)) {
      ++f;
      continue;
    }
    const uint32_t end = std::min<uint32_t>(count, f + std::max<uint16_t>(letter.length, 1));
    // The whole letter is classified before the next search starts behind it. A search may reorder
    // marks only from its own start on, so the classes already given still fit their codes.
    for (; f < end; ++f) {
      classes[f] = !lists_.skipped.empty() && IsSkipped(text[f]) ? kSkippedLetterCode : kLetterCode;
    }
  }
}

int CStringCompare::alphasort::CompareCodes(char16_t* a, uint32_t countA, char16_t* b,
                                            uint32_t countB) {
  // Settles equal texts without classifying them, and leaves them unchanged.
  if (countA == countB && std::equal(a, a + countA, b)) return 0;
  const uint32_t shorter = std::min(countA, countB);
  // Classifying may reorder a syllable's marks in place: the codes are
  // compared as classified.
  ClassifyCodes(a, countA, classesA_);
  ClassifyCodes(b, countB, classesB_);
  for (uint32_t i = 0; i < shorter; ++i) {
    // At the first place that differs, the class decides before the code value does. If one text
    // is the beginning of the other, the shorter comes first.
    if (classesA_[i] != classesB_[i]) return Order(classesA_[i], classesB_[i]);
    if (a[i] != b[i]) return Order(a[i], b[i]);
  }
  return Order(countA, countB);
}

// The pointer leads into this object's own pool and is valid only as long as the object is. On
// false, `codes` and `count` are left as they were; an expansion with an empty list counts as
// none.
bool CStringCompare::alphasort::GetExpansion(char16_t code, const char16_t*& codes,
                                             uint32_t& count) const {
  const auto found = expansions_.find(code);
  if (found == expansions_.end() || found->second.second == 0) return false;
  const auto [offset, length] = found->second;
  if (std::size_t{offset} + length > lists_.expansionPool.size()) return false;
  codes = lists_.expansionPool.data() + offset;
  count = length;
  return true;
}

}  // namespace fenk
