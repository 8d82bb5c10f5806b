/*
 * Runs typed queries through a library's own parser and boolean search and compares the outcome
 * with an evaluation worked out directly from the source text. The query functions build a tree of
 * SQueryModel nodes that is kept beside each typed text. CheckQueries reads the source once
 * through ReadVerses, which gives each verse its place and its offset in the document. Holds then
 * decides in which verses a tree is true, and AddHitRanges, by way of AddHits, where its hits lie.
 * Both sides are kept in sorted order, verses by (document, paragraph) and ranges by byte
 * position, so that set differences show what one side lacks.
 */
#include "samplelibrary/querycheck.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "fenkbase/conversion/unicodeconversion.h"
#include "platform/system/utf.h"
#include "samplelibrary/documentsearch.h"
#include "samplelibrary/internal/findpublication.h"
#include "samplelibrary/librarybuilder.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "uresearch/booleanstrategy.h"

namespace samplelibrary {

namespace query {

// Leaves the kind alone, since a new SQueryModel is a kWord already.
SQueryModel Word(std::u16string word) {
  SQueryModel model;
  model.words.push_back(std::move(word));
  return model;
}

SQueryModel Wildcard(std::u16string pattern) {
  SQueryModel model = Word(std::move(pattern));
  model.kind = SQueryModel::EKind::kWildcard;
  return model;
}

// One element per word as the verse text is split, so "lord's" is the two words "lord" and "s".
SQueryModel Phrase(std::vector<std::u16string> words) {
  SQueryModel model;
  model.kind = SQueryModel::EKind::kPhrase;
  model.words = std::move(words);
  return model;
}

// Covers verses of a single chapter, both ends included; a first verse greater than the last gives
// a range that holds nowhere.
SQueryModel Verses(uint32_t book, uint32_t chapter, uint32_t firstVerse, uint32_t lastVerse) {
  SQueryModel model;
  model.kind = SQueryModel::EKind::kVerses;
  model.book = book;
  model.chapter = chapter;
  model.firstVerse = firstVerse;
  model.lastVerse = lastVerse;
  return model;
}

namespace {
// The operands may be operators themselves, which is how a bracketed query such as (faith | hope)
// & charity becomes a tree.
SQueryModel Operator(SQueryModel::EKind kind, std::vector<SQueryModel> operands) {
  SQueryModel model;
  model.kind = kind;
  model.operands = std::move(operands);
  return model;
}
}  // namespace

SQueryModel And(std::vector<SQueryModel> operands) {
  return Operator(SQueryModel::EKind::kAnd, std::move(operands));
}
SQueryModel Or(std::vector<SQueryModel> operands) {
  return Operator(SQueryModel::EKind::kOr, std::move(operands));
}
// Two parameters instead of a vector, because Holds reads operands 0 and 1 of an XOR or a NOT and
// would throw with fewer.
SQueryModel Xor(SQueryModel first, SQueryModel second) {
  return Operator(SQueryModel::EKind::kXor, {std::move(first), std::move(second)});
}
SQueryModel Not(SQueryModel first, SQueryModel second) {
  return Operator(SQueryModel::EKind::kNot, {std::move(first), std::move(second)});
}

}  // namespace query

namespace {

using EKind = SQueryModel::EKind;
// (document, paragraph) of a verse in its publication.
using VerseKey = std::pair<int32_t, int32_t>;

// Differing verses named per query.
constexpr size_t kQueryCheckShownDifferences = 3;

// Two units of measure meet here: the places in `words` count UTF-16 units of `text`, while
// `start` counts codes of the converted document. AddHitRanges needs `text` to turn the one into
// the other.
struct SSourceVerse {
  VerseKey key;
  uint32_t book = 0;
  std::string bookName;
  uint32_t chapter = 0;
  uint32_t verse = 0;
  std::u16string text;
  std::vector<SVerseWord> words;
  // Where the verse's text starts in its document's text (after its
  // printed number), in codes.
  uint32_t start = 0;
};

// The first and the last word of a hit, by their numbers in the verse.
using HitWords = std::pair<size_t, size_t>;

// Whether the word matches the pattern: '*' any run of characters, '?' one.
bool Matches(const std::u16string& pattern, const std::u16string& word) {
  // Walks both strings once and goes back only to the latest '*'. For "*ness" and "darkness" the
  // run after '*' grows over d, a, r and k, one failed try each, until "ness" matches from unit 4
  // to the end.
  size_t p = 0;
  size_t w = 0;
  size_t star = std::u16string::npos;
  size_t resume = 0;
  while (w < word.size()) {
    // A '?' stands for one UTF-16 unit, so "ni?o" matches "niño" when its ñ is a single unit.
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == word[w])) {
      ++p;
      ++w;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      // The run is tried empty first; `star` and `resume` remember where to take up the pattern
      // and the word if that fails.
      star = p++;
      resume = w;
    } else if (star != std::u16string::npos) {
      // Mismatch after a '*': let its run take one more unit and try the rest of the pattern again
      // from there.
      p = star + 1;
      w = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // The word is used up, so only trailing '*' may be left over: "lov*" matches "lov", but "lov?"
  // does not.
  return p == pattern.size();
}

bool HasPhrase(const std::vector<SVerseWord>& words, const std::vector<std::u16string>& phrase) {
  // Without the first test an empty phrase would match at once, as zero words compared would equal
  // its size.
  if (phrase.empty() || words.size() < phrase.size()) return false;
  for (size_t start = 0; start + phrase.size() <= words.size(); ++start) {
    size_t k = 0;
    // Each word is held against the sentence of the run's first word, so a phrase cannot reach
    // over the end of a sentence even where its words follow one another.
    while (k < phrase.size() && words[start + k].text == phrase[k] &&
           words[start + k].sentence == words[start].sentence) {
      ++k;
    }
    if (k == phrase.size()) return true;
  }
  return false;
}

// Evaluates the tree recursively for one verse. Words are compared exactly, so the model must have
// them in the lower case that the verse's words have. Reading a missing word or operand with at()
// throws std::out_of_range.
bool Holds(const SQueryModel& model, const SSourceVerse& verse) {
  const auto any = [&](auto&& test) {
    return std::any_of(verse.words.begin(), verse.words.end(), test);
  };
  switch (model.kind) {
    case EKind::kWord:
      return any([&](const SVerseWord& word) { return word.text == model.words.at(0); });
    case EKind::kWildcard:
      return any([&](const SVerseWord& word) { return Matches(model.words.at(0), word.text); });
    case EKind::kPhrase:
      return HasPhrase(verse.words, model.words);
    case EKind::kVerses:
      return verse.book == model.book && verse.chapter == model.chapter &&
             verse.verse >= model.firstVerse && verse.verse <= model.lastVerse;
    // With no operands an AND holds in every verse and an OR in none, as all_of and any_of answer
    // for an empty range.
    case EKind::kAnd:
      return std::all_of(model.operands.begin(), model.operands.end(),
                         [&](const SQueryModel& operand) { return Holds(operand, verse); });
    case EKind::kOr:
      return std::any_of(model.operands.begin(), model.operands.end(),
                         [&](const SQueryModel& operand) { return Holds(operand, verse); });
    case EKind::kXor:
      return Holds(model.operands.at(0), verse) != Holds(model.operands.at(1), verse);
    case EKind::kNot:
      return Holds(model.operands.at(0), verse) && !Holds(model.operands.at(1), verse);
  }
  // Each kind returns in the switch; this serves only a value outside the enumeration.
  return false;
}

// The words of the verse that are the query's hits where it holds: each
// word or wildcard word matched, each phrase matched as a whole, a verse
// range by the verse's first word; AND and OR by the hits of the operands
// that hold, XOR by the one that holds, NOT by its first operand's.
void AddHits(const SQueryModel& model, const SSourceVerse& verse, std::vector<HitWords>& hits) {
  // A single word is a hit whose first and last word are the same.
  const auto each = [&](auto&& test) {
    for (size_t w = 0; w < verse.words.size(); ++w) {
      if (test(verse.words[w])) hits.emplace_back(w, w);
    }
  };
  switch (model.kind) {
    case EKind::kWord:
      each([&](const SVerseWord& word) { return word.text == model.words.at(0); });
      return;
    case EKind::kWildcard:
      each([&](const SVerseWord& word) { return Matches(model.words.at(0), word.text); });
      return;
    case EKind::kPhrase: {
      const size_t n = model.words.size();
      for (size_t start = 0; n > 0 && start + n <= verse.words.size(); ++start) {
        // The run is exactly as long as the phrase, so HasPhrase can match only at its start and
        // thus tells whether the phrase begins at this word. A phrase of four words found at word
        // 5 gives the hit (5, 8).
        const std::vector<SVerseWord> run(verse.words.begin() + static_cast<ptrdiff_t>(start),
                                          verse.words.begin() + static_cast<ptrdiff_t>(start + n));
        if (HasPhrase(run, model.words)) hits.emplace_back(start, start + n - 1);
      }
      return;
    }
    case EKind::kVerses:
      // A verse without words has no first word to mark, so it gives no hit although the range
      // holds in it.
      if (Holds(model, verse) && !verse.words.empty()) hits.emplace_back(0, 0);
      return;
    case EKind::kAnd:
    case EKind::kOr:
    case EKind::kXor:
      for (const SQueryModel& operand : model.operands) {
        // An operand that does not hold must add nothing: for (faith & hope) | love, a verse with
        // "love" and "faith" but no "hope" has its hit at "love" alone. For an XOR that holds, the
        // same test leaves just one operand.
        if (Holds(operand, verse)) AddHits(operand, verse, hits);
      }
      return;
    case EKind::kNot:
      // The second operand is absent wherever the NOT holds, so it has no hits to give. This
      // relies on the callers passing only verses in which the model holds.
      AddHits(model.operands.at(0), verse, hits);
      return;
  }
}

// The source's verses with their places in the publication, their text
// stored as `codes` gives it.
std::vector<SSourceVerse> ReadVerses(
    IVerseSource& source, const std::function<std::u16string(const std::u16string&)>& codes) {
  std::vector<SSourceVerse> verses;
  CVersePlacer placer;
  SVerse verse;
  uint32_t start = 0;
  uint32_t chapter = 0;
  while (source.Next(verse)) {
    const CVersePlacer::SPlace place = placer.Place(verse);
    // The chapter number alone is not enough: a document may begin with the same chapter number
    // that the one before it ended with, so its first paragraph counts as an opening too.
    const bool opensChapter = place.paragraph == 0 || verse.chapter != chapter;
    chapter = verse.chapter;
    // Offsets count from the beginning of each document, and paragraph 0 marks a new one.
    if (place.paragraph == 0) start = 0;
    // The verse's text follows its printed number.
    start += static_cast<uint32_t>(
        VerseOpening(verse.chapter, verse.verse, opensChapter, 0,
                     [&codes](const std::u16string& text, uint16_t) { return codes(text); })
            .codes.size());
    std::u16string text = platform::FromUtf8(verse.text);
    std::vector<SVerseWord> words = VerseWords(text);
    // Measured in codes, because the conversion may change the number of units, and before `text`
    // is moved into the verse below.
    const auto length = static_cast<uint32_t>(codes(text).size());
    verses.push_back({{static_cast<int32_t>(place.document), static_cast<int32_t>(place.paragraph)},
                      verse.book,
                      verse.bookName,
                      verse.chapter,
                      verse.verse,
                      std::move(text),
                      std::move(words),
                      start});
    // Each verse's paragraph ends with one code.
    start += length + 1;
  }
  return verses;
}

// The hits' text ranges in the verse's document: (start, length) in bytes.
void AddHitRanges(const SQueryModel& model, const SSourceVerse& verse,
                  const std::function<std::u16string(const std::u16string&)>& codes,
                  TextRanges& ranges) {
  std::vector<HitWords> hits;
  AddHits(model, verse, hits);
  // Converts the verse's text up to the given unit and counts the codes, which gives the word's
  // place in the stored text even where characters and codes do not match one to one.
  const auto at = [&](uint32_t unit) {
    return static_cast<int32_t>(codes(verse.text.substr(0, unit)).size());
  };
  for (const auto& [first, last] : hits) {
    const int32_t start = at(verse.words[first].start);
    const int32_t end = at(verse.words[last].end);
    // A code takes two bytes. A verse that starts at code 3, with a hit from code 4 to code 9 in
    // it, gives start 2 * (3 + 4) = 14 and length 2 * (9 - 4) = 10.
    ranges.emplace(2 * (static_cast<int32_t>(verse.start) + start), 2 * (end - start));
  }
}

}  // namespace

std::vector<SCheckedQuery> KingJamesQueries() {
  using namespace query;
  // The typed text goes only to the library's parser and the tree only to the evaluation, so the
  // two must be changed together. The rows take '&', '+' and a mere space as AND, '|' and '/' as
  // OR, '^' as XOR, and '&' followed by '!' or '-' as NOT.
  return {
      {u"faith & love", And({Word(u"faith"), Word(u"love")})},
      {u"faith + hope", And({Word(u"faith"), Word(u"hope")})},
      {u"light darkness", And({Word(u"light"), Word(u"darkness")})},
      {u"faith | hope", Or({Word(u"faith"), Word(u"hope")})},
      {u"heaven / earth", Or({Word(u"heaven"), Word(u"earth")})},
      {u"god ^ lord", Xor(Word(u"god"), Word(u"lord"))},
      {u"mercy ^ truth", Xor(Word(u"mercy"), Word(u"truth"))},
      {u"god & !lord", Not(Word(u"god"), Word(u"lord"))},
      {u"jesus & -christ", Not(Word(u"jesus"), Word(u"christ"))},
      {u"\"in the beginning\"", Phrase({u"in", u"the", u"beginning"})},
      {u"\"the son of man\"", Phrase({u"the", u"son", u"of", u"man"})},
      {u"\"thus saith the lord\"", Phrase({u"thus", u"saith", u"the", u"lord"})},
      {u"lov*", Wildcard(u"lov*")},
      {u"bless?d", Wildcard(u"bless?d")},
      {u"righteous*", Wildcard(u"righteous*")},
      {u"(faith | hope) & charity", And({Or({Word(u"faith"), Word(u"hope")}), Word(u"charity")})},
      {u"\"the lord\" & mercy", And({Phrase({u"the", u"lord"}), Word(u"mercy")})},
      {u"lov* & !god", Not(Wildcard(u"lov*"), Word(u"god"))},
      {u"Genesis 1:1-5", Verses(1, 1, 1, 5)},
      {u"Genesis 1:1-10 & light", And({Verses(1, 1, 1, 10), Word(u"light")})},
  };
}

std::vector<STranslationQueries> BibleQueries() {
  using namespace query;
  // CheckQueries takes one symbol with one source, so each group needs a call of its own with that
  // translation's source. Words typed in capitals have lower-case meanings, and a word with either
  // apostrophe is a phrase of the parts around it.
  return {
      {"KJV",
       {
           {u"faith & love", And({Word(u"faith"), Word(u"love")})},
           {u"faith | hope", Or({Word(u"faith"), Word(u"hope")})},
           {u"heaven / earth", Or({Word(u"heaven"), Word(u"earth")})},
           {u"god ^ lord", Xor(Word(u"god"), Word(u"lord"))},
           {u"god & !lord", Not(Word(u"god"), Word(u"lord"))},
           {u"light darkness", And({Word(u"light"), Word(u"darkness")})},
           {u"\"in the beginning\"", Phrase({u"in", u"the", u"beginning"})},
           {u"lov*", Wildcard(u"lov*")},
           {u"bless?d", Wildcard(u"bless?d")},
           {u"LORD", Word(u"lord")},
           {u"lord's", Phrase({u"lord", u"s"})},
           {u"lord\u2019s", Phrase({u"lord", u"s"})},
           {u"\"the lord's house\"", Phrase({u"the", u"lord", u"s", u"house"})},
           {u"(faith | hope) & charity",
            And({Or({Word(u"faith"), Word(u"hope")}), Word(u"charity")})},
           {u"lov* & !god", Not(Wildcard(u"lov*"), Word(u"god"))},
           {u"Genesis 1:1-5", Verses(1, 1, 1, 5)},
       }},
      {"WEB",
       {
           {u"\"god created\"", Phrase({u"god", u"created"})},
           {u"Yahweh's", Phrase({u"yahweh", u"s"})},
           {u"yahweh\u2019s", Phrase({u"yahweh", u"s"})},
           {u"YAHWEH", Word(u"yahweh")},
           {u"love & !hate", Not(Word(u"love"), Word(u"hate"))},
           {u"faith ^ love", Xor(Word(u"faith"), Word(u"love"))},
           {u"light | darkness", Or({Word(u"light"), Word(u"darkness")})},
           {u"God & world", And({Word(u"god"), Word(u"world")})},
           {u"sh?pherd", Wildcard(u"sh?pherd")},
           {u"right*", Wildcard(u"right*")},
           {u"*ness", Wildcard(u"*ness")},
           {u"\"the son of man\"", Phrase({u"the", u"son", u"of", u"man"})},
           {u"(mercy | grace) & peace",
            And({Or({Word(u"mercy"), Word(u"grace")}), Word(u"peace")})},
           {u"\"in the beginning\" & word",
            And({Phrase({u"in", u"the", u"beginning"}), Word(u"word")})},
           {u"John 3:16-17", Verses(43, 3, 16, 17)},
       }},
      {"RV",
       {
           {u"niñ*", Wildcard(u"niñ*")},
           {u"ni?o", Wildcard(u"ni?o")},
           {u"corazó*", Wildcard(u"corazó*")},
           {u"coraz?n", Wildcard(u"coraz?n")},
           {u"espír*", Wildcard(u"espír*")},
           {u"vergüen*", Wildcard(u"vergüen*")},
           {u"dí*", Wildcard(u"dí*")},
           {u"SEÑOR", Word(u"señor")},
           {u"JESÚS", Word(u"jesús")},
           {u"señor & dios", And({Word(u"señor"), Word(u"dios")})},
           {u"dios | jesús", Or({Word(u"dios"), Word(u"jesús")})},
           {u"luz ^ tinieblas", Xor(Word(u"luz"), Word(u"tinieblas"))},
           {u"dios & !señor", Not(Word(u"dios"), Word(u"señor"))},
           {u"\"en el principio\"", Phrase({u"en", u"el", u"principio"})},
           {u"Genesis 1:1-3", Verses(1, 1, 1, 3)},
       }},
  };
}

SQueryCheckResult CheckQueries(sgutil::CSession* session,
                               ure::IResearchConfiguration& configuration,
                               const std::string& symbol, IVerseSource& source,
                               const std::vector<SCheckedQuery>& queries, std::FILE* out) {
  const internal::SFoundPublication found =
      internal::FindPublication(session, configuration, symbol);
  // The one language serves the verses' texts and the typed queries alike, so that both are turned
  // into the same codes.
  const uint16_t language = found.publication->GetLanguage();
  // The configuration may hand out the only reference to the library.
  const auto library = configuration.GetLibrary(found.library);
  ure::ILibrarian& librarian = *library->GetLibrarian();
  const auto codes = [&](const std::u16string& text) {
    return std::u16string(fenk::ConvertWStringToFENK(session, text, language, 0));
  };
  // Reads the source to its end, so it must stand at its first verse when it is passed in. All
  // queries then share these verses.
  const std::vector<SSourceVerse> verses = ReadVerses(source, codes);
  std::map<VerseKey, const SSourceVerse*> byKey;
  // Points into `verses`, which must not change while the map is in use.
  for (const SSourceVerse& verse : verses) byKey[verse.key] = &verse;
  const auto name = [&](const VerseKey& key) {
    const auto at = byKey.find(key);
    // The search may report a paragraph at which the source has no verse; it is then named by its
    // numbers.
    if (at == byKey.end()) {
      return "document " + std::to_string(key.first) + " paragraph " + std::to_string(key.second);
    }
    const SSourceVerse& verse = *at->second;
    return verse.bookName + " " + std::to_string(verse.chapter) + ":" + std::to_string(verse.verse);
  };

  SQueryCheckResult result;
  for (const SCheckedQuery& checked : queries) {
    // The evaluation's answer, worked out from the source alone before the library is asked.
    std::set<VerseKey> expected;
    std::set<int32_t> expectedDocuments;
    for (const SSourceVerse& verse : verses) {
      if (!Holds(checked.meaning, verse)) continue;
      expected.insert(verse.key);
      expectedDocuments.insert(verse.key.first);
    }
    const std::string typed = platform::ToUtf8(checked.typed);
    const auto publication = static_cast<int32_t>(found.entry);
    SParagraphHits hits;
    // The hit ranges of each document with hits, the search's and those of
    // the brute-force evaluation; the first document where they differ.
    size_t rangeCount = 0;
    // Holds the document, then the expected ranges, then the searched ones.
    std::optional<std::pair<int32_t, std::pair<TextRanges, TextRanges>>> otherRanges;
    // An exception of the library, from the parser or from a search, ends the whole check as a
    // std::runtime_error that names the query; the queries after it are not run.
    try {
      ure::CBooleanStrategy strategy;
      const auto condition = ParseQuery(
          librarian, strategy, fenk::ConvertWStringToFENK(session, checked.typed, language, 0));
      hits = SearchParagraphs(librarian, strategy, condition, publication);
      // Only documents with an expected verse get an entry and are searched for ranges. A document
      // that the search alone finds shows in the comparison of verses and documents below.
      std::map<int32_t, TextRanges> expectedRanges;
      for (const SSourceVerse& verse : verses) {
        // Keeps to the verses in which the query holds, as AddHits requires.
        if (expected.count(verse.key) == 0) continue;
        AddHitRanges(checked.meaning, verse, codes, expectedRanges[verse.key.first]);
      }
      for (const auto& [document, ranges] : expectedRanges) {
        rangeCount += ranges.size();
        TextRanges searched =
            SearchTextRanges(librarian, strategy, condition, publication, document);
        // Only the first differing document is kept for the report, but the others are still
        // searched so that the count of ranges is complete.
        if (searched != ranges && !otherRanges) {
          otherRanges.emplace(document, std::make_pair(ranges, std::move(searched)));
        }
      }
    } catch (const sgutil::CException& error) {
      throw std::runtime_error("the query \"" + typed + "\" cannot be run: " +
                               platform::ToUtf8(error.sgutil::CException::GetMessage()));
    }
    // Counted apart from the ranges: a query can find the right verses and still mark other places
    // in them, or differ in both.
    const bool same = hits.paragraphs == expected && hits.documents == expectedDocuments;
    ++result.queries;
    if (!same) ++result.differing;
    if (otherRanges) ++result.differingRanges;
    // The counts on this line are the evaluation's; the search's own follow only where they
    // differ.
    std::fprintf(out, "  \"%s\": %zu verses in %zu books, %zu hit ranges%s\n", typed.c_str(),
                 expected.size(), expectedDocuments.size(), rangeCount,
                 same ? "" : ", the search finds otherwise:");
    if (otherRanges) {
      const auto& [document, both] = *otherRanges;
      std::fprintf(out, "    hit ranges in document %d: %zu, the search gives %zu otherwise",
                   document, both.first.size(), both.second.size());
      std::vector<std::pair<int32_t, int32_t>> missing;
      std::set_difference(both.first.begin(), both.first.end(), both.second.begin(),
                          both.second.end(), std::back_inserter(missing));
      // Nothing is missing when the search merely gives ranges too many. A missing range is
      // printed as start+length in bytes, such as 14+10.
      if (!missing.empty()) {
        std::fprintf(out, " (not given: %d+%d)", missing.front().first, missing.front().second);
      }
      std::fprintf(out, "\n");
    }
    if (same) continue;
    std::fprintf(out, "    the search: %zu verses in %zu books\n", hits.paragraphs.size(),
                 hits.documents.size());
    std::vector<VerseKey> missing;
    std::vector<VerseKey> extra;
    // The difference is taken both ways: first the verses that the search missed, then those that
    // only it found.
    std::set_difference(expected.begin(), expected.end(), hits.paragraphs.begin(),
                        hits.paragraphs.end(), std::back_inserter(missing));
    std::set_difference(hits.paragraphs.begin(), hits.paragraphs.end(), expected.begin(),
                        expected.end(), std::back_inserter(extra));
    // The limit applies to each of the two lists, so a query can name up to six verses.
    for (size_t k = 0; k < missing.size() && k < kQueryCheckShownDifferences; ++k) {
      std::fprintf(out, "    not found: %s\n", name(missing[k]).c_str());
    }
    for (size_t k = 0; k < extra.size() && k < kQueryCheckShownDifferences; ++k) {
      std::fprintf(out, "    found besides: %s\n", name(extra[k]).c_str());
    }
  }
  // Both figures are what is left after the differing queries: of 20 queries with 1 differing in
  // verses and 2 in ranges, it prints 19 and 18.
  std::fprintf(out, "%s: %u of %u queries give the same verses, %u the same hit ranges.\n",
               symbol.c_str(), result.queries - result.differing, result.queries,
               result.queries - result.differingRanges);
  return result;
}

}  // namespace samplelibrary
