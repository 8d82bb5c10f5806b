#include "samplelibrary/librarybuilder.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>

#include "fenkbase/strings/fenktextcase.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/bible/ibibleinfo.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkdocument/documentwriter.h"
#include "librarywriter/bytes.h"
#include "librarywriter/documentindexwriter.h"
#include "librarywriter/documentruntablewriter.h"
#include "librarywriter/indexsectionwriter.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/listfilewriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/wordlistwriter.h"
#include "librarywriter/wordsectionwriter.h"
#include "platform/system/utf.h"
#include "samplelibrary/biblebooknames.h"
#include "samplelibrary/internal/libraryindex.h"
#include "samplelibrary/referenceworks.h"
#include "samplelibrary/samplemedia.h"
#include "samplelibrary/titlesindexbuilder.h"
#include "sgutil/core/exception.h"
#include "sgutil/text/unicodecodepageconvert.h"
#include "ureformats/occurrences/occurrence.h"
#include "ureformats/publication/languagesymbol.h"
#include "wholefile/wholefile.h"

namespace samplelibrary {

namespace {

using internal::SIndex;
using internal::Verse;
using ure::COccurrence;

// Buckets of the character-place table and of the library's word table.
constexpr uint32_t kCharacterBuckets = 251;
// Buckets of the synchronization rules' tables, over the keys of a few
// Bibles' books.
constexpr uint32_t kRuleBuckets = 127;
// Word lengths up to 15 fit the main table; longer ones are exceptions.
constexpr uint32_t kLengthBits = 4;
// Chunks of the publication file and segments of its documents.
constexpr uint32_t kTitlesIndexChunk = 1;
constexpr uint32_t kSectionTableChunk = 7;
using internal::kIDProperty;
using internal::kIndexSegment;
using internal::kMainTextDivision;
using internal::kTextSegment;
// The verses of Genesis 1.
constexpr uint32_t kGenesisOneVerses = 31;
// The document index property that holds a document's Bible book.
constexpr unsigned kBookProperty = 3;
// The document index property that tells the document's kind, and the
// kind of a Bible book: captions then name the book by its number.
constexpr unsigned kKindProperty = 12;
constexpr uint32_t kBibleBookKind = 2;

char16_t Lower(char16_t unit) {
  if (unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit + 32);
  // Latin-1 capitals, the multiplication sign excepted.
  if (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7) return static_cast<char16_t>(unit + 32);
  return unit;
}

bool EndsSentence(char16_t unit) { return unit == u'.' || unit == u'?' || unit == u'!'; }

// Indexes the verse's words as the paragraph of the document.
void IndexVerse(const std::vector<SVerseWord>& words, uint32_t publication, uint32_t document,
                uint32_t paragraph, const Verse& verse, uint16_t language,
                const SLibraryContext& context, SIndex& index) {
  bool cited = false;
  for (const SVerseWord& word : words) {
    const COccurrence place{publication, document, 0, paragraph, word.sentence, word.word, 1, 0};
    const std::u16string codes = IndexedWordCodes(context, word.text, language);
    if (!codes.empty()) index.words[codes].push_back(place);
    if (!cited) {
      index.citations[verse].push_back(place);
      cited = true;
    }
  }
}

// A name as the publication file stores document names: in the code page,
// which the reader turns back into Unicode.
std::string CodePageName(const std::string& utf8) {
  sgutil::CUnicodeToCodePageConverter converter(0);
  std::string name;
  for (const char16_t unit : platform::FromUtf8(utf8)) {
    if (converter.Put(unit) && converter.GetResult() != nullptr) name += converter.GetResult();
  }
  if (converter.Flush() && converter.GetResult() != nullptr) name += converter.GetResult();
  return name;
}

// A book of a Bible publication, its document's text and index as its
// verses come.
struct SBookDocument {
  uint32_t number = 0;
  std::string name;
  std::u16string text;
  librarywriter::CDocumentIndexWriter index;
  // A paragraph per verse, its end included, with the words of each of its
  // sentences, so that the index places paragraphs, sentences and words as
  // the library's occurrences number them.
  librarywriter::indexsegment::CParagraphAreaWriter paragraphs;
  // The chapter whose verses come now.
  librarywriter::SIndexedChapter chapter;
  uint32_t verses = 0;
  // The numbering the chapters' verses follow; may be null.
  const fenk::IBibleInfo* bible = nullptr;

