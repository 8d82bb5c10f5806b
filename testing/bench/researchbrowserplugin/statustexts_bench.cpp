// The document editor's status texts after a scroll through a book of 150
// chapters (goal: 2 ms for UpdateStatusTexts), beside the content's first
// location description of the same range alone, in the same run. Each
// iteration scrolls on by a window's height (not timed) and then updates
// the texts, as the editor does on every scroll. The content describes a
// place as chapter and verse, found by a binary search over the verse
// starts, as a Bible's index is asked; like the library's contents it
// gives its range citations as its location descriptions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "appframework/preferences/preferencesservice.h"
#include "appframework/tests/preferencefixture.h"
#include "fenksystem/sessionunit.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "testenvironment/registrysandbox.h"

namespace {

using researchbrowserplugin::CResearchDocumentBrowserEditor;
using researchbrowserplugin::editorfakes::CFakeProvider;
using researchbrowserplugin::editorfakes::Fenk;

constexpr int kChapters = 150;
constexpr int kVerses = 16;

// A book of verses, one paragraph each, that describes places by chapter
// and verse.
class CBookProvider : public CFakeProvider {
 public:
  CBookProvider(sgutil::TMngPointer<fenk::IDocument> document, std::vector<int32_t> verseStarts)
      : CFakeProvider(std::move(document)), m_verseStarts(std::move(verseStarts)) {}
  fenk::CFENKString GetRangeCitation(int32_t start, int32_t) override { return Describe(start); }
  fenk::CFENKString GetRangeCitationWithTitle(int32_t start, int32_t) override {
    fenk::CFENKString text = Fenk(u"Psalms ");
    text += Describe(start);
    return text;
  }

 private:
  fenk::CFENKString Describe(int32_t position) const {
    const auto after = std::upper_bound(m_verseStarts.begin(), m_verseStarts.end(), position);
    const auto verse =
        static_cast<int>(std::max<std::ptrdiff_t>(after - m_verseStarts.begin() - 1, 0));
    return Fenk(researchbrowserplugin::editorfakes::Text(
        {Number(verse / kVerses + 1), u":", Number(verse % kVerses + 1)}));
  }
  std::vector<int32_t> m_verseStarts;
};

struct SBook {
  std::vector<std::u16string> paragraphs;
  std::vector<int32_t> verseStarts;
};

SBook MakeBook() {
  SBook book;
  int32_t position = 0;
  for (int chapter = 1; chapter <= kChapters; ++chapter) {
    for (int verse = 1; verse <= kVerses; ++verse) {
      std::u16string text = researchbrowserplugin::editorfakes::Text(
          {CFakeProvider::Number(verse),
           u" Blessed is the man that walketh not in the counsel of the ungodly, nor standeth in "
           u"the way of sinners, "
           u"chapter ",
           CFakeProvider::Number(chapter), u"."});
      book.verseStarts.push_back(position);
      position += static_cast<int32_t>(2 * (text.size() + 1));  // and the paragraph end
      book.paragraphs.push_back(std::move(text));
    }
  }
  return book;
}

// The editor over the book in a main window, with its own registry and
// preference tree; made once for the run.
struct SEditorRun {
  SEditorRun() : session(fenksystem::kTestSessionName) {
    appframework::preferencetest::RegisterTestProduct();
    SBook book = MakeBook();
    provider.Reset(new CBookProvider(
        sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(book.paragraphs)),
        book.verseStarts));
    provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
        printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
    provider->documentSecond = Fenk(u"Psalms");
    const sgutil::TMngPointer<CBookProvider> shared = provider;
    researchbrowserplugin::SetExtractProviderMaker([shared](appframework::IWorkbenchPartSite*,
                                                            appframework::IEditorInput*,
                                                            appframework::IProgressMonitor&) {
      return shared.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
    });
    input.Reset(new ureappframework::CExtractEditorInput({}, {}, false));
    editor = std::make_unique<CResearchDocumentBrowserEditor>();
    editor->Init(host.Site(), input);
    editor->CreatePartControl(&host.composite);
    length = static_cast<int32_t>(provider->GetDocument()->GetTextLength());
  }
  ~SEditorRun() {
    editor->Dispose();
    editor.reset();
    researchbrowserplugin::SetExtractProviderMaker({});
  }

  // Scrolls a window's height on, back to the top at the end.
  void ScrollOn() {
    fenk::IBrowserView* view = editor->GetBrowserView();
    const int32_t last = view->GetLastVisiblePosition();
    view->ScrollToTop(last + 2 < length - 2 ? last + 2 : 0);
  }

  testenvironment::CRegistrySandbox sandbox;
  printfixture::CPrintSession session;
  researchbrowserplugin::editorfakes::CEditorHost host;
  sgutil::TMngPointer<CBookProvider> provider;
  sgutil::TMngPointer<appframework::IEditorInput> input;
  std::unique_ptr<CResearchDocumentBrowserEditor> editor;
  int32_t length = 0;
};

SEditorRun& Run() {
  static SEditorRun* const run = new SEditorRun();
  return *run;
}

void BM_UpdateStatusTextsAfterScroll(benchmark::State& state) {
  SEditorRun& run = Run();
  for (auto _ : state) {
    state.PauseTiming();
    run.ScrollOn();
    state.ResumeTiming();
    run.editor->UpdateStatusTexts(false);
  }
  benchmark::DoNotOptimize(run.editor->GetStatusTexts()[2].size());
}
BENCHMARK(BM_UpdateStatusTextsAfterScroll)->Unit(benchmark::kMicrosecond);

void BM_FirstLocationDescriptionAlone(benchmark::State& state) {
  SEditorRun& run = Run();
  fenk::IBrowserView* view = run.editor->GetBrowserView();
  for (auto _ : state) {
    state.PauseTiming();
    run.ScrollOn();
    const int32_t first = std::max(view->GetFirstVisiblePosition(), 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(run.provider->GetRangeCitation(first, first));
  }
}
BENCHMARK(BM_FirstLocationDescriptionAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
