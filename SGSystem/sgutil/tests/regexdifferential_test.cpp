// Compares the engine with PCRE2 on the part of the language where the two
// dialects agree. PCRE2 runs with "." matching line feeds, multi-line
// anchors and "^" allowed after a final line feed. A step of a repetition
// here takes the first way its body matches and never retries it, as an
// atomic group does in PCRE2: the generator writes a repeated group "(x)*"
// as "(?>(x))*" for PCRE2. Left out, because the dialects differ there:
// capturing groups inside look-aheads (their spans are thrown away here),
// "_" in subjects ("\b" here sees only letters and digits), line feeds with
// \W, \S and \D (never a line feed here), tabs and other blanks (not \s
// here), case folding (not of classes here), and empty matches at the end
// of the subject (never tried here). Groups are numbered by their closing
// here and by their opening in PCRE2; the generator writes each pattern in
// both numberings.
//
// SG_REGEX_DIFFERENTIAL_ROUNDS sets the number of generated patterns (five
// subjects each) for a long run by hand.

#define PCRE2_CODE_UNIT_WIDTH 8
#include <gtest/gtest.h>
#include <pcre2.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "regextestsupport.h"
#include "sgutil/regex/regex.h"
#include "sgutil/regex/regexcompiler.h"

namespace sgutil {
namespace {

struct Generated {
  std::string ours;
  std::string pcre;
  bool lineFeeds = true;             // subjects may hold line feeds
  std::vector<int> pcreGroupOfMark;  // [our mark] = PCRE2 group number
};

class AgreeingPatternGenerator {
 public:
  explicit AgreeingPatternGenerator(uint32_t seed) : m_random(seed) {}

  Generated Pattern() {
    m_out = Generated();
    m_out.pcreGroupOfMark.assign(1, 0);
    m_opened = 0;
    m_topGroups.clear();
    // A single top-level sequence may refer back to its own groups.
    if (Below(3) == 0) {
      Alternation(2, true);
    } else {
      TopSequence();
    }
    return m_out;
  }

  std::string Subject(bool lineFeeds) {
    static const char kUnits[] = "aabA1 \n";
    const uint32_t choices = lineFeeds ? 7 : 6;
    std::string subject(Below(10), ' ');
    for (char& unit : subject) unit = kUnits[Below(choices)];
    return subject;
  }

 private:
  uint32_t Below(uint32_t limit) {
    return std::uniform_int_distribution<uint32_t>(0, limit - 1)(m_random);
  }
  void Emit(const std::string& both) {
    m_out.ours += both;
    m_out.pcre += both;
  }

  // One code unit, which can match only one way.
  void Unit() {
    static const char* const kUnits[] = {"a",    "b",      "A",   "1",   " ",
                                         ".",    "\\d",    "\\w", "\\s", "[ab]",
                                         "[^a]", "[a-b1]", "\\W", "\\S", "\\D"};
    const uint32_t pick = Below(std::size(kUnits));
    if (pick >= 12) m_out.lineFeeds = false;
    Emit(kUnits[pick]);
  }
  void Quantifier() {
    static const char* const kQuantifiers[] = {"*",  "+",   "?",     "*?",   "+?",
                                               "??", "{2}", "{1,3}", "{0,}", "{2,}?"};
    Emit(kQuantifiers[Below(std::size(kQuantifiers))]);
  }

  void Piece(int depth, bool captures) {
    switch (depth > 0 ? Below(8) : Below(4)) {
      case 0:
      case 1:
        Unit();
        if (Below(2) == 0) Quantifier();
        return;
      case 2: {
        static const char* const kAnchors[] = {"^", "$", "\\b", "\\B"};
        Emit(kAnchors[Below(4)]);
        return;
      }
      case 3:
        // A repeated group of plain units matches one way only.
        Emit("(?:");
        for (uint32_t n = 1 + Below(3); n > 0; --n) Unit();
        Emit(")");
        Quantifier();
        return;
      case 4:
      case 5: {
        // A repeated group is atomic in each step here.
        const size_t pcreStart = m_out.pcre.size();
        if (captures && m_out.pcreGroupOfMark.size() < 9) {
          Group(depth, nullptr);
        } else {
          Emit("(?:");
          Alternation(depth - 1, captures);
          Emit(")");
        }
        if (Below(3) == 0) {
          m_out.pcre.insert(pcreStart, "(?>");
          m_out.pcre += ')';
          Quantifier();
        }
        return;
      }
      default:
        Emit(Below(2) == 0 ? "(?=" : "(?!");
        Alternation(depth - 1, false);
        Emit(")");
        return;
    }
  }

