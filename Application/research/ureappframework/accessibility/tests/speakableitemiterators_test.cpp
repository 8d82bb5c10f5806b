/*
 * Checks the order in which plain-text and chained item iterators hand out their items, and which
 * part of a chain receives cursor moves. One test builds an iterator for each table row, walks it
 * to the end and back, and compares the trace as a single string. The other steps a chain across
 * its seam and looks at the moves recorded by the list fake behind it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "speechfakes/listitemiterator.h"
#include "ureappframework/accessibility/chainedtexttospeechitemiterator.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"

namespace ureappframework::accessibility {
namespace {

using Pointer = sgutil::TMngPointer<ITextToSpeechItemIterator>;
using testkit::CListItemIterator;

// Reads forward to the end, then back to the start, as a reader would:
// the items met, "|" where the direction turns.
std::u16string Walk(ITextToSpeechItemIterator& iterator) {
  std::u16string seen;
  while (iterator.HasNext()) {
    iterator.Next();
    seen += iterator.GetCurrentItem() + u" ";
  }
  // The last item is still current at the turn, so the way back starts with the one before it: a,
  // b, c gives "a b c | b a".
  seen += u"|";
  while (iterator.HasPrevious()) {
    iterator.Previous();
    seen += u" " + iterator.GetCurrentItem();
  }
  return seen;
}

TEST(SpeakableItemIteratorsTest, WalksForwardAndBackOverPlainAndChainedIterators) {
  struct SCase {
    const char* name;
    // A factory, so that each walk starts on a fresh iterator inside its own trace scope.
    std::function<Pointer()> make;
    std::u16string walk;
  };
  auto plain = [](std::u16string text) {
    return Pointer(new CPlainTextSpeakableItemIterator(std::move(text)));
  };
  auto list = [](std::vector<std::u16string> items) {
    return Pointer(new CListItemIterator(std::move(items)));
  };
  const SCase cases[] = {
      {"plain text is one item, never a previous", [&] { return plain(u"Hi"); }, u"Hi |"},
      {"an empty plain text is still an item", [&] { return plain(u""); }, u" |"},
      {"prelude then document; no step back across the seam",
       [&] {
         return Pointer(
             new CChainedTextToSpeechItemIterator(plain(u"Intro"), list({u"a", u"b", u"c"})));
       },
       u"Intro a b c | b a"},
      {"first exhausted from the start reads only the second",
       [&] {
         return Pointer(new CChainedTextToSpeechItemIterator(list({}), list({u"a", u"b"})));
       },
       u"a b | a"},
      {"empty second ends after the first",
       [&] {
         return Pointer(new CChainedTextToSpeechItemIterator(list({u"x", u"y"}), list({})));
       },
       u"x y | x"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Pointer iterator = c.make();
    EXPECT_EQ(Walk(*iterator), c.walk);
  }
}

TEST(SpeakableItemIteratorsTest, OnlyTheSecondIteratorOfAChainMovesTheCursor) {
  // The raw pointer is kept to read cursorMoves later; the managed pointer below owns the list.
  auto* document = new CListItemIterator({u"a", u"b"});
  const Pointer second(document);
  CChainedTextToSpeechItemIterator chain(Pointer(new CPlainTextSpeakableItemIterator(u"Intro")),
                                         second);
  // Before any Next the chain answers with the first iterator's text.
  EXPECT_EQ(chain.GetCurrentItem(), u"Intro");
  chain.Next();
  chain.MoveCursorToCurrentItem();
  EXPECT_TRUE(document->cursorMoves.empty());
  chain.Next();
  chain.MoveCursorToCurrentItem();
  // Only the move made on "a", index 0 of the list, arrived; the one made on "Intro" left no
  // entry.
  EXPECT_EQ(document->cursorMoves, std::vector<int32_t>{0});
}

}  // namespace
}  // namespace ureappframework::accessibility
