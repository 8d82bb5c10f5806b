// The word list of the library index: words found by their sort keys,
// decoded from front-coded groups, and their occurrence lists.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fenkunit/systemfiles.h"
#include "librarywriter/collationsystem.h"
#include "librarywriter/streams.h"
#include "librarywriter/testentrycleaner.h"
#include "librarywriter/wordlistwriter.h"
#include "ureformats/internal/heldbytes.h"
#include "ureformats/internal/occurrencesection.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "ureformats/occurrences/occurrencedecoder.h"
#include "ureformats/occurrences/recorddecoder.h"

namespace ure::tests {
namespace wordlist_test {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

std::u16string L(const std::string& ascii) { return fenkunit::LatinCodes(ascii); }

// A file of "head" (standing for the file header), section 1 and section
// 2, with a word list reader over it.
struct SWordListFile {
  SWordListFile(const librarywriter::SWordListSections& sections, uint32_t count) {
    const std::string bytes = std::string(16, 'h') + sections.section1 + sections.section2;
    buffer = librarywriter::BufferOver(bytes);
    words = std::make_unique<CIndexedWordInfoSet>(
        buffer, 16, static_cast<uint32_t>(sections.section1.size()), 0, count,
        static_cast<uint32_t>(sections.section1.size()),
        static_cast<uint32_t>(sections.section2.size()));
  }
  sgutil::TMngPointer<sgutil::IStreamBuffer> buffer;
  std::unique_ptr<CIndexedWordInfoSet> words;
};

std::vector<COccurrence> Walk(IOccurrenceInfo& list) {
  std::vector<COccurrence> walked;
  COccurrence o;
  for (bool more = list.First(o); more; more = list.Next(o)) walked.push_back(o);
  return walked;
}

class WordList : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_system = new librarywriter::CCollationSystem; }
  static void TearDownTestSuite() {
    delete s_system;
    s_system = nullptr;
  }

  // 200 words: random ones, families sharing beginnings, and case variants
  // (whose sort keys are equal); word k has k % 4 occurrences.
  static std::vector<librarywriter::SIndexedWord> Words200() {
    std::mt19937 random(27);
    std::vector<std::string> texts = {"word", "Word", "words", "wordy", "wore",  "a",  "ab",
                                      "abc",  "abcd", "b",     "zebra", "Zebra", "zeb"};
    while (texts.size() < 200) {
      std::string text;
      const size_t length = 1 + random() % 9;
      for (size_t k = 0; k < length; ++k) text += static_cast<char>('a' + random() % 26);
      if (random() % 5 == 0) text[0] = static_cast<char>(text[0] - 'a' + 'A');
      if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
    }
    std::vector<librarywriter::SIndexedWord> words;
    for (size_t k = 0; k < texts.size(); ++k) {
      librarywriter::SIndexedWord word{L(texts[k]), 0, {}};
      for (uint32_t o = 0; o < k % 4; ++o) {
        word.occurrences.push_back(COccurrence{static_cast<uint32_t>(k % 3),
                                               static_cast<uint32_t>(k), 0, o, 0, 3 * o, 1, 0});
      }
      word.count = static_cast<uint32_t>(word.occurrences.size());
      words.push_back(word);
    }
    return words;
  }

  static librarywriter::CCollationSystem* s_system;
};

librarywriter::CCollationSystem* WordList::s_system = nullptr;

TEST_F(WordList, FindsDecodesAndListsEveryWordOf200) {
  const auto sections = librarywriter::WordListSections(Words200(), s_system->English());
  const auto& stored = sections.words;
  SWordListFile file(sections, static_cast<uint32_t>(stored.size()));
  CIndexedWordInfoSet& words = *file.words;
  ASSERT_EQ(words.GetWordCount(), 200u);
  EXPECT_EQ(words.GetLanguage(), 0);
  for (uint32_t n = 0; n < stored.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(words.GetWord(n), stored[n].text);
    EXPECT_EQ(words.GetCount(n), stored[n].count);
    bool exact = false;
    EXPECT_EQ(words.FindWord(fenk::CFENKString(stored[n].text), exact), n);
    EXPECT_TRUE(exact);
    EXPECT_EQ(Walk(*words.GetOccurrences(n)), stored[n].occurrences);
  }
  // The last word of a group (groups of 8) takes its list's length from
  // the next group's first word, the last word from the section's end.
  uint64_t start = 0;
  uint64_t length = 0;
  words.GetOccurrenceListRange(7, start, length);
  uint64_t nextStart = 0;
  words.GetOccurrenceListRange(8, nextStart, length);
  words.GetOccurrenceListRange(7, start, length);
  EXPECT_EQ(start + length, nextStart);
  words.GetOccurrenceListRange(199, start, length);
  EXPECT_EQ(start + length, sections.section2.size() * 8);
}

