// Builds the sample library (tools/samplelibrary/librarybuilder.h) from the
// Bible modules' text as the module exporter writes it, and names the
// library's folder as the "RESEARCH" folder of the sample FENK session.
//
//   build_sample_library --is-current [FOLDER]
//       exit code 0 when FOLDER holds a library of this builder's version,
//       1 when it must be built
//   build_sample_library [--source DIR [--partial] [--entries FILE=COUNT]...] [FOLDER]
//       with DIR: builds the library from DIR/KJV.txt (and DIR/WEB.txt and
//       the Spanish DIR/RV.txt when there) into FOLDER, with the reference
//       works of DIR/Nave.txt (the topical Bible's raw text) and
//       DIR/MHCC.txt (the commentary's raw text) when there, and the media
//       that the machine can make (samplelibrary/samplemedia.h); then removes
//       what an interrupted build left beside FOLDER and names FOLDER in
//       the sample session
//       An export cut short is refused and nothing is written (the library
//       and the Bible text index there were stay): a Bible text that holds
//       no verse, fewer than the 66 books of the canon, or a book that ends
//       before its last chapter and verse; a reference work without
//       entries, a commentary whose sections end before the Bible's last
//       chapter, or a work with fewer than nine in ten of its module's
//       entries (--entries FILE=COUNT, as the module counts them); unless
//       --partial is given, which builds a Bible of the books there are and
//       the entries there are (a library of a few books on purpose)
//   build_sample_library --source DIR --bible-index PROGRAM [FOLDER]
//       as above, and writes the King James Version's text index (the
//       words of each verse, numbered by the verse table) into the folder
//       "BIBLEINDEX_" + the upper-cased symbol of its language inside the
//       folder PROGRAM, where the program looks for it
//   build_sample_library --verify DIR
//       reads every verse of DIR's texts back from the library that the
//       default session's research configuration opens (configuration,
//       collection, publication, document, text, Unicode) and compares it
//       with the text, checks each Bible's book titles, book indexes,
//       contents and keywords against the text's books, chapters and
//       verses, and that its Bible facet places every verse and chapter
//       and hands out a few citations' verses as the text has them, then
//       checks each Bible's verse texts against the module's markup (no
//       lexicon number left in the text, no words run together), then
//       searches the library's index for a few words
//       and pairs of words and compares the documents and hits with those
//       counted in the text; reads every document of the reference works
//       back through the configuration's reference-work collection and
//       compares its title and paragraphs with DIR's texts, finds some of
//       their keys among the works' keywords; in every document of every
//       Bible and reference work, compares the text ranges of the hits of
//       every word the index knows (words with digits aside) with the
//       words' places in its text; exit code 1 when any differs
//   build_sample_library --check-queries DIR
//       runs twenty typed queries (AND, OR, XOR, NOT, phrases, wildcards,
//       a verse range) over the King James Version of that library at verse
//       scope and compares the verses found, and the hits' text ranges in
//       each book, with those that a brute-force evaluation finds in
//       DIR/KJV.txt, then forty-six over the three Bibles (accented
//       wildcards, apostrophes, words in capitals among them) and compares
//       the verses found with DIR's texts; exit code 1 when any differs
//   build_sample_library --check-citations FILE
//       finds the Bible citations in the paragraphs of a reference work
//       exported with its references marked (<ref osisRef=…>) and compares
//       them with the marked ones (samplelibrary/citationcheck.h); lists
//       misses, inexact and unmarked citations and the figures; exit code 1
//       when fewer than 99% of the marked references are matched;
//       repeatable
//
// FOLDER defaults to $XDG_DATA_HOME/quillan/library
// (~/.local/share/quillan/library). The build runs in the default FENK
// session (the sample unit), whose tables convert and order the text.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bibleindexwriter/bibleindexwriter.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "samplelibrary/biblebooknames.h"
#include "samplelibrary/bibleindexwords.h"
#include "samplelibrary/citationcheck.h"
#include "samplelibrary/commentaryreader.h"
#include "samplelibrary/exportcheck.h"
#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/librarycheck.h"
#include "samplelibrary/querycheck.h"
#include "samplelibrary/samplemedia.h"
#include "samplelibrary/textcitations.h"
#include "samplelibrary/topicreader.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/registry.h"
#include "sgutil/sessions/session.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/config/uresystem.h"
#include "ureformats/publication/languagesymbol.h"
#include "wholefile/wholefile.h"

