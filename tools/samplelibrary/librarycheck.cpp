#include "samplelibrary/librarycheck.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "platform/system/utf.h"
#include "samplelibrary/documentsearch.h"
#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/internal/exportedentries.h"
#include "samplelibrary/internal/findpublication.h"
#include "samplelibrary/internal/markupscanner.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/referenceworks.h"
#include "samplelibrary/structurecheck.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "uresearch/booleanstrategy.h"

namespace samplelibrary {

namespace {

// Verses found wanting named by the markup check.
constexpr size_t kShownMarkupDifferences = 5;

constexpr uint16_t kEnglish = 0;
// The search's fixed AND operator.
constexpr char16_t kAndCode = 0x0181;
// Differing verses shown per translation.
constexpr uint32_t kShownDifferences = 5;

// The paragraphs of a document's text (stored codes, 16 bits little-endian),
// their ends left out.
std::vector<std::u16string> ParagraphCodes(fenk::IDocument& document) {
  std::string bytes(document.GetTextLength(), '\0');
  bytes.resize(document.ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  std::vector<std::u16string> paragraphs;
  std::u16string codes;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto code = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                            static_cast<uint8_t>(bytes[i + 1]) << 8);
    if (code != kParagraphEnd) {
      codes += code;
      continue;
    }
    paragraphs.push_back(std::move(codes));
    codes.clear();
  }
  return paragraphs;
}

std::string Unicode(sgutil::CSession* session, const std::u16string& codes, uint16_t language) {
  return platform::ToUtf8(fenk::ConvertFENKToWString(session, codes, language, 0));
}

// The paragraphs of a document's text, each as Unicode.
std::vector<std::string> Paragraphs(sgutil::CSession* session, fenk::IDocument& document,
                                    uint16_t language) {
  std::vector<std::string> paragraphs;
  for (const std::u16string& codes : ParagraphCodes(document)) {
    paragraphs.push_back(Unicode(session, codes, language));
  }
  return paragraphs;
}

// The words the search check asks for, and queries of two of them joined by
// AND; only those the source has are searched.
const std::vector<std::u16string> kCheckedWords = {
    u"light", u"faith",  u"beginning", u"jehovah",  u"amen",  u"charity", u"love",
    u"zion",  u"yahweh", u"luz",       u"espíritu", u"señor", u"día",     u"vergüenza"};
const std::vector<std::pair<std::u16string, std::u16string>> kCheckedPairs = {
    {u"faith", u"love"}, {u"light", u"beginning"}, {u"señor", u"día"}};

// Occurrences of the checked words per document (publication, document).
using SDocument = std::pair<int32_t, int32_t>;
using SWordCounts = std::map<std::u16string, std::map<SDocument, int32_t>>;
using Rows = DocumentRows;

void CountWords(const std::string& text, SDocument document, SWordCounts& counts) {
  for (const SVerseWord& word : VerseWords(platform::FromUtf8(text))) {
    if (std::find(kCheckedWords.begin(), kCheckedWords.end(), word.text) != kCheckedWords.end()) {
      ++counts[word.text][document];
    }
  }
}

// The search's fixed OR operator.
constexpr char16_t kOrCode = 0x0217;
// Codes per query of the range check: under the parser's limit of 4,096,
// with room for the last word and its operator.
constexpr size_t kRangeQueryCodes = 3800;

// Where each unit of a paragraph's text begins among its stored codes: a
// code may stand for several units, or a unit for several codes, so the
// text is not converted back. The text is converted blank by blank (a blank
// code is a blank and joins nothing), each stretch's units found by halving;
// a paragraph whose stretches do not add up to its text is halved whole.
// A place is always a character's start: the accent of "ó" is a code of its
// own before the letter and converts alone to a unit, so the codes that
// first reach a word's end may stop inside its last character.
class CUnitPlaces {
 public:
  CUnitPlaces(sgutil::CSession* session, const std::u16string& codes, uint16_t language)
      : m_session(session),
        m_codes(codes),
        m_language(language),
        m_scripts(fenk::CFENKSystemObjectsProvider::GetScriptsInfo(session)) {
    std::u16string joined;
    size_t start = 0;
    while (start <= codes.size()) {
      size_t end = codes.find(fenk::kRegularSpaceCode, start);
      if (end == std::u16string::npos) end = codes.size();
      // A stretch ends past its blank, so that stretches cover the codes.
      const size_t stop = end < codes.size() ? end + 1 : end;
      m_stretches.push_back({start, stop, joined.size()});
      joined += Convert(codes.substr(start, stop - start));
      start = stop;
      if (stop == codes.size()) break;
    }
    m_text = Convert(codes);
    if (joined != m_text) m_stretches = {{0, codes.size(), 0}};
  }