  void Group(int depth, std::vector<std::pair<int, int>>* topGroups) {
    const int pcreNumber = ++m_opened;
    Emit("(");
    Alternation(depth - 1, true);
    Emit(")");
    const int ourNumber = static_cast<int>(m_out.pcreGroupOfMark.size());
    m_out.pcreGroupOfMark.push_back(pcreNumber);
    if (topGroups != nullptr) topGroups->emplace_back(ourNumber, pcreNumber);
  }

  void Alternation(int depth, bool captures) {
    for (;;) {
      for (uint32_t n = 1 + Below(3); n > 0; --n) Piece(depth, captures);
      if (Below(3) != 0) return;
      Emit("|");
    }
  }

  // Pieces of the top level, with back-references to its earlier groups.
  void TopSequence() {
    for (uint32_t n = 1 + Below(4); n > 0; --n) {
      const uint32_t kind = Below(5);
      if (kind == 0 && m_out.pcreGroupOfMark.size() < 9) {
        Group(2, &m_topGroups);
      } else if (kind == 1 && !m_topGroups.empty()) {
        const auto [ours, pcre] = m_topGroups[Below(static_cast<uint32_t>(m_topGroups.size()))];
        m_out.ours += "\\" + std::to_string(ours);
        // "\\11" would be one reference (or an octal escape) to PCRE2.
        m_out.pcre += "\\g{" + std::to_string(pcre) + "}";
      } else {
        Piece(2, true);
      }
    }
  }

  std::mt19937 m_random;
  Generated m_out;
  int m_opened = 0;
  std::vector<std::pair<int, int>> m_topGroups;
};

// PCRE2's answer as spans under our mark numbers ("none" when it finds
// nothing, or only an empty match at the end, where no match is tried here).
std::string Pcre2Spans(pcre2_code* code, const std::vector<int>& pcreGroupOfMark,
                       const std::string& subject) {
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  const int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                                 0, 0, data, nullptr);
  std::string text = "none";
  if (result > 0) {
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
    if (vector[0] < subject.size()) {
      text.clear();
      for (size_t mark = 0; mark < pcreGroupOfMark.size(); ++mark) {
        const int group = pcreGroupOfMark[mark];
        if (group >= result || vector[2 * group] == PCRE2_UNSET) continue;
        if (!text.empty()) text += ' ';
        text += std::to_string(mark) + ":" + std::to_string(vector[2 * group]) + "-" +
                std::to_string(vector[2 * group + 1]);
      }
    }
  } else {
    EXPECT_EQ(result, PCRE2_ERROR_NOMATCH);
  }
  pcre2_match_data_free(data);
  return text;
}

// The pattern in both instances of the engine.
struct Expressions {
  explicit Expressions(const std::string& pattern)
      : narrow(pattern.c_str(), 0), wide(testkit::Widen(pattern).c_str(), 0) {}
  TRegEx<char> narrow;
  TRegEx<char16_t> wide;
};

// Our answer, in the same form; a search that gave up counts in givenUp.
std::string OurSpans(const Expressions& expressions, const std::string& subject,
                     int* givenUp = nullptr) {
  const TRegEx<char>& expression = expressions.narrow;
  TRegexMatch<char> match;
  const bool found =
      expression.Search(subject.data(), static_cast<uint32_t>(subject.size()), match);
  if (givenUp != nullptr && match.GetError() != kRegExSuccess) ++*givenUp;
  // The 16-bit instance must agree with the 8-bit one.
  const TRegEx<char16_t>& wide = expressions.wide;
  TRegexMatch<char16_t> wideMatch;
  const std::u16string wideSubject = testkit::Widen(subject);
  EXPECT_EQ(testkit::SpansText(wide.Search(wideSubject.data(),
                                           static_cast<uint32_t>(wideSubject.size()), wideMatch),
                               wideMatch),
            testkit::SpansText(found, match));
  return testkit::SpansText(found, match);
}

// PCRE2 runs without its start-of-match optimisations: they are not needed
// for a reference, and the 10.42 release misses matches of look-aheads
// followed by optional units with them ("(?=1)\\s??1" finds nothing in "1").
// Patterns without look-aheads may keep them, which long subjects need.
// Nor does it make repetitions possessive on its own: that release does so
// where what follows can match empty and then fail, losing matches
// ("a*(?>(1??)){1,3}(?!\\d\\d)" finds the empty match at 2 in "a11", not
// the one at 0).
pcre2_code* CompilePcre2(const std::string& pattern, bool optimiseStart = false) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                       PCRE2_DOTALL | PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX |
                           PCRE2_NO_AUTO_POSSESS | (optimiseStart ? 0 : PCRE2_NO_START_OPTIMIZE),
                       &error, &offset, nullptr);
}

