/*
 * Orders, matches and builds sort keys for texts of one language. The constructor reads the
 * language's letter tables from two documents and hands them to an engine. Most comparisons then
 * let the engine prepare and rank both texts, while prefix and suffix matching walks the caller's
 * codes directly, character by character. Compare and GetSortKey run the same two passes in the
 * same order, so a change to one has to be made in the other. Public operations take the collation
 * lock and may call one another under it; the private helpers MatchEdge and GetLetterKey take none
 * and rely on their caller holding it.
 */
#include "fenkboimp/text/stringcompare.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

#include "fenkbase/document/documentstringdata.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/internal/alphacompare.h"
#include "fenkboimp/internal/alphaload.h"
#include "fenkboimp/internal/alphasort.h"
#include "fenkboimp/internal/collationcodes.h"
#include "fenkboimp/internal/diccontext.h"
#include "fenkboimp/internal/systemfile.h"
#include "fenkboimp/languageexceptions.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

namespace {

using EMapping = CStringCompare::alphacompare::EMapping;

constexpr uint32_t kAlphabetOpenFlags = 417;
constexpr char16_t kHeadingsFile[] = u"ALPHASOR";
constexpr char16_t kAlphabetFile[] = u"ALPHABET";
// Room for each of the two letter keys that CompareCharacters sets side by side; with ranks two
// bytes wide, for example, 16 ranks fit.
constexpr uint32_t kKeyBytes = 32;
// Bit tested in the properties of a character's last code; when set, letter matching passes over
// the whole character.
constexpr uint32_t kSkippedByCollation = 0x40;
constexpr char16_t kLigatureMark = 0xFB6E;

// Every operation of every collation takes this lock: the engines' buffers
// and the letter tables' work fields are shared state. A process-local
// recursive mutex (operations call one another under it): a sort calls
// Compare millions of times, and a system mutex's scoped lock allocates and
// reads the clock on every call, which cost more than the comparison.
std::recursive_mutex& CollationLock() {
  // A local static is constructed once, on the first call, even if several threads arrive
  // together.
  static std::recursive_mutex lock;
  return lock;
}

using CCollationLock = std::lock_guard<std::recursive_mutex>;

// Callers hand in the last code of a character, since that code alone decides whether the
// character is a separator.
bool IsSeparatorCode(char16_t c) { return c == 0xFFFF || c == 0x185 || c == 0x181; }

// Takes 64-bit values so that codes and counts can both be ordered without narrowing.
uint16_t Order(uint64_t a, uint64_t b) { return a < b ? 1 : (a > b ? 2 : 0); }

// The first differing code decides, by unsigned value. Without one the counts decide: "AB" against
// "ABC" agrees for two codes, then Order(2, 3) gives 1.
uint16_t Binary(const char16_t* a, uint32_t countA, const char16_t* b, uint32_t countB) {
  const uint32_t shorter = std::min(countA, countB);
  for (uint32_t i = 0; i < shorter; ++i) {
    if (a[i] != b[i]) return Order(a[i], b[i]);
  }
  return Order(countA, countB);
}

}  // namespace

CStringCompare::CStringCompare(uint16_t language)
    : language_(language),
      scripts_(CFENKSystemObjectsProvider::GetScriptsInfo()),
      characters_(CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language)),
      languageObject_(CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(language)) {
  // This check has to come before the script lookup below, which dereferences the language object.
  if (languageObject_.Get() == nullptr)
    SG_THROW(CInvalidLanguageIndexException, kInvalidLanguageIndexText);
  script_ = scripts_->GetScript(languageObject_->GetScript());
  // The headings and the reader are locals that last until the constructor ends, so both are still
  // alive while the letter tables are built from them.
  internal::CSystemStringFile headings(CFENKSystemObjectsProvider::GetDefaultSession(),
                                       internal::kSystemTextKey, kHeadingsFile, kAlphabetOpenFlags);
  alphaload reader(internal::kLanguageKey, languageObject_->GetSymbol(), kAlphabetFile, *scripts_,
                   *script_, *languageObject_, headings.GetStringData());
  // The tables must exist before the engine, which is constructed from them. The members are
  // declared in the same order, so the engine is also destroyed first.
  letters_ = std::make_unique<alphasort>(reader, *scripts_, *script_, language_, *languageObject_);
  engine_ = std::make_unique<alphacompare>(language_, *scripts_, *characters_, *letters_);
}