  // The verses the numbering gives the chapter now ending, 0 when unknown.
  uint32_t VerseCount() const {
    if (bible == nullptr || number > bible->GetBookCount() ||
        chapter.number > bible->GetChapterCount(number)) {
      return 0;
    }
    return bible->GetVerseCount(number, chapter.number);
  }

  // Ends the chapter: its text runs from its first verse to its last
  // verse's paragraph end (the export leaves headings out, so no chapter
  // has lead text); its printed number opens its first verse. The verses up to `verseCount` that
  // the source leaves empty are placed without text where the verse before them ends (where the
  // next one starts), so that a citation that begins or ends with one still has its place.
  void EndChapter(uint32_t verseCount) {
    if (chapter.verses.empty()) return;
    std::vector<librarywriter::SIndexedVerse> verses;
    uint32_t next = 1;
    const auto emptyUpTo = [&](uint32_t number, uint32_t at) {
      for (; next < number; ++next) verses.push_back({next, at, 0});
    };
    for (const librarywriter::SIndexedVerse& verse : chapter.verses) {
      emptyUpTo(verse.number,
                verses.empty() ? verse.start : verses.back().start + verses.back().length);
      verses.push_back(verse);
      next = std::max(next, verse.number + 1);
    }
    emptyUpTo(verseCount + 1, verses.back().start + verses.back().length);
    chapter.verses = std::move(verses);
    chapter.start = chapter.verses.front().start;
    chapter.leadStart = chapter.start;
    chapter.length = static_cast<uint32_t>(text.size() * 2) - chapter.start;
    index.AddChapter(std::move(chapter));
    chapter = {};
  }
};

// The contents of a Bible: the titles index with its levels, books in
// canonical order and in collation order for find-as-you-type, each book's
// name a keyword that leads to its entry among the books; and the section
// table of the books. A book is one document, so the table of contents
// cannot lead to a chapter (its entries name documents), and a chapter
// table would number no document: each book's index places its chapters.
void AddBibleContents(const std::vector<uint32_t>& bookNumbers,
                      const std::vector<std::u16string>& bookTitles, uint16_t language,
                      librarywriter::CPublicationWriter& writer) {
  std::vector<librarywriter::SDocumentRun> sections;
  CTitlesIndexBuilder titles(language);
  std::vector<std::vector<uint32_t>> bookEntries;
  for (uint32_t b = 0; b < bookNumbers.size(); ++b) {
    titles.AddDocument(bookTitles[b]);
    sections.push_back({bookNumbers[b], b, 1});
    bookEntries.push_back({b});
    titles.AddKeyword(bookTitles[b], {b});
  }
  titles.AddLevel(bookEntries);
  titles.AddSortedLevel(std::move(bookEntries));
  writer.SetChunk(kTitlesIndexChunk, titles.Build());
  writer.SetChunk(kSectionTableChunk, librarywriter::DocumentRunTableChunk(sections));
}

std::string PublicationFile(const STranslation& translation, const SLibraryContext& context,
                            uint32_t publication, SIndex& index) {
  const uint16_t language = translation.language;
  const auto codes = [&](const std::string& text) {
    return context.toCodes(platform::FromUtf8(text), language);
  };
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(language);
  std::vector<uint32_t> bookNumbers;
  std::vector<std::u16string> bookTitles;
  std::optional<SBookDocument> book;
  std::string sourceBookName;
  const auto endBook = [&] {
    if (!book) return;
    book->EndChapter(book->VerseCount());
    // One division of main text holds the verses: occurrences name their
    // paragraph within section 0, which a search turns into text through
    // the division.
    book->paragraphs.AddDivision(kMainTextDivision, book->verses);
    book->index.SetParagraphs(std::move(book->paragraphs));
    const uint32_t id =
        internal::TakeDocumentId(index, publication, static_cast<uint32_t>(bookNumbers.size()));
    book->index.SetProperty(kIDProperty, id);
    book->index.SetProperty(kBookProperty, book->number);
    book->index.SetProperty(kKindProperty, kBibleBookKind);
    index.books[{publication, book->number}] = id;
    librarywriter::SPublicationDocument document;
    document.name = CodePageName(book->name);
    document.segments = {{kTextSegment, fenkdocument::CodeBytes(book->text)},
                         {kIndexSegment, book->index.Build()}};
    writer.AddDocument(std::move(document));
    bookNumbers.push_back(book->number);
    bookTitles.push_back(codes(book->name));
    if (context.progress) context.progress(translation.symbol, sourceBookName, book->verses);
    book.reset();
  };
  const fenk::IBibleInfo* bible =
      context.session == nullptr ? nullptr : fenk::GetBibleInfo(kBibleVersion, context.session);
  CVersePlacer placer;
  SVerse verse;
  while (translation.source->Next(verse)) {
    const CVersePlacer::SPlace place = placer.Place(verse);
    if (!book || verse.book != book->number) {
      endBook();
      book.emplace();
      book->number = verse.book;
      book->bible = bible;
      book->name = BibleBookName(context.session, verse.book, language, verse.bookName);
      sourceBookName = verse.bookName;
    }
    if (verse.chapter != book->chapter.number) {
      book->EndChapter(book->VerseCount());
      book->chapter.number = verse.chapter;
    }
    if (verse.chapter == 1) ++index.firstChapterVerses[{publication, verse.book}];
    const std::u16string text = platform::FromUtf8(verse.text);
    const std::vector<SVerseWord> words = VerseWords(text);
    IndexVerse(words, publication, place.document, place.paragraph,
               {verse.book, verse.chapter, verse.verse}, language, context, index);
    const std::u16string verseCodes = context.toCodes(text, language);
    const bool opensChapter = book->chapter.verses.empty();
    const SVerseOpening opening =
        VerseOpening(verse.chapter, verse.verse, opensChapter, language, context.toCodes);
    const auto length = static_cast<uint32_t>(opening.codes.size() + verseCodes.size() + 1) * 2;
    book->paragraphs.AddParagraph(length, internal::ParagraphBody(words));
    // The verse's place is its paragraph, its number and end included, so
    // that the verses cover their chapter without gaps: a place at a
    // verse's end is in that verse.
    const auto start = static_cast<uint32_t>(book->text.size() * 2);
    const auto numberLength = static_cast<uint32_t>(opening.numberCodes * 2);
    book->chapter.verses.push_back({verse.verse, start, length, 0, numberLength});
    if (opensChapter) book->chapter.numberLength = numberLength;
    book->text += opening.codes;
    book->text += verseCodes;
    book->text += kParagraphEnd;
    ++book->verses;
  }
  endBook();
  AddBibleContents(bookNumbers, bookTitles, language, writer);

  internal::SetCatalogueChunks(writer, static_cast<uint32_t>(bookNumbers.size()),
                               codes(translation.title), codes(translation.symbol), language,
                               index);
  return writer.Build();
}

// Sections 4 and 5: each cited verse's list, in the tree of books,
// chapters and verses.
void AddCitationSections(const SIndex& index, librarywriter::CLibraryIndexWriter& writer) {
  if (index.citations.empty()) return;
  // A verse's places in the order of the library, each once: a paragraph
  // may cite a verse in its text and comment on it as a section.
  const auto key = [](const COccurrence& o) {
    return std::tie(o.publication, o.document, o.section, o.paragraph, o.sentence, o.word);
  };
  std::vector<std::vector<COccurrence>> lists;
  for (const auto& [verse, list] : index.citations) {
    std::vector<COccurrence> places = list;
    std::sort(places.begin(), places.end(),
              [&](const COccurrence& a, const COccurrence& b) { return key(a) < key(b); });
    places.erase(
        std::unique(places.begin(), places.end(),
                    [&](const COccurrence& a, const COccurrence& b) { return key(a) == key(b); }),
        places.end());
    lists.push_back(std::move(places));
  }
  const librarywriter::SOccurrenceSection section = librarywriter::OccurrenceSection(lists);
  const uint32_t firstBook = std::get<0>(index.citations.begin()->first);
  std::vector<librarywriter::SCitationBook> books;
  size_t list = 0;
  for (const auto& [verse, unused] : index.citations) {
    const auto [book, chapter, number] = verse;
    while (books.size() < book - firstBook + 1) books.push_back({1, {}});
    auto& chapters = books.back().chapters;
    while (chapters.size() < chapter) chapters.push_back({1, {}});
    // A chapter's table starts at its first cited verse, whose entry a
    // reader takes for a list without testing it: a Psalm's title (verse
    // 0), or a later verse when only a reference work cites the chapter.
    librarywriter::SCitationChapter& cited = chapters.back();
    if (cited.verses.empty()) cited.firstVerse = number;
    while (cited.firstVerse + cited.verses.size() <= number) cited.verses.push_back(0);
    cited.verses.back() = static_cast<uint32_t>(section.starts[list++]);
  }
  writer.AddSection(4, librarywriter::BibleCitationSection(firstBook, books));
  writer.AddSection(5, section.bytes);
}

void TellStage(const SLibraryContext& context, const std::string& line) {
  if (context.stage) context.stage(line);
}

std::string IndexFile(SIndex& index, const SLibraryContext& context) {
  TellStage(context, "index: ordering " + std::to_string(index.words.size()) + " words");
  std::vector<librarywriter::SIndexedWord> words;
  words.reserve(index.words.size());
  for (auto& [text, places] : index.words) {
    words.push_back({text, static_cast<uint32_t>(places.size()), std::move(places)});
  }
  index.words.clear();
  const auto sections = librarywriter::WordListSections(std::move(words), *context.collation);
  librarywriter::CTaggedRecordWriter properties;
  properties.Add(
      0, librarywriter::U32(static_cast<uint32_t>(sections.words.size())) + librarywriter::U32(0));
  librarywriter::CLibraryIndexWriter writer;
  writer.SetHeaderValues(context.language, 0, 0);
  writer.AddSection(0, properties.Build());
  writer.AddSection(1, sections.section1);
  writer.AddSection(2, sections.section2);
  // Places and lengths count characters as the scripts cut them (a letter
  // with its marks is one), as wildcard words are matched; without the
  // scripts, codes. The table cannot hold the first word's first character.
  fenk::IScriptsInfo* scripts = nullptr;
  try {
    if (context.session != nullptr) {
      scripts = fenk::CFENKSystemObjectsProvider::GetScriptsInfo(context.session);
    }
  } catch (const sgutil::CException&) {
    scripts = nullptr;
  }
  std::map<std::u16string, std::vector<librarywriter::SCharacterPair>> characters;
  std::vector<uint32_t> lengths;
  for (uint32_t w = 0; w < sections.words.size(); ++w) {
    const std::u16string& text = sections.words[w].text;
    uint32_t place = 0;
    for (size_t at = 0; at < text.size(); ++place) {
      const auto rest = static_cast<uint32_t>(text.size() - at);
      uint32_t length =
          scripts != nullptr ? scripts->GetFirstCharacterLength(text.data() + at, rest) : 1;
      if (length == 0 || length > rest) length = rest;
      if (w != 0 || place != 0) characters[text.substr(at, length)].push_back({w, place});
      at += length;
    }
    lengths.push_back(place);
  }
  TellStage(context, "index: character places and word lengths");
  writer.AddSection(3, librarywriter::CharacterSetSection(characters, kCharacterBuckets));
  writer.AddSection(15, librarywriter::CharacterLengthSection(lengths, kLengthBits));
  writer.AddSection(17, librarywriter::CompositeWordSection(std::vector<bool>(lengths.size())));
  TellStage(context, "index: " + std::to_string(index.citations.size()) + " cited verses");
  AddCitationSections(index, writer);
  if (!index.ids.empty()) {
    const auto ids = librarywriter::DocumentIDSections(index.ids, index.documentCounts);
    writer.AddSection(10, ids.section10);
    writer.AddSection(16, ids.section16);
  }
  return writer.Build();
}

// The kinds of publication a library card names (its flags): a Bible or
// a reference work, which the library's typed getters require.
constexpr uint8_t kCardFlags = 1;
constexpr uint8_t kBibleCard = 2;
constexpr uint8_t kReferenceWorkCard = 8;

// The keys of the library's categories: the Bibles' is the one by which
// the program finds a library's Bibles; the reference works' is the
// library's own.
const fenk::CFENKString& BibleCategory() {
  static const fenk::CFENKString key(std::u16string{u'\u081D', u'\u0831'});
  return key;
}
const fenk::CFENKString& ReferenceWorkCategory() {
  static const fenk::CFENKString key(std::u16string{u'\u082B', u'\u081F'});
  return key;
}

// An entry of the library's information.
struct SCatalogueEntry {
  std::string symbol;
  std::string title;
  uint16_t language = 0;
  uint8_t kind = 0;
};

// The synchronization rules: each Bible book's document corresponds to
// itself, paragraph for paragraph, so that a place in it published to the
// other windows maps to a document they can open (the same book, in this
// library's numbering, which a window over another library reads back
// through the same rules). A document asked for as a whole follows the
// rule without ranges, a paragraph the one over all paragraphs.
std::vector<librarywriter::SSyncRule> BookRules(const std::vector<librarywriter::SDocumentID>& ids,
                                                uint32_t biblePublications) {
  std::vector<librarywriter::SSyncRule> rules;
  for (const librarywriter::SDocumentID& id : ids) {
    if (id.publication >= biblePublications) continue;
    // Paragraphs from the first on, with no last one: the offset from the
    // first is kept on the other side.
    rules.push_back({id.identifier, id.identifier, 0, 1, 0, 0, 1, 0});
    // Neither side ranged (the flags say the values are absent).
    rules.push_back({id.identifier, id.identifier, 1, 0, 0, 1, 0, 0});
  }
  return rules;
}

// One entry per translation and reference work.
std::string InformationFile(const std::vector<SCatalogueEntry>& catalogue,
                            const std::vector<librarywriter::SSyncRule>& rules,
                            const SLibraryContext& context) {
  librarywriter::CLibraryInformationWriter file;
  file.AddChunk(0, librarywriter::LibraryPropertiesChunk({{0, "Sample Library"}, {1, "SAMPLE"}},
                                                         context.language));
  std::vector<librarywriter::SNamedEntry> named;
  std::vector<librarywriter::SWordValues> symbols;
  uint16_t number = 0;
  for (const SCatalogueEntry& entry : catalogue) {
    const uint16_t language = entry.language;
    const std::u16string symbol = context.toCodes(platform::FromUtf8(entry.symbol), language);
    librarywriter::CTitleInfoRecordWriter record;
    // Each card names its category, under which searches count its hits.
    record.String(197, context.toCodes(platform::FromUtf8(entry.title), language))
        .String(200, symbol)
        .String(202, entry.kind == kBibleCard ? BibleCategory() : ReferenceWorkCategory())
        .Byte(33, kCardFlags | entry.kind)
        .Word(69, language)
        .Tag(0);
    named.push_back({"", entry.symbol, record.Build()});
    symbols.push_back({symbol, {{0, number++}}});
  }
  file.AddChunk(1, librarywriter::EntriesChunk(named, {}));
  file.AddChunk(2, librarywriter::WordTableChunk(symbols));
  // The categories the library is listed and searched by: a publication
  // in none is neither shown nor searched.
  librarywriter::SGroup bibles{BibleCategory(), context.toCodes(u"Bibles", context.language), {}};
  librarywriter::SGroup works{
      ReferenceWorkCategory(), context.toCodes(u"Reference Works", context.language), {}};
  for (uint16_t entry = 0; entry < catalogue.size(); ++entry) {
    (catalogue[entry].kind == kBibleCard ? bibles : works).members.push_back(entry);
  }
  std::vector<librarywriter::SGroup> groups{bibles};
  if (!works.members.empty()) groups.push_back(works);
  file.AddChunk(3, librarywriter::GroupsChunk(groups));
  if (!rules.empty()) file.AddChunk(5, librarywriter::SynchronizationChunk(rules, kRuleBuckets));
  return file.Build();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  wholefile::Write(path, bytes);
}

// Removes what an interrupted build left beside the library: its new
// folder, or the older library it had moved aside.
// Whether the build that named its folder with this suffix (its process
// id, a dash and a random number) is still running.
bool IsBuildRunning(const std::string& suffix) {
  const size_t dash = suffix.find('-');
  if (dash == std::string::npos || dash == 0) return false;
  const std::string pid = suffix.substr(0, dash);
  if (!std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  if (std::to_string(::getpid()) == pid) return false;
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path("/proc") / pid, error);
}

void RemoveLeftovers(const std::filesystem::path& target) {
  const std::filesystem::path parent = target.parent_path();
  if (!std::filesystem::is_directory(parent)) return;
  const std::string name = target.filename().string();
  std::vector<std::filesystem::path> leftovers;
  for (const auto& entry : std::filesystem::directory_iterator(parent)) {
    const std::string other = entry.path().filename().string();
    if (other.rfind(name + ".new-", 0) == 0 || other.rfind(name + ".old-", 0) == 0) {
      // A build that runs beside this one keeps what it is writing.
      if (!IsBuildRunning(other.substr(name.size() + 5))) leftovers.push_back(entry.path());
    }
  }
  for (const auto& leftover : leftovers) std::filesystem::remove_all(leftover);
}

}  // namespace

namespace internal {

librarywriter::indexsegment::CParagraphBody ParagraphBody(const std::vector<SVerseWord>& words) {
  librarywriter::indexsegment::CParagraphBody body;
  for (size_t first = 0; first < words.size();) {
    size_t end = first;
    while (end < words.size() && words[end].sentence == words[first].sentence) ++end;
    body.Plain(static_cast<uint16_t>(end - first));
    first = end;
  }
  return body;
}

uint32_t TakeDocumentId(SIndex& index, uint32_t publication, uint32_t document) {
  // Ids start at 1: readers take 0 (and -1) for a document without one.
  const auto id = static_cast<uint32_t>(index.ids.size()) + 1;
  index.ids.push_back({id, publication, document});
  return id;
}

void SetCatalogueChunks(librarywriter::CPublicationWriter& writer, uint32_t documents,
                        const std::u16string& title, const std::u16string& symbol,
                        uint16_t language, SIndex& index) {
  librarywriter::SIDRangeMap identity;
  identity.identity = true;
  identity.total = documents;
  writer.SetChunk(
      12, librarywriter::DocumentIDChunk(0, static_cast<uint32_t>(index.ids.size()) - documents + 1,
                                         identity, {}));
  index.documentCounts.push_back(documents);
  writer.SetChunk(0, librarywriter::CTitleInfoRecordWriter()
                         .String(197, title)
                         .String(200, symbol)
                         .Word(69, language)
                         .Build());
}

}  // namespace internal

SVerseOpening VerseOpening(uint32_t chapter, uint32_t verse, bool opensChapter, uint16_t language,
                           const CodesOfText& toCodes) {
  // Bold sets the chapter's number apart, a raised number a verse's.
  constexpr char16_t kBoldStyle = 0xFC41;
  constexpr char16_t kSuperscriptMarker = 0xFB56;
  const char16_t style = opensChapter ? kBoldStyle : kSuperscriptMarker;
  SVerseOpening opening;
  const std::string number = std::to_string(opensChapter ? chapter : verse);
  for (const char16_t digit : toCodes(platform::FromUtf8(number), language)) {
    opening.codes += style;
    opening.codes += digit;
  }
  opening.numberCodes = opening.codes.size();
  opening.codes += toCodes(u" ", language);
  return opening;
}

std::vector<SVerseWord> VerseWords(const std::u16string& text) {
  std::vector<SVerseWord> words;
  uint32_t sentence = 0;
  uint32_t word = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (!platform::IsLetterOrDigit(text[i])) {
      if (EndsSentence(text[i]) && word > 0) {
        ++sentence;
        word = 0;
      }
      ++i;
      continue;
    }
    std::u16string unicode;
    const auto start = static_cast<uint32_t>(i);
    for (; i < text.size() && platform::IsLetterOrDigit(text[i]); ++i) unicode += Lower(text[i]);
    words.push_back({std::move(unicode), sentence, word++, start, static_cast<uint32_t>(i)});
  }
  return words;
}

