// The verse citation index over a library of three translations written by
// the sample library's builder in a sandboxed sample unit (Genesis, 50
// chapters of 30 verses each): the first HasVerse of a book, which reads
// the book's verses from every Bible (goal: 100 ms), beside reading the
// same books' verse entries straight from their document indexes; and a
// later question of that book, a bit test (goal: 1 µs).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "fenkapputil/bibleversetable.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkunit/fenkunit.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sampleunit/sampleunit.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/sessions/sessionmanager.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/library.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/verses/versecitationindex.h"
#include "ureformats/publication/languagesymbol.h"

namespace {

// The sample unit, the session holder and the session manager all get this one name, so the codec,
// the library and the Bible info work in the session that was opened on the sandboxed unit.
constexpr char16_t kVerseBenchSession[] = u"VerseIndexBench";
// 50 chapters of 30 verses give 1,500 verses per translation. The later lookups ask for chapter
// 25, verses 1 to 30, so smaller numbers here would turn them into misses.
constexpr uint32_t kChapters = 50;
constexpr uint32_t kVersesPerChapter = 30;

// The sandboxed unit and the library, made once.
class CVerseLibrary {
 public:
  // The order matters: the unit is installed before the system starts, the session is opened
  // before its pointer is fetched, and the library files are in the research folder before the
  // library is opened on them.
  CVerseLibrary() {
    fenkunit::InstallSampleUnit(m_unit, kVerseBenchSession);
    fenk::InitializeFENKSystem();
    m_holder.Open(kVerseBenchSession);
    sgutil::CSession* session =
        sgutil::CSessionManager::GetInstance().GetSession(kVerseBenchSession);
    sgcodec::InitializeCodecServices(u"", session);
    m_research = std::make_unique<testenvironment::CResearchDataAccess>(session);
    std::vector<samplelibrary::SVerse> verses;
    for (uint32_t chapter = 1; chapter <= kChapters; ++chapter) {
      for (uint32_t verse = 1; verse <= kVersesPerChapter; ++verse) {
        // Book number 1 is the number that the benchmarks ask HasVerse and FindBookDocument for.
        // The text depends on the verse number alone, so verse 7 reads the same in every chapter.
        verses.push_back({1, "Genesis", chapter, verse,
                          "And God saw the light of verse " + std::to_string(verse) + "."});
      }
    }
    // The three lists hold the same verses, so the translations differ in name only. LibraryFiles
    // gets their addresses, so they have to outlive that call.
    samplelibrary::CVerseList kjv(verses);
    samplelibrary::CVerseList web(verses);
    samplelibrary::CVerseList asv(verses);
    samplelibrary::SLibraryContext context;
    context.session = session;
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [session](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(session, text, language, 0);
    };
    context.languageSymbol = ure::GetLanguageSymbol(0);
    for (const auto& [name, bytes] :
         samplelibrary::LibraryFiles({{"KJV", "King James Version", &kjv},
                                      {"WEB", "World English Bible", &web},
                                      {"ASV", "American Standard Version", &asv}},
                                     context)) {
      m_research->Put("RESEARCH", name, bytes);
    }
    // The path names Sample inside the folder that the loop above has just filled.
    library = sgutil::TMngPointer<ure::ILibrary>(new ure::CLibrary(
        session, m_research->Folder("RESEARCH") + u"\\Sample", u"Sample", 7, u"", u""));
    table = std::make_unique<fenkapputil::CBibleVerseTable>(*fenk::GetBibleInfo(u"ELQ", session));
  }

  sgutil::TMngPointer<ure::ILibrary> library;
  std::unique_ptr<fenkapputil::CBibleVerseTable> table;

 private:
  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
};

// The library is built on the first call and never deleted, so no teardown runs at exit. Each
// benchmark calls this before its loop, which keeps the building out of the measured time.
CVerseLibrary& Library() {
  static CVerseLibrary* library = new CVerseLibrary;
  return *library;
}

// An index that has answered once already holds the book, so every iteration needs a new one.
// Making and destroying it happen with the timer paused; the library below it is shared by all
// iterations.
void BM_FirstHasVerseOfABook(benchmark::State& state) {
  CVerseLibrary& library = Library();
  for (auto _ : state) {
    state.PauseTiming();
    auto index = std::make_unique<ureapputil::CVerseCitationIndex>(library.library, *library.table);
    state.ResumeTiming();
    benchmark::DoNotOptimize(index->HasVerse(1, 1, 1));
    state.PauseTiming();
    index.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstHasVerseOfABook)->Unit(benchmark::kMillisecond);

// The yardstick: the same book documents' chapter and verse areas read
// straight from their document indexes.
void BM_ReadingTheBooksVerseEntries(benchmark::State& state) {
  // Getting each publication and its document index is inside the timed loop, as well as walking
  // the chapters and verses.
  CVerseLibrary& library = Library();
  for (auto _ : state) {
    int64_t verses = 0;
    for (uint32_t entry = 0; entry < 3; ++entry) {
      sgutil::TMngPointer<ure::IPublication> publication;
      library.library->GetPublication(publication, entry);
      auto* bible = dynamic_cast<ure::IBiblePublication*>(publication.Get());
      uint32_t document = 0;
      // An entry that is no Bible, or a Bible without book 1, is passed over and adds nothing to
      // the sum.
      if (bible == nullptr || !bible->FindBookDocument(1, document)) continue;
      const auto index = publication->GetDocumentIndex(document);
      for (uint32_t c = 0; c < index->GetChapterCount(); ++c) {
        ure::IDocumentIndex::CChapterInfo chapter;
        index->GetChapter(chapter, c);
        for (int32_t v = 0; v < chapter.GetVerseCount(); ++v) {
          ure::IDocumentIndex::CVerseInfo verse;
          index->GetVerse(verse, chapter, static_cast<uint32_t>(v));
          // The sum gives the reads a result that the optimizer can't drop. Verses 1 to 30 add up
          // to 465, so 50 chapters give 23,250 per Bible and 69,750 for the three.
          verses += verse.GetNumber();
        }
      }
    }
    benchmark::DoNotOptimize(verses);
  }
}
BENCHMARK(BM_ReadingTheBooksVerseEntries)->Unit(benchmark::kMillisecond);

void BM_LaterHasVerseOfTheBook(benchmark::State& state) {
  CVerseLibrary& library = Library();
  ureapputil::CVerseCitationIndex index(library.library, *library.table);
  // This check also warms the index: its HasVerse call loads Genesis, so the loop below times only
  // later questions. With fewer than three Bibles the figure would not be comparable, and the run
  // is skipped.
  if (index.GetBiblePublications().size() != 3 || !index.HasVerse(1, 1, 1)) {
    state.SkipWithError("the three Bibles' Genesis 1:1 is not found");
    return;
  }
  int32_t verse = 0;
  for (auto _ : state) {
    // Runs through 1 to 30 and starts again: 0 gives 1, 29 gives 30, and 30 gives 1. Each question
    // is therefore about a verse that exists.
    verse = verse % 30 + 1;
    benchmark::DoNotOptimize(index.HasVerse(1, 25, verse));
  }
}
BENCHMARK(BM_LaterHasVerseOfTheBook);

}  // namespace
