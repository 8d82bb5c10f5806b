#include "samplelibrary/structurecheck.h"

#include <iterator>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstringsetsupplier.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "platform/system/utf.h"
#include "samplelibrary/biblebooknames.h"
#include "samplelibrary/librarybuilder.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"

namespace samplelibrary {

namespace {

using Position = ure::IPublicationTOC::CPosition;

// Differences shown per publication.
constexpr uint32_t kShown = 5;
// Entries of a level lead to runs of documents in mode 2.
constexpr int32_t kRunMode = 2;
// The collation's answer for "first orders before second".
constexpr uint16_t kBefore = 1;
// Find-as-you-type is tried with the first characters of each book's name.
constexpr size_t kTypedCharacters = 3;

// A place in a document's text in bytes.
struct SPlace {
  int32_t start = 0;
  int32_t length = 0;
  bool operator==(const SPlace&) const = default;
};

// The places of a document's paragraphs, their ends included, and the
// text's length in bytes.
std::vector<SPlace> ParagraphPlaces(fenk::IDocument& document, int32_t& textLength) {
  std::string bytes(document.GetTextLength(), '\0');
  bytes.resize(document.ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  textLength = static_cast<int32_t>(bytes.size());
  std::vector<SPlace> places;
  int32_t start = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto code = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                            static_cast<uint8_t>(bytes[i + 1]) << 8);
    if (code != kParagraphEnd) continue;
    places.push_back({start, static_cast<int32_t>(i) + 2 - start});
    start = static_cast<int32_t>(i) + 2;
  }
  return places;
}

// Citations whose text the Bible facet hands out: a verse, a range across
// chapters, psalms across a chapter that opens with a heading, and a
// whole chapter (verse 0), in one list so that the facet changes books.
const fenk::CBibleCitation kScriptureCitations[] = {
    {1, 1, 1}, {1, 1, 29, 2, 3}, {19, 3, 7, 4, 2}, {43, 3, 0}};

bool InCitation(const fenk::CBibleCitation& citation, const SPlacedVerse& verse) {
  const auto at = std::make_pair(verse.chapter, verse.verse);
  const bool whole = citation.GetStartVerse() == 0 &&
                     citation.GetStartChapter() == citation.GetEndChapter() &&
                     citation.GetEndVerse() == 0;
  if (verse.book != citation.GetBook()) return false;
  if (whole) return verse.chapter == citation.GetStartChapter();
  return at >= std::make_pair<uint32_t, uint32_t>(citation.GetStartChapter(),
                                                  citation.GetStartVerse()) &&
         at <= std::make_pair<uint32_t, uint32_t>(citation.GetEndChapter(), citation.GetEndVerse());
}

std::string CitationText(const fenk::CBibleCitation& citation) {
  std::string text = std::to_string(citation.GetBook()) + " " +
                     std::to_string(citation.GetStartChapter()) + ":" +
                     std::to_string(citation.GetStartVerse());
  if (citation.GetEndChapter() != citation.GetStartChapter() ||
      citation.GetEndVerse() != citation.GetStartVerse()) {
    text += "-" + std::to_string(citation.GetEndChapter()) + ":" +
            std::to_string(citation.GetEndVerse());
  }
  return text;
}

// Takes the text of every piece the Bible facet hands out, per citation,
// split into its paragraphs.
class CScriptureTexts final : public ure::IBiblePublication::IScriptureTextProcessor {
 public:
  // A piece's text is wanted.
  static constexpr uint32_t kWantText = 1;

  void Begin(const std::vector<fenk::CBibleCitation>& citations) override {
    m_paragraphs.assign(citations.size(), {});
  }
  bool BeginCitation(const fenk::CBibleCitation&) override { return true; }
  bool EndCitation(const fenk::CBibleCitation&) override {
    ++m_citation;
    return true;
  }
  bool ProcessVerse(const fenk::CBibleCitation&, int32_t, int32_t, int32_t, int32_t, int32_t,
                    int32_t, int32_t, uint32_t, uint32_t& outFlags) override {
    outFlags = kWantText;
    return true;
  }
  bool ProcessText(const fenk::CBibleCitation&, const char16_t* codes, int32_t count, int32_t,
                   int32_t) override {
    auto& paragraphs = m_paragraphs.at(m_citation);
    std::u16string paragraph;
    for (int32_t i = 0; i < count; ++i) {
      if (codes[i] != kParagraphEnd) {
        paragraph += codes[i];
        continue;
      }
      paragraphs.push_back(std::move(paragraph));
      paragraph.clear();
    }
    if (!paragraph.empty()) paragraphs.push_back(std::move(paragraph));
    return true;
  }
  void End() override {}

