#pragma once
// The sample library: Bible translations written as a library of the
// system's own files, in a folder that a session's "RESEARCH" key names.
//
//   Libraries.list        the one library, "Sample" in the folder Sample
//   Bibles.list           each translation as a Bible
//   Refworks.list         each reference work (referenceworks.h)
//   Sample/Sample.lib     the library's information: one entry per translation
//                         and per reference work; synchronization rules that
//                         map each Bible book's paragraphs onto themselves
//   Sample/Sample.lidx    its index: word list with occurrence lists,
//                         character places, word lengths, Bible citations,
//                         document IDs
//   Sample/<SYMBOL>.PUB   one publication per translation, one document per
//                         book (titled with the book's name in the
//                         translation's language), one paragraph per verse,
//                         numbered through the book, opened by the verse's
//                         number raised or, for a chapter's first verse, by
//                         the chapter's number in bold; each book's index
//                         holds its book, its ID (the documents of the
//                         library numbered on from one publication to the
//                         next), its chapters and their verses' places (a
//                         verse the source leaves empty placed without
//                         text) with their printed numbers, and its
//                         paragraphs; the contents: the books
//                         in canonical and in collation order, the books as
//                         sections and their names as keywords; one per reference
//                         work (referenceworks.h)
//   Multimedia.list, Sample/Sample.mm*, Sample/Media/
//                         the library's media when they are given
//                         (samplemedia.h)
//   library.stamp         the writer's version, written last
//
// A verse is indexed, its printed number left out, as paragraph (its place
// in the book), sentences (ended by '.', '?' or '!') and words (runs of
// letters and digits of any script, lower case, numbered from 0 in their
// sentence). Each verse's citation is its first word. Each publication has its translation's
// language; the one index holds the words of all of them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "samplelibrary/referenceworks.h"
#include "samplelibrary/versesource.h"

namespace fenk {
class IStringCompare;
}

namespace sgutil {
class CSession;
}

namespace samplelibrary {

// Raised whenever what the library holds or how it is laid out changes, so
// that a library written by an older builder is written again; also when the
// words of the Bible text index change (22: folded as a typed word is), as
// the index is written again with the library.
inline constexpr uint32_t kWriterVersion = 22;
inline constexpr char kStampFileName[] = "library.stamp";
inline constexpr char kLibraryFolder[] = "Sample";
// The code that ends each verse's paragraph (a line end).
inline constexpr char16_t kParagraphEnd = 0xFB68;
// Levels of a Bible's table of contents: books in canonical order, and
// books in collation order, over which find-as-you-type halves. An entry
// leads to documents only, so chapters have no entries: a book's index
// places them.
inline constexpr uint32_t kBookLevel = 0;
inline constexpr uint32_t kSortedBookLevel = 1;

// Where the library puts each verse of a translation: the books are the
// publication's documents in the source's order, the verses paragraphs
// numbered through their book. Given the verses in the source's order.
class CVersePlacer {
 public:
  struct SPlace {
    uint32_t document = 0;
    uint32_t paragraph = 0;
  };
  SPlace Place(const SVerse& verse) {
    if (m_started && verse.book == m_book) return {m_document, ++m_paragraph};
    if (m_started) ++m_document;
    m_started = true;
    m_book = verse.book;
    m_paragraph = 0;
    return {m_document, 0};
  }

