// Builds the sample library (tools/samplelibrary/librarybuilder.h) from the
// Bible modules' text as the module exporter writes it, and names the
// library's folder as the "RESEARCH" folder of the sample FENK session.
//
//   build_sample_library --is-current [FOLDER]
//       exit code 0 when FOLDER holds a library of this builder's version,
//       1 when it must be built
//   build_sample_library [--source DIR] [FOLDER]
//       with DIR: builds the library from DIR/KJV.txt (and DIR/WEB.txt when
//       there) into FOLDER; then names FOLDER in the sample session
//   build_sample_library --verify DIR
//       reads every verse of DIR's texts back from the library that the
//       default session's research configuration opens (configuration,
//       collection, publication, document, text, Unicode) and compares it
//       with the text, then searches the library's index for a few words
//       and pairs of words and compares the documents and hits with those
//       counted in the text; exit code 1 when any differs
//
// FOLDER defaults to $XDG_DATA_HOME/quillan/library
// (~/.local/share/quillan/library). The build runs in the default FENK
// session (the sample unit), whose tables convert and order the text.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "platform/filesystem.h"
#include "platform/utf.h"
#include "samplelibrary/documentsearch.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/registry.h"
#include "sgutil/sessions/session.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/config/uresystem.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ureformats/internal/languagesymbol.h"

namespace {

constexpr char16_t kConfigurationsKey[] =
    u"Software\\Sorrelgate\\FENK\\System\\2.4\\Configurations";
constexpr char16_t kSampleSessionName[] = u"Sample";
// The data-access creator of the sample session's folders.
constexpr char16_t kFileCreator[] = u"FENKFileCreator (Single)";
constexpr uint16_t kEnglish = 0;

// The translations, by the names of their exported texts.
struct SSource {
  const char* file;
  const char* symbol;
  const char* title;
};
constexpr SSource kSources[] = {{"KJV.txt", "KJV", "King James Version"},
                                {"WEB.txt", "WEB", "World English Bible"}};

std::filesystem::path DefaultFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return std::filesystem::path(data) / "quillan" / "library";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "quillan" /
         "library";
}

void Build(const std::filesystem::path& sourceFolder, const std::filesystem::path& folder) {
  fenk::CFENKSystemSession session;
  session.OpenDefault();
  sgutil::CSession* handle = session.GetSession();
  fenk::IStringCompare* collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(kEnglish);
  if (collation == nullptr) throw std::runtime_error("the FENK session has no English collation");

  std::vector<std::unique_ptr<std::ifstream>> streams;
  std::vector<std::unique_ptr<samplelibrary::CExportedModuleReader>> readers;
  std::vector<samplelibrary::STranslation> translations;
  for (const SSource& source : kSources) {
    const std::filesystem::path path = sourceFolder / source.file;
    if (!std::filesystem::exists(path)) continue;
    streams.push_back(std::make_unique<std::ifstream>(path, std::ios::binary));
    if (!*streams.back()) throw std::runtime_error("cannot read " + path.string());
    readers.push_back(std::make_unique<samplelibrary::CExportedModuleReader>(*streams.back()));
    translations.push_back({source.symbol, source.title, readers.back().get()});
  }
  if (translations.empty()) {
    throw std::runtime_error("no exported text (KJV.txt, WEB.txt) in " + sourceFolder.string());
  }

  samplelibrary::SLibraryContext context;
  context.collation = collation;
  context.toCodes = [handle](const std::u16string& text) {
    return fenk::ConvertWStringToFENK(handle, text, kEnglish, 0);
  };
  context.language = kEnglish;
  context.languageSymbol = ure::internal::GetLanguageSymbol(kEnglish);
  uint32_t total = 0;
  context.progress = [&total](const std::string& translation, const std::string& book,
                              uint32_t verses) {
    total += verses;
    std::printf("  %s %-20s %5u verses (%u)\n", translation.c_str(), book.c_str(), verses, total);
    std::fflush(stdout);
  };
  std::printf("Building the sample library in %s:\n", folder.c_str());
  const auto files = samplelibrary::LibraryFiles(translations, context);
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
  samplelibrary::InstallLibrary(folder, files);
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
  sgutil::CRegistry research(sgutil::kRegistryUser, key,
                             sgutil::kRegistryRead | sgutil::kRegistryWrite | sgutil::kRegistryCreate);
  research.EnsureOpen();
  research.SetStringValue(u"Creator", kFileCreator);
  research.SetStringValue(u"Value", path);
  return true;
}