// Defined here, where the nested table and engine classes are complete; the header only declares
// them, and unique_ptr needs the full type to delete its object.
CStringCompare::~CStringCompare() = default;

uint16_t CStringCompare::CompareBinary(const char16_t* a, uint32_t countA, const char16_t* b,
                                       uint32_t countB) {
  const CCollationLock lock(CollationLock());
  return Binary(a, countA, b, countB);
}

uint16_t CStringCompare::Compare(const char16_t* a, uint32_t countA, const char16_t* b,
                                 uint32_t countB) {
  const CCollationLock lock(CollationLock());
  // The mapped forms decide first; the second pass, without mapping, only breaks a tie. Swapping
  // the passes would let a difference in written form outweigh a difference between letters.
  const int equivalent = engine_->CompareLetters(a, countA, b, countB, EMapping::kAll);
  if (equivalent != 0) return static_cast<uint16_t>(equivalent);
  return static_cast<uint16_t>(engine_->CompareLetters(a, countA, b, countB, EMapping::kNone));
}

uint16_t CStringCompare::CompareEquivalent(const char16_t* a, uint32_t countA, const char16_t* b,
                                           uint32_t countB) {
  const CCollationLock lock(CollationLock());
  return static_cast<uint16_t>(engine_->CompareLetters(a, countA, b, countB, EMapping::kAll));
}

uint16_t CStringCompare::CompareFirstEquivalent(const char16_t* a, uint32_t countA,
                                                const char16_t* b, uint32_t countB) {
  const CCollationLock lock(CollationLock());
  return static_cast<uint16_t>(engine_->CompareLetters(a, countA, b, countB, EMapping::kFirst));
}

uint16_t CStringCompare::CompareSeparators(const char16_t* a, uint32_t countA, const char16_t* b,
                                           uint32_t countB) {
  const CCollationLock lock(CollationLock());
  // Prepare returns a reference to a vector the engine keeps, so the first result is copied before
  // the second call can touch it.
  const std::vector<char16_t> first = engine_->Prepare(a, countA, EMapping::kAll, false);
  const std::vector<char16_t>& second = engine_->Prepare(b, countB, EMapping::kAll, true);
  const std::size_t total = first.size() + second.size();
  std::size_t pa = 0, pb = 0;
  // The next separator character at or after `p`; its length, 0 at the end.
  auto next_separator = [&](const std::vector<char16_t>& t, std::size_t& p) -> uint32_t {
    // Leaves p on the separator found rather than after it, so that the caller can read its codes;
    // the caller steps over it later. The step relies on CharacterLength answering at least 1.
    while (p < t.size()) {
      const uint32_t length =
          engine_->CharacterLength(t.data() + p, static_cast<uint32_t>(t.size() - p));
      if (IsSeparatorCode(t[p + length - 1])) return length;
      p += length;
    }
    return 0;
  };
  for (;;) {
    const uint32_t la = next_separator(first, pa);
    const uint32_t lb = next_separator(second, pb);
    // The text that runs out of separators first orders first; if both run out together, they are
    // equal.
    if (la == 0) return lb == 0 ? 0 : 1;
    if (lb == 0) return 2;
    const uint32_t shorter = std::min(la, lb);
    for (uint32_t i = 0; i < shorter; ++i) {
      const char16_t x = first[pa + i], y = second[pb + i];
      if (x == y) continue;
      // Among differing codes 0x185 orders lowest and 0x181 highest, with the rest between them by
      // value. So 0xFFFF against 0x181 gives 1, although its value is larger.
      if (x == 0x185) return 1;
      if (y == 0x185 || x == 0x181) return 2;
      if (y == 0x181) return 1;
      return Order(x, y);
    }
    // One separator character is the start of the other here, and the shorter orders first.
    if (la != lb) return Order(la, lb);
    pa += la;
    pb += lb;
    // Neither position passes its own text's end, so the sum reaches the total only when both
    // texts are used up.
    if (pa + pb >= total) return 0;
  }
}