int GeneratedRounds() {
  const char* rounds = std::getenv("SG_REGEX_DIFFERENTIAL_ROUNDS");
  return rounds != nullptr ? std::atoi(rounds) : 2000;
}

TEST(RegExDifferentialTest, AgreesWithPcre2OnGeneratedPatterns) {
  AgreeingPatternGenerator generator(7340033);
  const int rounds = GeneratedRounds();
  int matches = 0;
  int givenUp = 0;
  for (int round = 0; round < rounds; ++round) {
    const Generated pattern = generator.Pattern();
    pcre2_code* code = CompilePcre2(pattern.pcre);
    ASSERT_NE(code, nullptr) << pattern.pcre;
    const Expressions ours(pattern.ours);
    for (int k = 0; k < 5; ++k) {
      const std::string subject = generator.Subject(pattern.lineFeeds);
      SCOPED_TRACE("pattern \"" + pattern.ours + "\" (PCRE2 \"" + pattern.pcre + "\") subject \"" +
                   subject + "\"");
      const std::string expected = Pcre2Spans(code, pattern.pcreGroupOfMark, subject);
      EXPECT_EQ(OurSpans(ours, subject, &givenUp), expected);
      matches += expected != "none";
    }
    pcre2_code_free(code);
  }
  // The generated cases are not dominated by failures.
  EXPECT_GT(matches, rounds);
  EXPECT_EQ(givenUp, 0);
  std::printf("%d patterns, %d subjects, %d matches\n", rounds, 5 * rounds, matches);
}

// The system's own patterns, on generated lines of their kind of text.
TEST(RegExDifferentialTest, AgreesWithPcre2OnTheSystemsPatterns) {
  const char* const patterns[] = {
      "(?:\\[([a-zA-Z:,;]+)\\])?([a-zA-Z0-9,]+)",
      "^[A-Za-z0-9]+$",
      "\\d+",
      "\\$\\(CurText\\)",
      "sat\\.",
      "%DAYOFWEEK|%DAY",
  };
  std::mt19937 random(99);
  static const char kUnits[] = "[]de:ch;x,12 a$()CurTextsat.%DAYOFWEK\n";
  for (const char* pattern : patterns) {
    pcre2_code* code = CompilePcre2(pattern);
    ASSERT_NE(code, nullptr);
    const Expressions ours(pattern);
    for (int k = 0; k < 500; ++k) {
      std::string subject(std::uniform_int_distribution<int>(0, 20)(random), ' ');
      for (char& unit : subject) {
        unit = kUnits[std::uniform_int_distribution<size_t>(0, sizeof(kUnits) - 2)(random)];
      }
      SCOPED_TRACE(std::string(pattern) + " on \"" + subject + "\"");
      const std::string expected = Pcre2Spans(code, {0, 1, 2}, subject);
      EXPECT_EQ(OurSpans(ours, subject), expected);
    }
    pcre2_code_free(code);
  }
}