  const std::vector<std::u16string>& Paragraphs(size_t citation) const {
    return m_paragraphs.at(citation);
  }

 private:
  std::vector<std::vector<std::u16string>> m_paragraphs;
  size_t m_citation = 0;
};

class CStructureCheck {
 public:
  CStructureCheck(sgutil::CSession* session, ure::IPublication& publication,
                  const std::string& symbol, std::FILE* out)
      : m_session(session),
        m_publication(publication),
        m_bible(dynamic_cast<ure::IBiblePublication*>(&publication)),
        m_language(publication.GetLanguage()),
        m_symbol(symbol),
        m_out(out) {}

  SStructureCheckResult Run(const std::vector<SPlacedVerse>& verses) {
    // The books, each with its chapters' verses, in the source's order.
    std::vector<std::vector<std::vector<const SPlacedVerse*>>> books;
    for (const SPlacedVerse& verse : verses) {
      if (books.empty() || books.back().front().front()->book != verse.book) books.emplace_back();
      auto& chapters = books.back();
      if (chapters.empty() || chapters.back().front()->chapter != verse.chapter) {
        chapters.emplace_back();
        ++m_result.chapters;
      }
      chapters.back().push_back(&verse);
    }
    if (m_bible == nullptr || m_publication.GetTOC() == nullptr ||
        m_publication.GetIndex() == nullptr) {
      Differs("the publication is no Bible with contents and keywords");
    } else {
      CheckLevels(books.size());
      for (uint32_t b = 0; b < books.size(); ++b) {
        if (CheckBook(books[b], b)) CheckBookIndex(books[b]);
      }
      CheckScripture(verses);
    }
    CompareNumbering(verses);
    m_result.books = static_cast<uint32_t>(books.size());
    std::fprintf(m_out,
                 "%s: %u books, %u chapters: titles, indexes and contents checked, %u differ; "
                 "the Bible facet places %u verses, %u not; %u of %u citations hand out the "
                 "verses' texts.\n",
                 m_symbol.c_str(), m_result.books, m_result.chapters, m_result.differing,
                 m_result.placedVerses, m_result.unplacedVerses,
                 m_result.citations - m_result.differingCitations, m_result.citations);
    return m_result;
  }

  // Counts the verses the system's Bible data does not number, and those it
  // numbers in the text's books that the text leaves out (verse 0, a
  // psalm's title, is no verse of the text); shows the first of each.
  void CompareNumbering(const std::vector<SPlacedVerse>& verses) {
    const fenk::IBibleInfo* bible = fenk::GetBibleInfo(kBibleVersion, m_session);
    if (bible == nullptr) return;
    using Key = std::tuple<uint32_t, uint32_t, uint32_t>;
    std::set<Key> present;
    std::map<uint32_t, std::string> books;
    std::string unnumbered;
    for (const SPlacedVerse& verse : verses) {
      present.insert({verse.book, verse.chapter, verse.verse});
      books.emplace(verse.book, BookName(verse));
      if (verse.book <= bible->GetBookCount() &&
          verse.chapter <= bible->GetChapterCount(verse.book) &&
          verse.verse <= bible->GetVerseCount(verse.book, verse.chapter)) {
        continue;
      }
      if (++m_result.unnumberedVerses <= kShown) {
        unnumbered += ", " + BookName(verse) + " " + std::to_string(verse.chapter) + ":" +
                      std::to_string(verse.verse);
      }
    }
    // A verse the text leaves out is placed without text, in its book's
    // document, where the chapter has text.
    std::set<std::pair<uint32_t, uint32_t>> chapters;
    for (const SPlacedVerse& verse : verses) chapters.insert({verse.book, verse.chapter});
    std::string missing;
    for (const auto& [book, name] : books) {
      if (book > bible->GetBookCount()) continue;
      for (uint32_t c = 1; c <= bible->GetChapterCount(book); ++c) {
        for (uint32_t v = 1; v <= bible->GetVerseCount(book, c); ++v) {
          if (present.count({book, c, v}) != 0) continue;
          const std::string at = name + " " + std::to_string(c) + ":" + std::to_string(v);
          uint32_t document = 0;
          int32_t start = 0;
          int32_t end = 0;
          if (m_bible != nullptr && chapters.count({book, c}) != 0 &&
              (!m_bible->GetCitationRange(
                   fenk::CBibleCitation(static_cast<uint8_t>(book), static_cast<uint8_t>(c),
                                        static_cast<uint8_t>(v)),
                   document, start, end) ||
               start != end)) {
            Differs("the Bible facet does not place the empty verse " + at);
          }
          if (++m_result.missingVerses <= kShown) missing += ", " + at;
        }
      }
    }
    if (!unnumbered.empty()) unnumbered = " (" + unnumbered.substr(2) + ")";
    if (!missing.empty()) missing = " (" + missing.substr(2) + ")";
    std::fprintf(m_out,
                 "%s: %u verses the system's Bible data does not number%s; %u verses it numbers "
                 "are not in the text%s.\n",
                 m_symbol.c_str(), m_result.unnumberedVerses, unnumbered.c_str(),
                 m_result.missingVerses, missing.c_str());
  }

