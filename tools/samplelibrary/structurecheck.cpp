#include "samplelibrary/structurecheck.h"

#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/ibibleinfo.h"
#include "platform/utf.h"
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
// Find-as-you-type is tried with the first characters of each book's name.
constexpr size_t kTypedCharacters = 3;
// The edition whose numbering the Bible facet walks by.
constexpr char16_t kBibleVersion[] = u"ELQ";

// A place in a document's text in bytes.
struct SPlace {
  int32_t start = 0;
  int32_t length = 0;
  bool operator==(const SPlace&) const = default;
};

// The places of a document's paragraphs, their ends left out, and the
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
    places.push_back({start, static_cast<int32_t>(i) - start});
    start = static_cast<int32_t>(i) + 2;
  }
  return places;
}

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
    // The chapters, each with its verses, and the books with their
    // chapters' documents, in the source's order.
    std::vector<std::vector<const SPlacedVerse*>> chapters;
    std::vector<std::pair<const SPlacedVerse*, std::vector<uint32_t>>> books;
    for (const SPlacedVerse& verse : verses) {
      if (chapters.empty() || chapters.back().front()->document != verse.document) {
        chapters.emplace_back();
        if (books.empty() || books.back().first->book != verse.book) books.push_back({&verse, {}});
        books.back().second.push_back(verse.document);
      }
      chapters.back().push_back(&verse);
    }
    if (m_bible == nullptr || m_publication.GetTOC() == nullptr ||
        m_publication.GetIndex() == nullptr) {
      Differs("the publication is no Bible with contents and keywords");
    } else {
      CheckLevels(books.size(), chapters.size());
      for (uint32_t c = 0; c < chapters.size(); ++c) CheckChapter(chapters[c], c);
      for (uint32_t b = 0; b < books.size(); ++b) CheckBook(*books[b].first, books[b].second, b);
    }
    CompareNumbering(verses);
    m_result.books = static_cast<uint32_t>(books.size());
    m_result.chapters = static_cast<uint32_t>(chapters.size());
    std::fprintf(m_out,
                 "%s: %u books, %u chapters: titles, indexes and contents checked, %u differ; "
                 "the Bible facet maps the verses of %u chapters.\n",
                 m_symbol.c_str(), m_result.books, m_result.chapters, m_result.differing,
                 m_result.facetChapters);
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
    std::string missing;
    for (const auto& [book, name] : books) {
      if (book > bible->GetBookCount()) continue;
      for (uint32_t c = 1; c <= bible->GetChapterCount(book); ++c) {
        for (uint32_t v = 1; v <= bible->GetVerseCount(book, c); ++v) {
          if (present.count({book, c, v}) != 0 || ++m_result.missingVerses > kShown) continue;
          missing += ", " + name + " " + std::to_string(c) + ":" + std::to_string(v);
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

  std::string BookName(const SPlacedVerse& verse) const {
    return BibleBookName(m_session, verse.book, m_language, verse.bookName);
  }

  // Counts one more book or chapter that differs and shows the first ones.
  bool Differs(const std::string& what) {
    if (++m_result.differing <= kShown)
      std::fprintf(m_out, "  %s: %s\n", m_symbol.c_str(), what.c_str());
    return false;
  }

  void CheckLevels(size_t books, size_t chapters) {
    ure::IPublicationTOC& toc = *m_publication.GetTOC();
    if (toc.GetLevelCount() != 3 || toc.GetEntryCount({kBookLevel, kRunMode, 0}) != books ||
        toc.GetEntryCount({kChapterLevel, kRunMode, 0}) != chapters ||
        toc.GetEntryCount({kSortedBookLevel, kRunMode, 0}) != books ||
        m_publication.GetIndex()->GetKeywordCount() != books) {
      Differs("the contents do not count " + std::to_string(books) + " books and " +
              std::to_string(chapters) + " chapters");
    }
  }

  bool CheckChapter(const std::vector<const SPlacedVerse*>& verses, uint32_t entry) {
    const SPlacedVerse& first = *verses.front();
    const uint32_t document = first.document;
    const std::string title = BookName(first) + " " + std::to_string(first.chapter);
    fenk::CFENKString text;
    m_publication.GetDocumentTitle(document, text);
    if (Text(text) != title) return Differs(title + " is titled \"" + Text(text) + "\"");
    if (m_publication.GetDocumentProperties(document).GetSecondValue() !=
            static_cast<int32_t>(first.book) ||
        !m_bible->IsBookDocument(document)) {
      return Differs(title + " is not of book " + std::to_string(first.book));
    }
    // The section table holds the books, the chapter table the chapters'
    // numbers: the (book, chapter) leads to the document and back.
    std::vector<uint32_t> firsts;
    std::vector<uint32_t> counts;
    uint32_t number = 0;
    if (!m_publication.GetChapterDocumentsInSection(first.book, first.chapter, firsts, counts) ||
        firsts != std::vector<uint32_t>{document} || counts != std::vector<uint32_t>{1} ||
        !m_publication.FindDocumentSection(document, number) || number != first.book ||
        !m_publication.FindDocumentChapter(document, number) || number != first.chapter) {
      return Differs(title + " is not its book's and chapter's document in the tables");
    }
    ure::IPublicationTOC& toc = *m_publication.GetTOC();
    const Position chapters{kChapterLevel, kRunMode, 0};
    toc.GetEntryText(entry, chapters, text);
    std::vector<uint32_t> documents;
    uint32_t found = 0;
    if (Text(text) != title || toc.GetEntryDocuments(entry, chapters, documents) != 1 ||
        documents[0] != document || !toc.FindEntryOfDocument(document, chapters, found) ||
        found != entry) {
      return Differs(title + " is not entry " + std::to_string(entry) + " of the chapters");
    }

    if (!m_publication.HasDocumentIndex(document)) return Differs(title + " has no index");
    const auto index = m_publication.GetDocumentIndex(document);
    int32_t textLength = 0;
    const std::vector<SPlace> paragraphs =
        ParagraphPlaces(*m_publication.GetDocument(document), textLength);
    const auto chapter = static_cast<int32_t>(first.chapter);
    ure::IDocumentIndex::CChapterInfo info;
    if (!index->FindChapterByNumber(chapter, info) || info.GetTextStart() != 0 ||
        info.GetTextLength() != textLength) {
      return Differs(title + " is not its document's chapter");
    }
    // The Bible facet takes one document per book.
    uint32_t bookDocument = 0;
    const bool mapped = m_bible->FindBookDocument(first.book, bookDocument);
    if (!mapped || m_bible->IsBookDocument(bookDocument) == false ||
        m_publication.GetDocumentProperties(bookDocument).GetSecondValue() !=
            static_cast<int32_t>(first.book)) {
      return Differs("the Bible facet has no document of " + BookName(first));
    }
    const bool facet = bookDocument == document;
    for (const SPlacedVerse* verse : verses) {
      const std::string cited = title + ":" + std::to_string(verse->verse);
      const auto number = static_cast<int32_t>(verse->verse);
      std::vector<ure::IDocumentIndex::CVerseInfo> found;
      if (verse->paragraph >= paragraphs.size()) return Differs(cited + " has no paragraph");
      const SPlace place = paragraphs[verse->paragraph];
      if (!index->FindVersesByNumber(chapter, number, found) || found.size() != 1 ||
          SPlace{found[0].GetTextStart(), found[0].GetTextLength()} != place) {
        return Differs(cited + " is not at its paragraph");
      }
      bool exact = false;
      ure::IDocumentIndex::CVerseInfo at;
      if (!index->FindVerse(place.start, false, exact, at) || at.GetNumber() != number) {
        return Differs("the verse at " + cited + "'s place is another");
      }
      if (!facet) continue;
      uint32_t citedDocument = 0;
      int32_t start = 0;
      int32_t end = 0;
      if (!m_bible->GetCitationRange(
              fenk::CBibleCitation(static_cast<uint8_t>(verse->book), static_cast<uint8_t>(chapter),
                                   static_cast<uint8_t>(number)),
              citedDocument, start, end) ||
          citedDocument != document || SPlace{start, end - start} != place) {
        return Differs("the Bible facet does not place " + cited);
      }
    }
    if (facet) ++m_result.facetChapters;
    return true;
  }

  bool CheckBook(const SPlacedVerse& first, const std::vector<uint32_t>& documents,
                 uint32_t entry) {
    const std::string name = BookName(first);
    ure::IPublicationTOC& toc = *m_publication.GetTOC();
    std::vector<uint32_t> found;
    toc.GetEntryDocuments(entry, {kBookLevel, kRunMode, 0}, found);
    if (found != documents) return Differs(name + " is not its entry's chapters");
    std::vector<uint32_t> firsts;
    std::vector<uint32_t> counts;
    if (!m_publication.GetSectionDocuments(first.book, firsts, counts) ||
        firsts != std::vector<uint32_t>{documents.front()} ||
        counts != std::vector<uint32_t>{static_cast<uint32_t>(documents.size())}) {
      return Differs(name + " is not its chapters' section");
    }

    ure::IPublicationIndex& keywords = *m_publication.GetIndex();
    uint32_t keyword = 0;
    fenk::CFENKString text;
    std::vector<Position> positions;
    if (!keywords.FindKeyword(Codes(name), keyword) ||
        (keywords.GetKeyword(keyword, text), Text(text) != name) ||
        keywords.GetKeywordPositions(keyword, positions) != 1 ||
        positions[0].first != static_cast<int32_t>(entry)) {
      return Differs(name + " is no keyword of its entry");
    }

    // The first characters of the name, as typed, select a book of that
    // start among the sorted books (the entry sharing the longest start:
    // "Jud" may select Judges or Jude); the whole title of its first
    // chapter matches the book itself. The collation orders "2 Samuel"
    // by its letters before its number, while the start shared with what
    // is typed counts the number too, so a typed "2 S" lands beside
    // "Samuel" rather than on it: names that start with a number are
    // found by their whole titles only.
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
    const bool matched =
        toc.FindTitles(Codes(name + " " + std::to_string(first.chapter)), sorted, entries);
    if (!matched || entries.size() != 1 ||
        (toc.GetEntryDocuments(entries[0], sorted, found), found != documents)) {
      return Differs("the title of " + name + "'s first chapter does not find it");
    }
    return true;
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