// The paragraphs of a document's text (stored codes, 16 bits little-endian),
// each as Unicode.
std::vector<std::string> Paragraphs(sgutil::CSession* session, fenk::IDocument& document) {
  std::string bytes(document.GetTextLength(), '\0');
  bytes.resize(document.ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  std::vector<std::string> paragraphs;
  std::u16string codes;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto code = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                            static_cast<uint8_t>(bytes[i + 1]) << 8);
    if (code != samplelibrary::kParagraphEnd) {
      codes += code;
      continue;
    }
    paragraphs.push_back(platform::ToUtf8(fenk::ConvertFENKToWString(session, codes, kEnglish, 0)));
    codes.clear();
  }
  return paragraphs;
}

// A publication of a library of the configuration.
struct SFound {
  uint32_t library = 0;
  uint32_t entry = 0;
  sgutil::TMngPointer<ure::IPublication> publication;
};

SFound FindPublication(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                       const std::string& symbol) {
  for (uint32_t i = 0; i < configuration.GetLibraryCount(); ++i) {
    const uint32_t library = configuration.GetLibraryID(i);
    const auto collection = configuration.GetCollection(library);
    for (uint32_t entry = 0; entry < collection->GetEntryCount(); ++entry) {
      fenk::CFENKString text;
      collection->GetEntrySymbol(text, entry);
      if (platform::ToUtf8(fenk::ConvertFENKToWString(session, text, kEnglish, 0)) != symbol) {
        continue;
      }
      SFound found{library, entry, {}};
      collection->GetPublication(found.publication, entry);
      return found;
    }
  }
  throw std::runtime_error("the research configuration has no publication " + symbol);
}

// The words the search check asks for, and queries of two of them joined by
// AND.
const std::vector<std::u16string> kCheckedWords = {u"light",   u"faith", u"beginning",
                                                   u"jehovah", u"amen",  u"charity",
                                                   u"love",    u"zion",  u"yahweh"};
const std::vector<std::pair<std::u16string, std::u16string>> kCheckedPairs = {
    {u"faith", u"love"}, {u"light", u"beginning"}};

// Occurrences of the checked words per document (publication, document).
using SDocument = std::pair<int32_t, int32_t>;
using SWordCounts = std::map<std::u16string, std::map<SDocument, int32_t>>;
using Rows = samplelibrary::DocumentRows;

void CountWords(const std::string& text, SDocument document, SWordCounts& counts) {
  for (const samplelibrary::SVerseWord& word : samplelibrary::VerseWords(platform::FromUtf8(text))) {
    if (std::find(kCheckedWords.begin(), kCheckedWords.end(), word.text) != kCheckedWords.end()) {
      ++counts[word.text][document];
    }
  }
}

// Runs the checked queries and compares each one's documents and hits with
// those counted in the text; the number that differ.
uint32_t CheckSearch(sgutil::CSession* session, ure::ILibrarian& librarian,
                     const SWordCounts& counts) {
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
  uint32_t differ = 0;
  const auto check = [&](const std::u16string& typed, const fenk::CFENKString& query,
                         const Rows& expected) {
    const Rows found = samplelibrary::SearchDocuments(librarian, query);
    int32_t hits = 0;
    for (const auto& row : expected) hits += std::get<2>(row);
    const bool same = found == expected;
    if (!same) ++differ;
    std::printf("  \"%s\": %zu documents, %d hits%s\n", platform::ToUtf8(typed).c_str(),
                expected.size(), hits, same ? "" : " expected, the index answers otherwise");
  };
  for (const std::u16string& word : kCheckedWords) {
    if (counts.count(word) != 0) check(word, codes(word), rowsOf(countsOf(word)));
  }
  for (const auto& [first, second] : kCheckedPairs) {
    std::map<SDocument, int32_t> both;
    const auto a = countsOf(first);
    const auto b = countsOf(second);
    for (const auto& [document, hits] : a) {
      if (const auto other = b.find(document); other != b.end()) both[document] = hits + other->second;
    }
    // The AND operator's own code between the words.
    check(first + u" AND " + second, codes(first + u" ") + char16_t{0x0181} + codes(u" " + second),
          rowsOf(both));
  }
  return differ;
}