TEST_F(WordList, AListOfManyBlocksFindsAndDecodesWordsInAnyOrder) {
  // Thousands of words fill many of the blocks that section 1 is read in;
  // words looked up in a random order, and by lists opened anew, are found
  // and decoded as stored.
  std::mt19937 random(72);
  std::vector<std::string> texts;
  while (texts.size() < 4000) {
    std::string text;
    const size_t length = 3 + random() % 10;
    for (size_t k = 0; k < length; ++k) text += static_cast<char>('a' + random() % 26);
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
  }
  std::vector<librarywriter::SIndexedWord> written;
  for (const std::string& text : texts) written.push_back({L(text), 0, {}});
  const auto sections = librarywriter::WordListSections(written, s_system->English());
  const auto& stored = sections.words;
  const auto count = static_cast<uint32_t>(stored.size());
  ASSERT_GT(sections.section1.size(), 8u * 4096);
  std::vector<uint32_t> order(count);
  for (uint32_t n = 0; n < count; ++n) order[n] = n;
  std::shuffle(order.begin(), order.end(), random);
  SWordListFile file(sections, count);
  for (const uint32_t n : order) {
    SCOPED_TRACE(n);
    bool exact = false;
    EXPECT_EQ(file.words->FindWord(fenk::CFENKString(stored[n].text), exact), n);
    EXPECT_TRUE(exact);
    EXPECT_EQ(file.words->GetWord(n), stored[n].text);
  }
  for (const uint32_t n : {count - 1, 0u, count / 2}) {
    SCOPED_TRACE(n);
    SWordListFile fresh(sections, count);
    EXPECT_EQ(fresh.words->GetWord(n), stored[n].text);
    uint32_t found = 0;
    EXPECT_TRUE(fresh.words->FindExactWord(fenk::CFENKString(stored[n].text), found));
    EXPECT_EQ(found, n);
  }
}

TEST_F(WordList, FindWordGivesTheFirstWordNotBeforeTheText) {
  fenk::IStringCompare& collation = s_system->English();
  // Groups of every size put words of equal sort keys ("word", "Word") on
  // both sides of a group's start.
  for (const uint32_t groupSize : {1u, 2u, 3u, 8u, 255u}) {
    SCOPED_TRACE(groupSize);
    librarywriter::SWordListOptions options;
    options.groupSize = groupSize;
    const auto sections = librarywriter::WordListSections(Words200(), s_system->English(), options);
    SWordListFile file(sections, static_cast<uint32_t>(sections.words.size()));
    // The model: a lower bound over the stored texts in the writer's order.
    const auto model = [&](const std::u16string& text) {
      uint32_t n = 0;
      while (n < sections.words.size() &&
             librarywriter::WordOrdersBefore(collation, sections.words[n].text, text)) {
        ++n;
      }
      return n;
    };
    std::vector<std::u16string> missing;
    for (const char* text :
         {"aa", "wordx", "wor", "Wordy", "abcde", "zebr", "A", "WORD", "qqqqqq"}) {
      missing.push_back(L(text));
    }
    for (uint32_t n = 0; n < sections.words.size(); ++n) {
      bool exact = false;
      EXPECT_EQ(file.words->FindWord(fenk::CFENKString(sections.words[n].text), exact), n);
      EXPECT_TRUE(exact);
      // The word spelt with every letter upper case, when not stored.
      std::u16string upper = sections.words[n].text;
      for (char16_t& c : upper) {
        for (char letter = 'a'; letter <= 'z'; ++letter) {
          if (c == L(std::string(1, letter))[0]) {
            c = L(std::string(1, static_cast<char>(letter - 'a' + 'A')))[0];
            break;
          }
        }
      }
      if (model(upper) == sections.words.size() || sections.words[model(upper)].text != upper) {
        missing.push_back(upper);
      }
    }
    EXPECT_GT(missing.size(), 150u);
    for (const std::u16string& text : missing) {
      bool exact = true;
      const uint32_t found = file.words->FindWord(fenk::CFENKString(text), exact);
      EXPECT_EQ(found, std::min<uint32_t>(model(text), 199));
      EXPECT_FALSE(exact);
    }
    // After the last word: the last index, not exact.
    bool exact = true;
    EXPECT_EQ(file.words->FindWord(fenk::CFENKString(L("zzzzzzzzzzzz")), exact), 199u);
    EXPECT_FALSE(exact);
    uint32_t index = 7;
    EXPECT_FALSE(file.words->FindExactWord(fenk::CFENKString(L("wordx")), index));
    EXPECT_TRUE(file.words->FindExactWord(fenk::CFENKString(L("Word")), index));
    EXPECT_EQ(sections.words[index].text, L("Word"));
  }
}