std::u16string IndexedWordCodes(const SLibraryContext& context, const std::u16string& word,
                                uint16_t language) {
  const std::u16string codes = context.toCodes(word, language);
  if (fenk::CFENKSystemObjectsProvider::GetNormalize(fenk::kIndexedWordNormalizerName) == nullptr) {
    return codes;
  }
  const fenk::CFENKString folded = fenk::NormalizeFENK(
      fenk::CFENKString(codes.data(), codes.size()), fenk::kIndexedWordNormalizerName, language, 0);
  return std::u16string(folded.data(), folded.size());
}

std::map<std::string, std::string> LibraryFiles(const std::vector<STranslation>& translations,
                                                const SLibraryContext& context,
                                                const std::vector<SReferenceWork>& works,
                                                const SSampleMedia* media) {
  std::map<std::string, std::string> files;
  SIndex index;
  std::vector<SCatalogueEntry> catalogue;
  for (uint32_t p = 0; p < translations.size(); ++p) {
    files[std::string(kLibraryFolder) + "/" + translations[p].symbol + ".PUB"] =
        PublicationFile(translations[p], context, p, index);
    catalogue.push_back(
        {translations[p].symbol, translations[p].title, translations[p].language, kBibleCard});
  }
  // The reference works follow the translations in the library.
  for (const SReferenceWork& work : works) {
    const auto publication = static_cast<uint32_t>(catalogue.size());
    files[std::string(kLibraryFolder) + "/" + work.symbol + ".PUB"] =
        internal::ReferenceWorkFile(work, context, publication, index);
    catalogue.push_back({work.symbol, work.title, work.language, kReferenceWorkCard});
  }
  if (!works.empty()) files["Refworks.list"] = internal::ReferenceWorksList(works, context);
  if (media != nullptr) {
    std::vector<std::string> bibles;
    for (const STranslation& translation : translations) bibles.push_back(translation.symbol);
    // A Bible shows its media in Genesis 1 when it holds the chapter whole
    // (a sample of a few verses keeps its plain text).
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> wholeGenesis;
    for (const auto& [key, id] : index.books) {
      const auto verses = index.firstChapterVerses.find(key);
      if (key.second != 1 ||
          (verses != index.firstChapterVerses.end() && verses->second >= kGenesisOneVerses)) {
        wholeGenesis[key] = id;
      }
    }
    files.merge(MediaSetFiles(*media, bibles, wholeGenesis, index.referenceTitles, context));
  }
  const std::string base = std::string(kLibraryFolder) + "/" + kLibraryFolder;
  files[base + ".lidx"] = IndexFile(index, context);
  files[base + ".lib"] = InformationFile(
      catalogue, BookRules(index.ids, static_cast<uint32_t>(translations.size())), context);
  // Each translation is also a Bible of the configuration's Bible collection,
  // in its own language: the list names a language before the Bibles that
  // have it, and again where the language changes.
  std::vector<std::u16string> bibles;
  for (size_t first = 0; first < translations.size();) {
    const uint16_t language = translations[first].language;
    std::vector<librarywriter::SListEntry> entries;
    size_t end = first;
    for (; end < translations.size() && translations[end].language == language; ++end) {
      const STranslation& translation = translations[end];
      const std::u16string symbol = platform::FromUtf8(translation.symbol);
      entries.push_back({platform::FromUtf8(kLibraryFolder), symbol,
                         context.toCodes(platform::FromUtf8(translation.title), language),
                         context.toCodes(symbol, language)});
    }
    const std::u16string languageSymbol = language == context.language
                                              ? context.languageSymbol
                                              : std::u16string(ure::GetLanguageSymbol(language));
    for (std::u16string& paragraph : librarywriter::BiblesListParagraphs(languageSymbol, entries)) {
      bibles.push_back(std::move(paragraph));
    }
    first = end;
  }
  files["Bibles.list"] = librarywriter::ListFile(bibles);
  files["Libraries.list"] = librarywriter::ListFile(librarywriter::LibrariesListParagraphs(
      context.languageSymbol,
      {{u"Sample", u"Sample", context.toCodes(u"Sample Library", context.language),
        context.toCodes(u"SAMPLE", context.language)}}));
  return files;
}