 private:
  std::string Text(const fenk::CFENKString& codes) const {
    return platform::ToUtf8(fenk::ConvertFENKToWString(m_session, codes, m_language, 0));
  }
  fenk::CFENKString Codes(const std::string& text) const {
    return fenk::ConvertWStringToFENK(m_session, platform::FromUtf8(text), m_language, 0);
  }
  // The printed number and blank that open the verse's paragraph.
  SVerseOpening Opening(const SPlacedVerse& verse, bool opensChapter) const {
    return VerseOpening(
        verse.chapter, verse.verse, opensChapter, m_language,
        [this](const std::u16string& text, uint16_t language) {
          return std::u16string(fenk::ConvertWStringToFENK(m_session, text, language, 0));
        });
  }

  std::string BookName(const SPlacedVerse& verse) const {
    return BibleBookName(m_session, verse.book, m_language, verse.bookName);
  }

  // Counts one more book or chapter that differs and shows the first ones.
  bool Differs(const std::string& what) {
    if (++m_result.differing <= kShown)
      std::fprintf(m_out, "  %s: %s\n", m_symbol.c_str(), what.c_str());
    return false;
  }

  void CheckLevels(size_t books) {
    ure::IPublicationTOC& toc = *m_publication.GetTOC();
    ure::IPublicationIndex& keywords = *m_publication.GetIndex();
    if (toc.GetLevelCount() != 2 || toc.GetEntryCount({kBookLevel, kRunMode, 0}) != books ||
        toc.GetEntryCount({kSortedBookLevel, kRunMode, 0}) != books ||
        keywords.GetKeywordCount() != books || m_publication.HasChapterTable()) {
      Differs("the contents do not count " + std::to_string(books) + " books");
      return;
    }
    // Find-as-you-type halves over the sorted books and over the keywords:
    // each in the collation order, the sorted books each book once.
    const Position sorted{kSortedBookLevel, kRunMode, 0};
    std::vector<fenk::CFENKString> titles;
    std::vector<fenk::CFENKString> names;
    std::set<uint32_t> documents;
    for (uint32_t e = 0; e < books; ++e) {
      std::vector<uint32_t> found;
      if (toc.GetEntryDocuments(e, sorted, found) == 1) documents.insert(found[0]);
      toc.GetEntryText(e, sorted, titles.emplace_back());
      keywords.GetKeyword(e, names.emplace_back());
    }
    if (documents.size() != books) Differs("the sorted books do not hold each book once");
    const auto ordered = [&](const std::vector<fenk::CFENKString>& texts) {
      for (size_t i = 1; i < texts.size(); ++i) {
        if (fenk::CompareInLanguage(m_language, texts[i].data(),
                                    static_cast<uint32_t>(texts[i].size()), texts[i - 1].data(),
                                    static_cast<uint32_t>(texts[i - 1].size())) == kBefore) {
          return false;
        }
      }
      return true;
    };
    if (!ordered(titles)) Differs("the sorted books are not in the collation order");
    if (!ordered(names)) Differs("the keywords are not in the collation order");
  }

