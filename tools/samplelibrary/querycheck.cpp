#include "samplelibrary/querycheck.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "fenkbase/conversion/unicodeconversion.h"
#include "platform/utf.h"
#include "samplelibrary/documentsearch.h"
#include "samplelibrary/internal/findpublication.h"
#include "samplelibrary/librarybuilder.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/ilibrarian.h"

namespace samplelibrary {

namespace query {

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

SQueryModel Phrase(std::vector<std::u16string> words) {
  SQueryModel model;
  model.kind = SQueryModel::EKind::kPhrase;
  model.words = std::move(words);
  return model;
}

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
constexpr size_t kShownDifferences = 3;

struct SSourceVerse {
  VerseKey key;
  uint32_t book = 0;
  std::string bookName;
  uint32_t chapter = 0;
  uint32_t verse = 0;
  std::vector<SVerseWord> words;
};

// Whether the word matches the pattern: '*' any run of characters, '?' one.
bool Matches(const std::u16string& pattern, const std::u16string& word) {
  size_t p = 0;
  size_t w = 0;
  size_t star = std::u16string::npos;
  size_t resume = 0;
  while (w < word.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == word[w])) {
      ++p;
      ++w;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = w;
    } else if (star != std::u16string::npos) {
      p = star + 1;
      w = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool HasPhrase(const std::vector<SVerseWord>& words, const std::vector<std::u16string>& phrase) {
  if (phrase.empty() || words.size() < phrase.size()) return false;
  for (size_t start = 0; start + phrase.size() <= words.size(); ++start) {
    size_t k = 0;
    while (k < phrase.size() && words[start + k].text == phrase[k] &&
           words[start + k].sentence == words[start].sentence) {
      ++k;
    }
    if (k == phrase.size()) return true;
  }
  return false;
}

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
  return false;
}

// The source's verses with their places in the publication.
std::vector<SSourceVerse> ReadVerses(IVerseSource& source) {
  std::vector<SSourceVerse> verses;
  CVersePlacer placer;
  SVerse verse;
  while (source.Next(verse)) {
    const CVersePlacer::SPlace place = placer.Place(verse);
    verses.push_back({{static_cast<int32_t>(place.document), static_cast<int32_t>(place.paragraph)},
                      verse.book,
                      verse.bookName,
                      verse.chapter,
                      verse.verse,
                      VerseWords(platform::FromUtf8(verse.text))});
  }
  return verses;
}

}  // namespace

std::vector<SCheckedQuery> KingJamesQueries() {
  using namespace query;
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
           {u"(faith | hope) & charity", And({Or({Word(u"faith"), Word(u"hope")}), Word(u"charity")})},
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
           {u"(mercy | grace) & peace", And({Or({Word(u"mercy"), Word(u"grace")}), Word(u"peace")})},
           {u"\"in the beginning\" & word", And({Phrase({u"in", u"the", u"beginning"}), Word(u"word")})},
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
  const uint16_t language = found.publication->GetLanguage();
  // The configuration may hand out the only reference to the library.
  const auto library = configuration.GetLibrary(found.library);
  ure::ILibrarian& librarian = *library->GetLibrarian();
  const std::vector<SSourceVerse> verses = ReadVerses(source);
  std::map<VerseKey, const SSourceVerse*> byKey;
  for (const SSourceVerse& verse : verses) byKey[verse.key] = &verse;
  const auto name = [&](const VerseKey& key) {
    const auto at = byKey.find(key);
    if (at == byKey.end()) {
      return "document " + std::to_string(key.first) + " paragraph " + std::to_string(key.second);
    }
    const SSourceVerse& verse = *at->second;
    return verse.bookName + " " + std::to_string(verse.chapter) + ":" + std::to_string(verse.verse);
  };

  SQueryCheckResult result;
  for (const SCheckedQuery& checked : queries) {
    std::set<VerseKey> expected;
    std::set<int32_t> expectedDocuments;
    for (const SSourceVerse& verse : verses) {
      if (!Holds(checked.meaning, verse)) continue;
      expected.insert(verse.key);
      expectedDocuments.insert(verse.key.first);
    }
    const std::string typed = platform::ToUtf8(checked.typed);
    SParagraphHits hits;
    try {
      hits = SearchParagraphs(librarian,
                              fenk::ConvertWStringToFENK(session, checked.typed, language, 0),
                              static_cast<int32_t>(found.entry));
    } catch (const sgutil::CException& error) {
      throw std::runtime_error("the query \"" + typed + "\" cannot be run: " +
                               platform::ToUtf8(error.sgutil::CException::GetMessage()));
    }
    const bool same = hits.paragraphs == expected && hits.documents == expectedDocuments;
    ++result.queries;
    if (!same) ++result.differing;
    std::fprintf(out, "  \"%s\": %zu verses in %zu books%s\n", typed.c_str(), expected.size(),
                 expectedDocuments.size(), same ? "" : ", the search finds otherwise:");
    if (same) continue;
    std::fprintf(out, "    the search: %zu verses in %zu books\n", hits.paragraphs.size(),
                 hits.documents.size());
    std::vector<VerseKey> missing;
    std::vector<VerseKey> extra;
    std::set_difference(expected.begin(), expected.end(), hits.paragraphs.begin(),
                        hits.paragraphs.end(), std::back_inserter(missing));
    std::set_difference(hits.paragraphs.begin(), hits.paragraphs.end(), expected.begin(),
                        expected.end(), std::back_inserter(extra));
    for (size_t k = 0; k < missing.size() && k < kShownDifferences; ++k) {
      std::fprintf(out, "    not found: %s\n", name(missing[k]).c_str());
    }
    for (size_t k = 0; k < extra.size() && k < kShownDifferences; ++k) {
      std::fprintf(out, "    found besides: %s\n", name(extra[k]).c_str());
    }
  }
  std::fprintf(out, "%s: %u of %u queries give the same verses.\n", symbol.c_str(),
               result.queries - result.differing, result.queries);
  return result;
}

}  // namespace samplelibrary