namespace {

constexpr char16_t kConfigurationsKey[] =
    u"Software\\Sorrelgate\\FENK\\System\\2.4\\Configurations";
constexpr char16_t kSampleSessionName[] = u"Sample";
// The data-access creator of the sample session's folders.
constexpr char16_t kFileCreator[] = u"FENKFileCreator (Single)";
constexpr uint16_t kEnglish = 0;
constexpr uint16_t kSpanish = 1;
// The books of the Bibles' canon; the exports' other books are left out.
constexpr uint32_t kCanonBooks = 66;

// The translations, by the names of their exported texts.
struct SSource {
  const char* file;
  const char* symbol;
  const char* title;
  uint16_t language;
};
constexpr SSource kSources[] = {{"KJV.txt", "KJV", "King James Version", kEnglish},
                                {"WEB.txt", "WEB", "World English Bible", kEnglish},
                                {"RV.txt", "RV", "Reina-Valera 1909", kSpanish}};

// The reference works, by the names of their exported raw texts.
// The topics are put in the order of their names, the commentary's
// introductions and chapters keep the Bible's.
struct SWorkSource {
  const char* file;
  const char* symbol;
  const char* title;
  bool commentary;
};
constexpr SWorkSource kWorkSources[] = {
    {"Nave.txt", "NAVE", "Nave's Topical Bible", false},
    {"MHCC.txt", "MHCC", "Matthew Henry's Concise Commentary", true}};

// The readers of the works whose texts are in the folder, over streams
// that live as long as they do.
struct SWorkReaders {
  std::vector<std::unique_ptr<std::ifstream>> streams;
  std::vector<std::unique_ptr<samplelibrary::IReferenceSource>> readers;
  std::vector<const SWorkSource*> sources;
};
SWorkReaders OpenWorks(const std::filesystem::path& sourceFolder, sgutil::CSession* session) {
  SWorkReaders works;
  for (const SWorkSource& source : kWorkSources) {
    const std::filesystem::path path = sourceFolder / source.file;
    if (!std::filesystem::exists(path)) continue;
    works.streams.push_back(std::make_unique<std::ifstream>(wholefile::OpenForReading(path)));
    std::istream& in = *works.streams.back();
    if (source.commentary) {
      // A chapter's last section runs to the chapter's end.
      works.readers.push_back(std::make_unique<samplelibrary::CCommentaryReader>(
          in, [session](uint32_t book, uint32_t chapter) {
            return samplelibrary::BibleVerseCount(session, book, chapter);
          }));
    } else {
      works.readers.push_back(std::make_unique<samplelibrary::CTopicReader>(in));
    }
    works.sources.push_back(&source);
  }
  return works;
}

// The King James Version's text index beside the program: "postings"
// (word -> verses -> places) and "rank" (every verse, in canonical order),
// written into a new folder that then replaces the old one.
void WriteBibleIndex(const std::filesystem::path& sourceFolder,
                     const std::filesystem::path& programFolder) {
  fenk::CFENKSystemSession session;
  session.OpenDefault();
  const std::filesystem::path path = sourceFolder / kSources[0].file;
  std::ifstream in = wholefile::OpenForReading(path);
  const sgutil::TMngPointer<fenk::ILanguage> language =
      fenk::CFENKSystemObjectsProvider::GetLanguagesInfo()->GetLanguage(kSources[0].language);
  if (language == nullptr)
    throw std::runtime_error("the FENK session has no language for the Bible index");
  std::string name = "BIBLEINDEX_";
  for (const char c : platform::ToUtf8(language->GetSymbol())) {
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const fenkapputil::CBibleVerseTable& table = fenkapputil::CBibleVerseTable::GetInstance();
  samplelibrary::CExportedModuleReader reader(in);
  bibleindexwriter::Postings postings;
  std::vector<uint32_t> rank;
  samplelibrary::SVerse verse;
  while (reader.Next(verse)) {
    uint32_t number = 0;
    try {
      number = table.GetVerseNumber(verse.book, verse.chapter, verse.verse);
    } catch (const fenkapputil::CBibleVerseTableArgumentException&) {
      continue;  // a verse the table's Bible does not number
    }
    rank.push_back(number);
    uint32_t place = 0;
    for (const std::string& word : samplelibrary::BibleIndexWords(verse.text, kSources[0].language))
      postings[word][number].push_back(place++);
  }
  std::sort(rank.begin(), rank.end());
  rank.erase(std::unique(rank.begin(), rank.end()), rank.end());
  if (rank.empty()) {
    throw std::runtime_error(path.string() +
                             " holds no verse: the Bible text index is not written");
  }
  // Written under a name of this build's own and renamed into place, so
  // that a build beside it or a killed one never leaves a half index under
  // the name the program reads, and builds at once all succeed.
  const std::filesystem::path target = programFolder / name;
  const std::string suffix =
      std::to_string(::getpid()) + "-" + std::to_string(std::random_device()());
  const std::filesystem::path building = programFolder / (name + ".new-" + suffix);
  samplelibrary::RemoveInterruptedBuilds(target);
  std::filesystem::create_directories(building);
  try {
    bibleindexwriter::WriteFile((building / "postings").string(),
                                bibleindexwriter::WritePostings(postings));
    bibleindexwriter::WriteFile((building / "rank").string(), bibleindexwriter::WriteRank(rank));
    samplelibrary::PutFolderInPlace(building, target, ".old-" + suffix);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(building, ignored);
    throw;
  }
  std::printf("Bible text index of %zu verses and %zu words in %s\n", rank.size(), postings.size(),
              target.c_str());
}

// "FILE=COUNT": the number of entries the module of an exported text has.
bool ParseEntries(const std::string& argument, std::map<std::string, uint32_t>& entries) {
  const size_t equals = argument.find('=');
  if (equals == std::string::npos || equals == 0 || equals + 1 == argument.size()) return false;
  uint64_t count = 0;
  for (size_t k = equals + 1; k < argument.size(); ++k) {
    if (argument[k] < '0' || argument[k] > '9') return false;
    count = count * 10 + static_cast<uint64_t>(argument[k] - '0');
    if (count > UINT32_MAX) return false;
  }
  entries[argument.substr(0, equals)] = static_cast<uint32_t>(count);
  return true;
}

std::filesystem::path DefaultFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return std::filesystem::path(data) / "quillan" / "library";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "quillan" /
         "library";
}

void Build(const std::filesystem::path& sourceFolder, const std::filesystem::path& folder,
           bool partial, const std::map<std::string, uint32_t>& moduleEntries) {
  fenk::CFENKSystemSession session;
  session.OpenDefault();
  sgutil::CSession* handle = session.GetSession();
  fenk::IStringCompare* collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(kEnglish);
  if (collation == nullptr) throw std::runtime_error("the FENK session has no English collation");

  std::vector<std::unique_ptr<std::ifstream>> streams;
  std::vector<std::unique_ptr<samplelibrary::CExportedModuleReader>> readers;
  std::vector<samplelibrary::STranslation> translations;
  std::vector<std::string> files;  // each translation's text
  for (const SSource& source : kSources) {
    const std::filesystem::path path = sourceFolder / source.file;
    if (!std::filesystem::exists(path)) continue;
    streams.push_back(std::make_unique<std::ifstream>(wholefile::OpenForReading(path)));
    readers.push_back(std::make_unique<samplelibrary::CExportedModuleReader>(*streams.back()));
    translations.push_back({source.symbol, source.title, readers.back().get(), source.language});
    files.push_back(source.file);
  }
  if (translations.empty()) {
    throw std::runtime_error("no exported text (KJV.txt, WEB.txt, RV.txt) in " +
                             sourceFolder.string());
  }

  samplelibrary::SLibraryContext context;
  context.session = handle;
  context.collation = collation;
  context.toCodes = [handle](const std::u16string& text, uint16_t language) {
    return fenk::ConvertWStringToFENK(handle, text, language, 0);
  };
  context.language = kEnglish;
  context.languageSymbol = ure::GetLanguageSymbol(kEnglish);
  uint32_t total = 0;
  // Books read of each translation, by its symbol.
  std::map<std::string, uint32_t> books;
  context.progress = [&total, &books](const std::string& translation, const std::string& book,
                                      uint32_t verses) {
    total += verses;
    ++books[translation];
    std::printf("  %s %-20s %5u verses (%u)\n", translation.c_str(), book.c_str(), verses, total);
    std::fflush(stdout);
  };
  context.stage = [](const std::string& line) {
    std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
  };
  SWorkReaders workReaders = OpenWorks(sourceFolder, handle);
  std::vector<samplelibrary::SReferenceWork> works;
  std::vector<std::unique_ptr<samplelibrary::CReferenceSourceTally>> tallies;
  for (size_t i = 0; i < workReaders.readers.size(); ++i) {
    const SWorkSource& source = *workReaders.sources[i];
    tallies.push_back(
        std::make_unique<samplelibrary::CReferenceSourceTally>(*workReaders.readers[i]));
    works.push_back(
        {source.symbol, source.title, tallies.back().get(), kEnglish, !source.commentary});
  }
  std::printf("Building the sample library in %s:\n", folder.c_str());
  const samplelibrary::SSampleMedia media = samplelibrary::MakeSampleMedia(context.stage);
  const auto libraryFiles = samplelibrary::LibraryFiles(translations, context, works, &media);
  for (const auto& work : works) std::printf("  %s: %s\n", work.symbol.c_str(), work.title.c_str());
  for (size_t i = 0; i < readers.size(); ++i) {
    std::string omitted;
    for (const std::string& book : readers[i]->GetOmittedBooks()) {
      omitted += (omitted.empty() ? "" : ", ") + book;
    }
    if (!omitted.empty()) {
      std::printf("  %s: books outside the 66-book canon left out: %s\n",
                  translations[i].symbol.c_str(), omitted.c_str());
    }
  }
  // An export cut short (a killed exporter, a file another build removed
  // while it was read) must not become the library: it would be stamped
  // current and kept.
  const samplelibrary::SBibleShape shape{
      [handle](uint32_t book) { return samplelibrary::BibleChapterCount(handle, book); },
      [handle](uint32_t book, uint32_t chapter) {
        return samplelibrary::BibleVerseCount(handle, book, chapter);
      }};
  for (size_t i = 0; i < translations.size(); ++i) {
    const uint32_t read = books[translations[i].symbol];
    const std::string file = (sourceFolder / files[i]).string();
    if (read == 0) {
      throw std::runtime_error(file + " holds no verse: no library is written");
    }
    if (read < kCanonBooks && !partial) {
      throw std::runtime_error(file + " holds " + std::to_string(read) + " of the " +
                               std::to_string(kCanonBooks) +
                               " books (an export cut short?): no library is written "
                               "(--partial builds the books there are)");
    }
    const std::string shortBook =
        partial ? std::string() : samplelibrary::ShortBibleBook(readers[i]->GetLastKeys(), shape);
    if (!shortBook.empty()) {
      throw std::runtime_error(file + ": " + shortBook +
                               " (an export cut short?): no library is written");
    }
  }
  for (size_t i = 0; i < tallies.size(); ++i) {
    const SWorkSource& source = *workReaders.sources[i];
    const auto entries = moduleEntries.find(source.file);
    const std::string incomplete =
        partial
            ? (tallies[i]->GetDocuments() == 0 ? std::string("it holds no entry") : std::string())
            : samplelibrary::IncompleteWork(*tallies[i], source.commentary, shape,
                                            entries == moduleEntries.end() ? 0 : entries->second);
    if (!incomplete.empty()) {
      throw std::runtime_error((sourceFolder / source.file).string() + ": " + incomplete +
                               " (an export cut short?): no library is written");
    }
  }
  std::printf("  writing %zu files\n", libraryFiles.size());
  std::fflush(stdout);
  samplelibrary::InstallLibrary(folder, libraryFiles);
  std::printf("The sample library is built: %u verses.\n", total);
}

// Makes the folder the sample session's "RESEARCH" folder; false when the
// user's default session is not the sample unit's.
bool NameInSampleSession(const std::filesystem::path& folder) {
  if (!sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, kConfigurationsKey)) return false;
  std::u16string name;
  {
    sgutil::CRegistry configurations(sgutil::kRegistryUser, kConfigurationsKey,
                                     sgutil::kRegistryRead);
    if (!configurations.GetStringValue(u"AutoLoad", name) || name != kSampleSessionName) {
      return false;
    }
  }
  const std::u16string key =
      std::u16string(kConfigurationsKey) + u"\\" + name + u"\\DAS Keys\\RESEARCH";
  const std::u16string path = platform::FromNativePath(folder.string());
  if (sgutil::CRegistry::KeyExists(sgutil::kRegistryUser, key)) {
    sgutil::CRegistry named(sgutil::kRegistryUser, key, sgutil::kRegistryRead);
    std::u16string creator;
    std::u16string value;
    if (named.GetStringValue(u"Creator", creator) && creator == kFileCreator &&
        named.GetStringValue(u"Value", value) && value == path) {
      return true;
    }
  }
  sgutil::CRegistry research(
      sgutil::kRegistryUser, key,
      sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate);
  research.EnsureOpen();
  research.SetStringValue(u"Creator", kFileCreator);
  research.SetStringValue(u"Value", path);
  return true;
}

