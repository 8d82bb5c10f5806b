#pragma once
// The bodies of the fuzz targets (testing/fuzz/) over the word list and the index
// sections that serve word searches, shared with the test that replays the
// inputs they found. Format exceptions are the expected outcome of bad data
// and are swallowed; anything else ends the process.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "librarywriter/collationsystem.h"
#include "librarywriter/streams.h"
#include "librarywriter/testentrycleaner.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/littleendian.h"
#include "ureformats/libraryindex/indexedbiblecitationinfoset.h"
#include "ureformats/libraryindex/indexedcharacterset.h"
#include "ureformats/libraryindex/indexedcompositewordtable.h"
#include "ureformats/libraryindex/indexeddatedtextinfo.h"
#include "ureformats/libraryindex/indexedsynonyminfo.h"
#include "ureformats/libraryindex/indexedwordcharacterlengthtable.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "ureformats/libraryindex/visiblewordindex.h"
#include "ureformats/tests/formatfuzzing.h"

namespace ure::fuzzing {

// Walks at most `moves` occurrences of the list.
inline void WalkList(IOccurrenceInfo& list, uint32_t moves) {
  COccurrence o;
  for (bool more = list.First(o); more && moves > 0; more = list.Next(o), --moves) {
  }
}

// A word count (32-bit), the length of section 1 (32-bit), section 1, then
// section 2: every word is decoded and its list walked, and a few texts
// are looked up as typed and cleaned, with English's collation of the test
// FENK system (librarywriter/collationsystem.h) that the caller keeps
// while the function runs.
inline void FuzzWordList(const uint8_t* data, size_t size) {
  if (size < 8 || size > 1 << 18) return;
  const uint32_t count = sgutil::LoadU32(data);
  const uint32_t length1 = sgutil::LoadU32(data + 4);
  const size_t rest = size - 8;
  if (length1 > rest) return;
  const auto length2 = static_cast<uint32_t>(rest - length1);
  const auto buffer = librarywriter::BufferOver(
      std::string(16, 'h') + std::string(reinterpret_cast<const char*>(data + 8), rest));
  try {
    CIndexedWordInfoSet words(buffer, 16, length1, 0, count, length1, length2);
    Check(words.GetWordCount() == (length1 == 0 ? 0 : count));
    for (uint32_t n = 0; n < words.GetWordCount() && n < 64; ++n) {
      try {
        Check(words.GetWord(n).size() <= CIndexedWordInfoSet::kMaxWordLength);
        words.GetCount(n);
        WalkList(*words.GetOccurrences(n), 2000);
      } catch (const sgutil::CFormatException&) {
      }
    }
    const librarywriter::CTestEntryCleaner cleaner(
        {librarywriter::CTestEntryCleaner::KeepFirst(3),
         librarywriter::CTestEntryCleaner::KeepFirst(1)});
    for (const char16_t* text : {u"", u"\x081A", u"\x0800\x081B\x081C", u"\xFFFF\xFFFF"}) {
      try {
        bool exact = false;
        const uint32_t found = words.FindWord(fenk::CFENKString(text), exact);
        Check(found == 0 || found < words.GetWordCount());
        uint32_t index = 0;
        if (words.FindCleanedWord(fenk::CFENKString(text), cleaner, index)) {
          Check(index < words.GetWordCount());
        }
      } catch (const sgutil::CFormatException&) {
      }
    }
  } catch (const sgutil::CFormatException&) {
    // A damaged section.
  } catch (const sgutil::CResourceException&) {
    // A codec context that the codec services refuse.
  }
}

// FuzzWordList with a collation system of its own, for replays.
inline void ReplayWordList(const uint8_t* data, size_t size) {
  const librarywriter::CCollationSystem system;
  FuzzWordList(data, size);
}

// The first byte picks the decoder (character lengths, composite words,
// visible words, synonyms, dated texts, character set, Bible citations),
// the rest is the section (for the Bible citations: section 4 up to the
// first byte 0xA5 after 3 bytes, then section 5). Every look-up answers or
// throws a format exception.
inline void FuzzWordSections(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return;
  const uint8_t which = data[0] % 7;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto buffer = librarywriter::BufferOver(bytes);
  const auto length = static_cast<uint32_t>(size - 1);
  const auto swallow = [](auto lookUp) {
    try {
      lookUp();
    } catch (const sgutil::CFormatException&) {
    }
  };
  try {
    if (which == 0) {
      CIndexedWordCharacterLengthTable table(*buffer, 1, length);
      for (uint32_t n = 0; n < 300; ++n) table.GetCharacterLength(n);
      table.GetCharacterLength(0xFFFFFFFF);
    } else if (which == 1) {
      const CIndexedCompositeWordTable table(*buffer, 1, length);
      for (uint32_t n = 0; n < 300; ++n) table.IsComposite(n);
    } else if (which == 2) {
      CVisibleWordIndex index(*buffer, 1, length);
      for (uint32_t n = 0; n < index.GetCount() && n < 200; ++n) {
        swallow([&] { index.GetPosition(n); });
      }
      for (uint64_t x : {0ull, 1ull, 7ull, 100ull, 5000ull, 0xFFFFFFFFull, 1ull << 40}) {
        uint32_t word = 0;
        swallow([&] {
          index.GetVisibleWord(x, word);
          Check(word == 0 || word < index.GetCount());
        });
      }
    } else if (which == 3) {
      const CIndexedSynonymInfo info(*buffer, 1, length);
      for (uint32_t word = 0; word < 100; ++word) {
        swallow([&] { info.GetSynonyms(31, word); });
      }
      info.HasKinds(31);
    } else if (which == 4) {
      CIndexedDatedTextInfo info(*buffer, 1, length);
      uint16_t y = 0;
      uint16_t m = 0;
      uint16_t d = 0;
      info.GetFirstDate(y, m, d);
      info.GetLastDate(y, m, d);
      for (uint16_t year : {1u, 1999u, 2000u, 2001u}) {
        for (uint16_t day = 1; day <= 31; day += 3) {
          std::vector<CDocumentDatedTextReference> texts;
          swallow([&] {
            info.GetTexts(year, 1, day, texts);
            info.GetNextDate(year, 1, day, y, m, d);
            info.GetPreviousDate(year, 1, day, y, m, d);
          });
        }
      }
    } else if (which == 5) {
      CIndexedCharacterSet set(buffer, 1, length);
      for (const char16_t* key : {u"", u"a", u"\x0800", u"\x0802\x0860", u"ab"}) {
        swallow([&] {
          const auto cursor = set.GetCharacterInfo(fenk::CFENKString(key));
          uint32_t item = 0;
          uint32_t offset = 0;
          int steps = 0;
          for (bool more = cursor->First(item, offset); more && steps < 10000;
               more = cursor->Next(item, offset)) {
            ++steps;
          }
        });
      }
    } else {
      size_t split = size;
      for (size_t k = 4; k < size; ++k) {
        if (data[k] == 0xA5) {
          split = k;
          break;
        }
      }
      // Section 4 right after a file header, section 5 after it.
      const auto file = librarywriter::BufferOver(std::string(16, 'h') + bytes.substr(1));
      CIndexedBibleCitationInfoSet set(file, 16, static_cast<uint32_t>(split - 1),
                                       static_cast<uint32_t>(split - 1),
                                       static_cast<uint32_t>(size - split));
      for (uint32_t book = 0; book < 70; book += 3) {
        for (uint32_t chapter = 0; chapter < 6; ++chapter) {
          for (uint32_t verse = 0; verse < 6; ++verse) {
            swallow([&] {
              set.HasBook(book);
              set.HasChapter(book, chapter);
              const auto list = set.GetOccurrences(book, chapter, verse);
              if (list.Get() != nullptr) WalkList(*list, 200);
            });
          }
        }
      }
    }
  } catch (const sgutil::CFormatException&) {
    // A damaged section.
  }
}

}  // namespace ure::fuzzing
