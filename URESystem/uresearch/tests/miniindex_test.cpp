// The in-memory index's cursors against the library index's own decoder:
// the same list, encoded and decoded, answers every move, seek and count
// alike, so that what the search's tests find over the fixture holds over
// a library index.

#include "miniindex/miniindex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "librarywriter/decodablelist.h"
#include "librarywriter/occurrencelistencoder.h"

namespace miniindex_test {

using ure::COccurrence;

TEST(MiniIndex, CursorsAnswerAsTheIndexsDecoderDoes) {
  // The fixed seed keeps the drawn corpora and moves the same from run to run with one standard
  // library, so the corpus and step named in a failure's trace can be found again.
  std::mt19937 random(404);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int corpus = 0; corpus < 40; ++corpus) {
    SCOPED_TRACE("corpus " + std::to_string(corpus));
    // Enough occurrences of "a" in some publications and documents to put
    // their lists out of line.
    miniindex::CMiniIndexBuilder builder;
    // The initialiser draws the count once and the loop then counts down. Drawing in the condition
    // would roll a new bound on each pass.
    for (int p = pick(1, 3); p > 0; --p) {
      builder.BeginPublication();
      for (int d = pick(1, 4); d > 0; --d) {
        builder.BeginDocument();
        for (int s = pick(1, 30); s > 0; --s) {
          builder.BeginParagraph();
          for (int w = pick(1, 6); w > 0; --w)
            builder.AddWord(pick(0, 2) ? u"a" : u"b", pick(1, 2));
        }
      }
    }
    const auto index = builder.Build();
    const uint32_t word = index->WordNumber(u"a");
    const librarywriter::COccurrenceListEncoder encoder(
        librarywriter::DefaultOccurrenceDescriptors());
    // Both sides start from the same occurrences: this list goes through the encoder, while the
    // cursor below comes straight from the index. A difference therefore lies in the encoding, the
    // decoding or the cursor.
    const librarywriter::CDecodableList list(encoder.GetDescriptors(),
                                             encoder.Encode(index->GetWordOccurrences(word)));
    const std::unique_ptr<ure::COccurrenceDecoder> decoder = list.MakeDecoder();
    const sgutil::TMngPointer<ure::IOccurrenceInfo> cursor = index->GetOccurrences(word);
    // Slot 0 is the decoder and slot 1 the cursor in every pair below. The pointers own nothing;
    // decoder and cursor keep the objects alive for the whole corpus.
    ure::IOccurrenceInfo* const both[] = {decoder.get(), cursor.Get()};
    EXPECT_EQ(cursor->GetListTotal(), decoder->GetListTotal());
    EXPECT_EQ(cursor->GetPublicationCount(), decoder->GetPublicationCount());
    const std::vector<COccurrence>& occurrences = index->GetWordOccurrences(word);
    // Neither cursor is reset between steps, so each move starts where the one before it ended,
    // including after a failed move or at the end of the list.
    for (int step = 0; step < 300; ++step) {
      const int move = pick(0, 5);
      SCOPED_TRACE("step " + std::to_string(step) + " move " + std::to_string(move));
      // A target near an occurrence of the list.
      COccurrence target =
          occurrences[static_cast<size_t>(pick(0, static_cast<int>(occurrences.size()) - 1))];
      // The sum is taken as signed and then clamped: word 1 moved by -2 gives -1 and becomes 0,
      // where unsigned arithmetic would wrap to a huge word number.
      target.word = static_cast<uint32_t>(std::max(0, static_cast<int>(target.word) + pick(-2, 2)));
      // All random choices are made before the loop over the two cursors, so both get the same
      // move, target and flag.
      const bool useEnd = pick(0, 1) == 1;
      // Only Seek writes exact. The initial false values keep its comparison valid for the other
      // moves.
      bool results[2] = {};
      bool exact[2] = {};
      COccurrence out[2];
      for (int k = 0; k < 2; ++k) {
        ure::IOccurrenceInfo& c = *both[k];
        switch (move) {
          case 0:
            results[k] = c.First(out[k]);
            break;
          case 1:
            results[k] = c.NextPublication(out[k]);
            break;
          case 2:
            results[k] = c.NextDocument(out[k]);
            break;
          // Two of the six draws lead to Next, so plain stepping comes up twice as often as any
          // other move.
          case 3:
          case 4:
            results[k] = c.Next(out[k]);
            break;
          default:
            results[k] = c.Seek(target, useEnd, exact[k], out[k]);
            break;
        }
      }
      // These two stop the test, since after a first difference the positions would no longer
      // correspond. They also run when a move fails, so what a failed move leaves in out has to
      // agree too.
      ASSERT_EQ(results[0], results[1]);
      ASSERT_EQ(out[0], out[1]);
      EXPECT_EQ(exact[0], exact[1]);
      EXPECT_EQ(both[0]->IsAtEnd(), both[1]->IsAtEnd());
      COccurrence current[2];
      EXPECT_EQ(both[0]->GetCurrent(current[0]), both[1]->GetCurrent(current[1]));
      EXPECT_EQ(both[0]->GetPublicationOccurrenceCount(), both[1]->GetPublicationOccurrenceCount());
      EXPECT_EQ(both[0]->GetPublicationDocumentCount(), both[1]->GetPublicationDocumentCount());
      EXPECT_EQ(both[0]->GetDocumentOccurrenceCount(), both[1]->GetDocumentOccurrenceCount());
    }
  }
}

