// The text operations of CLanguageCharacterInfo: case conversion of
// characters and texts with their marks kept, contextual forms, sequence
// substitution, equivalent spellings and the reduction of listed
// characters.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "fenkboimp/languages/languagecharacterinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgutil/text/hashbytes.h"

namespace fenk {

// Writes codes to a caller's output of some capacity, or only counts them
// when there is no output. What does not fit is dropped and makes the
// operation fail; the count then stops, or goes on when the caller wants
// to learn the size it would have needed.
class CLanguageCharacterInfo::CWriter {
 public:
  // With countDropped set, Count() goes on past a full output and ends at the size the whole
  // result needs; without it, Count() stays at what was written. With capacity 2 and three codes
  // put, Written() is 2, Fits() is false, and Count() is 3 or 2 depending on the flag.
  CWriter(char16_t* output, uint32_t capacity, bool countDropped)
      : m_output(output), m_capacity(capacity), m_countDropped(countDropped) {}

  void Put(char16_t code) {
    // A null output makes a sizing pass: the capacity is ignored and nothing can be dropped, so
    // Fits() stays true.
    if (m_output == nullptr) {
      ++m_count;
    } else if (m_written < m_capacity) {
      m_output[m_written++] = code;
      ++m_count;
    } else {
      // Once full, the writer stays full, so the output holds an unbroken beginning of the result
      // and never a later code after a gap.
      m_fits = false;
      if (m_countDropped) ++m_count;
    }
  }
  void Put(std::u16string_view codes) {
    for (const char16_t code : codes) Put(code);
  }

  bool Fits() const { return m_fits; }
  uint32_t Count() const { return m_count; }
  uint32_t Written() const { return m_written; }

