#include "ureformats/occurrences/occurrencedecoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "codecwriters/bitwriter.h"
#include "librarywriter/decodablelist.h"
#include "librarywriter/occurrencelistencoder.h"
#include "librarywriter/streams.h"
#include "sgutil/tests/shortreadbuffer.h"

namespace ure {

void PrintTo(const COccurrence& o, std::ostream* os) {
  *os << "{" << o.publication << ", " << o.document << ", " << o.section << ", " << o.paragraph
      << ", " << o.sentence << ", " << o.word << ", " << o.span1 << ", " << o.span2 << "}";
}

namespace tests {
namespace {

using librarywriter::CDecodableList;
using librarywriter::COccurrenceListEncoder;
using librarywriter::DefaultOccurrenceDescriptors;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using Occurrences = std::vector<COccurrence>;

// Sorted, distinct occurrences: publication p has documents with the given
// occurrence counts. Keys and counters advance by random steps, now and
// then by more than the small record kinds hold.
Occurrences MakeOccurrences(const std::vector<std::vector<uint32_t>>& publications, uint32_t seed) {
  std::mt19937 random(seed);
  const auto step = [&](uint32_t small) {
    return random() % 50 == 0 ? 1000 + random() % 100000 : random() % small;
  };
  Occurrences all;
  uint32_t publication = random() % 3;
  for (const std::vector<uint32_t>& documents : publications) {
    uint32_t document = random() % 3;
    for (const uint32_t count : documents) {
      COccurrence o{publication, document, 0, 0, 0, 0, 0, 0};
      for (uint32_t i = 0; i < count; ++i) {
        switch (random() % 8) {
          case 0:
            o.section += 1 + step(3);
            o.paragraph = step(5);
            o.sentence = step(5);
            o.word = step(20);
            break;
          case 1:
            o.paragraph += 1 + step(3);
            o.sentence = step(5);
            o.word = step(20);
            break;
          case 2:
            o.sentence += 1 + step(3);
            o.word = step(20);
            break;
          default:
            o.word += (i == 0 ? 0 : 1) + step(6);
        }
        o.span1 = random() % 2;
        o.span2 = random() % 4 == 0 ? step(3) : 0;
        all.push_back(o);
      }
      document += 1 + step(4);
    }
    publication += 1 + step(4);
  }
  return all;
}

// The first occurrence at or after the target, as the decoder defines it,
// found by a scan; -1 when there is none.
int ModelSeek(const Occurrences& all, const COccurrence& target, bool useEnd, bool& exact) {
  for (size_t i = 0; i < all.size(); ++i) {
    const COccurrence& o = all[i];
    const uint64_t last = useEnd ? uint64_t{o.word} + o.span1 + o.span2 : o.word;
    const auto key = std::tuple(uint64_t{o.publication}, uint64_t{o.document}, uint64_t{o.section},
                                uint64_t{o.paragraph}, uint64_t{o.sentence}, last);
    const auto wanted = std::tuple(uint64_t{target.publication}, uint64_t{target.document},
                                   uint64_t{target.section}, uint64_t{target.paragraph},
                                   uint64_t{target.sentence}, uint64_t{target.word});
    if (key >= wanted) {
      exact = key == wanted;
      return static_cast<int>(i);
    }
  }
  exact = false;
  return -1;
}

Occurrences WalkAll(IOccurrenceInfo& decoder) {
  Occurrences seen;
  COccurrence o;
  for (bool more = decoder.First(o); more; more = decoder.Next(o)) seen.push_back(o);
  EXPECT_EQ(o, COccurrence::End());
  EXPECT_TRUE(decoder.IsAtEnd());
  return seen;
}

struct SEncoded {
  explicit SEncoded(const Occurrences& occurrences, uint32_t startBit = 0)
      : all(occurrences),
        list(DefaultOccurrenceDescriptors(),
             COccurrenceListEncoder(DefaultOccurrenceDescriptors()).Encode(occurrences, startBit)),
        decoder(list.MakeDecoder(startBit)) {}