 private:
  bool m_started = false;
  uint32_t m_book = 0;
  uint32_t m_document = 0;
  uint32_t m_paragraph = 0;
};

// Unicode text of a language to the codes the library stores.
using CodesOfText = std::function<std::u16string(const std::u16string&, uint16_t language)>;

struct SSampleMedia;

struct STranslation {
  // The publication's file name (".PUB" added) and symbol, in capitals.
  std::string symbol;
  std::string title;
  IVerseSource* source = nullptr;
  // The language of the text (its publication's language).
  uint16_t language = 0;
};

struct SLibraryContext {
  // The session whose names of the Bible books title the books
  // (biblebooknames.h); without one, the sources' names.
  sgutil::CSession* session = nullptr;
  // Orders the word list.
  fenk::IStringCompare* collation = nullptr;
  // Unicode text of a language to the codes the library stores.
  CodesOfText toCodes;
  // The library's language (its index, its information and list files) and
  // its symbol in stored codes, as the list file names it.
  uint16_t language = 0;
  std::u16string languageSymbol;
  // Told of each book as its verses have been read; may be empty.
  std::function<void(const std::string& translation, const std::string& book, uint32_t verses)>
      progress;
  // Told of the stages after the Bibles, one line each: a reference work's
  // documents as they are read (every few hundred and at its end) and the
  // index's steps; may be empty.
  std::function<void(const std::string& line)> stage;
};

// What opens a verse's paragraph, as a printed Bible sets it: the first
// verse of a chapter (whatever its number) the chapter's number in bold,
// every other verse its own number raised; then a blank. Each digit's code
// follows its style code or marker. The number is the verse record's second
// range and, in a chapter's first verse, the chapter record's third range.
struct SVerseOpening {
  std::u16string codes;
  // The number's codes at the start of `codes`, the blank left out.
  size_t numberCodes = 0;
};
SVerseOpening VerseOpening(uint32_t chapter, uint32_t verse, bool opensChapter, uint16_t language,
                           const CodesOfText& toCodes);

// A word of a verse as the index holds it: lower case (Unicode), its
// sentence in the verse and its number in the sentence; and where it stands
// in the verse's text (Unicode units, its end exclusive).
struct SVerseWord {
  std::u16string text;
  uint32_t sentence = 0;
  uint32_t word = 0;
  uint32_t start = 0;
  uint32_t end = 0;
};
std::vector<SVerseWord> VerseWords(const std::u16string& text);

// A word's stored codes as the index lists them: folded as the query parser
// folds a typed query (ligatures split, "æ" as "ae"), so that a word finds
// every spelling of it the text prints. Without the session's word
// normaliser, the codes as they are.
std::u16string IndexedWordCodes(const SLibraryContext& context, const std::u16string& word,
                                uint16_t language);

// The library's files by their paths relative to the folder ('/' between
// folders), the stamp left out. The reference works are the publications
// after the translations; without any no "Refworks.list" is written. With
// media, the library's multimedia set over them (samplemedia.h).
std::map<std::string, std::string> LibraryFiles(const std::vector<STranslation>& translations,
                                                const SLibraryContext& context,
                                                const std::vector<SReferenceWork>& works = {},
                                                const SSampleMedia* media = nullptr);

// Whether the folder holds a library stamped with this builder's version.
bool IsLibraryCurrent(const std::filesystem::path& folder);

// Writes the files and the stamp into a new folder beside `folder` and then
// puts it in the place of `folder` (an older library there is removed), so
// that an interrupted build leaves the old library or none, never half of
// one; what an interrupted build left beside the folder is removed first.
// Throws std::runtime_error or std::filesystem::filesystem_error when
// the files cannot be written.
void InstallLibrary(const std::filesystem::path& folder,
                    const std::map<std::string, std::string>& files);

// Puts the folder `fresh` in the place of `target` by renaming, so that
// whoever looks finds the older folder whole, the new one whole, or none
// for a moment, never a folder being written. A folder already there is
// renamed aside first (to `target` + `aside` + a round number) and removed
// afterwards. Builds doing this at once for one target all succeed, and
// the target ends as one of their folders, whole. Throws
// std::filesystem::filesystem_error when the rename fails for another
// reason.
void PutFolderInPlace(const std::filesystem::path& fresh, const std::filesystem::path& target,
                      const std::string& aside);

// Removes what an interrupted build left beside `folder` (a build killed
// while it put the new library in place may leave the older one beside it).
void RemoveInterruptedBuilds(const std::filesystem::path& folder);

}  // namespace samplelibrary