// The default session's research configuration, which opens the library.
sgutil::TMngPointer<ure::IResearchConfiguration> DefaultConfiguration(sgutil::CSession* handle) {
  if (!ure::InitializeResearchConfigurations(handle)) {
    throw std::runtime_error("the session offers no research configuration");
  }
  return ure::GetResearchConfiguration(handle, ure::GetDefaultResearchConfigurationId(handle),
                                       true);
}

int Verify(const std::filesystem::path& sourceFolder) {
  fenk::CFENKSystemSession session;
  session.OpenDefault();
  sgutil::CSession* handle = session.GetSession();
  const auto configuration = DefaultConfiguration(handle);
  std::vector<std::unique_ptr<std::ifstream>> streams;
  std::vector<std::unique_ptr<samplelibrary::CExportedModuleReader>> readers;
  std::vector<samplelibrary::SCheckedTranslation> translations;
  for (const SSource& source : kSources) {
    streams.push_back(
        std::make_unique<std::ifstream>(sourceFolder / source.file, std::ios::binary));
    if (!*streams.back()) continue;
    readers.push_back(std::make_unique<samplelibrary::CExportedModuleReader>(*streams.back()));
    translations.push_back({source.symbol, readers.back().get()});
  }
  const samplelibrary::SCheckResult result =
      samplelibrary::CheckLibrary(handle, *configuration, translations, stdout);
  // The verses' text beside the modules' markup: no lexicon number left as
  // a word, no words run together where a note was dropped.
  uint32_t wanting = 0;
  for (const SSource& source : kSources) {
    std::ifstream in(sourceFolder / source.file, std::ios::binary);
    if (!in) continue;
    const samplelibrary::SMarkupCheckResult markup =
        samplelibrary::CheckVerseMarkup(source.symbol, in, stdout);
    wanting += markup.tagged + markup.runTogether;
  }
  SWorkReaders workReaders = OpenWorks(sourceFolder, handle);
  std::vector<samplelibrary::SCheckedReferenceWork> works;
  for (size_t i = 0; i < workReaders.readers.size(); ++i) {
    works.push_back({workReaders.sources[i]->symbol, workReaders.readers[i].get(),
                     !workReaders.sources[i]->commentary});
  }
  const samplelibrary::SReferenceCheckResult worksResult =
      samplelibrary::CheckReferenceWorks(handle, *configuration, works, stdout);
  return result.differingVerses == 0 && result.differingStructures == 0 &&
                 result.differingSearches == 0 && wanting == 0 &&
                 worksResult.differingDocuments == 0 && worksResult.differingKeywordFinds == 0 &&
                 worksResult.differingTitleFinds == 0 && worksResult.differingSearches == 0 &&
                 worksResult.ranges.differingDocuments == 0 && result.ranges.differingDocuments == 0
             ? 0
             : 1;
}

