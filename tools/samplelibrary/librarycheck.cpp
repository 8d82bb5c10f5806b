#include "samplelibrary/librarycheck.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "platform/utf.h"
#include "samplelibrary/documentsearch.h"
#include "samplelibrary/internal/findpublication.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/structurecheck.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"

namespace samplelibrary {

namespace {

constexpr uint16_t kEnglish = 0;
// The search's fixed AND operator.
constexpr char16_t kAndCode = 0x0181;
// Differing verses shown per translation.
constexpr uint32_t kShownDifferences = 5;

// The paragraphs of a document's text (stored codes, 16 bits little-endian),
// each as Unicode.
std::vector<std::string> Paragraphs(sgutil::CSession* session, fenk::IDocument& document,
                                    uint16_t language) {
  std::string bytes(document.GetTextLength(), '\0');
  bytes.resize(document.ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  std::vector<std::string> paragraphs;
  std::u16string codes;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto code = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                            static_cast<uint8_t>(bytes[i + 1]) << 8);
    if (code != kParagraphEnd) {
      codes += code;
      continue;
    }
    paragraphs.push_back(platform::ToUtf8(fenk::ConvertFENKToWString(session, codes, language, 0)));
    codes.clear();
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

// Runs the checked queries and compares each one's documents and hits with
// those counted in the text.
void CheckSearch(sgutil::CSession* session, ure::ILibrarian& librarian, const SWordCounts& counts,
                 SCheckResult& result, std::FILE* out) {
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
  std::vector<std::string> paragraphs;
  std::vector<SPlacedVerse> placed;
  CVersePlacer placer;
  SVerse verse;
  while (source.Next(verse)) {
    const CVersePlacer::SPlace place = placer.Place(verse);
    if (place.document != document) {
      document = place.document;
      paragraphs =
          Paragraphs(session, *publication.GetDocument(place.document), publication.GetLanguage());
    }
    ++verses;
    CountWords(verse.text,
               {static_cast<int32_t>(found.entry), static_cast<int32_t>(place.document)}, counts);
    const std::string read = place.paragraph < paragraphs.size() ? paragraphs[place.paragraph] : "";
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

}  // namespace

SCheckResult CheckLibrary(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                          const std::vector<SCheckedTranslation>& translations, std::FILE* out) {
  SCheckResult result;
  SWordCounts counts;
  std::set<uint32_t> libraries;
  for (const SCheckedTranslation& translation : translations) {
    const internal::SFoundPublication found =
        internal::FindPublication(session, configuration, translation.symbol);
    libraries.insert(found.library);
    VerifyTranslation(session, found, *translation.source, translation.symbol, counts, result, out);
  }
  if (libraries.size() != 1) {
    throw std::runtime_error("the translations are not in one library of the configuration");
  }
  std::fprintf(out, "Words and queries searched in the library:\n");
  CheckSearch(session, *configuration.GetLibrary(*libraries.begin())->GetLibrarian(), counts,
              result, out);
  std::fprintf(out, "%u of %u searches differ.\n", result.differingSearches, result.searches);
  return result;
}

}  // namespace samplelibrary
