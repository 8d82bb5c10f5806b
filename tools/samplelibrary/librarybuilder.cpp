#include "samplelibrary/librarybuilder.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <tuple>

#include "fenkdocument/documentwriter.h"
#include "librarywriter/bytes.h"
#include "librarywriter/libraryindexwriter.h"
#include "librarywriter/libraryinformationwriter.h"
#include "librarywriter/listfilewriter.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/wordlistwriter.h"
#include "librarywriter/wordsectionwriter.h"
#include "platform/utf.h"
#include "ureformats/occurrences/occurrence.h"

namespace samplelibrary {

namespace {

using ure::COccurrence;
using Verse = std::tuple<uint32_t, uint32_t, uint32_t>;

// Buckets of the character-place table and of the library's word table.
constexpr uint32_t kCharacterBuckets = 251;
// Word lengths up to 15 fit the main table; longer ones are exceptions.
constexpr uint32_t kLengthBits = 4;

char16_t Lower(char16_t unit) {
  if (unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit + 32);
  // Latin-1 capitals, the multiplication sign excepted.
  if (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7) return static_cast<char16_t>(unit + 32);
  return unit;
}

bool EndsSentence(char16_t unit) { return unit == u'.' || unit == u'?' || unit == u'!'; }

// What the index gathers over every translation.
struct SIndex {
  std::map<std::u16string, std::vector<COccurrence>> words;
  std::map<Verse, std::vector<COccurrence>> citations;
};

// Indexes the verse as the paragraph of the document.
void IndexVerse(const std::u16string& text, uint32_t publication, uint32_t document,
                uint32_t paragraph, const Verse& verse, uint16_t language,
                const SLibraryContext& context, SIndex& index) {
  bool cited = false;
  for (const SVerseWord& word : VerseWords(text)) {
    const COccurrence place{publication, document, 0, paragraph, word.sentence, word.word, 1, 0};
    index.words[context.toCodes(word.text, language)].push_back(place);
    if (!cited) {
      index.citations[verse].push_back(place);
      cited = true;
    }
  }
}

// One chapter's document text: its verses as paragraphs, stored codes.
std::string ChapterDocument(const std::u16string& codes) { return fenkdocument::CodeBytes(codes); }

std::string PublicationFile(const STranslation& translation, const SLibraryContext& context,
                            uint32_t publication, SIndex& index) {
  const uint16_t language = translation.language;
  const auto codes = [&](const std::string& text) {
    return context.toCodes(platform::FromUtf8(text), language);
  };
  librarywriter::CPublicationWriter writer;
  writer.SetLanguage(language);
  SVerse verse;
  std::u16string chapterText;
  std::string chapterName;
  uint32_t chapterKey = 0;
  uint32_t document = 0;
  uint32_t paragraph = 0;
  uint32_t bookVerses = 0;
  std::string bookName;
  uint32_t book = 0;
  const auto endChapter = [&] {
    if (chapterName.empty()) return;
    writer.AddDocument(chapterName, ChapterDocument(chapterText));
    ++document;
    chapterText.clear();
    chapterName.clear();
    paragraph = 0;
  };
  const auto endBook = [&] {
    if (book != 0 && context.progress) context.progress(translation.symbol, bookName, bookVerses);
    bookVerses = 0;
  };
  while (translation.source->Next(verse)) {
    if (verse.book != book) {
      endChapter();
      endBook();
      book = verse.book;
      bookName = verse.bookName;
    }
    const uint32_t key = verse.book * 1000 + verse.chapter;
    if (key != chapterKey) {
      endChapter();
      chapterKey = key;
      chapterName = verse.bookName + " " + std::to_string(verse.chapter);
    }
    const std::u16string text = platform::FromUtf8(verse.text);
    IndexVerse(text, publication, document, paragraph++, {verse.book, verse.chapter, verse.verse},
               language, context, index);
    chapterText += context.toCodes(text, language);
    chapterText += kParagraphEnd;
    ++bookVerses;
  }
  endChapter();
  endBook();

  librarywriter::SIDRangeMap identity;
  identity.identity = true;
  identity.total = document;
  writer.SetChunk(12, librarywriter::DocumentIDChunk(0, 0, identity, {}));
  writer.SetChunk(0, librarywriter::CTitleInfoRecordWriter()
                         .String(197, codes(translation.title))
                         .String(200, codes(translation.symbol))
                         .Word(69, language)
                         .Build());
  return writer.Build();
}

// Sections 4 and 5: each cited verse's list, in the tree of books,
// chapters and verses.
void AddCitationSections(const SIndex& index, librarywriter::CLibraryIndexWriter& writer) {
  if (index.citations.empty()) return;
  std::vector<std::vector<COccurrence>> lists;
  for (const auto& [verse, list] : index.citations) lists.push_back(list);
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

std::string IndexFile(SIndex& index, const SLibraryContext& context) {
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
  // The table cannot hold the first word's first character.
  std::map<std::u16string, std::vector<librarywriter::SCharacterPair>> characters;
  std::vector<uint32_t> lengths;
  for (uint32_t w = 0; w < sections.words.size(); ++w) {
    const std::u16string& text = sections.words[w].text;
    for (uint32_t i = w == 0 ? 1 : 0; i < text.size(); ++i) {
      characters[text.substr(i, 1)].push_back({w, i});
    }
    lengths.push_back(static_cast<uint32_t>(text.size()));
  }
  writer.AddSection(3, librarywriter::CharacterSetSection(characters, kCharacterBuckets));
  writer.AddSection(15, librarywriter::CharacterLengthSection(lengths, kLengthBits));
  writer.AddSection(17, librarywriter::CompositeWordSection(std::vector<bool>(lengths.size())));
  AddCitationSections(index, writer);
  return writer.Build();
}

std::string InformationFile(const std::vector<STranslation>& translations,
                            const SLibraryContext& context) {
  librarywriter::CLibraryInformationWriter file;
  file.AddChunk(0, librarywriter::LibraryPropertiesChunk({{0, "Sample Library"}, {1, "SAMPLE"}},
                                                         context.language));
  std::vector<librarywriter::SNamedEntry> named;
  std::vector<librarywriter::SWordValues> symbols;
  uint16_t number = 0;
  for (const STranslation& translation : translations) {
    const uint16_t language = translation.language;
    const std::u16string symbol = context.toCodes(platform::FromUtf8(translation.symbol), language);
    librarywriter::CTitleInfoRecordWriter record;
    record.String(197, context.toCodes(platform::FromUtf8(translation.title), language))
        .String(200, symbol)
        .Byte(33, 1)
        .Word(69, language)
        .Tag(0);
    named.push_back({"", translation.symbol, record.Build()});
    symbols.push_back({symbol, {{0, number++}}});
  }
  file.AddChunk(1, librarywriter::EntriesChunk(named, {}));
  file.AddChunk(2, librarywriter::WordTableChunk(symbols));
  return file.Build();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Removes what an interrupted build left beside the library: its new
// folder, or the older library it had moved aside.
void RemoveLeftovers(const std::filesystem::path& target) {
  const std::filesystem::path parent = target.parent_path();
  if (!std::filesystem::is_directory(parent)) return;
  const std::string name = target.filename().string();
  std::vector<std::filesystem::path> leftovers;
  for (const auto& entry : std::filesystem::directory_iterator(parent)) {
    const std::string other = entry.path().filename().string();
    if (other.rfind(name + ".new-", 0) == 0 || other.rfind(name + ".old-", 0) == 0) {
      leftovers.push_back(entry.path());
    }
  }
  for (const auto& leftover : leftovers) std::filesystem::remove_all(leftover);
}

}  // namespace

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
    for (; i < text.size() && platform::IsLetterOrDigit(text[i]); ++i) unicode += Lower(text[i]);
    words.push_back({std::move(unicode), sentence, word++});
  }
  return words;
}

std::map<std::string, std::string> LibraryFiles(const std::vector<STranslation>& translations,
                                                const SLibraryContext& context) {
  std::map<std::string, std::string> files;
  SIndex index;
  for (uint32_t p = 0; p < translations.size(); ++p) {
    files[std::string(kLibraryFolder) + "/" + translations[p].symbol + ".PUB"] =
        PublicationFile(translations[p], context, p, index);
  }
  const std::string base = std::string(kLibraryFolder) + "/" + kLibraryFolder;
  files[base + ".lidx"] = IndexFile(index, context);
  files[base + ".lib"] = InformationFile(translations, context);
  // Each translation is also a Bible of the configuration's Bible collection.
  std::vector<librarywriter::SListEntry> bibles;
  for (const STranslation& translation : translations) {
    const std::u16string symbol = platform::FromUtf8(translation.symbol);
    bibles.push_back({platform::FromUtf8(kLibraryFolder), symbol,
                      context.toCodes(platform::FromUtf8(translation.title), translation.language),
                      context.toCodes(symbol, translation.language)});
  }
  files["Bibles.list"] =
      librarywriter::ListFile(librarywriter::BiblesListParagraphs(context.languageSymbol, bibles));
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

void InstallLibrary(const std::filesystem::path& folder,
                    const std::map<std::string, std::string>& files) {
  const std::filesystem::path target = std::filesystem::absolute(folder);
  std::random_device random;
  const std::string suffix = std::to_string(random());
  const std::filesystem::path fresh = target.string() + ".new-" + suffix;
  const std::filesystem::path old = target.string() + ".old-" + suffix;
  RemoveLeftovers(target);
  std::filesystem::create_directories(fresh);
  try {
    for (const auto& [relative, bytes] : files) WriteFile(fresh / relative, bytes);
    WriteFile(fresh / kStampFileName, std::to_string(kWriterVersion) + "\n");
    if (std::filesystem::exists(target)) std::filesystem::rename(target, old);
    std::filesystem::rename(fresh, target);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(fresh, ignored);
    throw;
  }
  std::filesystem::remove_all(old);
}

}  // namespace samplelibrary