int CheckQueries(const std::filesystem::path& sourceFolder) {
  fenk::CFENKSystemSession session;
  session.OpenDefault();
  sgutil::CSession* handle = session.GetSession();
  const auto configuration = DefaultConfiguration(handle);
  const std::filesystem::path path = sourceFolder / kSources[0].file;
  std::ifstream in = wholefile::OpenForReading(path);
  samplelibrary::CExportedModuleReader reader(in);
  std::printf("Queries over the %s at verse scope, beside the verses of %s:\n", kSources[0].title,
              path.c_str());
  const samplelibrary::SQueryCheckResult result =
      samplelibrary::CheckQueries(handle, *configuration, kSources[0].symbol, reader,
                                  samplelibrary::KingJamesQueries(), stdout);
  uint32_t differing = result.differing + result.differingRanges;
  // The queries over each Bible whose text is there.
  for (const samplelibrary::STranslationQueries& translation : samplelibrary::BibleQueries()) {
    for (const SSource& source : kSources) {
      if (translation.symbol != source.symbol) continue;
      const std::filesystem::path text = sourceFolder / source.file;
      std::ifstream translationIn(text, std::ios::binary);
      if (!translationIn) continue;
      samplelibrary::CExportedModuleReader translationReader(translationIn);
      std::printf("Queries over the %s, beside the verses of %s:\n", source.title, text.c_str());
      differing += samplelibrary::CheckQueries(handle, *configuration, source.symbol,
                                               translationReader, translation.queries, stdout)
                       .differing;
    }
  }
  return differing == 0 ? 0 : 1;
}