uint16_t CStringCompare::CompareByMode(const char16_t* a, uint32_t countA, const char16_t* b,
                                       uint32_t countB, int mode) {
  // Held across both passes of the combined modes; the operations called below lock it again,
  // which the recursive mutex permits.
  const CCollationLock lock(CollationLock());
  // The second comparison is passed as a callable so that it runs only when the separators tie.
  auto separators_then = [&](auto&& then) {
    const uint16_t separators = CompareSeparators(a, countA, b, countB);
    return separators != 0 ? separators : then();
  };
  switch (mode) {
    case 0:
      return Compare(a, countA, b, countB);
    case 1:
      return CompareSeparators(a, countA, b, countB);
    case 2:
      return separators_then([&] { return Compare(a, countA, b, countB); });
    case 3:
      return CompareEquivalent(a, countA, b, countB);
    case 4:
      return separators_then([&] { return CompareEquivalent(a, countA, b, countB); });
    case 5:
      return CompareFirstEquivalent(a, countA, b, countB);
    case 6:
      return separators_then([&] { return CompareFirstEquivalent(a, countA, b, countB); });
    case 7:
      return CompareBinary(a, countA, b, countB);
    default:
      return 0;
  }
}

namespace {

// One side of a match, walked character by character from the start or
// from the end.
struct SMatchSide {
  const char16_t* text;
  uint32_t count;
  bool forwards;
  uint32_t walked = 0;  // codes passed, from the start or from the end

  // For a side with no codes this is true from the start, which keeps the character lookup off
  // empty input.
  bool UsedUp() const { return walked >= count; }
};

}  // namespace

// A mismatch returns false without writing matched, so callers may rely on it only after a true
// result.
bool CStringCompare::MatchEdge(const char16_t* text, uint32_t count, const char16_t* pattern,
                               uint32_t patternCount, bool forwards, bool letters, bool equivalent,
                               uint32_t& matched) {
  SMatchSide t{text, count, forwards}, p{pattern, patternCount, forwards};
  // Finds the bounds of the next character without moving the side. The side must not be used up:
  // walking backwards, end would be 0 and start would wrap around.
  auto character = [&](const SMatchSide& side, uint32_t& start, uint32_t& length) {
    if (side.forwards) {
      start = side.walked;
      length = engine_->CharacterLength(side.text + start, side.count - start);
    } else {
      // Walking backwards, start moves down until the code before it ends a cluster. With count 5
      // and walked 2, end is 3 and the search begins at index 2.
      const uint32_t end = side.count - side.walked;
      start = end - 1;
      while (start > 0 && !engine_->IsClusterEnd(side.text[start - 1])) --start;
      length = end - start;
    }
  };
  // The last code decides for the whole character. Letter matching skips marked characters and the
  // ligature mark; separator matching skips whatever is not a separator.
  auto passed_over = [&](const char16_t* codes, uint32_t length) {
    const char16_t last = codes[length - 1];
    if (letters)
      return (characters_->GetCharacterProperties(last) & kSkippedByCollation) != 0 ||
             last == kLigatureMark;
    return !IsSeparatorCode(last);
  };
  auto pass_over = [&](SMatchSide& side) {
    while (!side.UsedUp()) {
      uint32_t start = 0, length = 0;
      character(side, start, length);
      if (!passed_over(side.text + start, length)) return;
      side.walked += length;
    }
  };
  // Gathers the codes to be compared, leaving out ignorable ones except in last place, but returns
  // the full length. A character of three codes with an ignorable middle one yields two codes and
  // a length of 3, so the walk still passes all three.
  auto collect = [&](const SMatchSide& side, std::u16string& codes) {
    uint32_t start = 0, length = 0;
    character(side, start, length);
    codes.clear();
    for (uint32_t i = 0; i < length; ++i) {
      const char16_t c = side.text[start + i];
      if (i + 1 == length || !internal::IsCollationIgnorable(c)) codes.push_back(c);
    }
    return length;
  };
  std::u16string ct, cp;
  for (;;) {
    pass_over(t);
    pass_over(p);
    // The text is used up, so the match holds only if the pattern has nothing left but characters
    // that are passed over. Here matched is written even when the answer is false.
    if (t.UsedUp()) {
      matched = count;
      return p.UsedUp();
    }
    // Skipped characters of the text count as matched, including those just after the last
    // compared one, because the text was advanced before this test. An empty pattern therefore
    // matches and reports the skipped characters at that edge.
    if (p.UsedUp()) {
      matched = t.walked;
      return true;
    }
    const uint32_t lt = collect(t, ct);
    const uint32_t lp = collect(p, cp);
    // Sizes are compared after the ignorable codes are dropped, so two characters of different
    // length in the texts can still match.
    if (ct.size() != cp.size()) return false;
    for (std::size_t i = 0; i < ct.size(); ++i) {
      const bool same =
          equivalent ? characters_->ToUpper(ct[i]) == characters_->ToUpper(cp[i]) : ct[i] == cp[i];
      if (!same) return false;
    }
    t.walked += lt;
    p.walked += lp;
    if (t.UsedUp() && p.UsedUp()) {
      matched = count;
      return true;
    }
  }
}