TEST_F(WordList, GroupsOfAnySizeAndPrefixCodesThatKeepNothing) {
  std::vector<librarywriter::SIndexedWord> words;
  for (const char* text : {"car", "card", "care", "cat", "dog", "do"}) {
    words.push_back({L(text), 1, {COccurrence{0, 1, 0, 0, 0, 2, 1, 0}}});
  }
  // Missing texts and the words they are found at (the list's order is
  // car, card, care, cat, do, dog).
  const std::pair<const char*, uint32_t> missing[] = {{"aa", 0}, {"cas", 3}, {"dob", 5}};
  for (const uint32_t groupSize : {1u, 3u, 4u, 255u}) {
    for (const bool replaceWithZero : {true, false}) {
      SCOPED_TRACE(testing::Message() << groupSize << " " << replaceWithZero);
      librarywriter::SWordListOptions options;
      options.groupSize = groupSize;
      options.replaceWithZero = replaceWithZero;
      const auto sections = librarywriter::WordListSections(words, s_system->English(), options);
      SWordListFile file(sections, 6);
      for (uint32_t n = 0; n < 6; ++n) {
        EXPECT_EQ(file.words->GetWord(n), sections.words[n].text);
        EXPECT_EQ(Walk(*file.words->GetOccurrences(n)), sections.words[n].occurrences);
        bool exact = false;
        EXPECT_EQ(file.words->FindWord(fenk::CFENKString(sections.words[n].text), exact), n);
        EXPECT_TRUE(exact);
      }
      for (const auto& [text, found] : missing) {
        bool exact = true;
        EXPECT_EQ(file.words->FindWord(fenk::CFENKString(L(text)), exact), found) << text;
        EXPECT_FALSE(exact);
      }
      bool exact = true;
      EXPECT_EQ(file.words->FindWord(fenk::CFENKString(L("zz")), exact), 5u);
      EXPECT_FALSE(exact);
    }
  }
}

TEST_F(WordList, LongListsAreReadFromTheFileAsTheyAreWalked) {
  // A list longer than a chunk of held bytes is read chunk by chunk; records
  // across the chunks' borders walk as the short lists do.
  std::vector<COccurrence> many;
  for (uint32_t k = 0; k < 40000; ++k) {
    many.push_back(COccurrence{k / 5000, k / 50, 0, k % 50, 0, 7 * (k % 50), 1, 0});
  }
  const auto sections = librarywriter::WordListSections(
      {{L("many"), 40000, many}, {L("few"), 1, {many.front()}}, {L("zoo"), 2, {many[0], many[1]}}},
      s_system->English());
  SWordListFile file(sections, 3);
  uint64_t start = 0;
  uint64_t length = 0;
  file.words->GetOccurrenceListRange(1, start, length);
  ASSERT_EQ(sections.words[1].text, L("many"));
  ASSERT_GT(length, 8u * 16384);
  for (uint32_t n = 0; n < 3; ++n) {
    EXPECT_EQ(Walk(*file.words->GetOccurrences(n)), sections.words[n].occurrences);
  }
}

[[noreturn]] void FailSection(const std::u16string&) {
  throw CIndexedWordInfoDataFormatException(u"section", u"wordlist_test", __LINE__);
}

