/*
 * Compares texts by a language's alphabet and writes sort keys built from the same levels. Both
 * paths go through Prepare, which drops ignorable codes, replaces ligatures and expansions, maps
 * equivalents and applies the dictionary or the special mapping; letters_ then weighs the
 * resulting codes. The prepared texts, the scratch buffers, the trait cache and specialMapping_
 * are members that calls overwrite, so two calls on one object must not overlap. specialMapping_
 * has to be 1 whenever a comparison or key starts.
 */
#include "fenkboimp/internal/alphacompare.h"

#include <algorithm>
#include <array>
#include <optional>

#include "fenkboimp/internal/alphasort.h"
#include "fenkboimp/internal/collationcodes.h"
#include "fenkboimp/internal/diccontext.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

namespace {

constexpr uint32_t kSkippedByCollation = 0x40;
constexpr char16_t kLigatureMark = 0xFB6E;
constexpr std::size_t kFirstCapacity = 100;
constexpr uint32_t kMaxLigature = 16;
constexpr uint32_t kMaxEquivalent = 5;

// These languages get SpecialMapping and a second letter pass, but only when the alphabet has no
// dictionary.
bool HasSpecialMapping(uint16_t language) { return language == 7 || language == 466; }

// Codes that SpecialMapping either keeps or drops together, depending on what follows the first of
// them.
bool IsSpecialCode(char16_t c) {
  return (c > 0xCDFF && c < 0xF380) || (c >= 0xCB0B && c <= 0xCB12) || c == 0xCB14 ||
         (c >= 0xCD80 && c <= 0xCD8F);
}

// The number of bytes a rank needs: 255 fits in 1, 256 takes 2 and 0x10000 takes 3.
uint32_t WidthOf(uint64_t rank) {
  if (rank < 256) return 1;
  if (rank <= 0xFFFF) return 2;
  if (rank <= 0xFFFFFF) return 3;
  return 4;
}

// Sorts the last `run` codes of the output in ascending order.
void SortTail(std::vector<char16_t>& out, uint32_t run) {
  // Capped so that a run counted longer than the output cannot put the start before the first
  // code.
  const std::size_t length = std::min<std::size_t>(run, out.size());
  std::sort(out.end() - static_cast<std::ptrdiff_t>(length), out.end());
}

}  // namespace

CStringCompare::alphacompare::alphacompare(uint16_t language, IScriptsInfo& scripts,
                                           ILanguageCharacterInfo& characters, alphasort& letters)
    : language_(language),
      hasDictionary_(letters.HasDictionary()),
      // A rank above the rank total (syllables of some alphabets reach
      // there) would be cut to the total's width, so that two letters of
      // different ranks could share a key; the width covers every rank.
      rankWidth_(std::max(WidthOf(letters.GetRankTotal()), WidthOf(letters.GetHighestRank()))),
      scripts_(scripts),
      characters_(characters),
      letters_(letters) {
  first_.reserve(kFirstCapacity);
  second_.reserve(kFirstCapacity);
}

// Works out once per code what the preparation loops ask about it and stores the answer in
// traits_. The low 16 bits hold the single-code equivalent, if there is one, so the flags must all
// lie above bit 15.
uint32_t CStringCompare::alphacompare::LearnTraits(char16_t code) {
  uint32_t traits = kKnown;
  if ((characters_.GetCharacterProperties(code) & kSkippedByCollation) != 0 ||
      internal::IsCollationIgnorable(code) || code == kLigatureMark || code == 0xFB50 ||
      code == 0xFB51) {
    traits |= kDropped;
  }
  if (scripts_.IsDiacritic(code)) traits |= kDiacritic;
  if (IsClusterEnd(code)) traits |= kClusterEnd;
  std::array<char16_t, kMaxLigature> ligature{};
  uint32_t parts = 0;
  const char16_t* expansion = nullptr;
  uint32_t expansionCount = 0;
  // Replace makes the same two tests in the same order, so a change to either has to be made in
  // both places. A split into fewer than two parts does not count as a replacement.
  if ((characters_.GetLigatureSplit(code, ligature.data(), kMaxLigature, parts) && parts >= 2) ||
      letters_.GetExpansion(code, expansion, expansionCount)) {
    traits |= kReplaced;
  }
  std::array<char16_t, kMaxEquivalent> equivalent{};
  uint32_t produced = 0;
  // An equivalent of several codes sets neither flag, which later forces a real call to
  // ToUpperCharacter.
  if (!characters_.ToUpperCharacter(&code, 1, equivalent.data(), kMaxEquivalent, produced, false)) {
    traits |= kNoEquivalent;
  } else if (produced == 1) {
    traits |= kSingleEquivalent | equivalent[0];
  }
  // The cache is split into pages of 256 codes, created on first use: code 0xFB50 lies in page
  // 0xFB at index 0x50.
  std::unique_ptr<uint32_t[]>& page = traits_[code >> 8];
  if (page == nullptr) page = std::make_unique<uint32_t[]>(256);
  page[code & 0xFF] = traits;
  return traits;
}