 private:
  char16_t* m_output;
  uint32_t m_capacity;
  bool m_countDropped;
  // Codes really stored. It stays 0 in a sizing pass and never exceeds m_capacity.
  uint32_t m_written = 0;
  uint32_t m_count = 0;
  bool m_fits = true;
};

namespace {

// A character is converted around its marks when it has at most this many
// codes; a longer one is converted code by code as it stands.
constexpr std::size_t kMaxCharacterCodes = 64;

// Both ranges include their ends. ConvertCharacter takes these codes out of a character before
// converting it and puts them back between the converted codes.
bool IsMark(char16_t code) {
  return (code >= 0xFC40 && code <= 0xFC4F) || (code >= 0xFBD2 && code <= 0xFBDA);
}

// Written ahead of the converted codes.
bool IsPassedCode(char16_t code) { return code == 0xFB53 || code == 0xFB55 || code == 0xFB56; }

// Hashes the bytes of the codes, not their values, and folds the result into the bucket count.
// FindCasePair can only find a pair that was chained under this same number.
uint32_t Bucket(std::u16string_view codes, std::size_t buckets) {
  return static_cast<uint32_t>(sgutil::HashBytes(codes.data(), codes.size() * sizeof(char16_t)) %
                               buckets);
}

}  // namespace

bool CLanguageCharacterInfo::IsCharacterEndCode(char16_t code) const {
  return m_scripts.IsCharacterEnd(code);
}

// For a non-empty text the result is at least 1, which is what lets ConvertText always move
// forward; only an empty text gives 0.
std::size_t CLanguageCharacterInfo::FirstCharacterLength(std::u16string_view text) const {
  const uint32_t length =
      m_scripts.GetFirstCharacterLength(text.data(), static_cast<uint32_t>(text.size()));
  // Codes that end no character are taken as one last character.
  return length != 0 ? length : text.size();
}

// Tests as false when no entry matches. Otherwise item is the number of the matched entry and
// length the number of text codes it covered, by which the callers advance. The end test is handed
// in because only the script data knows which codes close a character.
template <class Map>
auto CLanguageCharacterInfo::LongestMatch(const Map& map, std::u16string_view text) const {
  return map.FindLongestMatch(text, [this](char16_t code) { return IsCharacterEndCode(code); });
}

// Walks a bucket chain of indexes into m_casePairs that ends with kNoPair. Each pair is reachable
// through two separate chains, one by its upper form and one by its lower form, so heads and next
// must be taken for the same case. A form longer than kMaxFormCodes is refused before hashing,
// since no pair can have one.
const CLanguageCharacterInfo::SCasePair* CLanguageCharacterInfo::FindCasePair(
    std::u16string_view character, ECase from) const {
  if (m_casePairs.empty() || character.size() > kMaxFormCodes) return nullptr;
  const bool byUpper = from == ECase::Upper;
  const auto& heads = byUpper ? m_upperBuckets : m_lowerBuckets;
  const auto& next = byUpper ? m_nextByUpper : m_nextByLower;
  for (uint32_t pair = heads[Bucket(character, kCaseBuckets)]; pair != kNoPair; pair = next[pair]) {
    const SCasePair& candidate = m_casePairs[pair];
    if ((byUpper ? candidate.upper : candidate.lower) == character) return &candidate;
  }
  return nullptr;
}

// The character as a whole is tried first, because a case pair may change the number of codes.
// Only without a pair is each code converted alone: CaseOf gives 2 for a code that lowering
// changes and 1 for one that raising changes, and other codes pass as they are.
void CLanguageCharacterInfo::ConvertCodes(std::u16string_view character, ECase to,
                                          CWriter& out) const {
  const ECase from = to == ECase::Lower ? ECase::Upper : ECase::Lower;
  if (const SCasePair* pair = FindCasePair(character, from); pair != nullptr) {
    out.Put(to == ECase::Lower ? pair->lower : pair->upper);
    return;
  }
  for (const char16_t code : character) {
    if (to == ECase::Lower) {
      out.Put(CaseOf(code) == 2 ? LowerOf(code) : code);
    } else {
      out.Put(CaseOf(code) == 1 ? UpperOf(code) : code);
    }
  }
}

// Splits the character into base codes and marks, converts the bases alone and weaves the marks
// back in. A case pair listed without marks is therefore found for a marked character too. With
// direct set, the codes are converted as they stand, marks included.
void CLanguageCharacterInfo::ConvertCharacter(std::u16string_view character, ECase to, bool direct,
                                              CWriter& out) const {
  // The length test also protects the fixed arrays below: each code goes into at most one of them,
  // so neither can overflow.
  if (direct || character.size() > kMaxCharacterCodes) {
    ConvertCodes(character, to, out);
    return;
  }
  struct SMark {
    std::size_t position;  // the number of base codes before it
    char16_t code;
  };
  std::array<char16_t, kMaxCharacterCodes> bases;
  std::array<SMark, kMaxCharacterCodes> marks;
  std::size_t baseCount = 0;
  std::size_t markCount = 0;
  bool passed = false;
  for (const char16_t code : character) {
    if (IsMark(code)) {
      // A mark stands before its base code, so its position is the index of the base that follows.
      // In mark, base, mark, base the positions are 0 and 1; a mark behind the last base gets
      // baseCount.
      marks[markCount++] = {baseCount, code};
    } else if (IsPassedCode(code)) {
      out.Put(code);
      passed = true;
    } else {
      bases[baseCount++] = code;
    }
  }
  if (markCount == 0 && !passed) {
    ConvertCodes(character, to, out);
    return;
  }
  // A case pair's form has at most kMaxFormCodes codes, and every other
  // code converts to one: the converted codes fit this buffer.
  std::array<char16_t, kMaxCharacterCodes + kMaxFormCodes> converted;
  // A writer of its own, because the converted codes have to be counted before the marks can be
  // placed among them.
  CWriter convertedOut(converted.data(), static_cast<uint32_t>(converted.size()), false);
  ConvertCodes(std::u16string_view(bases.data(), baseCount), to, convertedOut);
  const std::size_t convertedCount = convertedOut.Written();

  // Each mark goes before the converted code at its base position; marks
  // of base codes that merged into the last converted code come before it,
  // and the last base code's marks repeat before every further converted
  // code. Marks after the last base code close the character.
  std::size_t nextMark = 0;
  // nextMark only moves forward and positions never fall, so each mark is put once by this
  // function, in its original order.
  auto putMarksUpTo = [&](std::size_t position) {
    for (; nextMark < markCount && marks[nextMark].position <= position; ++nextMark) {
      out.Put(marks[nextMark].code);
    }
  };
  // Counts can differ after a case pair. Three bases that become one code give shared 1, and all
  // marks at positions 0 to 2 go before that code. One base with mark M that becomes X and Y gives
  // M X M Y: X takes the mark through putMarksUpTo, Y through the repeating loop.
  const std::size_t shared = std::min(baseCount, convertedCount);
  for (std::size_t i = 0; i < convertedCount; ++i) {
    if (i + 1 < shared) {
      putMarksUpTo(i);
    } else if (i + 1 == shared) {
      putMarksUpTo(baseCount - 1);
    } else {
      for (std::size_t m = 0; m < markCount; ++m) {
        if (marks[m].position == baseCount - 1) out.Put(marks[m].code);
      }
    }
    out.Put(converted[i]);
  }
  putMarksUpTo(baseCount);
}

// Takes the whole text as one character, without splitting it or looking for sequences. With a
// null output, produced is the size needed; when the output is too small, it is the number of
// codes written.
bool CLanguageCharacterInfo::ConvertOneCharacter(const char16_t* text, uint32_t count, ECase to,
                                                 char16_t* output, uint32_t capacity,
                                                 uint32_t& produced, bool direct) const {
  CWriter out(output, capacity, false);
  ConvertCharacter(std::u16string_view(text, count), to, direct, out);
  produced = out.Count();
  return out.Fits();
}

// Returns the page of remembered conversions that covers the code, making it on first use. Pages
// for raising lie kPagesPerCase slots behind those for lowering, and within a half the slot is
// code / kPageCodes.
uint32_t* CLanguageCharacterInfo::SimpleConversionPage(char16_t code, ECase to) const {
  std::atomic<uint32_t*>& slot =
      m_simpleConversionPages[(to == ECase::Upper ? kPagesPerCase : 0) + code / kPageCodes];
  uint32_t* page = slot.load(std::memory_order_acquire);
  if (page != nullptr) return page;
  // The page starts as zeros, which SimpleConversion has to read as kUnknownCode.
  auto* made = static_cast<uint32_t*>(std::calloc(kPageCodes, sizeof(uint32_t)));
  if (made == nullptr) throw std::bad_alloc();
  // Another thread may have put its page in first; that one is kept.
  if (slot.compare_exchange_strong(page, made, std::memory_order_acq_rel,
                                   std::memory_order_acquire)) {
    return made;
  }
  // The failed exchange has loaded the other thread's page into page, so this thread's copy can go
  // and both threads share one page.
  std::free(made);
  return page;
}

// Tells whether a code converts to one code whatever follows it, and remembers the answer. Relaxed
// access is enough: an entry is complete in itself, and two threads that meet on an unknown entry
// work out the same value.
uint32_t CLanguageCharacterInfo::SimpleConversion(char16_t code, ECase to) const {
  std::atomic_ref<uint32_t> known(SimpleConversionPage(code, to)[code % kPageCodes]);
  uint32_t conversion = known.load(std::memory_order_relaxed);
  if (conversion != kUnknownCode) return conversion;
  // The checks of ConvertText's road for a text that starts with the code.
  const auto& sequences = to == ECase::Upper ? m_lists[0] : m_lists[1];
  const auto& replacements = to == ECase::Upper ? m_lists[1] : m_lists[0];
  const bool characterEnd = IsCharacterEndCode(code);
  const std::u16string_view character(&code, 1);
  // A code is complex when the result may depend on more than itself: it does not end a character,
  // matching may skip it, a listed sequence may start with it, or a case pair may turn it into
  // several codes.
  if (!characterEnd || internal::IsSkippedInMatching(code) ||
      (sequences && replacements && sequences->MayMatchFrom(code, characterEnd)) ||
      FindCasePair(character, to == ECase::Lower ? ECase::Upper : ECase::Lower) != nullptr) {
    conversion = kComplexCode;
  } else {
    char16_t converted = code;
    CWriter out(&converted, 1, false);
    ConvertCodes(character, to, out);
    // The flag keeps a stored conversion apart from an unknown entry, even when the converted code
    // is 0. The flag must lie above the low 16 bits, since ConvertText gets the code back by
    // narrowing to char16_t.
    conversion = kSimpleCode | converted;
  }
  known.store(conversion, std::memory_order_relaxed);
  return conversion;
}

// Tries three ways at each position: the remembered simple conversion, then the longest listed
// sequence, then the first character with its marks. Each moves position forward by at least one
// code. When the output overflows, the loop still runs to the end, but produced is only what was
// written.
bool CLanguageCharacterInfo::ConvertText(const char16_t* text, uint32_t count, ECase to,
                                         char16_t* output, uint32_t capacity, uint32_t& produced,
                                         bool direct) const {
  // Raising replaces the lower-case sequences of entry 49 by their upper
  // forms of entry 50; lowering the other way round.
  const auto& sequences = to == ECase::Upper ? m_lists[0] : m_lists[1];
  const auto& replacements = to == ECase::Upper ? m_lists[1] : m_lists[0];
  CWriter out(output, capacity, false);
  const std::u16string_view whole(text, count);
  for (std::size_t position = 0; position < whole.size();) {
    // Most codes are characters of their own that convert to one code.
    if (const uint32_t simple = SimpleConversion(whole[position], to); simple != kComplexCode) {
      out.Put(static_cast<char16_t>(simple));
      ++position;
      continue;
    }
    const std::u16string_view rest = whole.substr(position);
    if (sequences && replacements) {
      const auto match = LongestMatch(*sequences, rest);
      // The two lists are paired by item number. A sequence without a partner in the other list is
      // converted like ordinary characters.
      if (match && match->item < replacements->GetItemCount()) {
        out.Put(replacements->GetItem(match->item));
        position += match->length;
        continue;
      }
    }
    const std::size_t length = FirstCharacterLength(rest);
    ConvertCharacter(rest.substr(0, length), to, direct, out);
    position += length;
  }
  produced = out.Count();
  return out.Fits();
}

// The character calls never use the sequence lists; MakeLower and MakeUpper do, and they also
// split the text into characters.
bool CLanguageCharacterInfo::ToLowerCharacter(const char16_t* text, uint32_t count,
                                              char16_t* output, uint32_t capacity,
                                              uint32_t& produced, bool direct) {
  return ConvertOneCharacter(text, count, ECase::Lower, output, capacity, produced, direct);
}

bool CLanguageCharacterInfo::ToUpperCharacter(const char16_t* text, uint32_t count,
                                              char16_t* output, uint32_t capacity,
                                              uint32_t& produced, bool direct) {
  return ConvertOneCharacter(text, count, ECase::Upper, output, capacity, produced, direct);
}

bool CLanguageCharacterInfo::MakeLower(const char16_t* text, uint32_t count, char16_t* output,
                                       uint32_t capacity, uint32_t& produced, bool direct) {
  return ConvertText(text, count, ECase::Lower, output, capacity, produced, direct);
}

bool CLanguageCharacterInfo::MakeUpper(const char16_t* text, uint32_t count, char16_t* output,
                                       uint32_t capacity, uint32_t& produced, bool direct) {
  return ConvertText(text, count, ECase::Upper, output, capacity, produced, direct);
}

// Finds the present form from the flags of the last code, then looks up the same character in the
// asked form. When the form asked for is out of range, or the last code has no form flag, the text
// is copied unchanged.
bool CLanguageCharacterInfo::GetContextualForm(const char16_t* text, uint32_t count, int form,
                                               char16_t* output, uint32_t capacity,
                                               uint32_t& produced) {
  CWriter out(output, capacity, false);
  const std::u16string_view whole(text, count);
  produced = 0;
  if (whole.empty()) return true;
  const char16_t last = whole.back();
  const uint16_t flags = Flags(last);
  int own = 0;
  // The order of the tests decides when several flags are set: isolated wins over final, final
  // over medial, medial over initial.
  if ((flags & 0x0200) != 0) {
    own = kIsolatedForm;
  } else if ((flags & 0x0080) != 0) {
    own = kFinalForm;
  } else if ((flags & 0x0400) != 0) {
    own = kMedialForm;
  } else if ((flags & 0x0100) != 0) {
    own = kInitialForm;
  }
  const bool known = form >= kIsolatedForm && form <= kFinalForm;
  if (own != 0 && known) {
    const auto ownIndex = static_cast<std::size_t>(own - kIsolatedForm);
    const auto askedIndex = static_cast<std::size_t>(form - kIsolatedForm);
    // Records hold whole characters in their forms, and they go first because the forms may differ
    // in more than the last code.
    for (const auto& record : m_formRecords) {
      if (record[ownIndex] == whole) {
        out.Put(record[askedIndex]);
        produced = out.Count();
        return true;
      }
    }
    // The form number is also the entry number, and the entries run in parallel: a code at place 3
    // of its own form's entry becomes the code at place 3 of the asked one.
    const std::u16string_view ownEntry = Entry(static_cast<std::size_t>(own));
    const std::u16string_view askedEntry = Entry(static_cast<std::size_t>(form));
    const std::size_t at = ownEntry.find(last);
    out.Put(whole.substr(0, whole.size() - 1));
    // A code that is not found gives npos, which fails this comparison as a shorter asked entry
    // does; the last code is then kept.
    out.Put(at < askedEntry.size() ? askedEntry[at] : last);
  } else {
    out.Put(whole);
  }
  produced = out.Count();
  return true;
}

// Unlike the case conversions, this one goes on counting after the output is full, so when it
// fails produced is the size a second call needs.
bool CLanguageCharacterInfo::SubstituteSequences(const char16_t* text, uint32_t count,
                                                 char16_t* output, uint32_t capacity,
                                                 uint32_t& produced) {
  const auto& originals = m_lists[2];
  const auto& replacements = m_lists[3];
  CWriter out(output, capacity, true);
  const std::u16string_view whole(text, count);
  for (std::size_t position = 0; position < whole.size();) {
    const std::u16string_view rest = whole.substr(position);
    // A replacement already in the text is kept as it is, so that nothing
    // is substituted twice.
    if (replacements) {
      if (const auto kept = LongestMatch(*replacements, rest)) {
        out.Put(rest.substr(0, kept->length));
        position += kept->length;
        continue;
      }
    }
    if (originals) {
      if (const auto match = LongestMatch(*originals, rest)) {
        const std::u16string_view matched = rest.substr(0, match->length);
        const std::u16string_view original = originals->GetItem(match->item);
        const std::u16string_view replacement =
            replacements && match->item < replacements->GetItemCount()
                ? replacements->GetItem(match->item)
                : std::u16string_view();
        // The codes of the matched text that end a character. They must be collected from the
        // text, since a wildcard in the entry does not tell which code stood there.
        std::u16string ends;
        for (const char16_t code : matched) {
          if (IsCharacterEndCode(code)) ends.push_back(code);
        }
        // An original that ends in a wildcard and has no replacement removes the match but leaves
        // its end codes.
        if (replacement.empty() && !original.empty() &&
            original.back() == internal::kWildcardCode) {
          // A replacement that ends in a wildcard takes the first end code in its place: for the
          // replacement p, wildcard and a match with end codes E and F, the output is p E. A
          // replacement without a wildcard is put as it is, and an empty one deletes the match.
          out.Put(ends);
        } else if (!replacement.empty() && replacement.back() == internal::kWildcardCode) {
          out.Put(replacement.substr(0, replacement.size() - 1));
          if (!ends.empty()) out.Put(ends.front());
        } else {
          out.Put(replacement);
        }
        position += match->length;
        continue;
      }
    }
    // Without a match only one code is copied, so the next search may start inside a character.
    out.Put(rest.front());
    ++position;
  }
  produced = out.Count();
  return out.Fits();
}

// Returns false when a list is absent or nothing matches, and true once there are matches, even if
// the callback stops early or no variation differs from the text.
bool CLanguageCharacterInfo::EnumerateEquivalentVariations(const char16_t* text, uint32_t count,
                                                           IEquivalentVariationCallback& callback) {
  if (!m_lists[4] || !m_lists[5]) return false;
  struct SMatch {
    std::size_t start;
    std::size_t end;
    std::size_t item;
  };
  const std::u16string_view whole(text, count);
  std::vector<SMatch> matches;
  // Matches are taken from left to right and do not overlap, which lets each variation be joined
  // from the pieces between them.
  for (std::size_t position = 0; position < whole.size();) {
    if (const auto match = LongestMatch(*m_lists[4], whole.substr(position))) {
      matches.push_back({position, position + match->length, match->item});
      position += match->length;
    } else {
      ++position;
    }
  }
  if (matches.empty()) return false;
  // Every match doubles the variations: past the cap, matches are kept.
  const std::size_t replaceable = std::min(matches.size(), kMaxEquivalentMatches);
  const std::size_t combinations = std::size_t{1} << replaceable;
  std::u16string variation;
  // Combination c replaces match i when bit (replaceable - 1 - i) is set,
  // so that each match's keeping variations come before its replacing
  // ones.
  for (std::size_t c = 1; c < combinations; ++c) {
    variation.clear();
    std::size_t copied = 0;
    for (std::size_t i = 0; i < replaceable; ++i) {
      if ((c >> (replaceable - 1 - i) & 1) == 0) continue;
      variation.append(whole.substr(copied, matches[i].start - copied));
      variation.append(m_lists[5]->GetItem(matches[i].item));
      copied = matches[i].end;
    }
    variation.append(whole.substr(copied));
    // A replacement may equal what it replaces, so a combination can still give the original text,
    // which is not reported.
    if (variation == whole) continue;
    // The buffer is reused for the next combination, so the pointer holds good only until the
    // callback returns.
    if (!callback.OnVariation(variation.data(), static_cast<uint32_t>(variation.size()))) break;
  }
  return true;
}

// Replaces each character listed in entry 55 by a single code and copies the others. A result of
// true with produced 0 means that the text holds nothing to reduce.
bool CLanguageCharacterInfo::StripListedCharacters(const char16_t* text, uint32_t count,
                                                   char16_t* output, uint32_t capacity,
                                                   uint32_t& produced) {
  produced = 0;
  const std::u16string_view listed = Entry(55);
  if (listed.empty()) return true;
  const std::vector<std::u16string_view> listedCharacters = Characters(listed);
  CWriter out(output, capacity, false);
  bool matched = false;
  for (const std::u16string_view character : Characters(std::u16string_view(text, count))) {
    const bool isListed = std::ranges::any_of(listedCharacters, [&](std::u16string_view entry) {
      if (entry.size() != character.size()) return false;
      // A wildcard at the end of an entry stands for any one last code: a three-code entry matches
      // each three-code character with the same first two codes.
      if (entry.back() == internal::kWildcardCode) {
        return entry.substr(0, entry.size() - 1) == character.substr(0, character.size() - 1);
      }
      return entry == character;
    });
    if (!isListed) {
      out.Put(character);
      continue;
    }
    matched = true;
    // Of a listed character only the last code is left, and four of these codes are exchanged for
    // another one.
    char16_t last = character.back();
    switch (last) {
      case 2141:
        last = 2082;
        break;
      case 2142:
        last = 2083;
        break;
      case 2397:
        last = 2387;
        break;
      case 2398:
        last = 2388;
        break;
      default:
        break;
    }
    out.Put(last);
  }
  // The output may already hold a copy of the text here, but produced stays 0 to tell the caller
  // that nothing was changed.
  if (!matched) return true;
  produced = out.Count();
  return out.Fits();
}

}  // namespace fenk