// A list is read from the file only as far as a walk goes, and only once:
// other decoders of the list read what one has read from memory.
TEST(OccurrenceLists, AListIsReadOnlyWhereWalkedAndOnce) {
  std::vector<COccurrence> many;
  for (uint32_t k = 0; k < 40000; ++k) {
    many.push_back(COccurrence{k / 5000, k / 50, 0, k % 50, 0, 7 * (k % 50), 1, 0});
  }
  const auto lists = librarywriter::OccurrenceSection({many});
  auto* counting = new librarywriter::CReadCountingBuffer(lists.bytes);
  const sgutil::TMngPointer<sgutil::IStreamBuffer> file(counting);
  const internal::COccurrenceSection occurrences(
      *file, 0, static_cast<uint32_t>(lists.bytes.size()), &FailSection);
  const uint64_t length = lists.bytes.size() * 8 - lists.starts[0];
  const uint64_t listBytes = length / 8;
  ASSERT_GT(listBytes, 4u * internal::CHeldBytes::kChunkBytes);
  counting->ResetBytesRead();
  const auto first = occurrences.Open(file, lists.starts[0], length, COccurrenceDecoder::kWordList);
  EXPECT_EQ(counting->GetBytesRead(), 0u);
  COccurrence at;
  ASSERT_TRUE(first->First(at));
  EXPECT_EQ(at, many.front());
  EXPECT_GT(counting->GetBytesRead(), 0u);
  EXPECT_LT(counting->GetBytesRead(), listBytes / 2);
  const auto second =
      occurrences.Open(file, lists.starts[0], length, COccurrenceDecoder::kWordList);
  EXPECT_EQ(Walk(*second), many);
  const uint64_t walked = counting->GetBytesRead();
  EXPECT_GE(walked, listBytes);
  EXPECT_LT(walked, listBytes + 3 * internal::CHeldBytes::kChunkBytes);
  const auto third = occurrences.Open(file, lists.starts[0], length, COccurrenceDecoder::kWordList);
  EXPECT_EQ(Walk(*third), many);
  bool exact = false;
  ASSERT_TRUE(first->Seek(many[31234], false, exact, at));
  EXPECT_TRUE(exact);
  EXPECT_EQ(at, many[31234]);
  EXPECT_EQ(counting->GetBytesRead(), walked);
}

// A short list opened again is not read from the file again; decoders
// over its kept bytes, and over the list read whole once it is opened
// often, walk it each from its own place.
TEST(OccurrenceLists, AShortListOpenedAgainIsReadOnceAndWalkedApart) {
  const std::vector<COccurrence> places = {COccurrence{0, 1, 0, 0, 0, 2, 1, 0},
                                           COccurrence{0, 1, 0, 3, 0, 5, 1, 0},
                                           COccurrence{0, 4, 0, 1, 0, 0, 1, 0}};
  const auto lists = librarywriter::OccurrenceSection({places, {places[1]}});
  auto* counting = new librarywriter::CReadCountingBuffer(lists.bytes);
  const sgutil::TMngPointer<sgutil::IStreamBuffer> file(counting);
  const internal::COccurrenceSection occurrences(
      *file, 0, static_cast<uint32_t>(lists.bytes.size()), &FailSection);
  const uint64_t length = lists.starts[1] - lists.starts[0];
  const auto first = occurrences.Open(file, lists.starts[0], length, COccurrenceDecoder::kWordList);
  counting->ResetBytesRead();
  const auto second =
      occurrences.Open(file, lists.starts[0], length, COccurrenceDecoder::kWordList);
  EXPECT_EQ(counting->GetBytesRead(), 0u);
  COccurrence a;
  COccurrence b;
  ASSERT_TRUE(first->First(a));
  ASSERT_TRUE(first->Next(a));
  ASSERT_TRUE(second->First(b));
  EXPECT_EQ(a, places[1]);
  EXPECT_EQ(b, places[0]);
  EXPECT_EQ(Walk(*second), places);
  ASSERT_TRUE(first->Next(a));
  EXPECT_EQ(a, places[2]);
  const uint64_t read = counting->GetBytesRead();
  const auto third = occurrences.Open(file, lists.starts[0], length, COccurrenceDecoder::kWordList);
  EXPECT_EQ(Walk(*third), places);
  ASSERT_TRUE(first->First(a));
  EXPECT_EQ(a, places[0]);
  EXPECT_EQ(counting->GetBytesRead(), read);
  // Another list is read from the file.
  const auto other =
      occurrences.Open(file, lists.starts[1], lists.bytes.size() * 8 - lists.starts[1],
                       COccurrenceDecoder::kWordList);
  ASSERT_TRUE(other->First(a));
  EXPECT_EQ(a, places[1]);
  EXPECT_NE(counting->GetBytesRead(), 0u);
}