// Patterns that fail after a long greedy run, on long runs of units with a
// few endings, at two lengths: the engine answers without spending its step
// budget (which is proportional to the length, so quadratic work would spend
// it), and agrees with PCRE2 on the shorter subjects.
TEST(RegExDifferentialTest, AgreesWithPcre2AfterLongGreedyRuns) {
  const struct {
    const char* pattern;
    const char* pcre;  // when PCRE2 writes it differently
  } patterns[] = {
      {".*x", nullptr},
      {".*?x", nullptr},
      {"x.*y", nullptr},
      {"(a|b)*c", nullptr},
      {"[ab]+?c", nullptr},
      {"\\w+!", nullptr},
      {"(a*)*b", nullptr},
      {"a*a*a*a*a*a*a*a*a*a*b", nullptr},
      {"(?:a|b\n)*$", nullptr},
      {"^.*c$", nullptr},
      {"a{100000000}", "a{65535}a{65535}"},
  };
  const struct {
    const char* head;
    const char* unit;
    const char* tail;
  } subjects[] = {
      {"", "a", ""},       {"", "a", "b"},     {"b", "a", "x"},
      {"", "ab", "c"},     {"", "ab", "xabc"}, {"", "a\n", "xy"},
      {"x", "ab\n", "yc"}, {"", "w", " w!"},   {"", "word ", "!"},
  };
  for (const auto& pattern : patterns) {
    pcre2_code* code = CompilePcre2(pattern.pcre != nullptr ? pattern.pcre : pattern.pattern, true);
    ASSERT_NE(code, nullptr) << pattern.pattern;
    const TRegEx<char> ours(pattern.pattern, 0);
    for (const auto& parts : subjects) {
      for (const size_t units : {size_t{2000}, size_t{1} << 16}) {
        std::string subject = parts.head;
        while (subject.size() < units) subject += parts.unit;
        subject += parts.tail;
        SCOPED_TRACE(std::string(pattern.pattern) + " on \"" + parts.head + "\" + \"" +
                     testkit::Printable(parts.unit) + "\" x " + std::to_string(units) + " + \"" +
                     testkit::Printable(parts.tail) + "\"");
        TRegexMatch<char> match;
        const bool found =
            ours.Search(subject.data(), static_cast<uint32_t>(subject.size()), match);
        EXPECT_EQ(match.GetError(), kRegExSuccess);
        if (units == 2000) {
          EXPECT_EQ(testkit::SpansText(found, match), Pcre2Spans(code, {0, 1}, subject));
        }
      }
    }
    pcre2_code_free(code);
  }
}

// Back-references need backtracking that no memory of pairs can cut
// short; searches that once gave up on their budget answer as PCRE2 does:
// texts made of a repeated half (periodic ones of 2,000 units and 16 KB,
// where comparisons run long, and a random one of 1 MB), and a repeated
// line in 20 KB of lines.
TEST(RegExDifferentialTest, BackReferenceSearchesAnswerAsPcre2Does) {
  std::string halves;
  for (int k = 0; k < 1000; ++k) halves += "ab";
  std::string periodic;
  for (int k = 0; k < 8192; ++k) periodic += "ab";
  std::mt19937 random(5);
  std::string half(512 * 1024, ' ');
  for (char& unit : half) {
    unit = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(random));
  }
  const std::string large = half + half;
  std::string lines;
  std::string line;
  for (int k = 0; lines.size() < 20000; ++k) {
    line = "a line of some forty units, number " + std::to_string(k) + "\n";
    lines += line;
  }
  lines += line + "the end";
  const struct {
    const char* pattern;
    const std::string& subject;
  } rows[] = {
      {"^(.*)\\1$", halves}, {"^(.*)\\1$", periodic}, {"^(.*)\\1$", large}, {"^(.*)\n\\1$", lines}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pattern);
    pcre2_code* code = CompilePcre2(row.pattern, true);
    ASSERT_NE(code, nullptr);
    const TRegEx<char> ours(row.pattern, 0);
    TRegexMatch<char> match;
    const bool found =
        ours.Search(row.subject.data(), static_cast<uint32_t>(row.subject.size()), match);
    EXPECT_EQ(match.GetError(), kRegExSuccess);
    EXPECT_TRUE(found);
    EXPECT_EQ(testkit::SpansText(found, match), Pcre2Spans(code, {0, 1}, row.subject));
    pcre2_code_free(code);
  }
}

}  // namespace
}  // namespace sgutil