  // The book's document: its title and book, the section table, its entry
  // among the books, its name as a keyword and as typed.
  bool CheckBook(const std::vector<std::vector<const SPlacedVerse*>>& chapters, uint32_t entry) {
    const SPlacedVerse& first = *chapters.front().front();
    const uint32_t document = first.document;
    const std::string name = BookName(first);
    fenk::CFENKString text;
    m_publication.GetDocumentTitle(document, text);
    if (Text(text) != name) return Differs(name + " is titled \"" + Text(text) + "\"");
    if (m_publication.GetDocumentProperties(document).GetSecondValue() !=
            static_cast<int32_t>(first.book) ||
        !m_bible->IsBookDocument(document)) {
      return Differs(name + " is not of book " + std::to_string(first.book));
    }
    uint32_t bookDocument = 0;
    if (!m_bible->FindBookDocument(first.book, bookDocument) || bookDocument != document) {
      return Differs("the Bible facet does not take " + name + "'s document");
    }
    std::vector<uint32_t> firsts;
    std::vector<uint32_t> counts;
    uint32_t number = 0;
    if (!m_publication.GetSectionDocuments(first.book, firsts, counts) ||
        firsts != std::vector<uint32_t>{document} || counts != std::vector<uint32_t>{1} ||
        !m_publication.FindDocumentSection(document, number) || number != first.book) {
      return Differs(name + " is not its document's section");
    }

    ure::IPublicationTOC& toc = *m_publication.GetTOC();
    const Position books{kBookLevel, kRunMode, 0};
    std::vector<uint32_t> found;
    uint32_t foundEntry = 0;
    toc.GetEntryText(entry, books, text);
    if (Text(text) != name || toc.GetEntryDocuments(entry, books, found) != 1 ||
        found[0] != document || !toc.FindEntryOfDocument(document, books, foundEntry) ||
        foundEntry != entry) {
      return Differs(name + " is not entry " + std::to_string(entry) + " of the books");
    }

    ure::IPublicationIndex& keywords = *m_publication.GetIndex();
    uint32_t keyword = 0;
    std::vector<Position> positions;
    if (!keywords.FindKeyword(Codes(name), keyword) ||
        (keywords.GetKeyword(keyword, text), Text(text) != name) ||
        keywords.GetKeywordPositions(keyword, positions) != 1 ||
        positions[0].first != static_cast<int32_t>(entry)) {
      return Differs(name + " is no keyword of its entry");
    }

    // The first characters of the name, as typed, select a book of that
    // start among the sorted books (the entry sharing the longest start:
    // "Jud" may select Judges or Jude); the whole name matches the book
    // itself. The collation orders "2 Samuel" by its letters before its
    // number, while the start shared with what is typed counts the number
    // too, so a typed "2 S" lands beside "Samuel" rather than on it: names
    // that start with a number are found by their whole names only.
    const Position sorted{kSortedBookLevel, kRunMode, 0};
    std::vector<uint32_t> entries;
    const std::u16string unicode = platform::FromUtf8(name);
    const std::string typed = platform::ToUtf8(unicode.substr(0, kTypedCharacters));
    bool started = true;
    if (!unicode.empty() && !(unicode[0] >= u'0' && unicode[0] <= u'9')) {
      toc.FindTitles(Codes(typed), sorted, entries);
      started = !entries.empty();
    }
    for (const uint32_t e : entries) {
      toc.GetEntryText(e, sorted, text);
      started = started && Text(text).rfind(typed, 0) == 0;
    }
    if (!started) return Differs("\"" + typed + "\" selects no book of that start");
    if (!toc.FindTitles(Codes(name), sorted, entries) || entries.size() != 1 ||
        (toc.GetEntryDocuments(entries[0], sorted, found), found != std::vector{document})) {
      return Differs("the name " + name + " does not find its book");
    }
    return true;
  }

