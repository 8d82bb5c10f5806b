#pragma once
// Writers of the word list (sections 1 and 2 of the library index,
// docs/formats/wordlist.md) and of occurrence-list sections in general
// (sections 2 and 5). The words are sorted with a collation, front-coded in
// groups and compressed with an MTEC3 dictionary fitted to them.

#include <cstdint>
#include <string>
#include <vector>

#include "ureformats/occurrences/occurrence.h"

namespace fenk {
class IStringCompare;
}

namespace librarywriter {

// An occurrence-list section: the 9-byte head, the default occurrence
// descriptors, then the lists, each starting on a byte.
struct SOccurrenceSection {
  std::string bytes;
  // The bit position of each list in the section.
  std::vector<uint64_t> starts;
};
SOccurrenceSection OccurrenceSection(const std::vector<std::vector<ure::COccurrence>>& lists,
                                     uint32_t version = 1);

struct SIndexedWord {
  std::u16string text;
  uint32_t count = 0;
  // Sorted positions.
  std::vector<ure::COccurrence> occurrences;
};

struct SWordListSections {
  std::string section1;
  std::string section2;
  // The words in stored order.
  std::vector<SIndexedWord> words;
};

// The order the word list is stored in: sort keys of 32 bytes compared
// byte by byte (a prefix first), then the collation's comparison, then
// the code units (a prefix first).
bool WordOrdersBefore(fenk::IStringCompare& collation, const std::u16string& a,
                      const std::u16string& b);

struct SWordListOptions {
  uint32_t groupSize = 8;
  uint32_t version = 1;
  // Written in place of the prefix code of following words that keep
  // nothing: 0, or the previous length + 1 when false.
  bool replaceWithZero = true;
  // Damage for the reader's checks: added to every prefix code of a
  // following word; words longer than 511 code units let through.
  uint32_t prefixBias = 0;
  bool allowLongWords = false;
};

// Sorts the words with the collation and writes both sections. Words must
// differ from each other and be at most 511 code units long (unless the
// options let longer ones through).
SWordListSections WordListSections(std::vector<SIndexedWord> words, fenk::IStringCompare& collation,
                                   const SWordListOptions& options = {});

}  // namespace librarywriter