// Compares each verse of the translation with what the publication gives
// back; the number that differ.
uint32_t VerifyTranslation(sgutil::CSession* session, const SFound& found,
                           samplelibrary::IVerseSource& source, const char* symbol,
                           SWordCounts& counts) {
  ure::IPublication& publication = *found.publication;
  uint32_t verses = 0;
  uint32_t differ = 0;
  uint32_t chapter = 0;
  int64_t document = -1;
  size_t paragraph = 0;
  std::vector<std::string> paragraphs;
  samplelibrary::SVerse verse;
  while (source.Next(verse)) {
    const uint32_t key = verse.book * 1000 + verse.chapter;
    if (key != chapter) {
      chapter = key;
      ++document;
      paragraphs = Paragraphs(session, *publication.GetDocument(static_cast<uint32_t>(document)));
      paragraph = 0;
    }
    ++verses;
    CountWords(verse.text, {static_cast<int32_t>(found.entry), static_cast<int32_t>(document)},
               counts);
    const std::string read = paragraph < paragraphs.size() ? paragraphs[paragraph] : "";
    ++paragraph;
    if (read == verse.text) continue;
    if (++differ <= 5) {
      std::printf("  %s %s %u:%u differs:\n    module:  %s\n    library: %s\n", symbol,
                  verse.bookName.c_str(), verse.chapter, verse.verse, verse.text.c_str(),
                  read.c_str());
    }
  }
  std::printf("%s: %u verses read back, %u differ.\n", symbol, verses, differ);
  return differ;
}

int Verify(const std::filesystem::path& sourceFolder) {
  fenk::CFENKSystemSession session;
  session.OpenDefault();
  sgutil::CSession* handle = session.GetSession();
  if (!ure::InitializeResearchConfigurations(handle)) {
    throw std::runtime_error("the session offers no research configuration");
  }
  const auto configuration =
      ure::GetResearchConfiguration(handle, ure::GetDefaultResearchConfigurationId(handle), true);
  uint32_t differ = 0;
  SWordCounts counts;
  std::set<uint32_t> libraries;
  for (const SSource& source : kSources) {
    std::ifstream in(sourceFolder / source.file, std::ios::binary);
    if (!in) continue;
    samplelibrary::CExportedModuleReader reader(in);
    const SFound found = FindPublication(handle, *configuration, source.symbol);
    libraries.insert(found.library);
    differ += VerifyTranslation(handle, found, reader, source.symbol, counts);
  }
  if (libraries.size() != 1) {
    throw std::runtime_error("the translations are not in one library of the configuration");
  }
  std::printf("Words and queries searched in the library:\n");
  const uint32_t searches =
      CheckSearch(handle, *configuration->GetLibrary(*libraries.begin())->GetLibrarian(), counts);
  std::printf("%u of the searches differ.\n", searches);
  return differ == 0 && searches == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bool isCurrent = false;
  std::filesystem::path source;
  std::filesystem::path verify;
  std::filesystem::path folder;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == "--is-current") {
      isCurrent = true;
    } else if (argument == "--source" && index + 1 < argc) {
      source = argv[++index];
    } else if (argument == "--verify" && index + 1 < argc) {
      verify = argv[++index];
    } else if (!argument.empty() && argument[0] != '-' && folder.empty()) {
      folder = argument;
    } else {
      std::fprintf(stderr,
                   "usage: %s --is-current [FOLDER]\n       %s [--source DIR] [FOLDER]\n"
                   "       %s --verify DIR\n",
                   argv[0], argv[0], argv[0]);
      return 2;
    }
  }
  if (folder.empty()) folder = DefaultFolder();
  folder = std::filesystem::absolute(folder);
  if (isCurrent) return samplelibrary::IsLibraryCurrent(folder) ? 0 : 1;
  try {
    if (!verify.empty()) return Verify(verify);
    if (!source.empty()) Build(source, folder);
    if (!samplelibrary::IsLibraryCurrent(folder)) {
      std::fprintf(stderr, "build_sample_library: no current library in %s\n", folder.c_str());
      return 1;
    }
    if (!NameInSampleSession(folder)) {
      std::printf("The default FENK session is not the sample unit's: the library in %s is not "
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