TEST(MiniIndex, AnswersWordsCharactersLengthsAndVerses) {
  miniindex::CMiniIndexBuilder builder(9);
  builder.AddSentence(u"in the beginning");
  builder.CiteVerse(1, 1, 1);
  builder.AddSentence(u"the end");
  builder.CiteVerse(1, 1, 1);
  builder.CiteVerse(2, 3, 4);
  const auto index = builder.Build();
  EXPECT_EQ(index->GetLanguage(), 9);
  // Five words were added but "the" came twice, leaving beginning, end, in and the, numbered 0 to
  // 3 in sorted order.
  ASSERT_EQ(index->GetWordCount(), 4u);
  EXPECT_EQ(index->GetWord(0), u"beginning");
  EXPECT_EQ(index->GetCount(index->WordNumber(u"the")), 2u);
  // Starting from true shows that the inexact lookup itself clears the flag.
  bool exact = true;
  // No word is "f", so the answer is the next one in order: "in", after "end".
  EXPECT_EQ(index->FindWord(u"f", exact), index->WordNumber(u"in"));
  EXPECT_FALSE(exact);
  // Nothing sorts after "zz", so the last word's number comes back, not the word count 4.
  EXPECT_EQ(index->FindWord(u"zz", exact), 3u);
  EXPECT_FALSE(exact);
  EXPECT_THROW(index->GetWord(4), sgutil::CLogicException);
  // The places of 'e': in "beginning" at 1, "end" at 0, "the" at 2.
  const auto places = index->GetCharacterInfo(u"e");
  std::vector<std::pair<uint32_t, uint32_t>> found;
  uint32_t item = 0, offset = 0;
  for (bool more = places->First(item, offset); more; more = places->Next(item, offset))
    found.emplace_back(item, offset);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 1}, {1, 0}, {3, 2}};
  EXPECT_EQ(found, expected);
  // A character found in no word gives a null pointer, not an empty cursor, so callers have to
  // test for it.
  EXPECT_EQ(index->GetCharacterInfo(u"q").Get(), nullptr);
  EXPECT_EQ(index->GetCharacterLength(0), 9u);
  // A word number out of range has length 0 here, whereas GetWord throws.
  EXPECT_EQ(index->GetCharacterLength(99), 0u);
  // Verses: the citing words' occurrences.
  EXPECT_TRUE(index->HasBook(2));
  EXPECT_TRUE(index->HasChapter(1, 1));
  EXPECT_FALSE(index->HasChapter(1, 2));
  const auto verse = index->GetOccurrences(1, 1, 1);
  ASSERT_NE(verse.Get(), nullptr);
  EXPECT_EQ(verse->GetListKind(), 1u);
  // The verse 1, 1, 1 was cited once after each sentence, and both citations are counted.
  EXPECT_EQ(verse->GetListTotal(), 2u);
  EXPECT_EQ(index->GetOccurrences(5, 1, 1).Get(), nullptr);
}

}  // namespace miniindex_test
