// Searches as the program runs them: on a worker thread with a librarian of
// its own, while the user interface thread keeps the library, cancels, and
// frees the conditions it parsed. Built as a program of its own so that the
// ThreadSanitizer build compiles only what these tests need.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fenkbase/document/document.h"
#include "librarywriter/decodablelist.h"
#include "librarywriter/occurrencelistencoder.h"
#include "searchlibrary.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ureformats/occurrences/documentmarks.h"
#include "uresearch/booleanresultset.h"
#include "uresearch/booleanstrategy.h"

namespace {

using searchlibrary::BAndC;
using searchlibrary::CSearchLibrary;

// Not cancelled until the user interface thread cancels. The first
// question tells that thread that the walk is under way and waits for its
// answer, so that the cancel lands in the middle of the walk.
class CCancelFromAnotherThread final : public ure::ISearchCancelledCallback {
 public:
  bool IsCancelled() override {
    if (!m_asked.exchange(true)) {
      m_asked.notify_all();
      m_cancelled.wait(false);
    }
    return m_cancelled.load();
  }
  void WaitUntilAsked() { m_asked.wait(false); }
  void Cancel() {
    m_cancelled.store(true);
    m_cancelled.notify_all();
  }

 private:
  std::atomic<bool> m_asked{false};
  std::atomic<bool> m_cancelled{false};
};

// The library, and "b AND c" parsed on the user interface thread with the
// kept librarian.
class SearchThreads : public testing::Test {
 protected:
  SearchThreads() : library(m_fixture.Library()) {
    settings.condition = CSearchLibrary::Parse(*library.GetLibrarian(), interfaceStrategy, BAndC());
  }

 private:
  CSearchLibrary m_fixture;

