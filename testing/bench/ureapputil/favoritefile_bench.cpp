// Opening a favorite of a 1 MB document that changed since it was anchored:
// read, resolved, re-anchored and rewritten (goal 20 ms), beside the
// yardstick of reading the document's text once.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "favoritefixtures/favoritefixtures.h"
#include "platform/system/utf.h"
#include "ureapputil/favorites/favoritefile.h"

namespace {

// About 512 K codes (1 MB) of words in paragraphs of 40 words.
std::string LongText() {
  std::string text;
  // The size is tested before each word is added, so the text ends at or just past 524,288
  // characters. Word 39 is the first to be followed by a newline.
  for (int word = 0; text.size() < 512 * 1024; ++word) {
    text += "word" + std::to_string(word % 97);
    text += word % 40 == 39 ? '\n' : ' ';
  }
  return text;
}

struct SFavoriteBench {
  // LongText is deterministic, so this second call yields the same text the library was given.
  SFavoriteBench() : library(LongText()) {
    const std::string text = LongText();
    path = (std::filesystem::temp_directory_path() / "favoritefile_bench.sgfav").string();
    ureapputil::CFavoriteFile created;
    created.Create(platform::FromUtf8(path), library, 0, favoritefixtures::kFavoriteDocumentId,
                   static_cast<uint32_t>(text.size()), 40, {});
    std::ifstream in(path, std::ios::binary);
    // Keeps the file as first created, so each iteration can put it back after Update has
    // rewritten it.
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    // The added sentence is 37 characters long and shifts all the original text by that much.
    changed = "A sentence put in front of the text. " + text;
  }
  favoritefixtures::CFavoriteLibrary library;
  std::string path;
  std::string bytes;
  std::string changed;
};

void BM_OpenChangedFavorite(benchmark::State& state) {
  // Static, so the setup runs once even when the library calls this function repeatedly to settle
  // the iteration count.
  static SFavoriteBench bench;
  for (auto _ : state) {
    state.PauseTiming();
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before the favorite opens it.
    std::ofstream(bench.path, std::ios::binary)
        .write(bench.bytes.data(), static_cast<std::streamsize>(bench.bytes.size()));
    bench.library.SetText(bench.changed);
    state.ResumeTiming();
    ureapputil::CFavoriteFile favorite(platform::FromUtf8(bench.path));
    favorite.ResolveInLibrary(bench.library);
    favorite.Update(*bench.library.Document(), *bench.library.Index(), true);
    benchmark::DoNotOptimize(favorite.GetSelectionStart());
  }
}
BENCHMARK(BM_OpenChangedFavorite)->Unit(benchmark::kMillisecond);

void BM_ReadDocumentTextOnce(benchmark::State& state) {
  static SFavoriteBench bench;
  const auto document = bench.library.Document();
  // The length is halved to count 16-bit codes: 1,048,576 would give 524,288. Allocating here
  // keeps the buffer's cost out of the loop.
  std::u16string codes(document->GetTextLength() / 2, u'\0');
  for (auto _ : state) {
    document->ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0);
    benchmark::DoNotOptimize(codes.data());
  }
}
BENCHMARK(BM_ReadDocumentTextOnce)->Unit(benchmark::kMillisecond);

}  // namespace