  Occurrences all;
  CDecodableList list;
  std::unique_ptr<COccurrenceDecoder> decoder;
};

// Both inline thresholds at both levels: publications of exactly 32 and 33
// occurrences, and a large publication whose documents hold exactly 32 and
// 33.
const std::vector<std::vector<uint32_t>> kThresholds = {
    {10, 22}, {1, 32}, {32, 33, 5, 33, 32, 1}, {1}, {32}, {33}, {2, 31}};

TEST(OccurrenceDecoder, WalksEveryOccurrenceAcrossTheInlineThresholds) {
  SEncoded encoded(MakeOccurrences(kThresholds, 1));
  EXPECT_EQ(WalkAll(*encoded.decoder), encoded.all);
  EXPECT_EQ(encoded.decoder->GetPublicationCount(), kThresholds.size());
  EXPECT_EQ(encoded.decoder->GetListTotal(), encoded.all.size());
  EXPECT_EQ(encoded.decoder->GetListKind(), COccurrenceDecoder::kWordList);

  // The counts of the current publication and document at every step.
  COccurrence o;
  size_t index = 0;
  for (size_t p = 0; p < kThresholds.size(); ++p) {
    uint32_t total = 0;
    for (uint32_t count : kThresholds[p]) total += count;
    for (size_t d = 0; d < kThresholds[p].size(); ++d) {
      for (uint32_t i = 0; i < kThresholds[p][d]; ++i, ++index) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(index == 0 ? encoded.decoder->First(o) : encoded.decoder->Next(o));
        EXPECT_EQ(encoded.decoder->GetPublicationOccurrenceCount(), total);
        EXPECT_EQ(encoded.decoder->GetPublicationDocumentCount(), kThresholds[p].size());
        EXPECT_EQ(encoded.decoder->GetDocumentOccurrenceCount(), kThresholds[p][d]);
      }
    }
  }
}

TEST(OccurrenceDecoder, NextDocumentAndNextPublicationSkipToFirstOccurrences) {
  SEncoded encoded(MakeOccurrences(kThresholds, 2));
  Occurrences documentStarts;
  Occurrences publicationStarts;
  for (size_t i = 0; i < encoded.all.size(); ++i) {
    const COccurrence& o = encoded.all[i];
    const bool newPublication = i == 0 || o.publication != encoded.all[i - 1].publication;
    if (newPublication || o.document != encoded.all[i - 1].document) documentStarts.push_back(o);
    if (newPublication) publicationStarts.push_back(o);
  }
  Occurrences seen;
  COccurrence o;
  for (bool more = encoded.decoder->First(o); more; more = encoded.decoder->NextDocument(o)) {
    seen.push_back(o);
  }
  EXPECT_EQ(seen, documentStarts);
  EXPECT_EQ(o, COccurrence::End());

  // A fresh decoder moves to publication 0.
  auto fresh = encoded.list.MakeDecoder();
  seen.clear();
  while (fresh->NextPublication(o)) seen.push_back(o);
  EXPECT_EQ(seen, publicationStarts);
  EXPECT_EQ(o, COccurrence::End());

  // Mixed moves: a document's unread inline occurrences are passed over.
  ASSERT_TRUE(fresh->First(o));
  ASSERT_TRUE(fresh->Next(o));
  ASSERT_TRUE(fresh->NextDocument(o));
  EXPECT_EQ(o, documentStarts[1]);
  ASSERT_TRUE(fresh->NextPublication(o));
  EXPECT_EQ(o, publicationStarts[1]);
}

// Seeks to every occurrence and to the positions around it, from a fresh
// decoder and from decoders left before or after the target, so that every
// level restarts and advances.
TEST(OccurrenceDecoder, SeekLandsOnTheFirstOccurrenceAtOrAfterTheTarget) {
  // Ends that grow with the words, as a real index's do, so that "the first
  // occurrence at or after" is one answer in useEnd mode too: an occurrence
  // ends before the next one in its sentence begins.
  Occurrences occurrences = MakeOccurrences(kThresholds, 3);
  for (size_t i = 0; i + 1 < occurrences.size(); ++i) {
    COccurrence& o = occurrences[i];
    const COccurrence& n = occurrences[i + 1];
    if (std::tie(o.publication, o.document, o.section, o.paragraph, o.sentence) ==
        std::tie(n.publication, n.document, n.section, n.paragraph, n.sentence)) {
      // Words within a sentence differ, so the gap is at least 1.
      const uint32_t gap = n.word - o.word - 1;
      o.span1 = std::min(o.span1, gap);
      o.span2 = std::min(o.span2, gap - o.span1);
    }
  }
  SEncoded encoded(occurrences);
  const Occurrences& all = encoded.all;
  std::vector<COccurrence> targets;
  for (const COccurrence& o : all) {
    targets.push_back(o);
    COccurrence before = o;
    if (before.word > 0) --before.word;
    targets.push_back(before);
    COccurrence after = o;
    ++after.word;
    targets.push_back(after);
    targets.push_back({o.publication, o.document + 1, 0, 0, 0, 0, 0, 0});
    targets.push_back({o.publication + 1, 0, 0, 0, 0, 0, 0, 0});
    targets.push_back({o.publication, o.document, o.section + 1, 0, 0, 0, 0, 0});
  }
  targets.push_back({0xFFFFFFF0, 0, 0, 0, 0, 0, 0, 0});

  std::mt19937 random(4);
  auto roaming = encoded.list.MakeDecoder();
  for (const bool useEnd : {false, true}) {
    for (size_t t = 0; t < targets.size(); ++t) {
      const COccurrence& target = targets[t];
      SCOPED_TRACE(::testing::PrintToString(target) + (useEnd ? " useEnd" : ""));
      bool expectedExact = false;
      const int expected = ModelSeek(all, target, useEnd, expectedExact);
      const COccurrence wanted = expected < 0 ? COccurrence::End() : all[expected];

      auto fresh = encoded.list.MakeDecoder();
      bool exact = !expectedExact;
      COccurrence out;
      EXPECT_EQ(fresh->Seek(target, useEnd, exact, out), expected >= 0);
      EXPECT_EQ(out, wanted);
      EXPECT_EQ(exact, expectedExact);

      // From wherever the last seek or walk left the roaming decoder.
      if (random() % 4 == 0) {
        COccurrence ignored;
        roaming->First(ignored);
        for (uint32_t n = random() % all.size(); n > 0; --n) roaming->Next(ignored);
      }
      exact = !expectedExact;
      EXPECT_EQ(roaming->Seek(target, useEnd, exact, out), expected >= 0);
      EXPECT_EQ(out, wanted);
      EXPECT_EQ(exact, expectedExact);
      if (expected >= 0) {
        // The walk goes on from the occurrence found.
        COccurrence next;
        const bool hasNext = static_cast<size_t>(expected) + 1 < all.size();
        EXPECT_EQ(roaming->Next(next), hasNext);
        EXPECT_EQ(next, hasNext ? all[expected + 1] : COccurrence::End());
      }
    }
  }
}

// Decoders over one list that share its document marks seek by what the
// others walked: with marks over part of the list and over all of it, every
// seek lands where the model says and the walk goes on from there.
TEST(OccurrenceDecoder, SeeksByMarksSharedWithOtherDecodersLandWhereAWalkDoes) {
  // Small and large documents, inline and out of line.
  const uint32_t counts[] = {1, 5, 33, 2, 40, 32};
  std::vector<uint32_t> documents;
  for (uint32_t d = 0; d < 70; ++d) documents.push_back(counts[d % 6]);
  SEncoded encoded(MakeOccurrences({documents, {3, 1}, documents}, 5));
  const Occurrences& all = encoded.all;
  std::vector<COccurrence> targets;
  for (size_t i = 0; i < all.size(); i += 7) {
    const COccurrence& o = all[i];
    targets.push_back(o);
    targets.push_back({o.publication, o.document + 1, 0, 0, 0, 0, 0, 0});
    targets.push_back({o.publication, o.document, o.section, o.paragraph, o.sentence + 1, 0, 0, 0});
  }
  auto marks = std::make_shared<CDocumentMarks>();
  auto walker = encoded.list.MakeDecoder();
  walker->SetDocumentMarks(marks);
  COccurrence o;
  for (int k = 0; k < 40 && (k == 0 ? walker->First(o) : walker->NextDocument(o)); ++k) {
  }
  for (const bool walkedAll : {false, true}) {
    if (walkedAll) {
      while (walker->NextDocument(o)) {
      }
    }
    auto roaming = encoded.list.MakeDecoder();
    roaming->SetDocumentMarks(marks);
    for (size_t t = 0; t < targets.size(); ++t) {
      // Forward and, every other target, back to one seen before.
      const COccurrence& target = targets[t % 2 == 0 ? t : t / 2];
      SCOPED_TRACE(::testing::PrintToString(target) + (walkedAll ? " all marked" : ""));
      bool expectedExact = false;
      const int expected = ModelSeek(all, target, false, expectedExact);
      ASSERT_GE(expected, 0);
      auto fresh = encoded.list.MakeDecoder();
      fresh->SetDocumentMarks(marks);
      for (IOccurrenceInfo* decoder : {static_cast<IOccurrenceInfo*>(fresh.get()),
                                       static_cast<IOccurrenceInfo*>(roaming.get())}) {
        bool exact = !expectedExact;
        COccurrence out;
        EXPECT_TRUE(decoder->Seek(target, false, exact, out));
        EXPECT_EQ(out, all[expected]);
        EXPECT_EQ(exact, expectedExact);
        EXPECT_EQ(decoder->GetDocumentOccurrenceCount(),
                  static_cast<uint32_t>(std::count_if(all.begin(), all.end(), [&](const auto& a) {
                    return a.publication == out.publication && a.document == out.document;
                  })));
        COccurrence next;
        const bool hasNext = static_cast<size_t>(expected) + 1 < all.size();
        EXPECT_EQ(decoder->Next(next), hasNext);
        EXPECT_EQ(next, hasNext ? all[expected + 1] : COccurrence::End());
      }
    }
  }
}

// The marks of a section's lists draw on one budget: a list walked while
// it is spent keeps no marks (and its seeks still land right), and marks
// that go give theirs back.
TEST(OccurrenceDecoder, MarksOfListsDrawOnTheirSectionsBudget) {
  SEncoded encoded(MakeOccurrences({std::vector<uint32_t>(70, 2)}, 5));
  const Occurrences& all = encoded.all;
  const auto budget = std::make_shared<CDocumentMarks::CBudget>(3);
  const auto walkWith = [&](const std::shared_ptr<CDocumentMarks>& marks) {
    auto decoder = encoded.list.MakeDecoder();
    decoder->SetDocumentMarks(marks);
    COccurrence o;
    for (bool more = decoder->First(o); more; more = decoder->NextDocument(o)) {
    }
    return decoder;
  };
  auto first = std::make_shared<CDocumentMarks>(budget);
  auto second = std::make_shared<CDocumentMarks>(budget);
  walkWith(first);
  EXPECT_EQ(first->GetCount(), 3u);
  auto unmarked = walkWith(second);
  EXPECT_EQ(second->GetCount(), 0u);
  bool exact = false;
  COccurrence out;
  EXPECT_TRUE(unmarked->Seek(all[121], false, exact, out));
  EXPECT_EQ(out, all[121]);
  first.reset();
  walkWith(second);
  EXPECT_EQ(second->GetCount(), 3u);
}

// Seeks by marks that the budget refused hold nothing for the publications
// they pass through, which the budget would not bound.
TEST(OccurrenceDecoder, SeeksWithASpentBudgetHoldNothing) {
  SEncoded encoded(MakeOccurrences({{2, 1, 3}, {1, 2}, {4, 1, 1, 2}}, 9));
  const auto marks = std::make_shared<CDocumentMarks>(std::make_shared<CDocumentMarks::CBudget>(0));
  auto decoder = encoded.list.MakeDecoder();
  decoder->SetDocumentMarks(marks);
  for (size_t i = 0; i < encoded.all.size(); i += 2) {
    bool exact = false;
    COccurrence out;
    ASSERT_TRUE(decoder->Seek(encoded.all[i], false, exact, out));
    EXPECT_EQ(out, encoded.all[i]);
  }
  EXPECT_EQ(marks->GetCount(), 0u);
  for (uint32_t publication = 0; publication < 3; ++publication) {
    EXPECT_EQ(marks->GetPublication(publication), nullptr) << publication;
  }
}

// The append-only blocks hold exactly their capacity: every mark reads back
// where it was put, across every block's seam up to the last place, and a
// mark past the capacity is refused with the count unchanged.
TEST(DocumentMarks, AppendOnlyMarksHoldTheirCapacityAndRefuseMore) {
  using Marks = ure::internal::TAppendOnlyMarks<uint32_t>;
  auto marks = std::make_unique<Marks>();
  for (uint32_t k = 0; k < Marks::kCapacity; ++k) ASSERT_TRUE(marks->Append(k * 7 + 1)) << k;
  EXPECT_FALSE(marks->Append(5));
  EXPECT_EQ(marks->GetCount(), Marks::kCapacity);
  for (uint32_t block = 0; block < Marks::kBlocks; ++block) {
    const uint32_t first = (Marks::kFirstBlock << block) - Marks::kFirstBlock;
    for (const uint32_t k :
         {first, first + 1, (Marks::kFirstBlock << (block + 1)) - Marks::kFirstBlock - 1}) {
      EXPECT_EQ(marks->At(k), k * 7 + 1) << k;
    }
  }
  EXPECT_EQ(marks->At(Marks::kCapacity - 1), (Marks::kCapacity - 1) * 7 + 1);
}

// A publication's marks are searched without the lock, over blocks that
// grow as marks are added: every look-up across the blocks' seams finds
// what a search of a plain list of the marks finds.
TEST(DocumentMarks, FindsWhatAPlainListOfTheMarksHoldsAcrossItsBlocks) {
  CDocumentMarks marks;
  EXPECT_EQ(marks.GetPublication(4), nullptr);
  std::vector<CDocumentMarks::SMark> plain;
  for (uint32_t k = 0; k < 300; ++k) {
    // Documents 2, 5, 8 …: a target between two marks as well as on one.
    const CDocumentMarks::SMark mark{2 + 3 * k, k == 0 ? 0 : 3 * k - 1, 100u * k, 7u * k};
    ASSERT_EQ(marks.Add(4, k, mark), k + 1);
    plain.push_back(mark);
    ASSERT_NE(marks.GetPublication(4), nullptr);
    const CDocumentMarks::CPublicationMarks& publication = *marks.GetPublication(4);
    CDocumentMarks::SMark found;
    uint32_t index = 0;
    for (const uint32_t document : {0u, 1u, 2u, 3u * k, 3u * k + 1, 3u * k + 2, 3u * k + 9}) {
      for (const uint32_t after : {0xFFFFFFFFu, 0u, k / 2, k}) {
        SCOPED_TRACE(::testing::Message()
                     << "marks " << k + 1 << ", document " << document << ", after " << after);
        const auto last = std::upper_bound(
            plain.begin(), plain.end(), document,
            [](uint32_t d, const CDocumentMarks::SMark& m) { return d < m.document; });
        const auto at = static_cast<uint32_t>(last - plain.begin()) - 1;
        const bool expected = last != plain.begin() && (after == 0xFFFFFFFF || at > after);
        ASSERT_EQ(publication.Find(document, after, index, found), expected);
        ASSERT_EQ(marks.Find(4, document, after, index, found), expected);
        if (expected) {
          EXPECT_EQ(index, at);
          EXPECT_EQ(found.record, plain[at].record);
          EXPECT_EQ(found.outOfLine, plain[at].outOfLine);
        }
      }
    }
    ASSERT_TRUE(publication.Get(k, found));
    EXPECT_EQ(found.document, plain[k].document);
    EXPECT_FALSE(publication.Get(k + 1, found));
  }
  EXPECT_EQ(marks.GetPublication(5), nullptr);
}

// Document numbers that fall or repeat (damage) leave no marks behind
// them: a seek by the marks would pass documents that a walk stops at.
TEST(OccurrenceDecoder, ListsWhoseDocumentsDoNotRiseAreSoughtAsAWalkSeeksThem) {
  Occurrences sorted;
  for (uint32_t d = 0; d < 24; ++d) sorted.push_back({3, d, 0, 0, 0, 1, 0, 0});
  for (const uint32_t damaged : {50u, 5u}) {
    SCOPED_TRACE(damaged);
    // Documents 0 to 4, then the damaged one, then 6 on.
    std::vector<uint32_t> deltas(24, 1);
    deltas[0] = 0;
    deltas[5] = damaged - 4;
    deltas[6] = 6 - damaged;
    const CDecodableList list(
        DefaultOccurrenceDescriptors(),
        COccurrenceListEncoder(DefaultOccurrenceDescriptors()).Encode(sorted, 0, &deltas));
    auto marks = std::make_shared<CDocumentMarks>();
    auto walker = list.MakeDecoder();
    walker->SetDocumentMarks(marks);
    const Occurrences walked = WalkAll(*walker);
    ASSERT_EQ(walked[5].document, damaged);
    for (const uint32_t document : {5u, 8u, 9u, 17u}) {
      const COccurrence target{3, document, 0, 0, 0, 0, 0, 0};
      auto plain = list.MakeDecoder();
      auto marked = list.MakeDecoder();
      marked->SetDocumentMarks(marks);
      bool plainExact = false;
      bool markedExact = false;
      COccurrence plainFound;
      COccurrence markedFound;
      EXPECT_TRUE(plain->Seek(target, false, plainExact, plainFound));
      EXPECT_TRUE(marked->Seek(target, false, markedExact, markedFound));
      EXPECT_EQ(markedFound, plainFound) << document;
      EXPECT_EQ(markedExact, plainExact) << document;
    }
  }
}

// Moves a target taken from an occurrence a little way on: kind 0 a word
// on, 1 to the next sentence, 2 far on in its sentence; other kinds leave
// it.
void MoveNear(COccurrence& target, uint32_t kind, std::mt19937& random) {
  switch (kind) {
    case 0:
      target.word += 1;
      break;
    case 1:
      target.sentence += 1;
      target.word = 0;
      break;
    case 2:
      target.word += random() % 3000;
      break;
    default:
      break;
  }
}

// A decoder without marks seeks by walking: the reference for seeks by
// marks.
void ExpectSeeksLikeAWalk(const CDecodableList& list, const std::shared_ptr<CDocumentMarks>& marks,
                          const std::vector<std::pair<COccurrence, bool>>& targets) {
  auto roaming = list.MakeDecoder();
  roaming->SetDocumentMarks(marks);
  auto plainRoaming = list.MakeDecoder();
  for (const auto& [target, useEnd] : targets) {
    SCOPED_TRACE(::testing::PrintToString(target) + (useEnd ? " by end" : ""));
    auto fresh = list.MakeDecoder();
    fresh->SetDocumentMarks(marks);
    auto plain = list.MakeDecoder();
    for (const auto& [marked, reference] :
         {std::pair(fresh.get(), plain.get()), std::pair(roaming.get(), plainRoaming.get())}) {
      bool exact = false;
      bool expectedExact = false;
      COccurrence out;
      COccurrence expected;
      const bool found = marked->Seek(target, useEnd, exact, out);
      EXPECT_EQ(found, reference->Seek(target, useEnd, expectedExact, expected));
      EXPECT_EQ(out, expected);
      EXPECT_EQ(exact, expectedExact);
      COccurrence next;
      COccurrence expectedNext;
      EXPECT_EQ(marked->Next(next), reference->Next(expectedNext));
      EXPECT_EQ(next, expectedNext);
    }
  }
}

// Long documents are marked inside as a walk reads them: seeks far into one
// (forwards, and back to targets before) land where a walk does, whether
// the document is marked in part or throughout, by word or by end.
TEST(OccurrenceDecoder, SeeksInsideLongDocumentsByMarksLandWhereAWalkDoes) {
  SEncoded encoded(MakeOccurrences({{1500, 3, 600}, {40, 34}}, 12));
  const Occurrences& all = encoded.all;
  std::mt19937 random(3);
  std::vector<std::pair<COccurrence, bool>> targets;
  for (int t = 0; t < 300; ++t) {
    COccurrence target = all[random() % all.size()];
    MoveNear(target, random() % 4, random);
    targets.emplace_back(target, random() % 3 == 0);
  }
  auto marks = std::make_shared<CDocumentMarks>();
  auto walker = encoded.list.MakeDecoder();
  walker->SetDocumentMarks(marks);
  COccurrence o;
  walker->First(o);
  for (int k = 0; k < 700; ++k) walker->Next(o);
  {
    SCOPED_TRACE("first document marked in part");
    const uint32_t partly = marks->GetCount();
    EXPECT_GE(partly, 700 / CDocumentMarks::kOccurrenceStep - 1);
    ExpectSeeksLikeAWalk(encoded.list, marks, targets);
  }
  while (walker->Next(o)) {
  }
  SCOPED_TRACE("every document marked");
  EXPECT_GE(marks->GetCount(), 2100 / CDocumentMarks::kOccurrenceStep);
  ExpectSeeksLikeAWalk(encoded.list, marks, targets);
}

// One publication with one document whose occurrences are written as they
// stand (section, paragraph, sentence and word deltas and the two spans),
// out of line; runBits, when not 0, is the run length its document record
// claims.
std::string LongDocumentList(const std::vector<std::vector<uint32_t>>& occurrences,
                             uint64_t runBits = 0) {
  const librarywriter::SOccurrenceDescriptors d = DefaultOccurrenceDescriptors();
  codecwriters::CBitWriter run;
  for (const std::vector<uint32_t>& values : occurrences) d.occurrence.Write(run, values);
  const auto count = static_cast<uint32_t>(occurrences.size());
  codecwriters::CBitWriter document;
  d.document.Write(document,
                   {0, static_cast<uint32_t>(runBits != 0 ? runBits : run.GetBitCount()), count});
  codecwriters::CBitWriter list;
  d.header.Write(list, {1, count});
  d.publication.Write(list, {0, static_cast<uint32_t>(document.GetBitCount() + run.GetBitCount()),
                             static_cast<uint32_t>(document.GetBitCount()), 1, count});
  list.Append(document);
  list.Append(run);
  return list.GetBytes();
}

// The section's budget runs out halfway through a long document: the
// decoder that met the refusal marks no further, seeks land where a walk
// does, and once marks are given back a later walk marks on from the last
// one kept.
TEST(OccurrenceDecoder, ALongDocumentMarkedUntilTheBudgetRunsOutIsSoughtAsAWalkSeeksIt) {
  SEncoded encoded(MakeOccurrences({{300}}, 8));
  std::vector<std::pair<COccurrence, bool>> targets;
  for (size_t i = 0; i < encoded.all.size(); i += 7) {
    COccurrence target = encoded.all[i];
    target.word += static_cast<uint32_t>(i % 3);
    targets.emplace_back(target, i % 2 == 0);
  }
  const auto budget = std::make_shared<CDocumentMarks::CBudget>(4);
  const auto marks = std::make_shared<CDocumentMarks>(budget);
  const auto walk = [&] {
    auto walker = encoded.list.MakeDecoder();
    walker->SetDocumentMarks(marks);
    WalkAll(*walker);
  };
  walk();
  // The document's mark and those of its occurrences 16, 32 and 48.
  EXPECT_EQ(marks->GetCount(), 4u);
  ExpectSeeksLikeAWalk(encoded.list, marks, targets);
  budget->Give(5);
  walk();
  EXPECT_EQ(marks->GetCount(), 9u);
  ExpectSeeksLikeAWalk(encoded.list, marks, targets);
}

// Places that repeat and ends that stand out inside a long document, then
// places that fall (a word delta that wraps: damage): the document is
// marked up to the fall, and a seek by the marks passes only occurrences
// that a walk passes too.
TEST(OccurrenceDecoder, LongDocumentsWhosePlacesFallAreSoughtAsAWalkSeeksThem) {
  std::vector<std::vector<uint32_t>> occurrences;
  for (uint32_t i = 0; i < 200; ++i) {
    std::vector<uint32_t> values{0, 0, 0, 2, 0, 0};
    if (i == 0) values = {1, 1, 1, 5, 0, 0};
    if (i == 40) values[5] = 500;  // ends far ahead
    if (i == 90) values[3] = 0;    // repeats
    if (i == 120) values = {0, 0, 1, 0, 0, 0};
    if (i == 150) values[3] = 0u - 30;  // falls back by 30 words
    occurrences.push_back(values);
  }
  const CDecodableList list(DefaultOccurrenceDescriptors(), LongDocumentList(occurrences));
  auto marks = std::make_shared<CDocumentMarks>();
  auto walker = list.MakeDecoder();
  walker->SetDocumentMarks(marks);
  const Occurrences walked = WalkAll(*walker);
  ASSERT_EQ(walked.size(), 200u);
  ASSERT_LT(walked[150].word, walked[149].word);
  // The document's mark, and those of its occurrences up to the fall.
  EXPECT_EQ(marks->GetCount(), 1 + 150 / CDocumentMarks::kOccurrenceStep);
  std::vector<std::pair<COccurrence, bool>> targets;
  for (const uint32_t word : {6u, 20u, 40u, 41u, 60u, 200u, 300u, 390u, 500u, 585u, 586u, 700u}) {
    for (const bool useEnd : {false, true}) {
      targets.emplace_back(COccurrence{0, 0, 1, 1, 1, word, 0, 0}, useEnd);
      targets.emplace_back(COccurrence{0, 0, 1, 1, 2, word / 4, 0, 0}, useEnd);
    }
  }
  ExpectSeeksLikeAWalk(list, marks, targets);
}

// A decoder given the marks halfway through a long document has not seen
// the highest end of the sentence it stands in (word 3 reaches word 503):
// marks it took from there would send seeks by end past it.
TEST(OccurrenceDecoder, MarksGivenInsideALongDocumentSendNoSeekPastAWalk) {
  std::vector<std::vector<uint32_t>> occurrences(100, std::vector<uint32_t>{0, 0, 0, 1, 0, 0});
  occurrences[2][5] = 500;
  const CDecodableList list(DefaultOccurrenceDescriptors(), LongDocumentList(occurrences));
  auto late = list.MakeDecoder();
  COccurrence o;
  late->First(o);
  for (int k = 0; k < 10; ++k) late->Next(o);
  const auto marks = std::make_shared<CDocumentMarks>();
  late->SetDocumentMarks(marks);
  while (late->Next(o)) {
  }
  std::vector<std::pair<COccurrence, bool>> targets;
  for (const uint32_t word : {2u, 50u, 200u, 503u, 504u}) {
    for (const bool useEnd : {false, true}) {
      targets.emplace_back(COccurrence{0, 0, 0, 0, 0, word, 0, 0}, useEnd);
    }
  }
  ExpectSeeksLikeAWalk(list, marks, targets);
  // Walked again from the start, it marks the document.
  WalkAll(*late);
  EXPECT_GT(marks->GetCount(), 1u);
  ExpectSeeksLikeAWalk(list, marks, targets);
}

// Seeks through a long document that another decoder marks as it walks on,
// now behind the seeks and now ahead of them: those that found no mark
// ahead and those that find new ones, onwards and back, land where a walk
// does.
TEST(OccurrenceDecoder, SeeksWhileAnotherDecoderMarksTheDocumentLandWhereAWalkDoes) {
  SEncoded encoded(MakeOccurrences({{1200, 40}, {3}}, 21));
  const Occurrences& all = encoded.all;
  const auto marks = std::make_shared<CDocumentMarks>();
  auto walker = encoded.list.MakeDecoder();
  walker->SetDocumentMarks(marks);
  auto seeker = encoded.list.MakeDecoder();
  seeker->SetDocumentMarks(marks);
  auto plain = encoded.list.MakeDecoder();
  std::mt19937 random(9);
  COccurrence walked;
  bool walking = walker->First(walked);
  size_t at = 0;
  for (int t = 0; t < 300; ++t) {
    for (uint32_t n = random() % 12; walking && n > 0; --n) walking = walker->Next(walked);
    at = t % 25 == 24 ? random() % (at + 1) : std::min(all.size() - 1, at + random() % 30);
    COccurrence target = all[at];
    target.word += random() % 3;
    const bool useEnd = random() % 3 == 0;
    SCOPED_TRACE(::testing::PrintToString(target) + (useEnd ? " by end" : ""));
    bool exact = false;
    bool expectedExact = false;
    COccurrence out;
    COccurrence expected;
    EXPECT_EQ(seeker->Seek(target, useEnd, exact, out),
              plain->Seek(target, useEnd, expectedExact, expected));
    EXPECT_EQ(out, expected);
    EXPECT_EQ(exact, expectedExact);
    COccurrence next;
    COccurrence expectedNext;
    EXPECT_EQ(seeker->Next(next), plain->Next(expectedNext));
    EXPECT_EQ(next, expectedNext);
  }
  EXPECT_GE(marks->GetCount(), 1200 / CDocumentMarks::kOccurrenceStep - 1);
}

// A run whose records pass its end: a seek that starts at a mark before the
// damage still meets it, and ends in the format exception, unpositioned.
TEST(OccurrenceDecoder, SeeksByMarksStillMeetDamageInALongDocument) {
  const std::vector<std::vector<uint32_t>> occurrences(100,
                                                       std::vector<uint32_t>{0, 0, 0, 1, 0, 0});
  const librarywriter::SOccurrenceDescriptors d = DefaultOccurrenceDescriptors();
  codecwriters::CBitWriter first;
  for (int i = 0; i < 70; ++i) d.occurrence.Write(first, occurrences[i]);
  // The run ends inside its 71st record.
  const CDecodableList list(DefaultOccurrenceDescriptors(),
                            LongDocumentList(occurrences, first.GetBitCount() + 1));
  auto marks = std::make_shared<CDocumentMarks>();
  auto walker = list.MakeDecoder();
  walker->SetDocumentMarks(marks);
  EXPECT_THROW(WalkAll(*walker), COccurrenceDataFormatException);
  EXPECT_GE(marks->GetCount(), 64 / CDocumentMarks::kOccurrenceStep);
  auto decoder = list.MakeDecoder();
  decoder->SetDocumentMarks(marks);
  bool exact = false;
  COccurrence out;
  ASSERT_TRUE(decoder->Seek({0, 0, 0, 0, 0, 50, 0, 0}, false, exact, out));
  EXPECT_EQ(out.word, 50u);
  EXPECT_THAT(
      [&] {
        decoder->Seek({0, 0, 0, 0, 0, 90, 0, 0}, false, exact, out);
      },
      ThrowsMessage<COccurrenceDataFormatException>(HasSubstr("past the end")));
  EXPECT_TRUE(decoder->IsAtEnd());
}

// The counts a decoder answers where it stands.
std::vector<uint32_t> CountsOf(COccurrenceDecoder& decoder) {
  return {decoder.IsAtEnd() ? 1u : 0u,           decoder.GetListTotal(),
          decoder.GetPublicationCount(),         decoder.GetPublicationOccurrenceCount(),
          decoder.GetPublicationDocumentCount(), decoder.GetDocumentOccurrenceCount()};
}

// A decoder over the list read whole answers every move as one over its
// bits: walks by occurrence, document and publication, with the counts at
// every step, and seeks by word and by end, from fresh decoders and from
// ones left wherever the seek before left them, each followed by a step.
void ExpectDecodedAnswersAsTheBits(const CDecodableList& list,
                                   const std::vector<std::pair<COccurrence, bool>>& targets) {
  const auto decoded = list.MakeDecoder()->DecodeWhole(1u << 20);
  ASSERT_NE(decoded, nullptr);
  const auto overDecoded = [&] {
    auto decoder = list.MakeDecoder();
    decoder->SetDecodedList(decoded);
    return decoder;
  };
  using Move = bool (COccurrenceDecoder::*)(COccurrence&);
  for (const Move move : {&COccurrenceDecoder::Next, &COccurrenceDecoder::NextDocument,
                          &COccurrenceDecoder::NextPublication}) {
    auto bits = list.MakeDecoder();
    auto read = overDecoded();
    COccurrence expected;
    COccurrence out;
    bool more = bits->First(expected);
    ASSERT_EQ(read->First(out), more);
    for (size_t step = 0; more; ++step) {
      ASSERT_EQ(out, expected) << step;
      ASSERT_EQ(CountsOf(*read), CountsOf(*bits)) << step;
      more = ((*bits).*move)(expected);
      ASSERT_EQ(((*read).*move)(out), more) << step;
    }
    EXPECT_EQ(out, COccurrence::End());
    EXPECT_EQ(CountsOf(*read), CountsOf(*bits));
  }
  auto bitsRoaming = list.MakeDecoder();
  auto readRoaming = overDecoded();
  for (const auto& [target, useEnd] : targets) {
    SCOPED_TRACE(::testing::PrintToString(target) + (useEnd ? " by end" : ""));
    auto bitsFresh = list.MakeDecoder();
    auto readFresh = overDecoded();
    for (const auto& [read, bits] : {std::pair(readFresh.get(), bitsFresh.get()),
                                     std::pair(readRoaming.get(), bitsRoaming.get())}) {
      bool exact = false;
      bool expectedExact = !exact;
      COccurrence out;
      COccurrence expected;
      EXPECT_EQ(read->Seek(target, useEnd, exact, out),
                bits->Seek(target, useEnd, expectedExact, expected));
      EXPECT_EQ(out, expected);
      EXPECT_EQ(exact, expectedExact);
      EXPECT_EQ(CountsOf(*read), CountsOf(*bits));
      EXPECT_EQ(read->Next(out), bits->Next(expected));
      EXPECT_EQ(out, expected);
    }
  }
}

// Targets around the occurrences: on them, a word on, in the next
// sentence, far on in the sentence, in the next document and publication,
// and before and after every occurrence of the list.
std::vector<std::pair<COccurrence, bool>> TargetsAround(const Occurrences& all, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::pair<COccurrence, bool>> targets;
  for (int t = 0; t < 400; ++t) {
    COccurrence target = all[random() % all.size()];
    switch (const uint32_t kind = random() % 7; kind) {
      case 3:
        target = {target.publication, target.document + 1, 0, 0, 0, 0, 0, 0};
        break;
      case 4:
        target = {target.publication + 1, 0, 0, 0, 0, 0, 0, 0};
        break;
      default:
        MoveNear(target, kind, random);
        break;
    }
    targets.emplace_back(target, random() % 2 == 0);
  }
  targets.emplace_back(COccurrence{}, false);
  targets.emplace_back(COccurrence{0xFFFFFFF0, 0, 0, 0, 0, 0, 0, 0}, true);
  return targets;
}

TEST(OccurrenceDecoder, AListReadWholeAnswersEveryMoveAsItsBitsDo) {
  const std::vector<std::vector<std::vector<uint32_t>>> shapes = {
      kThresholds, {{1500, 3, 600}, {40, 34}}, {std::vector<uint32_t>(70, 2), {1}, {33, 1, 32}}};
  for (size_t k = 0; k < shapes.size(); ++k) {
    SCOPED_TRACE(k);
    SEncoded encoded(MakeOccurrences(shapes[k], 20 + static_cast<uint32_t>(k)));
    ExpectDecodedAnswersAsTheBits(encoded.list, TargetsAround(encoded.all, 7));
  }
  // Ends that stand out and places that repeat in a long document.
  std::vector<std::vector<uint32_t>> occurrences;
  for (uint32_t i = 0; i < 200; ++i) {
    std::vector<uint32_t> values{0, 0, 0, i % 5 == 0 ? 0u : 2u, 0, i % 13 == 0 ? 400u : 0u};
    if (i == 0) values = {1, 1, 1, 5, 0, 0};
    if (i == 120) values = {0, 0, 1, 0, 0, 0};
    occurrences.push_back(values);
  }
  const CDecodableList list(DefaultOccurrenceDescriptors(), LongDocumentList(occurrences));
  std::vector<std::pair<COccurrence, bool>> targets;
  for (uint32_t word = 0; word < 800; word += 7) {
    for (const bool useEnd : {false, true}) {
      targets.emplace_back(COccurrence{0, 0, 1, 1, 1, word, 0, 0}, useEnd);
      targets.emplace_back(COccurrence{0, 0, 1, 1, 2, word / 2, 0, 0}, useEnd);
    }
  }
  // Onwards in one sentence, by word and by end in turn: an occurrence
  // before the decoder's place whose end reaches the target is not gone
  // back to, nor taken for one after it.
  for (uint32_t word = 0; word < 800; word += 5) {
    targets.emplace_back(COccurrence{0, 0, 1, 1, 1, word, 0, 0}, word % 2 == 1);
  }
  ExpectDecodedAnswersAsTheBits(list, targets);
  // Words and spans at their maxima: ends past 2^32 neither wrap nor
  // stand for the words.
  std::vector<std::vector<uint32_t>> far(40, std::vector<uint32_t>{0, 0, 0, 0, 0, 0});
  far[0] = {1, 1, 1, 0xFFFFFFF0u, 0, 0};
  far[3] = {0, 0, 0, 2, 0xFFFFFFFFu, 0xFFFFFFFFu};
  far[20] = {0, 0, 0, 13, 0, 0};
  far[21] = {0, 0, 1, 0xFFFFFFFFu, 0, 1};
  const CDecodableList farList(DefaultOccurrenceDescriptors(), LongDocumentList(far));
  std::vector<std::pair<COccurrence, bool>> farTargets;
  for (const uint32_t word : {0u, 0xFFFFFFF0u, 0xFFFFFFF3u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    for (const uint32_t sentence : {1u, 2u}) {
      for (const bool useEnd : {false, true}) {
        farTargets.emplace_back(COccurrence{0, 0, 1, 1, sentence, word, 0, 0}, useEnd);
      }
    }
  }
  ExpectDecodedAnswersAsTheBits(farList, farTargets);
}

// A list of publications of one occurrence each, whose keys advance by the
// deltas, with a header that claims `total` occurrences.
std::string OneOccurrencePublications(const std::vector<uint32_t>& keyDeltas, uint32_t total) {
  const librarywriter::SOccurrenceDescriptors d = DefaultOccurrenceDescriptors();
  codecwriters::CBitWriter list;
  d.header.Write(list, {static_cast<uint32_t>(keyDeltas.size()), total});
  for (const uint32_t delta : keyDeltas) {
    d.publication.Write(list, {delta, 0, 0, 0, 1});
    d.document.Write(list, {0, 0, 1});
    d.occurrence.Write(list, {0, 0, 0, 1, 0, 0});
  }
  return list.GetBytes();
}

// Lists that a walk shows damaged, or whose order a search could not rely
// on, are not read whole: their decoders walk them and meet what a walk
// meets. So are lists of more occurrences than asked for.
TEST(OccurrenceDecoder, ListsNotSoundOrTooLongAreNotReadWhole) {
  std::vector<std::vector<uint32_t>> falling(40, std::vector<uint32_t>{0, 0, 0, 2, 0, 0});
  falling[0] = {1, 1, 1, 5, 0, 0};
  falling[30][3] = 0u - 30;
  std::vector<std::vector<uint32_t>> cut(100, std::vector<uint32_t>{0, 0, 0, 1, 0, 0});
  codecwriters::CBitWriter first;
  for (int i = 0; i < 70; ++i) DefaultOccurrenceDescriptors().occurrence.Write(first, cut[i]);
  Occurrences sorted;
  for (uint32_t d = 0; d < 8; ++d) sorted.push_back({3, d, 0, 0, 0, 1, 0, 0});
  std::vector<uint32_t> repeating(8, 1);
  repeating[0] = 0;
  repeating[4] = 0;
  const std::string lists[] = {
      LongDocumentList(falling), LongDocumentList(cut, first.GetBitCount() + 1),
      COccurrenceListEncoder(DefaultOccurrenceDescriptors()).Encode(sorted, 0, &repeating),
      OneOccurrencePublications({5, 1, 0, 1}, 4), OneOccurrencePublications({5, 1, 0u - 2, 4}, 4)};
  for (const std::string& bits : lists) {
    const CDecodableList list(DefaultOccurrenceDescriptors(), bits);
    EXPECT_EQ(list.MakeDecoder()->DecodeWhole(1u << 20), nullptr);
  }
  SEncoded encoded(MakeOccurrences({{10, 20}, {5}}, 9));
  EXPECT_EQ(encoded.list.MakeDecoder()->DecodeWhole(34), nullptr);
  const auto decoded = encoded.list.MakeDecoder()->DecodeWhole(35);
  ASSERT_NE(decoded, nullptr);
  auto decoder = encoded.list.MakeDecoder();
  decoder->SetDecodedList(decoded);
  EXPECT_EQ(WalkAll(*decoder), encoded.all);
  // A header that claims fewer occurrences than the list holds bounds
  // nothing: the occurrences read are counted.
  const CDecodableList understated(DefaultOccurrenceDescriptors(),
                                   OneOccurrencePublications(std::vector<uint32_t>(40, 1), 1));
  EXPECT_EQ(understated.MakeDecoder()->DecodeWhole(39), nullptr);
  ASSERT_NE(understated.MakeDecoder()->DecodeWhole(40), nullptr);
  ExpectDecodedAnswersAsTheBits(understated, {{COccurrence{9, 0, 0, 0, 0, 1, 0, 0}, true}});
}

TEST(OccurrenceDecoder, SeekWithUseEndComparesTheOccurrencesEnd) {
  // One document: words 10 (ends at 13) and 20 (ends at 20).
  const Occurrences all = {{4, 7, 0, 0, 0, 10, 1, 2}, {4, 7, 0, 0, 0, 20, 0, 0}};
  SEncoded encoded(all);
  bool exact = false;
  COccurrence out;
  ASSERT_TRUE(encoded.decoder->Seek({4, 7, 0, 0, 0, 13, 0, 0}, true, exact, out));
  EXPECT_EQ(out, all[0]);
  EXPECT_TRUE(exact);
  ASSERT_TRUE(encoded.decoder->Seek({4, 7, 0, 0, 0, 13, 0, 0}, false, exact, out));
  EXPECT_EQ(out, all[1]);
  EXPECT_FALSE(exact);
  // Backwards again, onto the first occurrence's end.
  ASSERT_TRUE(encoded.decoder->Seek({4, 7, 0, 0, 0, 12, 0, 0}, true, exact, out));
  EXPECT_EQ(out, all[0]);
  EXPECT_FALSE(exact);
}

TEST(OccurrenceDecoder, ReportsTheEndOneWay) {
  SEncoded encoded(MakeOccurrences({{3}, {40}}, 5));
  COccurrence out;
  encoded.decoder->GetCurrent(out);
  EXPECT_EQ(out, COccurrence::End());
  EXPECT_TRUE(encoded.decoder->IsAtEnd());
  EXPECT_FALSE(encoded.decoder->Next(out));
  EXPECT_EQ(encoded.decoder->GetPublicationOccurrenceCount(), 0u);

  // Past the last occurrence of the last document of the last publication.
  encoded.decoder->First(out);
  while (encoded.decoder->Next(out)) {
  }
  EXPECT_EQ(out, COccurrence::End());
  EXPECT_TRUE(encoded.decoder->IsAtEnd());
  EXPECT_FALSE(encoded.decoder->Next(out));
  EXPECT_FALSE(encoded.decoder->NextDocument(out));
  EXPECT_EQ(out, COccurrence::End());
  encoded.decoder->GetCurrent(out);
  EXPECT_EQ(out, COccurrence::End());

  // NextPublication from the last publication, and a seek past the end,
  // report the whole end position, not only its publication.
  COccurrence dirty = encoded.all.back();
  ASSERT_TRUE(encoded.decoder->NextPublication(dirty));
  ASSERT_TRUE(encoded.decoder->NextPublication(dirty));
  EXPECT_FALSE(encoded.decoder->NextPublication(dirty));
  EXPECT_EQ(dirty, COccurrence::End());
  dirty = encoded.all.back();
  bool exact = true;
  EXPECT_FALSE(encoded.decoder->Seek({0xFFFFFFF0, 0, 0, 0, 0, 0, 0, 0}, false, exact, dirty));
  EXPECT_EQ(dirty, COccurrence::End());
  EXPECT_FALSE(exact);
  EXPECT_TRUE(encoded.decoder->IsAtEnd());

  // First starts again.
  ASSERT_TRUE(encoded.decoder->First(out));
  EXPECT_EQ(out, encoded.all.front());
}

TEST(OccurrenceDecoder, EmptyListEndsAtOnce) {
  SEncoded encoded({});
  COccurrence out;
  EXPECT_FALSE(encoded.decoder->First(out));
  EXPECT_EQ(out, COccurrence::End());
  EXPECT_EQ(encoded.decoder->GetPublicationCount(), 0u);
  bool exact = true;
  EXPECT_FALSE(encoded.decoder->Seek({0, 0, 0, 0, 0, 0, 0, 0}, false, exact, out));
}

TEST(OccurrenceDecoder, AppliesTheHierarchicalDeltas) {
  // Section, paragraph, sentence and word deltas of three records, written
  // by hand, and the counters they give.
  struct SRow {
    std::vector<uint32_t> deltas;
    COccurrence expected;
  };
  const SRow rows[] = {
      {{0, 0, 0, 5, 1, 0}, {9, 2, 0, 0, 0, 5, 1, 0}},
      {{0, 0, 0, 5, 0, 0}, {9, 2, 0, 0, 0, 10, 0, 0}},
      {{0, 2, 7, 3, 0, 0}, {9, 2, 0, 2, 7, 3, 0, 0}},
      {{0, 0, 1, 4, 2, 3}, {9, 2, 0, 2, 8, 4, 2, 3}},
      {{1, 4, 0, 0, 0, 0}, {9, 2, 1, 4, 0, 0, 0, 0}},
  };
  const librarywriter::SOccurrenceDescriptors descriptors = DefaultOccurrenceDescriptors();
  codecwriters::CBitWriter bits;
  descriptors.header.Write(bits, {1, 5});
  descriptors.publication.Write(bits, {9, 0, 0, 0, 5});
  descriptors.document.Write(bits, {2, 0, 5});
  for (const SRow& row : rows) descriptors.occurrence.Write(bits, row.deltas);
  CDecodableList list(descriptors, bits.GetBytes());
  auto decoder = list.MakeDecoder();
  Occurrences expected;
  for (const SRow& row : rows) expected.push_back(row.expected);
  EXPECT_EQ(WalkAll(*decoder), expected);
}

TEST(OccurrenceDecoder, ListMayStartInsideItsFirstByte) {
  SEncoded encoded(MakeOccurrences(kThresholds, 6), 5);
  EXPECT_EQ(WalkAll(*encoded.decoder), encoded.all);
}

TEST(OccurrenceDecoder, RoundTripsRandomOccurrences) {
  std::mt19937 random(2025);
  std::vector<std::vector<uint32_t>> shape;
  uint32_t total = 0;
  while (total < 100000) {
    std::vector<uint32_t> documents(1 + random() % (random() % 4 == 0 ? 60 : 4));
    for (uint32_t& count : documents) {
      count = 1 + random() % (random() % 3 == 0 ? 100 : 6);
      total += count;
    }
    shape.push_back(std::move(documents));
  }
  SEncoded encoded(MakeOccurrences(shape, random()));
  const Occurrences seen = WalkAll(*encoded.decoder);
  ASSERT_EQ(seen.size(), encoded.all.size());
  EXPECT_TRUE(seen == encoded.all);
}

// Decoders come from a pool that threads share: a dropped decoder's block is
// the next one handed out, and threads making and dropping decoders at once
// each walk their own list whole.
TEST(OccurrenceDecoder, DecodersComeFromASharedPool) {
  SEncoded encoded(MakeOccurrences(kThresholds, 7));
  const void* dropped = encoded.decoder.get();
  encoded.decoder.reset();
  encoded.decoder = encoded.list.MakeDecoder();
  EXPECT_EQ(encoded.decoder.get(), dropped);

  std::vector<std::thread> threads;
  std::vector<int> whole(4, 0);  // one int per thread: no shared bits
  for (size_t t = 0; t < whole.size(); ++t) {
    threads.emplace_back([&whole, t] {
      SEncoded own(MakeOccurrences(kThresholds, 10 + static_cast<uint32_t>(t)));
      bool same = true;
      for (int round = 0; round < 200 && same; ++round) {
        own.decoder = own.list.MakeDecoder();
        Occurrences seen;
        COccurrence o;
        for (bool more = own.decoder->First(o); more; more = own.decoder->Next(o)) {
          seen.push_back(o);
        }
        same = seen == own.all;
      }
      whole[t] = same ? 1 : 0;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_THAT(whole, testing::Each(1));
}

TEST(OccurrenceDecoder, RefusesAnotherVersion) {
  SEncoded encoded(MakeOccurrences({{1}}, 7));
  using E = COccurrenceDataFormatException;
  EXPECT_THAT(
      [&] { encoded.list.MakeDecoder(0, 2); },
      ::testing::Throws<E>(::testing::AllOf(
          ::testing::Property(&E::what, HasSubstr("Occurrence decoder has encountered occurrence "
                                                  "data of a different version.")),
          ::testing::ResultOf([](const E& e) { return e.GetSourceFile(); },
                              ::testing::Eq(u"occurrencedecoder")),
          ::testing::ResultOf([](const E& e) { return e.GetLine(); }, 226))));
}

// Descriptors of one kind each, every base 0, so that damaged lists can be
// written with any values: records of 32 (header), 56 (publication), 32
// (document) and 20 (occurrence) bits.
librarywriter::SOccurrenceDescriptors PlainDescriptors() {
  using librarywriter::CRecordDescriptorWriter;
  return {CRecordDescriptorWriter({{0, 1}}, {{16, 16}}, {0, 0}),
          CRecordDescriptorWriter({{0, 1}}, {{8, 16, 16, 8, 8}}, {0, 0, 0, 0, 0}),
          CRecordDescriptorWriter({{0, 1}}, {{8, 16, 8}}, {0, 0, 0}),
          CRecordDescriptorWriter({{0, 1}}, {{4, 4, 4, 4, 2, 2}}, {0, 0, 0, 0, 0, 0})};
}

// A list laid out by hand, field by field, as the format describes it, so
// that the encoder and the decoder cannot share a misreading: publication
// records with the inline document lists of small publications after them,
// then the blocks of the large publications in order, each its document
// list and, from its out-of-line offset, the runs of its documents of more
// than 32 occurrences in document order. Publication 1 holds exactly 32
// occurrences (inline), publication 2 exactly 33 (a block); publication 0
// has documents of 32 (inline) and 33 (out of line) occurrences.
TEST(OccurrenceDecoder, ReadsAListLaidOutByHand) {
  // Every base is 0 and every tag empty, so a record is its fields.
  const auto fields = [](codecwriters::CBitWriter& bits, const std::vector<uint32_t>& widths,
                         const std::vector<uint32_t>& values) {
    for (size_t f = 0; f < widths.size(); ++f) bits.Write(values[f], widths[f]);
  };
  const std::vector<uint32_t> header{16, 16}, publication{8, 16, 16, 8, 8}, document{8, 16, 8},
      occurrence{4, 4, 4, 4, 2, 2};
  Occurrences all;
  // A document's occurrences: words step, 2 step, ...; span1 cycles 0 to 3.
  const auto run = [&](codecwriters::CBitWriter& bits, uint32_t pub, uint32_t doc, uint32_t count) {
    const uint32_t step = doc % 4 + 1;
    for (uint32_t i = 0; i < count; ++i) {
      fields(bits, occurrence, {0, 0, 0, step, i % 4, 0});
      all.push_back({pub, doc, 0, 0, 0, (i + 1) * step, i % 4, 0});
    }
  };
  const auto documentRecord = [&](codecwriters::CBitWriter& bits, uint32_t delta, uint32_t count,
                                  uint32_t runBits) {
    fields(bits, document, {delta, runBits, count});
  };

  codecwriters::CBitWriter block0;  // publication 3: documents 1, 4, 6, 9
  codecwriters::CBitWriter outOfLine0;
  documentRecord(block0, 1, 2, 0);
  run(block0, 3, 1, 2);
  documentRecord(block0, 3, 33, 33 * 20);
  run(outOfLine0, 3, 4, 33);
  documentRecord(block0, 2, 32, 0);
  run(block0, 3, 6, 32);
  documentRecord(block0, 3, 33, 33 * 20);
  run(outOfLine0, 3, 9, 33);
  const uint64_t documents0 = block0.GetBitCount();
  EXPECT_EQ(documents0, 808u);
  block0.Append(outOfLine0);

  codecwriters::CBitWriter inline1;  // publication 5: documents 0, 2
  documentRecord(inline1, 0, 30, 0);
  run(inline1, 5, 0, 30);
  documentRecord(inline1, 2, 2, 0);
  run(inline1, 5, 2, 2);

  codecwriters::CBitWriter block2;  // publication 8: document 0
  documentRecord(block2, 0, 33, 33 * 20);
  run(block2, 8, 0, 33);

  codecwriters::CBitWriter list;
  fields(list, header, {3, 165});
  fields(
      list, publication,
      {3, static_cast<uint32_t>(block0.GetBitCount()), static_cast<uint32_t>(documents0), 4, 100});
  fields(list, publication, {2, 0, 0, 0, 32});
  list.Append(inline1);
  fields(list, publication, {3, static_cast<uint32_t>(block2.GetBitCount()), 32, 1, 33});
  list.Append(block0);
  list.Append(block2);

  EXPECT_EQ(COccurrenceListEncoder(PlainDescriptors()).Encode(all), list.GetBytes());
  CDecodableList decodable(PlainDescriptors(), list.GetBytes());
  auto decoder = decodable.MakeDecoder();
  EXPECT_EQ(WalkAll(*decoder), all);
  EXPECT_EQ(decoder->GetListTotal(), 165u);
  COccurrence o;
  std::vector<uint32_t> documentCounts;
  for (bool more = decoder->First(o); more; more = decoder->NextPublication(o)) {
    documentCounts.push_back(decoder->GetPublicationDocumentCount());
  }
  EXPECT_EQ(documentCounts, (std::vector<uint32_t>{4, 2, 1}));
}

// Lists damaged in one place each, written record by record; a walk over
// each must end in the format exception and leave the decoder unpositioned.
TEST(OccurrenceDecoder, RefusesDataThatDoesNotFitItsArea) {
  const librarywriter::SOccurrenceDescriptors d = PlainDescriptors();
  using Values = std::vector<uint32_t>;
  struct SCase {
    const char* name;
    std::vector<std::pair<const librarywriter::CRecordDescriptorWriter*, Values>> records;
    uint32_t trailingBits;
    const char* fragment;
  };
  const Values occurrence{0, 0, 0, 1, 0, 0};
  const SCase cases[] = {
      {"more publications than bits", {{&d.header, {1000, 0}}}, 0, "claims 1000 publications"},
      {"a publication without occurrences",
       {{&d.header, {1, 0}}, {&d.publication, {0, 0, 0, 0, 0}}},
       0,
       "has no occurrences"},
      {"an inline document without occurrences",
       {{&d.header, {1, 0}}, {&d.publication, {0, 0, 0, 0, 1}}, {&d.document, {0, 0, 0}}},
       0,
       "has 0 inline occurrences"},
      {"an inline document of 33 occurrences",
       {{&d.header, {1, 0}}, {&d.publication, {0, 0, 0, 0, 5}}, {&d.document, {0, 0, 33}}},
       0,
       "has 33 inline occurrences"},
      {"a block past the list's end",
       {{&d.header, {1, 0}}, {&d.publication, {0, 500, 0, 1, 40}}},
       0,
       "does not fit the list"},
      {"an out-of-line area past its block",
       {{&d.header, {1, 0}}, {&d.publication, {0, 4, 5, 1, 40}}, {&d.document, {0, 0, 1}}},
       0,
       "does not fit the list"},
      {"a large publication without documents",
       {{&d.header, {1, 0}}, {&d.publication, {0, 0, 0, 0, 40}}},
       0,
       "claims 0 documents"},
      {"an inline occurrence past its document list",
       {{&d.header, {1, 0}},
        {&d.publication, {0, 52, 52, 1, 40}},
        {&d.document, {0, 0, 2}},
        {&d.occurrence, occurrence},
        {&d.occurrence, occurrence}},
       0,
       "runs past the end of its area"},
      {"an out-of-line run past its block",
       {{&d.header, {1, 0}}, {&d.publication, {0, 41, 32, 1, 40}}, {&d.document, {0, 1000, 40}}},
       40,
       "run past their block"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    codecwriters::CBitWriter bits;
    for (const auto& [descriptor, values] : c.records) descriptor->Write(bits, values);
    bits.Write(0, c.trailingBits);
    CDecodableList list(d, bits.GetBytes());
    auto decoder = list.MakeDecoder();
    EXPECT_THAT([&] { WalkAll(*decoder); },
                ThrowsMessage<COccurrenceDataFormatException>(HasSubstr(c.fragment)));
    EXPECT_TRUE(decoder->IsAtEnd());
  }
}

TEST(OccurrenceDecoder, RefusesEveryCutList) {
  SEncoded encoded(MakeOccurrences({{3, 40}, {2}, {33}}, 8));
  const std::string& list = encoded.list.GetList();
  for (size_t length = 0; length < list.size(); ++length) {
    SCOPED_TRACE(length);
    auto decoder = encoded.list.MakeDecoder(list.substr(0, length), 0);
    EXPECT_THROW(WalkAll(*decoder), COccurrenceDataFormatException);
  }
}

TEST(OccurrenceDecoder, RefusesAStreamThatDeliversLessThanItsLength) {
  SEncoded encoded(MakeOccurrences({{3, 40}, {2}}, 9));
  const std::string& list = encoded.list.GetList();
  sgutil::TMngPointer<sgutil::TIRStream<char>> stream(
      new librarywriter::COwningStream(sgutil::TMngPointer<sgutil::IStreamBuffer>(
          new sgutil::tests::CShortReadBuffer(list, 3, static_cast<uint32_t>(list.size() - 2)))));
  const librarywriter::SOccurrenceDescriptors d = DefaultOccurrenceDescriptors();
  CRecordDecoder header(*librarywriter::StreamOver(d.header.GetBytes()), 0);
  CRecordDecoder publication(*librarywriter::StreamOver(d.publication.GetBytes()), 0);
  CRecordDecoder document(*librarywriter::StreamOver(d.document.GetBytes()), 0);
  CRecordDecoder occurrence(*librarywriter::StreamOver(d.occurrence.GetBytes()), 0);
  COccurrenceDecoder decoder(stream, 0, COccurrenceDecoder::kWordList, 1, header, publication,
                             document, occurrence);
  EXPECT_THAT([&] { WalkAll(decoder); },
              ThrowsMessage<COccurrenceDataFormatException>(HasSubstr("fewer bytes")));
}

TEST(OccurrenceDecoder, RefusesDescriptorsTheRecordsDoNotFit) {
  const librarywriter::SOccurrenceDescriptors d = DefaultOccurrenceDescriptors();
  const std::string fourFields =
      librarywriter::CRecordDescriptorWriter({{0, 1}}, {{8, 8, 8, 8}}, {0, 0, 0, 0}).GetBytes();
  const std::string noBits =
      librarywriter::CRecordDescriptorWriter({{0, 1}}, {{0, 0, 0}}, {1, 0, 1}).GetBytes();
  CRecordDecoder good(*librarywriter::StreamOver(d.occurrence.GetBytes()), 0);
  CRecordDecoder header(*librarywriter::StreamOver(d.header.GetBytes()), 0);
  CRecordDecoder publication(*librarywriter::StreamOver(d.publication.GetBytes()), 0);
  CRecordDecoder document(*librarywriter::StreamOver(d.document.GetBytes()), 0);
  CRecordDecoder four(*librarywriter::StreamOver(fourFields), 0);
  CRecordDecoder empty(*librarywriter::StreamOver(noBits), 0);
  // One kind, so its tag is empty, though a group of no tags widens the tag
  // space to 3 bits: its records take no bits either, and a document could
  // claim billions of them.
  const std::string noBitsWideTags = librarywriter::CRecordDescriptorWriter(
                                         {{0, 1}, {3, 0}}, {{0, 0, 0, 0, 0, 0}}, {0, 0, 0, 1, 0, 0})
                                         .GetBytes();
  CRecordDecoder emptyWideTags(*librarywriter::StreamOver(noBitsWideTags), 0);
  ASSERT_EQ(emptyWideTags.GetMaxTagLength(), 3u);
  const auto stream = librarywriter::StreamOver(std::string(8, '\0'));
  EXPECT_THAT([&] { COccurrenceDecoder(stream, 0, 0, 1, header, publication, document, four); },
              ThrowsMessage<COccurrenceDataFormatException>(HasSubstr("has 4 fields where 6")));
  EXPECT_THAT([&] { COccurrenceDecoder(stream, 0, 0, 1, header, publication, empty, good); },
              ThrowsMessage<COccurrenceDataFormatException>(HasSubstr("records of no bits")));
  EXPECT_THAT(
      [&] { COccurrenceDecoder(stream, 0, 0, 1, header, publication, document, emptyWideTags); },
      ThrowsMessage<COccurrenceDataFormatException>(HasSubstr("records of no bits")));
  EXPECT_THAT([&] { COccurrenceDecoder(stream, 65, 0, 1, header, publication, document, good); },
              ThrowsMessage<COccurrenceDataFormatException>(HasSubstr("starts at bit 65")));
}

}  // namespace
}  // namespace tests
}  // namespace ure