// A list opened again and again is read whole at its third opening (and
// not before): its decoders from then on walk and seek it without the
// file. Threads opening one list at once, as it comes to be read whole,
// each walk and seek it as alone.
TEST(OccurrenceLists, AListOpenedOftenIsReadWholeOnceForEveryThread) {
  std::vector<COccurrence> many;
  for (uint32_t k = 0; k < 3000; ++k) {
    many.push_back(
        COccurrence{k / 1000, k / 40, 0, k % 40, 0, 3 * (k % 7), k % 13 == 0 ? 9u : 0u, 0});
  }
  const auto lists = librarywriter::OccurrenceSection({many});
  const uint64_t length = lists.bytes.size() * 8 - lists.starts[0];
  {
    auto* counting = new librarywriter::CReadCountingBuffer(lists.bytes);
    const sgutil::TMngPointer<sgutil::IStreamBuffer> file(counting);
    const internal::COccurrenceSection occurrences(
        *file, 0, static_cast<uint32_t>(lists.bytes.size()), &FailSection);
    counting->ResetBytesRead();
    occurrences.Open(file, lists.starts[0], length, COccurrenceDecoder::kWordList);
    occurrences.Open(file, lists.starts[0], length, COccurrenceDecoder::kWordList);
    EXPECT_EQ(counting->GetBytesRead(), 0u);
    const auto third =
        occurrences.Open(file, lists.starts[0], length, COccurrenceDecoder::kWordList);
    EXPECT_GE(counting->GetBytesRead(), length / 8);
    EXPECT_EQ(Walk(*third), many);
  }
  const auto file = librarywriter::BufferOver(lists.bytes);
  const internal::COccurrenceSection occurrences(
      *file, 0, static_cast<uint32_t>(lists.bytes.size()), &FailSection);
  std::vector<int> sound(4, 0);  // one int per thread: no shared bits
  std::vector<std::thread> threads;
  for (size_t t = 0; t < sound.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 4; ++round) {
        const auto list =
            occurrences.Open(file, lists.starts[0], length, COccurrenceDecoder::kWordList);
        bool same = Walk(*list) == many;
        for (size_t k = t; k < many.size(); k += 97) {
          // By its word, or by its end.
          COccurrence target = many[k];
          const bool useEnd = (k & 1) != 0;
          if (useEnd) target.word += target.span1;
          bool exact = false;
          COccurrence at;
          same = same && list->Seek(target, useEnd, exact, at) && exact && at == many[k];
        }
        sound[t] += same ? 1 : 0;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(sound, std::vector<int>(sound.size(), 4));
}

// Lists read whole that together pass the section's budget make room for
// one another, the one opened longest ago going first; every list still
// walks and seeks as it reads, whether it is held whole, dropped, or read
// whole again.
TEST(OccurrenceLists, ListsReadWholePastTheBudgetMakeRoomForOneAnother) {
  std::vector<std::vector<COccurrence>> places(3);
  for (uint32_t k = 0; k < 900; ++k) {
    places[k % 3].push_back(COccurrence{k / 300, k / 30, 0, k % 30, 0, 2 * (k % 11), 1, 0});
  }
  const auto lists = librarywriter::OccurrenceSection(places);
  const auto file = librarywriter::BufferOver(lists.bytes);
  // Room for one list read whole at a time.
  const internal::COccurrenceSection occurrences(
      *file, 0, static_cast<uint32_t>(lists.bytes.size()), &FailSection, 20000);
  const auto lengthOf = [&](size_t list) {
    return (list + 1 < lists.starts.size() ? lists.starts[list + 1] : lists.bytes.size() * 8) -
           lists.starts[list];
  };
  for (int round = 0; round < 12; ++round) {
    const size_t list = (round / 4 + round) % 3;
    SCOPED_TRACE(::testing::Message() << "round " << round << ", list " << list);
    const auto opened =
        occurrences.Open(file, lists.starts[list], lengthOf(list), COccurrenceDecoder::kWordList);
    EXPECT_EQ(Walk(*opened), places[list]);
    const COccurrence& target = places[list][static_cast<size_t>(round) * 37 % 300];
    bool exact = false;
    COccurrence at;
    ASSERT_TRUE(opened->Seek(target, false, exact, at));
    EXPECT_TRUE(exact);
    EXPECT_EQ(at, target);
  }
}

TEST_F(WordList, AnEmptyListFindsNothing) {
  const auto buffer = librarywriter::BufferOver(std::string(40, '\0'));
  CIndexedWordInfoSet words(buffer, 16, 0, 0, 12, 0, 0);
  EXPECT_EQ(words.GetWordCount(), 0u);
  bool exact = true;
  EXPECT_EQ(words.FindWord(fenk::CFENKString(L("word")), exact), 0u);
  EXPECT_FALSE(exact);
  EXPECT_THROW(words.GetWord(0), sgutil::CLogicException);
}

TEST_F(WordList, FindsACleanedWordAtTheFirstLevelThatIsInTheList) {
  const auto sections = librarywriter::WordListSections(Words200(), s_system->English());
  SWordListFile file(sections, 200);
  // Level 1 drops digits, level 2 keeps four code units.
  librarywriter::CTestEntryCleaner cleaner(
      {librarywriter::CTestEntryCleaner::RemoveCodes(L("0123456789")),
       librarywriter::CTestEntryCleaner::KeepFirst(4)});
  uint32_t index = 0;
  EXPECT_TRUE(file.words->FindCleanedWord(fenk::CFENKString(L("wo1rd")), cleaner, index));
  EXPECT_EQ(sections.words[index].text, L("word"));
  EXPECT_EQ(cleaner.GetLevelsApplied(), 1u);
  // Level 1 changes nothing and is passed over; level 2 finds it.
  EXPECT_TRUE(file.words->FindCleanedWord(fenk::CFENKString(L("wordsmith")), cleaner, index));
  EXPECT_EQ(sections.words[index].text, L("word"));
  EXPECT_EQ(cleaner.GetLevelsApplied(), 3u);
  EXPECT_FALSE(file.words->FindCleanedWord(fenk::CFENKString(L("qqqqqqqqq")), cleaner, index));
}

TEST_F(WordList, RefusesDamagedSections) {
  std::vector<librarywriter::SIndexedWord> words;
  for (const char* text : {"ab", "abc", "abd", "b"}) words.push_back({L(text), 0, {}});
  const auto good = librarywriter::WordListSections(words, s_system->English());

  librarywriter::SWordListOptions version;
  version.version = 2;
  EXPECT_THAT(
      [&] {
        SWordListFile(librarywriter::WordListSections(words, s_system->English(), version), 4);
      },
      ThrowsMessage<CIndexedWordInfoDataFormatException>(
          HasSubstr("Word info decoder has encountered word info data of a different version.")));

  // A word longer than the text buffer, and a prefix code that keeps more
  // than the previous word.
  librarywriter::SWordListOptions longWords;
  longWords.allowLongWords = true;
  std::vector<librarywriter::SIndexedWord> tooLong = {{std::u16string(512, u'\x081A'), 0, {}}};
  SWordListFile longFile(librarywriter::WordListSections(tooLong, s_system->English(), longWords),
                         1);
  EXPECT_THAT([&] { longFile.words->GetWord(0); },
              ThrowsMessage<CIndexedWordInfoDataFormatException>(
                  HasSubstr("code units is longer than a word can be")));
  librarywriter::SWordListOptions bias;
  bias.prefixBias = 3;
  SWordListFile biased(librarywriter::WordListSections(words, s_system->English(), bias), 4);
  EXPECT_EQ(biased.words->GetWord(0), L("ab"));
  EXPECT_THROW(biased.words->GetWord(1), CIndexedWordInfoDataFormatException);

  // More words than the group table holds.
  EXPECT_THROW(SWordListFile(good, 100000), CIndexedWordInfoDataFormatException);
  // A group table of 0-bit entries holds any count: 2^32 - 1 words (of one
  // and of two per group) are looked up in a few steps, found or refused,
  // without room for 2^32 groups' keys being claimed.
  for (const uint8_t groupSize : {uint8_t{1}, uint8_t{2}}) {
    librarywriter::SWordListSections unwide = good;
    unwide.section1[15] = 0;
    unwide.section1[16] = static_cast<char>(groupSize);
    SWordListFile file(unwide, 0xFFFFFFFF);
    for (const char* text : {"a", "zz"}) {
      try {
        bool exact = false;
        EXPECT_LT(file.words->FindWord(fenk::CFENKString(L(text)), exact), 0xFFFFFFFFu);
      } catch (const CIndexedWordInfoDataFormatException&) {
      }
    }
  }

  // Every proper prefix of section 1: refused when read, or when a word
  // is decoded, never a crash.
  for (size_t cut = 1; cut < good.section1.size(); ++cut) {
    SCOPED_TRACE(cut);
    librarywriter::SWordListSections damaged = good;
    damaged.section1.resize(cut);
    const auto readAll = [&] {
      SWordListFile file(damaged, 4);
      for (uint32_t n = 0; n < 4; ++n) file.words->GetWord(n);
    };
    EXPECT_THROW(readAll(), sgutil::CFormatException);
  }
}

}  // namespace wordlist_test
}  // namespace ure::tests