  // The book's index: each chapter from its first verse to its last
  // verse's paragraph end, each verse at its paragraph and as the index's
  // paragraph of its number; and the Bible
  // facet's place of each chapter and verse.
  bool CheckBookIndex(const std::vector<std::vector<const SPlacedVerse*>>& chapters) {
    const SPlacedVerse& first = *chapters.front().front();
    const uint32_t document = first.document;
    const std::string name = BookName(first);
    if (!m_publication.HasDocumentIndex(document)) return Differs(name + " has no index");
    const auto index = m_publication.GetDocumentIndex(document);
    int32_t textLength = 0;
    const std::vector<SPlace> paragraphs =
        ParagraphPlaces(*m_publication.GetDocument(document), textLength);
    const auto cite = [&](uint32_t chapter, uint32_t verse, SPlace& place) {
      uint32_t citedDocument = 0;
      int32_t end = 0;
      const bool placed = m_bible->GetCitationRange(
          fenk::CBibleCitation(static_cast<uint8_t>(first.book), static_cast<uint8_t>(chapter),
                               static_cast<uint8_t>(verse)),
          citedDocument, place.start, end);
      place.length = end - place.start;
      return placed && citedDocument == document;
    };
    // The book counts once among those that differ.
    bool same = true;
    const auto differs = [&](const std::string& what) { same = same && Differs(what); };
    for (const auto& verses : chapters) {
      const auto chapter = static_cast<int32_t>(verses.front()->chapter);
      const std::string title = name + " " + std::to_string(chapter);
      if (verses.back()->paragraph >= paragraphs.size()) {
        differs(title + " has no text");
        return false;
      }
      const SPlace firstPlace = paragraphs[verses.front()->paragraph];
      const SPlace lastPlace = paragraphs[verses.back()->paragraph];
      // The chapter's text ends with its last paragraph's end.
      const SPlace whole{firstPlace.start, lastPlace.start + lastPlace.length - firstPlace.start};
      ure::IDocumentIndex::CChapterInfo info;
      SPlace cited;
      // The chapter's number is its first verse's.
      const SPlace number{firstPlace.start,
                          static_cast<int32_t>(2 * Opening(*verses.front(), true).numberCodes)};
      if (!index->FindChapterByNumber(chapter, info) ||
          SPlace{info.GetTextStart(), info.GetTextLength()} != whole ||
          SPlace{info.GetWord(8), info.GetWord(9)} != number ||
          !cite(static_cast<uint32_t>(chapter), 0, cited) || cited != whole) {
        differs(title + " is not at its verses' paragraphs");
      }
      for (const SPlacedVerse* verse : verses) {
        const std::string at = title + ":" + std::to_string(verse->verse);
        const auto number = static_cast<int32_t>(verse->verse);
        const SPlace place = paragraphs.at(verse->paragraph);
        std::vector<ure::IDocumentIndex::CVerseInfo> found;
        bool exact = false;
        ure::IDocumentIndex::CVerseInfo there;
        // The verse is its paragraph, found at its start and at its end;
        // its printed number opens it.
        const auto numberLength =
            static_cast<int32_t>(2 * Opening(*verse, verse == verses.front()).numberCodes);
        if (!index->FindVersesByNumber(chapter, number, found) || found.size() != 1 ||
            SPlace{found[0].GetTextStart(), found[0].GetTextLength()} != place ||
            SPlace{found[0].GetSecondStart(), found[0].GetSecondLength()} !=
                SPlace{place.start, numberLength} ||
            !index->FindVerse(place.start, false, exact, there) || there.GetNumber() != number ||
            !index->FindVerse(place.start + place.length - 2, false, exact, there) || !exact ||
            there.GetNumber() != number) {
          differs(at + " is not at its paragraph");
        }
        ure::IDocumentIndex::CTextRange paragraph;
        if (!index->HasParagraphs() || verse->paragraph >= index->GetParagraphCount() ||
            (index->GetParagraph(paragraph, verse->paragraph),
             SPlace{paragraph.GetWord(1), paragraph.GetWord(2)} != place)) {
          differs(at + " is not its book's paragraph " + std::to_string(verse->paragraph));
        }
        if (cite(verse->chapter, verse->verse, cited) && cited == place) {
          ++m_result.placedVerses;
        } else {
          ++m_result.unplacedVerses;
          differs("the Bible facet does not place " + at);
        }
      }
    }
    return same;
  }

  // Hands the citations' text out through the Bible facet and compares
  // each citation's verses with those the source has in its range.
  void CheckScripture(const std::vector<SPlacedVerse>& verses) {
    CScriptureTexts texts;
    const std::vector<fenk::CBibleCitation> citations(std::begin(kScriptureCitations),
                                                      std::end(kScriptureCitations));
    m_bible->ProcessScriptureText(citations, texts);
    for (size_t c = 0; c < citations.size(); ++c) {
      const fenk::CBibleCitation& citation = citations[c];
      // Each verse's paragraph as the text holds it, its printed number
      // included.
      std::vector<std::u16string> expected;
      const SPlacedVerse* before = nullptr;
      for (const SPlacedVerse& verse : verses) {
        const bool opensChapter =
            before == nullptr || before->book != verse.book || before->chapter != verse.chapter;
        before = &verse;
        if (!InCitation(citation, verse)) continue;
        expected.push_back(Opening(verse, opensChapter).codes + std::u16string(Codes(verse.text)));
      }
      const std::vector<std::u16string>& found = texts.Paragraphs(c);
      ++m_result.citations;
      if (found == expected) continue;
      ++m_result.differingCitations;
      Differs("the Bible facet hands out " + std::to_string(found.size()) + " verses of " +
              CitationText(citation) + ", the text has " + std::to_string(expected.size()));
    }
  }

  sgutil::CSession* m_session;
  ure::IPublication& m_publication;
  ure::IBiblePublication* m_bible;
  uint16_t m_language;
  const std::string& m_symbol;
  std::FILE* m_out;
  SStructureCheckResult m_result;
};

}  // namespace

SStructureCheckResult CheckBibleStructure(sgutil::CSession* session, ure::IPublication& publication,
                                          const std::vector<SPlacedVerse>& verses,
                                          const std::string& symbol, std::FILE* out) {
  return CStructureCheck(session, publication, symbol, out).Run(verses);
}

}  // namespace samplelibrary
