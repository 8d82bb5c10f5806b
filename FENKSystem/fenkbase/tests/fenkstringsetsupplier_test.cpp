#include "fenkbase/fenkstringsetsupplier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenksystem/standardsystem.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/systemfiles.h"

namespace {

using fenk::CFENKString;
using fenkunit::LatinCodes;

constexpr uint16_t kEnglish = 0;

// The entries given, in English collation order.
class CListSet : public fenk::CAbstractFENKStringSetSupplier {
 public:
  explicit CListSet(std::vector<std::string> entries)
      : CAbstractFENKStringSetSupplier(kEnglish), m_entries(std::move(entries)) {}
  uint32_t GetCount() override { return static_cast<uint32_t>(m_entries.size()); }
  void GetEntry(uint32_t index, CFENKString& entry) override {
    entry = LatinCodes(m_entries.at(index));
  }

 private:
  std::vector<std::string> m_entries;
};

struct SSelection {
  std::vector<uint32_t> indexes;
  uint32_t lowest;
  bool found;
  uint32_t length;
  bool operator==(const SSelection&) const = default;
};

void PrintTo(const SSelection& s, std::ostream* out) {
  *out << testing::PrintToString(s.indexes) << " lowest " << s.lowest << " found " << s.found
       << " length " << s.length;
}

SSelection SelectionOf(fenk::IFENKStringSetSupplier& set) {
  SSelection selection{};
  set.GetSelection(selection.indexes);
  selection.lowest = set.GetLowestSelected();
  selection.found = set.IsMatchFound();
  selection.length = set.GetMatchLength();
  return selection;
}

class StringSetTest : public testing::Test {
 protected:
  StringSetTest() {
    system.Unit().WriteSystemFile(u"ALPHASOR", fenkunit::AlphasorDocument());
    fenkunit::SAlphabet alphabet;
    for (char c = 'A'; c <= 'Z'; ++c) {
      const std::string upper(1, c), lower(1, static_cast<char>(c - 'A' + 'a'));
      alphabet.letters.push_back(
          fenkunit::ItemLine({LatinCodes(upper.c_str()), LatinCodes(lower.c_str())}));
    }
    system.Unit().WriteLanguageFile(u"ENG", u"ALPHABET",
                                    fenkunit::TextDocument(fenkunit::AlphabetText(alphabet)));
  }

  fenksystem::CStandardFENKSystem system;
};

TEST_F(StringSetTest, SelectsMatchesOrTheNearestEntry) {
  CListSet set({"aa", "abc", "abd", "b", "b", "b", "ca"});
  struct {
    const char* text;
    bool find;
    SSelection expected;
  } const cases[] = {
      {"b", false, {{3, 4, 5}, 3, true, 1}},
      {"b", true, {{3, 4, 5}, 3, true, 1}},
      // The start of several entries selects the first of them.
      {"ab", false, {{1}, 1, false, 2}},
      {"ca", false, {{6}, 6, true, 2}},
      // Nothing matches: the last probed entry, with no match length.
      {"bb", true, {{6}, 6, false, 0}},
      {"bb", false, {{5}, 5, false, 1}},
      {"x", false, {{6}, 6, false, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.find ? " find" : " select"));
    if (c.find) {
      fenk::FindStringSetMatches(LatinCodes(c.text), set);
    } else {
      fenk::SelectStringSetMatches(LatinCodes(c.text), set);
    }
    EXPECT_EQ(SelectionOf(set), c.expected);
  }
}

TEST_F(StringSetTest, SelectsEveryEqualNeighbourAndKeepsTheLowest) {
  CListSet set({"a", "b", "b", "b", "b", "c", "d"});
  fenk::SelectStringSetMatches(LatinCodes("b"), set);
  EXPECT_EQ(SelectionOf(set), (SSelection{{3, 2, 1, 4}, 1, true, 1}));
}

TEST_F(StringSetTest, AnEmptySetMatchesNothing) {
  CListSet set({});
  CListSet previous({"a"});
  for (const bool find : {false, true}) {
    SCOPED_TRACE(find);
    set.Select(0);
    set.SetMatchFound(true);
    if (find) {
      fenk::FindStringSetMatches(LatinCodes("a"), set);
    } else {
      fenk::SelectStringSetMatches(LatinCodes("a"), set);
    }
    EXPECT_EQ(SelectionOf(set), (SSelection{{}, 0, false, 0}));
  }
  fenk::SelectStringSetBestPrefix(LatinCodes("a"), 3, set);
  EXPECT_EQ(SelectionOf(set), (SSelection{{}, 0, false, 0}));
  // An index past the set counts as its last entry.
  fenk::SelectStringSetBestPrefix(LatinCodes("a"), 3, previous);
  EXPECT_EQ(SelectionOf(previous), (SSelection{{0}, 0, false, 1}));
}

TEST_F(StringSetTest, UnifiesBlanksForLookup) {
  CFENKString text = LatinCodes("a") + u'\xFB5D' + LatinCodes("b") + u'\xFC41';
  fenk::UnifyScriptsForLookup(text);
  EXPECT_EQ(text, LatinCodes("a") + u'\xFB61' + LatinCodes("b") + u'\xFC41');
}

}  // namespace
