// Find-as-you-type over the keywords of a volume set of two volumes with
// 10,000 keywords each: every keystroke of a word typed letter by letter
// runs the cleaned keyword search over the set's 20,000 keywords, whose
// texts come from the volumes through the set's keyword table. The goal
// is below 20 ms per keystroke.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fenksystem/collationsystem.h"
#include "fenkunit/systemfiles.h"
#include "librarywriter/publicationwriter.h"
#include "librarywriter/testentrycleaner.h"
#include "librarywriter/titlesindexwriter.h"
#include "platform/files/filesystem.h"
#include "sgdas/redirector.h"
#include "sgdas/sgdas.h"
#include "ure/publication/publication.h"
#include "ure/publication/volumeset.h"

namespace volumeset_bench {

constexpr uint32_t kPerVolume = 10000;

// Keyword k of the whole set: four letters counting k in base 26, then a
// digit the cleaner's first level removes; in collation order.
std::string Keyword(uint32_t k) {
  std::string word(4, 'a');
  for (int i = 3; i >= 0; --i) {
    word[static_cast<size_t>(i)] = static_cast<char>('a' + k % 26);
    k /= 26;
  }
  return word + "7";
}

std::string VolumeFile(uint32_t first) {
  librarywriter::CTitlesIndexWriter index;
  const uint32_t program = index.AddProgram(std::string("\x00", 1));
  index.AddDocument(program, {index.AddText(fenkunit::LatinCodes("Document"))});
  std::vector<uint32_t> texts;
  for (uint32_t k = 0; k < kPerVolume; ++k) {
    texts.push_back(index.AddText(fenkunit::LatinCodes(Keyword(first + k))));
    index.AddListB({0});
  }
  index.SetItemTexts(texts);
  librarywriter::CPublicationWriter writer;
  writer.AddDocument("d", std::string(2, '\0'));
  writer.SetChunk(0, librarywriter::CTitleInfoRecordWriter().Word(69, 0).Build());
  writer.SetChunk(1, index.Build());
  return writer.Build();
}

std::string SetFile() {
  librarywriter::CTitlesIndexWriter index;
  index.SetVolumes({1, 1});
  std::vector<uint32_t> texts;
  for (uint32_t k = 0; k < 2 * kPerVolume; ++k) {
    index.AddListB({0});
    index.AddEntryLocations({{k / kPerVolume, k % kPerVolume}});
  }
  texts.push_back(index.AddText(u"k"));
  index.SetItemTexts(std::vector<uint32_t>(2 * kPerVolume, texts[0]));
  librarywriter::CVolumeSetWriter writer;
  writer.SetChunk(0, librarywriter::CTitleInfoRecordWriter().Word(69, 0).Build());
  writer.SetChunk(1, index.Build());
  return writer.Build();
}

class CBenchSet {
 public:
  CBenchSet() {
    char pattern[] = "/tmp/sg-bench-XXXXXX";
    m_folder = mkdtemp(pattern);
    std::ofstream(m_folder / "V1.PUB", std::ios::binary) << VolumeFile(0);
    std::ofstream(m_folder / "V2.PUB", std::ios::binary) << VolumeFile(kPerVolume);
    std::ofstream(m_folder / "SET.SET", std::ios::binary) << SetFile();
    sgutil::CSession* session = m_system.GetSession();
    try {
      sgdas::GetRedirector(session);
    } catch (const sgdas::CSGDASSessionNotFoundException&) {
      sgdas::InitializeDataAccessServices(u"", session);
    }
    const std::u16string folder = platform::FromNativePath(m_folder.string());
    std::vector<sgutil::TMngPointer<ure::IPublication>> volumes;
    for (const char16_t* name : {u"V1", u"V2"}) {
      volumes.emplace_back(new ure::CPublication(session, u"FILE_SYSTEM", folder, name,
                                                 ure::CPublicationReference(0, 0)));
    }
    m_set = std::make_unique<ure::CVolumeSet>(session, u"FILE_SYSTEM", folder, u"SET",
                                              ure::CPublicationReference(1, 0), volumes);
  }
  ~CBenchSet() {
    m_set.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  ure::CVolumeSet& Set() { return *m_set; }

 private:
  fenksystem::CCollationFENKSystem m_system;
  std::filesystem::path m_folder;
  std::unique_ptr<ure::CVolumeSet> m_set;
};

CBenchSet& Bench() {
  static CBenchSet* const bench = new CBenchSet();
  return *bench;
}

// One keystroke: the typed text grows by a letter of a keyword in the
// second volume, then starts again.
void BM_FindCleanedKeywordPerKeystroke(benchmark::State& state) {
  ure::CVolumeSet& set = Bench().Set();
  const librarywriter::CTestEntryCleaner cleaner(
      {librarywriter::CTestEntryCleaner::RemoveCodes(fenkunit::LatinCodes("0123456789"))});
  const std::string typed = Keyword(kPerVolume + 4321);
  uint32_t keyword = 0;
  // The whole keyword typed finds it, its digit cleaned away.
  if (!set.FindCleanedKeyword(fenkunit::LatinCodes(typed.substr(0, 4)), cleaner, keyword) ||
      keyword != kPerVolume + 4321) {
    state.SkipWithError("the typed keyword was not found");
    return;
  }
  size_t length = 0;
  for (auto _ : state) {
    length = length % 4 + 1;
    benchmark::DoNotOptimize(
        set.FindCleanedKeyword(fenkunit::LatinCodes(typed.substr(0, length)), cleaner, keyword));
  }
}
BENCHMARK(BM_FindCleanedKeywordPerKeystroke)->Unit(benchmark::kMillisecond);

void BM_FindKeywordPerKeystroke(benchmark::State& state) {
  ure::CVolumeSet& set = Bench().Set();
  const std::string typed = Keyword(kPerVolume + 4321);
  uint32_t keyword = 0;
  if (!set.FindKeyword(fenkunit::LatinCodes(typed), keyword) || keyword != kPerVolume + 4321) {
    state.SkipWithError("the typed keyword was not found");
    return;
  }
  size_t length = 0;
  for (auto _ : state) {
    length = length % 5 + 1;
    benchmark::DoNotOptimize(
        set.FindKeyword(fenkunit::LatinCodes(typed.substr(0, length)), keyword));
  }
}
BENCHMARK(BM_FindKeywordPerKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace volumeset_bench