  const std::u16string& Text() const { return m_text; }

  // The code at which the unit begins: the fewest codes whose text reaches
  // it.
  int32_t At(uint32_t unit) const {
    auto stretch = std::upper_bound(m_stretches.begin(), m_stretches.end(), unit,
                                    [](uint32_t u, const SStretch& s) { return u < s.units; });
    if (stretch != m_stretches.begin()) --stretch;
    size_t low = stretch->start;
    size_t high = stretch->end;
    while (low < high) {
      const size_t middle = low + (high - low) / 2;
      if (stretch->units + Convert(m_codes.substr(stretch->start, middle - stretch->start)).size() <
          unit) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    while (low > 0 && low < m_codes.size() && !EndsCharacter(m_codes[low - 1])) ++low;
    return static_cast<int32_t>(low);
  }

 private:
  struct SStretch {
    size_t start;
    size_t end;
    // The units of the text before the stretch.
    size_t units;
  };

  std::u16string Convert(const std::u16string& codes) const {
    return fenk::ConvertFENKToWString(m_session, codes, m_language, 0);
  }

  bool EndsCharacter(char16_t code) const {
    return m_scripts->HasScript(code) && m_scripts->IsCharacterEnd(code);
  }

  sgutil::CSession* m_session;
  const std::u16string& m_codes;
  uint16_t m_language;
  fenk::IScriptsInfo* m_scripts;
  std::u16string m_text;
  std::vector<SStretch> m_stretches;
};

// The text ranges (start, length in bytes) of each word's places in the
// document, counted in its own text: each paragraph's codes, each followed
// by its end, and the words as the index reads them.
std::map<std::u16string, TextRanges> DocumentWordRanges(
    sgutil::CSession* session, const std::vector<std::u16string>& paragraphs, uint16_t language) {
  std::map<std::u16string, TextRanges> ranges;
  int32_t offset = 0;
  for (const std::u16string& codes : paragraphs) {
    const CUnitPlaces places(session, codes, language);
    for (const SVerseWord& each : VerseWords(places.Text())) {
      const int32_t start = places.At(each.start);
      ranges[each.text].emplace(2 * (offset + start), 2 * (places.At(each.end) - start));
    }
    offset += static_cast<int32_t>(codes.size()) + 1;
  }
  return ranges;
}

// Compares, in every document of the publication, the text ranges the
// search gives for the document's words with the words' places in its text:
// a walk through a document that counts words otherwise than the index
// marks the wrong words from the first miscounted one on. Every word the
// index knows is searched, many joined by OR in one query, so that each
// document is walked a few times; a word that holds a digit is left out (a
// number typed is read as a verse or a word's number, not as the word).
void CheckDocumentRanges(sgutil::CSession* session, ure::ILibrarian& librarian,
                         const internal::SFoundPublication& found, const std::string& symbol,
                         SRangeCheckResult& result, std::FILE* out) {
  ure::IPublication& publication = *found.publication;
  const uint16_t language = publication.GetLanguage();
  // Whether the index knows the word, asked once per word.
  std::map<std::u16string, bool> known;
  const auto isKnown = [&](const std::u16string& word) {
    const auto [at, added] = known.emplace(word, false);
    if (!added) return at->second;
    if (std::any_of(word.begin(), word.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
      return false;
    }
    try {
      ure::CBooleanStrategy strategy;
      ParseQuery(librarian, strategy, fenk::ConvertWStringToFENK(session, word, language, 0));
      at->second = true;
    } catch (const std::runtime_error&) {
      ++result.unknownWords;
    }
    return at->second;
  };
  const uint32_t count = publication.GetDocumentCount();
  uint32_t differing = 0;
  for (uint32_t d = 0; d < count; ++d) {
    const auto words =
        DocumentWordRanges(session, ParagraphCodes(*publication.GetDocument(d)), language);
    std::set<std::pair<int32_t, int32_t>> expected;
    std::set<std::pair<int32_t, int32_t>> searched;
    std::vector<fenk::CFENKString> queries(1);
    for (const auto& [word, places] : words) {
      if (!isKnown(word)) continue;
      ++result.words;
      expected.insert(places.begin(), places.end());
      const fenk::CFENKString codes = fenk::ConvertWStringToFENK(session, word, language, 0);
      if (queries.back().size() + codes.size() > kRangeQueryCodes) queries.emplace_back();
      if (!queries.back().empty()) {
        queries.back() +=
            fenk::CFENKString{fenk::kRegularSpaceCode, kOrCode, fenk::kRegularSpaceCode};
      }
      queries.back() += codes;
    }
    if (expected.empty()) continue;
    ++result.documents;
    result.ranges += static_cast<uint32_t>(expected.size());
    for (const fenk::CFENKString& query : queries) {
      ure::CBooleanStrategy strategy;
      const auto condition = ParseQuery(librarian, strategy, query);
      const TextRanges given =
          SearchTextRanges(librarian, strategy, condition, static_cast<int32_t>(found.entry),
                           static_cast<int32_t>(d));
      searched.insert(given.begin(), given.end());
    }
    if (searched == expected) continue;
    ++result.differingDocuments;
    if (++differing > kShownDifferences) continue;
    // The first place the search misses, with its word, and the first it
    // gives instead.
    std::vector<std::pair<int32_t, int32_t>> missing;
    std::set_difference(expected.begin(), expected.end(), searched.begin(), searched.end(),
                        std::back_inserter(missing));
    std::vector<std::pair<int32_t, int32_t>> extra;
    std::set_difference(searched.begin(), searched.end(), expected.begin(), expected.end(),
                        std::back_inserter(extra));
    std::fprintf(out, "  %s document %u: %zu of %zu word places differ", symbol.c_str(), d,
                 missing.size(), expected.size());
    if (!missing.empty()) {
      for (const auto& [word, places] : words) {
        if (places.count(missing.front()) == 0) continue;
        std::fprintf(out, " (not given: \"%s\" at %d+%d)", platform::ToUtf8(word).c_str(),
                     missing.front().first, missing.front().second);
        break;
      }
    }
    if (!extra.empty()) {
      std::fprintf(out, " (given instead: %d+%d)", extra.front().first, extra.front().second);
    }
    std::fprintf(out, "\n");
  }
  std::fprintf(out, "%s: the ranges of every indexed word in %u documents, %u differ.\n",
               symbol.c_str(), count, differing);
}

// Runs the checked queries and compares each one's documents and hits in
// the publications (library entries) checked with those counted in the text.
void CheckSearch(sgutil::CSession* session, ure::ILibrarian& librarian, const SWordCounts& counts,
                 const std::set<int32_t>& publications, SCheckResult& result, std::FILE* out) {
  const auto codes = [session](const std::u16string& text) {
    return fenk::ConvertWStringToFENK(session, text, kEnglish, 0);
  };
  const auto rowsOf = [](const std::map<SDocument, int32_t>& documents) {
    Rows rows;
    for (const auto& [document, hits] : documents) {
      rows.emplace_back(document.first, document.second, hits);
    }
    return rows;
  };
  const auto countsOf = [&counts](const std::u16string& word) {
    const auto found = counts.find(word);
    return found == counts.end() ? std::map<SDocument, int32_t>{} : found->second;
  };
  const auto check = [&](const std::u16string& typed, const fenk::CFENKString& query,
                         const Rows& expected) {
    Rows found;
    try {
      found = SearchDocuments(librarian, query);
      std::erase_if(found,
                    [&](const auto& row) { return publications.count(std::get<0>(row)) == 0; });
    } catch (const sgutil::CException& error) {
      throw std::runtime_error("the query \"" + platform::ToUtf8(typed) + "\" cannot be run: " +
                               platform::ToUtf8(error.sgutil::CException::GetMessage()));
    }
    int32_t hits = 0;
    for (const auto& row : expected) hits += std::get<2>(row);
    const bool same = found == expected;
    ++result.searches;
    if (!same) ++result.differingSearches;
    std::fprintf(out, "  \"%s\": %zu documents, %d hits%s\n", platform::ToUtf8(typed).c_str(),
                 expected.size(), hits, same ? "" : " expected, the index answers otherwise");
  };
  for (const std::u16string& word : kCheckedWords) {
    if (counts.count(word) != 0) check(word, codes(word), rowsOf(countsOf(word)));
  }
  for (const auto& [first, second] : kCheckedPairs) {
    // A word the index lacks is refused by the query parser.
    if (counts.count(first) == 0 || counts.count(second) == 0) continue;
    std::map<SDocument, int32_t> both;
    const auto a = countsOf(first);
    const auto b = countsOf(second);
    for (const auto& [document, hits] : a) {
      if (const auto other = b.find(document); other != b.end())
        both[document] = hits + other->second;
    }
    // The AND operator's own code between the words, parted by blanks.
    const fenk::CFENKString andOperator{fenk::kRegularSpaceCode, kAndCode, fenk::kRegularSpaceCode};
    check(first + u" AND " + second, codes(first) + andOperator + codes(second), rowsOf(both));
  }
}

// Compares each verse of the translation with what the publication gives
// back, and counts the checked words of its verses.
void VerifyTranslation(sgutil::CSession* session, const internal::SFoundPublication& found,
                       IVerseSource& source, const std::string& symbol, SWordCounts& counts,
                       SCheckResult& result, std::FILE* out) {
  ure::IPublication& publication = *found.publication;
  uint32_t verses = 0;
  uint32_t differ = 0;
  int64_t document = -1;
  const uint16_t language = publication.GetLanguage();
  const auto toCodes = [session](const std::u16string& text, uint16_t codesLanguage) {
    return std::u16string(fenk::ConvertWStringToFENK(session, text, codesLanguage, 0));
  };
  std::vector<std::u16string> paragraphs;
  std::vector<SPlacedVerse> placed;
  CVersePlacer placer;
  SVerse verse;
  uint32_t chapter = 0;
  while (source.Next(verse)) {
    const CVersePlacer::SPlace place = placer.Place(verse);
    if (place.document != document) {
      document = place.document;
      paragraphs = ParagraphCodes(*publication.GetDocument(place.document));
    }
    const bool opensChapter = place.paragraph == 0 || verse.chapter != chapter;
    chapter = verse.chapter;
    ++verses;
    CountWords(verse.text,
               {static_cast<int32_t>(found.entry), static_cast<int32_t>(place.document)}, counts);
    // The verse's paragraph opens with its printed number; the text follows.
    const std::u16string opening =
        VerseOpening(verse.chapter, verse.verse, opensChapter, language, toCodes).codes;
    const std::u16string codes =
        place.paragraph < paragraphs.size() ? paragraphs[place.paragraph] : std::u16string();
    const std::string read = codes.starts_with(opening)
                                 ? Unicode(session, codes.substr(opening.size()), language)
                                 : "(no printed number " +
                                       std::to_string(opensChapter ? verse.chapter : verse.verse) +
                                       ") " + Unicode(session, codes, language);
    if (read != verse.text && ++differ <= kShownDifferences) {
      std::fprintf(out, "  %s %s %u:%u differs:\n    module:  %s\n    library: %s\n",
                   symbol.c_str(), verse.bookName.c_str(), verse.chapter, verse.verse,
                   verse.text.c_str(), read.c_str());
    }
    placed.push_back({std::move(verse), place.document, place.paragraph});
  }
  std::fprintf(out, "%s: %u verses read back, %u differ.\n", symbol.c_str(), verses, differ);
  result.verses += verses;
  result.differingVerses += differ;
  const SStructureCheckResult structure =
      CheckBibleStructure(session, publication, placed, symbol, out);
  result.chapters += structure.chapters;
  result.differingStructures += structure.differing;
  result.placedVerses += structure.placedVerses;
  result.citations += structure.citations;
  result.differingCitations += structure.differingCitations;
}

// Documents whose first key is also typed less its last character, one in
// so many.
constexpr uint32_t kTypingCheckEvery = 250;
// The reference works' table of contents: level 1, whose entries each lead
// to one document, in mode 2.
constexpr ure::IPublicationTOC::CPosition kDocumentLevel{1, 2, 0};

sgutil::TMngPointer<ure::IReferenceWorkPublication> FindReferenceWork(
    sgutil::CSession* session, ure::IResearchConfiguration& configuration,
    const std::string& symbol) {
  for (uint32_t i = 0; i < configuration.GetReferenceWorkCollectionCount(); ++i) {
    const auto collection =
        configuration.GetReferenceWorkCollection(configuration.GetReferenceWorkCollectionID(i));
    for (uint32_t entry = 0; entry < collection->GetEntryCount(); ++entry) {
      fenk::CFENKString text;
      collection->GetReferenceWorkSymbol(text, entry);
      if (platform::ToUtf8(fenk::ConvertFENKToWString(session, text, kEnglish, 0)) != symbol) {
        continue;
      }
      sgutil::TMngPointer<ure::IReferenceWorkPublication> publication;
      collection->GetReferenceWorkPublication(publication, entry);
      return publication;
    }
  }
  throw std::runtime_error("no reference-work collection of the configuration has " + symbol);
}

// Finds each of the document's keys among the work's keywords: the keyword
// found must be the key and lead to the document. With `typing`, the first
// key less its last character must also select a keyword that begins so.
void CheckKeys(sgutil::CSession* session, ure::IReferenceWorkPublication& work,
               const SReferenceDocument& document, uint32_t number, bool typing,
               const std::string& symbol, SReferenceCheckResult& result, std::FILE* out) {
  const uint16_t language = work.GetLanguage();
  const auto keywordText = [&](uint32_t keyword) {
    fenk::CFENKString text;
    work.GetKeyword(keyword, text);
    return fenk::ConvertFENKToWString(session, text, language, 0);
  };
  const auto report = [&](const std::string& line) {
    if (++result.differingKeywordFinds <= kShownDifferences) {
      std::fprintf(out, "  %s: %s\n", symbol.c_str(), line.c_str());
    }
  };
  for (const std::string& key : document.keys) {
    const std::u16string unicode = platform::FromUtf8(key);
    uint32_t keyword = 0;
    std::vector<uint32_t> entries;
    ++result.keywordFinds;
    if (!work.FindKeyword(fenk::ConvertWStringToFENK(session, unicode, language, 0), keyword) ||
        keywordText(keyword) != unicode || !work.GetKeywordEntries(keyword, entries) ||
        std::find(entries.begin(), entries.end(), number) == entries.end()) {
      report("the keyword \"" + key + "\" does not lead to document " + std::to_string(number));
    }
  }
  if (!typing || document.keys.empty()) return;
  // Typing selects the first keyword that begins as typed, whether or not
  // one is the text typed.
  const std::u16string whole = platform::FromUtf8(document.keys.front());
  const std::u16string typed = whole.substr(0, whole.size() - 1);
  if (typed.empty()) return;
  uint32_t keyword = 0;
  work.FindKeyword(fenk::ConvertWStringToFENK(session, typed, language, 0), keyword);
  const std::u16string selected = keywordText(keyword);
  ++result.keywordFinds;
  if (selected.rfind(typed, 0) != 0) {
    report("typing \"" + platform::ToUtf8(typed) + "\" selects \"" + platform::ToUtf8(selected) +
           "\"");
  }
}

// Finds the document's title in the work's table of contents, whose one
// level leads from each entry to its document.
void CheckTitle(sgutil::CSession* session, ure::IReferenceWorkPublication& work,
                const std::string& title, uint32_t number, const std::string& symbol,
                SReferenceCheckResult& result, std::FILE* out) {
  std::vector<uint32_t> entries;
  ++result.titleFinds;
  const bool found = work.GetTOC()->FindTitles(
      fenk::ConvertWStringToFENK(session, platform::FromUtf8(title), work.GetLanguage(), 0),
      kDocumentLevel, entries);
  if (found && std::find(entries.begin(), entries.end(), number) != entries.end()) return;
  if (++result.differingTitleFinds <= kShownDifferences) {
    std::fprintf(out, "  %s: the title \"%s\" does not lead to document %u\n", symbol.c_str(),
                 title.c_str(), number);
  }
}

void VerifyReferenceWork(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                         ure::IReferenceWorkPublication& work, IReferenceSource& source,
                         bool titleOrder, const std::string& symbol, SReferenceCheckResult& result,
                         std::FILE* out) {
  // The work as an entry of the library, whose index holds its words.
  const internal::SFoundPublication entry =
      internal::FindPublication(session, configuration, symbol);
  SWordCounts counts;
  const uint16_t language = work.GetLanguage();
  const uint32_t count = work.GetDocumentCount();
  SReferenceCheckResult own;
  SReferenceDocument document;
  for (uint32_t d = 0; source.Next(document); ++d) {
    ++own.documents;
    own.paragraphs += static_cast<uint32_t>(document.paragraphs.size());
    const SReferenceParagraph* section = nullptr;
    for (const SReferenceParagraph& paragraph : document.paragraphs) {
      if (paragraph.book == 0) continue;
      if (section == nullptr || section->chapter != paragraph.chapter ||
          section->firstVerse != paragraph.firstVerse) {
        ++own.sections;
      }
      section = &paragraph;
    }
    CheckKeys(session, work, document, d, d % kTypingCheckEvery == 0, symbol, own, out);
    if (titleOrder) CheckTitle(session, work, document.title, d, symbol, own, out);
    std::string title;
    std::vector<std::string> read;
    if (d < count) {
      fenk::CFENKString text;
      work.GetDocumentTitle(d, text);
      title = platform::ToUtf8(fenk::ConvertFENKToWString(session, text, language, 0));
      read = Paragraphs(session, *work.GetDocument(d), language);
    }
    std::vector<std::string> expected;
    for (const SReferenceParagraph& paragraph : document.paragraphs) {
      expected.push_back(paragraph.text);
      CountWords(paragraph.text, {static_cast<int32_t>(entry.entry), static_cast<int32_t>(d)},
                 counts);
    }
    if (title == document.title && read == expected) continue;
    if (++own.differingDocuments > kShownDifferences) continue;
    std::fprintf(out, "  %s document %u \"%s\" differs: library title \"%s\"\n", symbol.c_str(), d,
                 document.title.c_str(), title.c_str());
    for (size_t p = 0; p < std::max(read.size(), expected.size()); ++p) {
      const std::string a = p < expected.size() ? expected[p] : "";
      const std::string b = p < read.size() ? read[p] : "";
      if (a == b) continue;
      std::fprintf(out, "    paragraph %zu:\n    module:  %s\n    library: %s\n", p, a.c_str(),
                   b.c_str());
      break;
    }
  }
  if (own.documents != count) ++own.differingDocuments;
  // The hits' text ranges of every word in each document beside the
  // words' places in the text.
  {
    const sgutil::TMngPointer<ure::ILibrary> library = configuration.GetLibrary(entry.library);
    CheckDocumentRanges(session, *library->GetLibrarian(), entry, symbol, own.ranges, out);
  }
  SCheckResult searched;
  CheckSearch(session, *configuration.GetLibrary(entry.library)->GetLibrarian(), counts,
              {static_cast<int32_t>(entry.entry)}, searched, out);
  own.searches = searched.searches;
  own.differingSearches = searched.differingSearches;
  std::fprintf(out,
               "%s: %u documents (%u in the library), %u paragraphs, %u sections read back, %u "
               "documents differ; %u of %u keyword finds, %u of %u title finds and %u of %u "
               "searches differ.\n",
               symbol.c_str(), own.documents, count, own.paragraphs, own.sections,
               own.differingDocuments, own.differingKeywordFinds, own.keywordFinds,
               own.differingTitleFinds, own.titleFinds, own.differingSearches, own.searches);
  result.documents += own.documents;
  result.paragraphs += own.paragraphs;
  result.sections += own.sections;
  result.differingDocuments += own.differingDocuments;
  result.keywordFinds += own.keywordFinds;
  result.differingKeywordFinds += own.differingKeywordFinds;
  result.titleFinds += own.titleFinds;
  result.differingTitleFinds += own.differingTitleFinds;
  result.searches += own.searches;
  result.differingSearches += own.differingSearches;
  result.ranges.Add(own.ranges);
}

}  // namespace

SReferenceCheckResult CheckReferenceWorks(sgutil::CSession* session,
                                          ure::IResearchConfiguration& configuration,
                                          const std::vector<SCheckedReferenceWork>& works,
                                          std::FILE* out) {
  SReferenceCheckResult result;
  for (const SCheckedReferenceWork& work : works) {
    const auto publication = FindReferenceWork(session, configuration, work.symbol);
    if (!work.titleOrder) {
      VerifyReferenceWork(session, configuration, *publication, *work.source, false, work.symbol,
                          result, out);
      continue;
    }
    const uint16_t language = publication->GetLanguage();
    fenk::IStringCompare* collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(language);
    if (collation == nullptr) throw std::runtime_error("no collation for " + work.symbol);
    CReferenceList ordered = InTitleOrder(*work.source, *collation, [&](const std::string& text) {
      return fenk::ConvertWStringToFENK(session, platform::FromUtf8(text), language, 0);
    });
    VerifyReferenceWork(session, configuration, *publication, ordered, true, work.symbol, result,
                        out);
  }
  return result;
}

SCheckResult CheckLibrary(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                          const std::vector<SCheckedTranslation>& translations, std::FILE* out) {
  SCheckResult result;
  SWordCounts counts;
  std::set<uint32_t> libraries;
  std::set<int32_t> publications;
  for (const SCheckedTranslation& translation : translations) {
    const internal::SFoundPublication found =
        internal::FindPublication(session, configuration, translation.symbol);
    libraries.insert(found.library);
    publications.insert(static_cast<int32_t>(found.entry));
    VerifyTranslation(session, found, *translation.source, translation.symbol, counts, result, out);
  }
  if (libraries.size() != 1) {
    throw std::runtime_error("the translations are not in one library of the configuration");
  }
  {
    // The library lives as long as its librarian is used.
    const sgutil::TMngPointer<ure::ILibrary> library = configuration.GetLibrary(*libraries.begin());
    for (const SCheckedTranslation& translation : translations) {
      CheckDocumentRanges(session, *library->GetLibrarian(),
                          internal::FindPublication(session, configuration, translation.symbol),
                          translation.symbol, result.ranges, out);
    }
  }
  std::fprintf(out, "Words and queries searched in the library:\n");
  CheckSearch(session, *configuration.GetLibrary(*libraries.begin())->GetLibrarian(), counts,
              publications, result, out);
  std::fprintf(out, "%u of %u searches differ.\n", result.differingSearches, result.searches);
  return result;
}

SMarkupCheckResult CheckVerseMarkup(const std::string& symbol, std::istream& markup,
                                    std::FILE* out) {
  const std::string whole((std::istreambuf_iterator<char>(markup)),
                          std::istreambuf_iterator<char>());
  // The verses' text as the library reads it, by book, chapter and verse.
  std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::string> texts;
  {
    std::istringstream in(whole);
    CExportedModuleReader reader(in);
    SVerse verse;
    while (reader.Next(verse)) texts[{verse.book, verse.chapter, verse.verse}] = verse.text;
  }
  SMarkupCheckResult result;
  std::istringstream in(whole);
  internal::CExportedEntries entries(in);
  std::string key;
  uint32_t line = 0;
  std::string body;
  size_t shown = 0;
  const auto show = [&](const char* what, const std::string& verse) {
    if (shown++ < kShownMarkupDifferences) std::fprintf(out, "    %s: %s\n", what, verse.c_str());
  };
  while (entries.Next(key, line, body)) {
    std::string book;
    uint32_t chapter = 0;
    uint32_t number = 0;
    if (!internal::SplitVerseKey(key, book, chapter, number)) continue;
    const auto found = texts.find({BookNumber(book), chapter, number});
    if (found == texts.end()) continue;
    ++result.verses;
    const std::string& text = found->second;
    if (text.find_first_of("<>") != std::string::npos) {
      ++result.tagged;
      show("a tag in the text", key);
    }
    // The words of the markup with each note, title or speaker's label
    // taken for a blank and every other tag dropped must be the verse's
    // words: a word of the text that spans a dropped note was run together.
    std::string plain;
    internal::CMarkupScanner scanner(body);
    internal::SMarkupToken token;
    uint32_t outside = 0;
    while (scanner.Next(token)) {
      if (token.kind == internal::SMarkupToken::EKind::kText) {
        if (outside == 0) plain += token.text;
        continue;
      }
      if ((token.text == "note" || token.text == "title" || token.text == "speaker") &&
          !token.empty) {
        if (!token.closing) {
          ++outside;
        } else if (outside > 0) {
          --outside;
        }
        plain += ' ';
      }
    }
    // The exporter's own markers before a word ("\\nd LORD") are no words.
    for (size_t at = plain.find('\\'); at != std::string::npos; at = plain.find('\\', at + 1)) {
      size_t end = at + 1;
      while (end < plain.size() && std::isalpha(static_cast<unsigned char>(plain[end])) != 0) ++end;
      if (end > at + 1 && end < plain.size() && plain[end] == ' ') plain.erase(at, end + 1 - at);
    }
    std::vector<std::u16string> marked;
    for (SVerseWord& w : VerseWords(platform::FromUtf8(plain))) marked.push_back(std::move(w.text));
    std::vector<std::u16string> read;
    for (SVerseWord& w : VerseWords(platform::FromUtf8(text))) read.push_back(std::move(w.text));
    const bool inOrder = marked == read;
    if (!inOrder) {
      ++result.runTogether;
      show("words run together", key);
    }
  }
  std::fprintf(out, "%s: %u verses beside their markup: %u hold a tag, %u run words together.\n",
               symbol.c_str(), result.verses, result.tagged, result.runTogether);
  return result;
}

}  // namespace samplelibrary