CStringCompare::alphacompare::~alphacompare() = default;

// Marks come before the code they belong to, so a character ends at the first code that is neither
// a diacritic nor in one of these two ranges.
bool CStringCompare::alphacompare::IsClusterEnd(char16_t code) const {
  return !scripts_.IsDiacritic(code) && !(code >= 0xFC40 && code <= 0xFC4F) &&
         !(code >= 0xFBD2 && code <= 0xFBDA);
}

// Two marks and a letter give 3. Without an ending code the whole rest is one character, so the
// result is 0 only for an empty text and a loop that advances by it makes progress.
uint32_t CStringCompare::alphacompare::CharacterLength(const char16_t* text, uint32_t count) const {
  for (uint32_t i = 0; i < count; ++i) {
    if (IsClusterEnd(text[i])) return i + 1;
  }
  return count;
}

void CStringCompare::alphacompare::SpecialMapping(std::vector<char16_t>& codes) const {
  std::vector<char16_t> out;
  out.reserve(codes.size());
  std::optional<bool> dropSpecial;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const char16_t c = codes[i];
    if (IsSpecialCode(c)) {
      // Decided once, at the first special code: if a code from 0xCB80 to 0xCC7F follows anywhere,
      // all special codes are dropped, otherwise all are kept.
      if (!dropSpecial) {
        dropSpecial = std::any_of(codes.begin() + static_cast<std::ptrdiff_t>(i) + 1, codes.end(),
                                  [](char16_t x) { return x > 0xCB7F && x < 0xCC80; });
      }
      if (!*dropSpecial) out.push_back(c);
      continue;
    }
    char16_t mapped = c;
    // Folds three ranges onto 0xCC80 to 0xCCD2: 0xCB80, 0xCC00 and 0xCD00 all become 0xCC80. With
    // specialMapping_ at 0 they stay apart, which is what the second pass compares.
    if (specialMapping_ == 1) {
      if (c >= 0xCB80 && c <= 0xCBD2) {
        mapped = static_cast<char16_t>(c + 0x100);
      } else if (c >= 0xCC00 && c <= 0xCC52) {
        mapped = static_cast<char16_t>(c + 0x80);
      } else if (c >= 0xCD00 && c <= 0xCD52) {
        mapped = static_cast<char16_t>(c - 0x80);
      } else if (c == 0xCC53) {
        mapped = 0xCD53;
      }
    }
    out.push_back(mapped);
  }
  codes.swap(out);
}

// Appends what stands for x: its ligature parts, else its expansion, else x itself. inRun,
// diacritic and run are the caller's state for the marks at the end of the output, and are changed
// here.
void CStringCompare::alphacompare::Replace(char16_t x, bool& inRun, bool& diacritic, uint32_t& run,
                                           std::vector<char16_t>& out) {
  std::array<char16_t, kMaxLigature> ligature{};
  std::vector<char16_t>& replacement = replacement_;
  replacement.clear();
  uint32_t parts = 0;
  const char16_t* expansion = nullptr;
  uint32_t expansionCount = 0;
  if (characters_.GetLigatureSplit(x, ligature.data(), kMaxLigature, parts) && parts >= 2) {
    replacement.assign(ligature.begin(), ligature.begin() + parts);
    // PrepareAny drops this mark from the input, so a text cannot supply it directly; here it
    // keeps the split ligature distinct from the same letters written out.
    if (characters_.IsEntry25Code(x) && parts < 8) replacement.push_back(kLigatureMark);
    if (diacritic) run += static_cast<uint32_t>(replacement.size());
  } else if (letters_.GetExpansion(x, expansion, expansionCount)) {
    // Marks already at the end of the output join the run, so that they are sorted together with
    // those of the expansion.
    if (!inRun) {
      run = 0;
      for (auto it = out.rbegin(); it != out.rend() && scripts_.IsDiacritic(*it); ++it) ++run;
    }
    uint32_t q = 0;
    // This is where a run opens; plain diacritics in the text do not open one. The first code that
    // is no mark closes it: the codes before it are appended and sorted, and the rest becomes the
    // replacement.
    for (; q < expansionCount; ++q) {
      if (scripts_.IsDiacritic(expansion[q])) {
        ++run;
        diacritic = inRun = true;
      } else if (inRun) {
        out.insert(out.end(), expansion, expansion + q);
        SortTail(out, run);
        diacritic = inRun = false;
        break;
      }
    }
    if (q < expansionCount) {
      replacement.assign(expansion + q, expansion + expansionCount);
    } else {
      replacement.assign(expansion, expansion + expansionCount);
    }
  } else {
    replacement.push_back(x);
    if (diacritic) ++run;
  }
  if (replacement.size() >= 2 && !diacritic && run != 0) {
    // The marks before a multi-code replacement go before its last code.
    const std::size_t length = std::min<std::size_t>(run, out.size());
    // Copied first because the resize discards them. With mark m at the end of the output and the
    // replacement A B, the output ends in A m B.
    marks_.assign(out.end() - static_cast<std::ptrdiff_t>(length), out.end());
    out.resize(out.size() - length);
    out.insert(out.end(), replacement.begin(), replacement.end() - 1);
    out.insert(out.end(), marks_.begin(), marks_.end());
    out.push_back(replacement.back());
  } else {
    out.insert(out.end(), replacement.begin(), replacement.end());
  }
}