bool IsLibraryCurrent(const std::filesystem::path& folder) {
  std::ifstream in(folder / kStampFileName);
  uint32_t version = 0;
  return in >> version && version == kWriterVersion;
}

void PutFolderInPlace(const std::filesystem::path& fresh, const std::filesystem::path& target,
                      const std::string& aside) {
  // A folder is renamed over a missing or empty one only: a whole one
  // standing in the place refuses the rename. It is moved aside first,
  // and the rename tried again; a build beside this one may put its own
  // folder there in between, or move the one there aside itself, which is
  // why each round begins with the rename. Every round moves some folder
  // into the place or out of it, so the rounds end once the other builds
  // have put theirs there; their number is bounded all the same.
  constexpr int kMostRounds = 1000;
  std::vector<std::filesystem::path> movedAside;
  std::error_code error;
  for (int round = 0;; ++round) {
    std::filesystem::rename(fresh, target, error);
    if (!error) break;
    if ((error != std::errc::directory_not_empty && error != std::errc::file_exists) ||
        round == kMostRounds) {
      throw std::filesystem::filesystem_error("cannot put the new folder in place", fresh, target,
                                              error);
    }
    const std::filesystem::path old = target.string() + aside + "-" + std::to_string(round);
    std::error_code moved;
    std::filesystem::rename(target, old, moved);
    if (!moved) movedAside.push_back(old);
  }
  for (const std::filesystem::path& old : movedAside) std::filesystem::remove_all(old);
}

void InstallLibrary(const std::filesystem::path& folder,
                    const std::map<std::string, std::string>& files) {
  const std::filesystem::path target = std::filesystem::absolute(folder);
  std::random_device random;
  const std::string suffix = std::to_string(::getpid()) + "-" + std::to_string(random());
  const std::filesystem::path fresh = target.string() + ".new-" + suffix;
  RemoveLeftovers(target);
  std::filesystem::create_directories(fresh);
  try {
    for (const auto& [relative, bytes] : files) WriteFile(fresh / relative, bytes);
    WriteFile(fresh / kStampFileName, std::to_string(kWriterVersion) + "\n");
    PutFolderInPlace(fresh, target, ".old-" + suffix);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(fresh, ignored);
    throw;
  }
}

void RemoveInterruptedBuilds(const std::filesystem::path& folder) {
  RemoveLeftovers(std::filesystem::absolute(folder));
}

}  // namespace samplelibrary