 protected:
  ure::CLibrary& library;
  ure::CBooleanStrategy interfaceStrategy;
  ure::CSearchSettings settings;
};

TEST_F(SearchThreads, ASearchOnAWorkerIsCancelledFromTheUserInterfaceThread) {
  ASSERT_NE(settings.condition, nullptr);
  settings.resultKind = 5;

  CCancelFromAnotherThread callback;
  bool answer = true;
  uint32_t rows = 1;
  bool empty = false;
  // The worker gets its own copy of the settings, and with it a reference
  // to the condition.
  std::thread worker([&library = library, &callback, &answer, &rows, &empty, settings = settings] {
    const sgutil::TMngPointer<ure::ILibrarian> librarian = library.CreateLibrarian();
    ure::CBooleanStrategy strategy;
    sgutil::TMngPointer<ure::IResultSet> result;
    answer = librarian->Evaluate(settings, strategy, settings.condition, result, &callback);
    rows = result == nullptr ? 1 : result->GetRowCount();
    empty = dynamic_cast<ure::TBooleanResultSet<ure::CBooleanResultKinds::EmptyResult>*>(
                result.Get()) != nullptr;
  });

  callback.WaitUntilAsked();
  // The user interface frees its condition while the walk holds it, and
  // searches on with the kept librarian.
  settings.condition = {};
  ure::CSearchSettings own;
  own.condition = CSearchLibrary::Parse(*library.GetLibrarian(), interfaceStrategy, BAndC());
  own.resultKind = 2;
  sgutil::TMngPointer<ure::IResultSet> ownResult;
  EXPECT_TRUE(
      library.GetLibrarian()->Evaluate(own, interfaceStrategy, own.condition, ownResult, nullptr));
  callback.Cancel();
  worker.join();

  EXPECT_FALSE(answer);
  EXPECT_TRUE(empty);
  EXPECT_EQ(rows, 0u);
  EXPECT_EQ(ownResult->GetRowCount(), searchlibrary::kPublications);
}

// The ranges of a document's hits are cut on the worker while the user
// interface thread reads the same document through the library.
TEST_F(SearchThreads, HitRangesOnAWorkerWhileTheUserInterfaceReadsTheDocument) {
  ASSERT_NE(settings.condition, nullptr);
  settings.resultKind = 8;
  settings.publication = 1;
  settings.document = 3;
  constexpr int kRounds = 20;

  std::vector<uint32_t> rows;
  std::thread worker([&library = library, &rows, settings = settings] {
    const sgutil::TMngPointer<ure::ILibrarian> librarian = library.CreateLibrarian();
    for (int round = 0; round < kRounds; ++round) {
      // A new strategy each round cuts the ranges anew.
      ure::CBooleanStrategy strategy;
      sgutil::TMngPointer<ure::IResultSet> result;
      librarian->Evaluate(settings, strategy, settings.condition, result, nullptr);
      rows.push_back(result == nullptr ? 0 : result->GetRowCount());
    }
  });

  const std::u16string expected = searchlibrary::DocumentText(1, 3);
  for (int round = 0; round < kRounds; ++round) {
    sgutil::TMngPointer<ure::IPublication> found;
    library.GetPublication(found, 1);
    ASSERT_NE(found, nullptr);
    const sgutil::TMngPointer<fenk::IDocument> document = found->GetDocument(3);
    std::u16string text(expected.size(), u'\0');
    text.resize(document->ReadText(text.data(), static_cast<uint32_t>(text.size()), 0));
    EXPECT_EQ(text, expected);
    const sgutil::TMngPointer<ure::IDocumentIndex> index = found->GetDocumentIndex(3);
    ure::IDocumentIndex::CWordPosition word;
    word.sentence = 2;
    word.word = 1;
    uint32_t offset = 0;
    uint32_t count = 0;
    index->GetWordTokenRange(word, offset, count);
    EXPECT_EQ(offset, 5u);
  }
  worker.join();

  EXPECT_EQ(rows, std::vector<uint32_t>(kRounds, 2 * searchlibrary::Pairs(1, 3)));
}

// Seeks to positions of the list on four threads, three rounds each, each
// round through a decoder of its own that shares the marks; each thread's
// next position after the i-th comes from next(thread, i). The seeks that
// missed their position, by thread.
template <class Next>
std::vector<int> WrongSeeksOnThreads(const std::vector<ure::COccurrence>& all,
                                     const std::shared_ptr<ure::CDocumentMarks>& marks, Next next) {
  const librarywriter::CDecodableList list(
      librarywriter::DefaultOccurrenceDescriptors(),
      librarywriter::COccurrenceListEncoder(librarywriter::DefaultOccurrenceDescriptors())
          .Encode(all));
  std::vector<std::thread> workers;
  std::vector<int> wrong(4, 0);
  for (uint32_t w = 0; w < wrong.size(); ++w) {
    workers.emplace_back([&, w] {
      for (int round = 0; round < 3; ++round) {
        auto decoder = list.MakeDecoder(list.GetList(), 0);
        decoder->SetDocumentMarks(marks);
        for (uint32_t i = w * 7; i < all.size(); i = next(w, i)) {
          bool exact = false;
          ure::COccurrence out;
          if (!decoder->Seek(all[i], false, exact, out) || out != all[i] || !exact) ++wrong[w];
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  return wrong;
}

// The workers of several searches read one word's list, each through a
// decoder of its own, and share the marks inside its book-sized document:
// each adds marks as it walks and seeks by the others'.
TEST(SharedMarks, DecodersOnSeveralThreadsMarkAndSeekOneLongDocument) {
  std::vector<ure::COccurrence> all;
  for (uint32_t i = 0; i < 4000; ++i) all.push_back({1, 2, 0, i / 40, i % 40 / 8, i % 8 * 3, 0, 0});
  const auto marks = std::make_shared<ure::CDocumentMarks>();
  const auto wrong =
      WrongSeeksOnThreads(all, marks, [](uint32_t w, uint32_t i) { return i + 97 + w * 13; });
  EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
  EXPECT_GT(marks->GetCount(), 100u);
}

// The same over publications of many small documents: the marks of the
// documents grow block by block while the other threads seek by them, to
// the next document and farther.
TEST(SharedMarks, DecodersOnSeveralThreadsMarkAndSeekManySmallDocuments) {
  std::vector<ure::COccurrence> all;
  for (uint32_t publication = 1; publication <= 3; ++publication) {
    for (uint32_t d = 0; d < 700; ++d) {
      all.push_back({publication, 2 + 3 * d, 0, 0, 1, 4, 0, 0});
      if (d % 5 == 0) all.push_back({publication, 2 + 3 * d, 0, 1, 0, 2, 0, 0});
    }
  }
  const auto marks = std::make_shared<ure::CDocumentMarks>();
  const auto wrong = WrongSeeksOnThreads(
      all, marks, [](uint32_t w, uint32_t i) { return i + (i % 2 == 0 ? 1 : 12 + w * 7); });
  EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
  EXPECT_GT(marks->GetCount(), 3u * 600);
}

}  // namespace