// Replaces characters by their uppercase equivalents, all of them or just the first. It works on
// whole characters, since marks and their letter may have an equivalent only together.
void CStringCompare::alphacompare::MapEquivalents(std::vector<char16_t>& out, EMapping mapping) {
  std::vector<char16_t>& mapped = mapped_;
  mapped.clear();
  std::array<char16_t, kMaxEquivalent> equivalent{};
  const uint32_t size = static_cast<uint32_t>(out.size());
  uint32_t at = 0;
  bool first = true;
  while (at < size) {
    const uint32_t traits = Traits(out[at]);
    const bool mapped_here = first || mapping == EMapping::kAll;
    // A code that ends a character right at its start is the whole character, so the cached traits
    // suffice, and a character that is not to be mapped is simply copied.
    if ((traits & kClusterEnd) != 0 &&
        (!mapped_here || (traits & (kSingleEquivalent | kNoEquivalent)) != 0)) {
      // A character of one code, whose equivalent is known.
      mapped.push_back(mapped_here && (traits & kSingleEquivalent) != 0
                           ? static_cast<char16_t>(traits)
                           : out[at]);
      ++at;
      first = false;
      continue;
    }
    const uint32_t length = CharacterLength(out.data() + at, size - at);
    uint32_t produced = 0;
    if ((first || mapping == EMapping::kAll) &&
        characters_.ToUpperCharacter(out.data() + at, length, equivalent.data(), kMaxEquivalent,
                                     produced, false)) {
      mapped.insert(mapped.end(), equivalent.begin(), equivalent.begin() + produced);
    } else {
      mapped.insert(mapped.end(), out.begin() + at, out.begin() + at + length);
    }
    at += length;
    first = false;
  }
  out.swap(mapped);
}

// Prepares the text in one pass while each kept code is a character by itself, is not replaced and
// has a cached equivalent or none. On false the output is partly written, and PrepareAny clears it
// and starts over.
bool CStringCompare::alphacompare::PrepareSimple(const char16_t* text, uint32_t count,
                                                 EMapping mapping, std::vector<char16_t>& out) {
  // Without marks no run of them forms and every character is one code,
  // so the equivalents can be taken while the codes are copied.
  out.resize(count);
  char16_t* output = out.data();
  uint32_t written = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const char16_t x = text[i];
    const uint32_t traits = Traits(x);
    if ((traits & kDropped) != 0) continue;
    if ((traits & (kClusterEnd | kReplaced)) != kClusterEnd ||
        (traits & (kSingleEquivalent | kNoEquivalent)) == 0) {
      return false;
    }
    // Tests written rather than i, so dropped codes at the start do not use up the mapping of the
    // first character.
    const bool mapped = mapping == EMapping::kAll || (mapping == EMapping::kFirst && written == 0);
    output[written++] =
        mapped && (traits & kSingleEquivalent) != 0 ? static_cast<char16_t>(traits) : x;
  }
  out.resize(written);
  return true;
}

std::vector<char16_t>& CStringCompare::alphacompare::Prepare(const char16_t* text, uint32_t count,
                                                             EMapping mapping, bool second) {
  std::vector<char16_t>& out = second ? second_ : first_;
  if (!PrepareSimple(text, count, mapping, out)) PrepareAny(text, count, mapping, out);
  if (!hasDictionary_) {
    if (HasSpecialMapping(language_)) SpecialMapping(out);
  } else {
    const char16_t* rewritten = nullptr;
    uint32_t rewrittenCount = 0;
    letters_.GetDictionary()->Segment(out.data(), static_cast<uint32_t>(out.size()), rewritten,
                                      rewrittenCount);
    // When Segment hands the input back, nothing is copied: a vector must not be assigned from its
    // own elements.
    if (rewritten != out.data()) out.assign(rewritten, rewritten + rewrittenCount);
  }
  return out;
}