bool CStringCompare::MatchPrefix(const char16_t* text, uint32_t count, const char16_t* pattern,
                                 uint32_t patternCount, int mode, uint32_t& matched) {
  const CCollationLock lock(CollationLock());
  // Mode 7, which CompareByMode accepts, is refused here, and matched stays unwritten.
  if (mode < 0 || mode > 6) return false;
  return MatchEdge(text, count, pattern, patternCount, true, mode != 1, mode != 0 && mode != 2,
                   matched);
}

bool CStringCompare::MatchSuffix(const char16_t* text, uint32_t count, const char16_t* pattern,
                                 uint32_t patternCount, int mode, uint32_t& matched) {
  const CCollationLock lock(CollationLock());
  if (mode < 0 || mode > 6) return false;
  // The count reported is measured from the end, so the matched part begins at count - matched.
  return MatchEdge(text, count, pattern, patternCount, false, mode != 1,
                   mode == 1 || mode == 3 || mode == 4, matched);
}

uint16_t CStringCompare::CompareCharacters(const char16_t* a, uint32_t countA, const char16_t* b,
                                           uint32_t countB) {
  const CCollationLock lock(CollationLock());
  if (countA == countB && std::equal(a, a + countA, b)) return 0;
  // Two different blank codes are equal only as single codes; longer characters go on to the
  // reduction below.
  if (countA == 1 && countB == 1) {
    if (IsWhiteSpaceCode(a[0]) && IsWhiteSpaceCode(b[0])) return 0;
    return CompareEquivalent(a, 1, b, 1);
  }
  // A character whose letters rank as its last code's alone compares as
  // that code.
  auto reduced = [&](const char16_t* c, uint32_t n) -> std::pair<const char16_t*, uint32_t> {
    // Returns early for an empty character too, so c + n - 1 is never formed with n equal to 0.
    if (n < 2) return {c, n};
    std::array<uint8_t, kKeyBytes> whole{}, last{};
    const uint32_t wholeLength = GetLetterKey(c, n, whole.data(), kKeyBytes);
    const uint32_t lastLength = GetLetterKey(c + n - 1, 1, last.data(), kKeyBytes);
    // Two empty keys also agree, so a character in which no letter is found is likewise cut to its
    // last code. The result points into the caller's text; nothing is copied.
    if (wholeLength == lastLength &&
        std::equal(whole.begin(), whole.begin() + wholeLength, last.begin())) {
      return {c + n - 1, 1};
    }
    return {c, n};
  };
  const auto [ra, na] = reduced(a, countA);
  const auto [rb, nb] = reduced(b, countB);
  return CompareEquivalent(ra, na, rb, nb);
}

