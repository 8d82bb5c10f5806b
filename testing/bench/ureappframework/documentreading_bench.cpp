// Reading a 200 KB indexed document into a text file with every reading
// switch on (goal under 1 s): sentences with a question, a paragraph
// number and a footnote in every paragraph; beside one pass of the English
// range preprocessor over the same text, in one run.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"
#include "readingfakes.h"
#include "sgctls/accessibility/itexttospeechlistener.h"
#include "ureappframework/accessibility/indexeddocumentspeakableitemiterator.h"
#include "ureappframework/accessibility/ispeakableitemslistener.h"
#include "ureappframework/accessibility/speakableitemsreader.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"

namespace {

namespace tts = ureappframework::accessibility;

// Times two paths over the same synthetic document, which is built in memory along with its index
// and links. In the first, an iterator ties the document, index, links and both preprocessors
// together and feeds a reader whose output is a text file. In the second, the range preprocessor
// is called directly on the whole text. The listeners do nothing, so no callback work of theirs
// adds to the time. Positions in the document, index and links are byte offsets, two bytes to a
// code.
class CQuietOwner : public sgctls::accessibility::ITextToSpeechListener {
 public:
  void SpeakingStarted() override {}
  void SpeakingEnded() override {}
  void SpeakingPaused() override {}
  void SpeakingResumed() override {}
  void TextRangeReached(int32_t, int32_t) override {}
  void SpeakRequested() override {}
  void BookmarkReached(int32_t, const std::u16string&) override {}
};

class CQuietItems : public tts::ISpeakableItemsListener {
 public:
  void SpeakableItemReached(int32_t, int32_t) override {}
  void MoveCursorTo(int32_t) override {}
};

// About 200 KB of text: paragraphs of four sentences, the first words a
// question, a footnote mark in the second sentence; the index and links
// to go with it.
struct SReadingDocument {
  SReadingDocument() {
    const std::u16string paragraph =
        u"Who was the first to walk this road in the early years? The road ran on through the "
        u"hills\u2014"
        u"and he sat. down beside it for a while before the night came. Then the others followed "
        u"him "
        u"one by one until the evening. Nobody knew how long the journey would take them all.";
    std::vector<std::u16string> paragraphs;
    size_t codes = 0;
    // A paragraph is 264 codes and counts as 265 with the one added after it. 386 of them give
    // 102,290 codes, still under the 102,400 that fill 200 KB, so the loop ends at 387 paragraphs,
    // or 205,110 bytes.
    while (codes * 2 < 200 * 1024) {
      paragraphs.push_back(paragraph);
      codes += paragraph.size() + 1;
    }
    document.reset(new printfixture::CTextDocument(paragraphs));
    index.Reset(new readingfakes::CReadingIndex);
    index->questions = index->paragraphNumbers = index->pages = true;
    // 530 bytes from one paragraph's start to the next, so the third starts at 1,060. The added
    // code must agree with how the document joins its paragraphs, or the index records and links
    // drift away from their text.
    const int32_t size = static_cast<int32_t>(2 * (paragraph.size() + 1));
    for (size_t p = 0; p < paragraphs.size(); ++p) {
      const int32_t start = static_cast<int32_t>(p) * size;
      index->paragraphs.emplace_back(static_cast<int32_t>(p), start, size,
                                     static_cast<int32_t>(p + 1));
      index->questionRecords.push_back(readingfakes::Element(start, 40, start, 40));
      // Byte 140 is code 70, inside the second sentence. The link below covers the same two bytes,
      // so the two offsets have to change together.
      index->footnotes.push_back(readingfakes::Element(start + 140, 2, start + 200, 40));
      links.links.emplace_back(start + 140, start + 142, 1, 0);
    }
  }
  std::unique_ptr<printfixture::CTextDocument> document;
  sgutil::TMngPointer<readingfakes::CReadingIndex> index;
  readingfakes::CLinkList links;
};

void BM_ReadDocumentIntoTextFile(benchmark::State& state) {
  // Static, since the library may call this function several times while it settles the iteration
  // count. It is made before the text and so is destroyed after it.
  static printfixture::CPrintSession session(fenksystem::kTestSessionName);
  setenv("SG_WAVE_OUT", "null", 1);
  static SReadingDocument text;
  tts::CEnglishIndexedTextToSpeechPreprocessor range(true, true);
  tts::CEnglishTextToSpeechPreprocessor context(false);
  CQuietOwner owner;
  CQuietItems items;
  // Declared after the owner, the items and the preprocessors, whose addresses the iterator
  // receives, so the reader is destroyed before them.
  tts::CSpeakableItemsReader reader(&owner);
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("documentreading_bench_" + std::to_string(getpid()) + ".txt");
  const tts::CIndexedDocumentSpeakableItemIterator::CReadingOptions everything(
      true, true, true, true, true, true, true);
  const int64_t length = text.document->GetTextLength();
  for (auto _ : state) {
    // The file is opened and closed in each pass, so both count in the time.
    reader.SetOutputToTextFile(path.u16string());
    reader.Read(
        tts::CSpeakableItemsReader::IteratorPointer(new tts::CIndexedDocumentSpeakableItemIterator(
            text.document.get(), text.index.DynamicCast<ure::IDocumentIndex>(), &text.links, {}, 0,
            length, 0, -1, -1, &range, &context, everything, &owner, &items)));
    reader.CloseTextFile();
  }
  // Taken after the last close; file_size throws here if no file was written.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadDocumentIntoTextFile)->Unit(benchmark::kMillisecond);

void BM_EnglishRangePreprocessorOverTheDocument(benchmark::State& state) {
  static printfixture::CPrintSession session(fenksystem::kTestSessionName);
  static SReadingDocument text;
  tts::CEnglishIndexedTextToSpeechPreprocessor range(true, true);
  const uint32_t length = text.document->GetTextLength();
  for (auto _ : state)
    benchmark::DoNotOptimize(range.Preprocess(text.index.Get(), *text.document, 0, length));
}
BENCHMARK(BM_EnglishRangePreprocessorOverTheDocument)->Unit(benchmark::kMillisecond);

}  // namespace