void CStringCompare::alphacompare::PrepareAny(const char16_t* text, uint32_t count,
                                              EMapping mapping, std::vector<char16_t>& out) {
  out.clear();
  bool inRun = false;
  bool diacritic = false;
  uint32_t run = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const char16_t x = text[i];
    const uint32_t traits = Traits(x);
    // Skipped before the run state is touched, so a dropped code between two marks does not end
    // their run.
    if ((traits & kDropped) != 0) continue;
    if (!inRun) {
      diacritic = false;
      run = 0;
    } else {
      diacritic = (traits & kDiacritic) != 0;
      if (!diacritic) {
        // The marks must be sorted before this code is appended, because SortTail works on the end
        // of the output.
        SortTail(out, run);
        inRun = false;
        run = 0;
      }
    }
    if ((traits & kReplaced) != 0) {
      Replace(x, inRun, diacritic, run, out);
    } else {
      out.push_back(x);
      if (diacritic) ++run;
    }
  }

  if (mapping != EMapping::kNone) MapEquivalents(out, mapping);
}

// Compares in up to three steps, each reached only on a tie: letters, letters again without the
// folding of SpecialMapping, then the codes themselves.
int CStringCompare::alphacompare::CompareLetters(const char16_t* a, uint32_t countA,
                                                 const char16_t* b, uint32_t countB,
                                                 EMapping mapping) {
  Prepare(a, countA, mapping, false);
  Prepare(b, countB, mapping, true);
  auto letters = [&] {
    return letters_.CompareLetters(first_.data(), static_cast<uint32_t>(first_.size()),
                                   second_.data(), static_cast<uint32_t>(second_.size()));
  };
  int result = letters();
  if (result != 0) return result;
  if (HasSpecialMapping(language_) && !hasDictionary_) {
    // Separates texts that only the folding made equal, such as 0xCB80 and 0xCC00. The buffers
    // keep this unfolded form for the code comparison below.
    specialMapping_ = 0;
    Prepare(a, countA, mapping, false);
    Prepare(b, countB, mapping, true);
    result = letters();
    specialMapping_ = 1;
    if (result != 0) return result;
  }
  return letters_.CompareCodes(first_.data(), static_cast<uint32_t>(first_.size()), second_.data(),
                               static_cast<uint32_t>(second_.size()));
}

void CStringCompare::alphacompare::AppendLetterLevels(const std::vector<char16_t>& prepared,
                                                      SKeyWriter& key) {
  std::vector<alphasort::SLetter> letters;
  letters_.CollectLetters(prepared.data(), static_cast<uint32_t>(prepared.size()), letters);
  for (const alphasort::SLetter& letter : letters) key.Put(letter.rank, rankWidth_);
  // Closes the ranks: for 5 7 against 5 7 9 the third value is 0 against 9, so the shorter text
  // comes first. The later levels need no such end, since texts with equal ranks have equally many
  // letters.
  key.Put(0, rankWidth_);
  const std::size_t values = letters_.GetSecondaryValues();
  for (const alphasort::SLetter& letter : letters) {
    for (std::size_t v = 0; v < values; ++v) key.Put(letter.secondary[v], 2);
  }
  for (const alphasort::SLetter& letter : letters) key.Put(letter.tertiary[0], 2);
}

// Writes the levels in the order in which CompareLetters tries them: letters, unfolded letters for
// the special languages, then codes.
void CStringCompare::alphacompare::AppendSortKey(const char16_t* text, uint32_t count,
                                                 EMapping mapping, SKeyWriter& key) {
  // Once a value does not fit, nothing more is written: the work stops.
  if (key.full) return;
  Prepare(text, count, mapping, false);
  AppendLetterLevels(first_, key);
  if (key.full) return;
  if (HasSpecialMapping(language_) && !hasDictionary_) {
    specialMapping_ = 0;
    Prepare(text, count, mapping, false);
    specialMapping_ = 1;
    AppendLetterLevels(first_, key);
    if (key.full) return;
  }
  // The code comparison reads the text as last prepared.
  const auto size = static_cast<uint32_t>(first_.size());
  letters_.ClassifyCodes(first_.data(), size, classes_);
  for (uint32_t i = 0; i < size && !key.full; ++i) {
    // The class sits above the 16-bit code, so it decides first: class 2 with code 0x0041 gives
    // 0x020041. The class has to fit in one byte.
    key.Put(uint64_t{classes_[i]} << 16 | first_[i], 3);
  }
  // Ends the code level, so a text whose codes begin another's sorts before it.
  key.Put(0, 3);
}

}  // namespace fenk