uint32_t CStringCompare::GetSortKey(const char16_t* text, uint32_t count, uint8_t* buffer,
                                    uint32_t bytes) {
  const CCollationLock lock(CollationLock());
  // Compare's two comparisons, one after the other.
  alphacompare::SKeyWriter key{buffer, bytes};
  // Both passes append to one writer, mapped forms first, so bytes from the written forms matter
  // only after the mapped part ties.
  engine_->AppendSortKey(text, count, EMapping::kAll, key);
  engine_->AppendSortKey(text, count, EMapping::kNone, key);
  return key.written;
}

uint32_t CStringCompare::GetLetterKey(const char16_t* text, uint32_t count, uint8_t* buffer,
                                      uint32_t bytes) {
  // The reference is to the engine's own vector, so no other text may be prepared while this loop
  // reads it.
  std::vector<char16_t>& prepared = engine_->Prepare(text, count, EMapping::kAll, false);
  const uint32_t width = engine_->GetRankWidth();
  const uint32_t length =
      std::min(static_cast<uint32_t>(prepared.size()), alphasort::kComparedCodes);
  uint32_t written = 0;
  uint32_t position = 0;
  alphasort::SLetter letter;
  while (position < length) {
    // A code at which no letter is found adds nothing to the key and is stepped over singly.
    if (!letters_->FindLetter(prepared.data() + position, length - position, letter)) {
      ++position;
      continue;
    }
    // Only whole ranks are written. Since written never exceeds bytes, the subtraction cannot
    // wrap.
    if (bytes - written < width) break;
    // Most significant byte first, so that comparing bytes agrees with comparing ranks: rank
    // 0x0102 at width 2 becomes 01 02.
    for (uint32_t i = width; i-- > 0;)
      buffer[written++] = static_cast<uint8_t>(letter.rank >> (8 * i));
    // Moves on by at least one code, so a letter of length 0 cannot stall the loop.
    position += std::max<uint32_t>(letter.length, 1);
  }
  return written;
}

bool CStringCompare::IsSeparatorCharacter(const char16_t* character, uint32_t count) {
  const CCollationLock lock(CollationLock());
  // The count is tested first because an empty character has no last code to read; the answer is
  // then false.
  return count != 0 && IsSeparatorCode(character[count - 1]);
}

int CStringCompare::ApplyDictionary(const char16_t* text, uint32_t count, const char16_t*& codes,
                                    uint32_t& outCount) {
  const CCollationLock lock(CollationLock());
  // The outputs start as the caller's own text, so without a dictionary the result lives exactly
  // as long as that text.
  codes = text;
  outCount = count;
  if (letters_->HasDictionary()) letters_->GetDictionary()->Segment(text, count, codes, outCount);
  return 1;
}

bool CStringCompare::GetPreparedText(const char16_t* text, uint32_t count, char16_t* buffer,
                                     uint32_t capacity, uint32_t& length) {
  const CCollationLock lock(CollationLock());
  const std::vector<char16_t>& prepared = engine_->Prepare(text, count, EMapping::kAll, false);
  const uint32_t size = static_cast<uint32_t>(prepared.size());
  // With ten prepared codes and a capacity of 4, a buffer receives four codes, length is 4 and the
  // result is false; without a buffer, length is 10 and the result is still false. No terminating
  // zero is added.
  if (buffer != nullptr) {
    length = std::min(capacity, size);
    std::copy(prepared.begin(), prepared.begin() + length, buffer);
  } else {
    length = size;
  }
  return capacity >= size;
}

}  // namespace fenk
