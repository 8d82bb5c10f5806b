// Searches run on a worker while the user interface releases the
// conditions of earlier searches: the pools behind terms, OR operands and
// empty terms are shared by both threads. Run under ThreadSanitizer, this
// test reports any unguarded access to them.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "miniindex/miniindex.h"
#include "uresearch/and.h"
#include "uresearch/null.h"
#include "uresearch/or.h"
#include "uresearch/term.h"

namespace pools_test {

using ure::TExpressionPointer;

TEST(SearchPools, TreesMadeOnAWorkerAreReleasedOnAnotherThread) {
  miniindex::CMiniIndexBuilder builder;
  builder.AddSentence(u"a b c");
  builder.AddSentence(u"b c a");
  const auto index = builder.Build();
  const uint32_t words[] = {index->WordNumber(u"a"), index->WordNumber(u"b"),
                            index->WordNumber(u"c")};

  constexpr int kSearches = 300;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<TExpressionPointer> finished;
  int32_t counts[kSearches] = {};

  // The worker builds each query's tree from pooled objects, evaluates it
  // and hands it over; the releasing thread frees the trees meanwhile.
  std::thread worker([&] {
    for (int search = 0; search < kSearches; ++search) {
      TExpressionPointer tree(new ure::CAnd(4));
      TExpressionPointer either(new ure::COr(4));
      for (const uint32_t word : words)
        either->AddExpression(TExpressionPointer(new ure::CTerm(index->GetOccurrences(word))));
      either->AddExpression(TExpressionPointer(new ure::CNull));
      tree->AddExpression(either);
      tree->AddExpression(TExpressionPointer(new ure::CTerm(index->GetOccurrences(words[0]))));
      tree->SetScope(4);
      ure::COccurrence out;
      tree->FindFirstDocument(ure::COccurrence{}, false, out, counts[search]);
      std::lock_guard lock(mutex);
      finished.push_back(std::move(tree));
      ready.notify_one();
    }
  });
  for (int released = 0; released < kSearches; ++released) {
    std::unique_lock lock(mutex);
    ready.wait(lock, [&] { return !finished.empty(); });
    TExpressionPointer tree = std::move(finished.front());
    finished.pop_front();
    lock.unlock();
    tree = TExpressionPointer();
  }
  worker.join();
  // Two sentences, each with a, b and c for the OR and a for the AND.
  for (const int32_t count : counts) EXPECT_EQ(count, 8);
}

}  // namespace pools_test