int CheckCitations(const std::vector<std::filesystem::path>& files) {
  fenk::CFENKSystemSession session;
  session.OpenDefault();
  samplelibrary::CTextCitationFinder finder(session.GetSession(), kEnglish);
  int status = 0;
  for (const std::filesystem::path& path : files) {
    std::ifstream in = wholefile::OpenForReading(path);
    std::printf("Bible citations in %s:\n", path.c_str());
    const samplelibrary::SCitationCheckResult result =
        samplelibrary::CheckCitations(finder, in, stdout);
    if (result.matched * 100 < result.marked * 99) status = 1;
  }
  return status;
}

}  // namespace

// The media are made through GLib (the media pipeline) and Fontconfig (the
// chart's text), which keep process-wide blocks that the leak checker of
// sanitizer builds cannot see referenced; they are system code, never freed
// before exit. The checker calls this function by its name.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0.so\n"
         "leak:libsrt-gnutls.so\n"
         "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  bool isCurrent = false;
  bool partial = false;
  std::filesystem::path source;
  std::filesystem::path verify;
  std::filesystem::path queries;
  std::filesystem::path bibleIndex;
  std::filesystem::path folder;
  std::vector<std::filesystem::path> citations;
  std::map<std::string, uint32_t> moduleEntries;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == "--is-current") {
      isCurrent = true;
    } else if (argument == "--source" && index + 1 < argc) {
      source = argv[++index];
    } else if (argument == "--partial") {
      partial = true;
    } else if (argument == "--entries" && index + 1 < argc &&
               ParseEntries(argv[index + 1], moduleEntries)) {
      ++index;
    } else if (argument == "--bible-index" && index + 1 < argc) {
      bibleIndex = argv[++index];
    } else if (argument == "--verify" && index + 1 < argc) {
      verify = argv[++index];
    } else if (argument == "--check-queries" && index + 1 < argc) {
      queries = argv[++index];
    } else if (argument == "--check-citations" && index + 1 < argc) {
      citations.push_back(argv[++index]);
    } else if (!argument.empty() && argument[0] != '-' && folder.empty()) {
      folder = argument;
    } else {
      std::fprintf(stderr,
                   "usage: %s --is-current [FOLDER]\n       %s [--source DIR [--partial] "
                   "[--entries FILE=COUNT]... [--bible-index PROGRAM]] [FOLDER]\n"
                   "       %s --verify DIR\n       %s --check-queries DIR\n"
                   "       %s --check-citations FILE [--check-citations FILE ...]\n",
                   argv[0], argv[0], argv[0], argv[0], argv[0]);
      return 2;
    }
  }
  if (folder.empty()) folder = DefaultFolder();
  folder = std::filesystem::absolute(folder);
  if (isCurrent) return samplelibrary::IsLibraryCurrent(folder) ? 0 : 1;
  try {
    if (!verify.empty()) return Verify(verify);
    if (!queries.empty()) return CheckQueries(queries);
    if (!citations.empty()) return CheckCitations(citations);
    if (!source.empty()) Build(source, folder, partial, moduleEntries);
    if (!source.empty() && !bibleIndex.empty())
      WriteBibleIndex(source, std::filesystem::absolute(bibleIndex));
    samplelibrary::RemoveInterruptedBuilds(folder);
    if (!samplelibrary::IsLibraryCurrent(folder)) {
      std::fprintf(stderr, "build_sample_library: no current library in %s\n", folder.c_str());
      return 1;
    }
    if (!NameInSampleSession(folder)) {
      std::printf(
          "The default FENK session is not the sample unit's: the library in %s is not "
          "named in it.\n",
          folder.c_str());
    }
    return 0;
  } catch (const sgutil::CException& error) {
    std::fprintf(stderr, "build_sample_library: %s\n",
                 platform::ToUtf8(error.sgutil::CException::GetMessage()).c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "build_sample_library: %s\n", error.what());
  }
  return 1;
}
