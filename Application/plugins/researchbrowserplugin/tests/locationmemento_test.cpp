// Places of the editors restored from mementos of random shape (body in
// locationmementofuzzing.h): seeds that stand for the stored values that
// matter, then inputs of a fixed pseudo-random series, over a document of
// some paragraphs and over an empty one.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fenksystem/sessionunit.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/locationmementofuzzing.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "researchbrowserplugin/tests/viewerfakes.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace researchbrowserplugin {
namespace {

// Feeds byte strings to RunLocationMemento, which decodes each into a memento, an editor kind and
// a starting selection, then restores a place from it. Seeds builds the byte strings, and both
// tests pass the same list to Run, which sets up the editors once and reuses them for the whole
// list, so the selection one input leaves is the state the next starts from. The fixture holds the
// session and the media objects that the editors' inputs refer to.
class LocationMemento : public plugintest::PluginTest {
 protected:
  LocationMemento() : session(fenksystem::kTestSessionName) {
    objects->Manager(u"set").data->items.push_back(
        {2, 2, 3, editorfakes::Fenk(u"Film & Ton"), u"file:///nonexistent/film.mp4", ""});
  }
  // The maker's lambda shares ownership of the fake provider, whose styles use the session's font
  // script map. Clearing it here lets go of that reference before the members, the session among
  // them, are destroyed.
  ~LocationMemento() override { SetExtractProviderMaker({}); }

  // The three editors, the document over the paragraphs.
  void Run(const std::vector<std::u16string>& paragraphs,
           const std::vector<std::vector<uint8_t>>& inputs) {
    sgutil::TMngPointer<editorfakes::CFakeProvider> provider(new editorfakes::CFakeProvider(
        sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(paragraphs))));
    provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
        printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
    SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*,
                                       appframework::IEditorInput*,
                                       appframework::IProgressMonitor&) {
      return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
    });
    // Each host is declared before its editor, so the editor is destroyed first.
    editorfakes::CEditorHost documentHost;
    editorfakes::CEditorHost videoHost;
    editorfakes::CEditorHost listHost;
    const ureappframework::ResearchObjectsPointer research =
        objects.DynamicCast<ureapputil::IResearchObjectsProvider>();
    CResearchDocumentBrowserEditor document;
    document.Init(documentHost.Site(),
                  sgutil::TMngPointer<appframework::IEditorInput>(
                      new ureappframework::CExtractEditorInput({}, {}, false)));
    document.CreatePartControl(&documentHost.composite);
    CResearchVideoViewerEditor video;
    video.Init(videoHost.Site(),
               sgutil::TMngPointer<appframework::IEditorInput>(
                   new ureappframework::CMultimediaEditorInput(research, u"Film", u"set", 0, -1)));
    video.CreatePartControl(&videoHost.composite);
    CResearchMultimediaViewerEditor list;
    list.Init(listHost.Site(), sgutil::TMngPointer<appframework::IEditorInput>(
                                   new ureappframework::CMultipleMultimediaEditorInput(
                                       research, {{u"mm", u"set", 0, {}}}, u"Liste")));
    list.CreatePartControl(&listHost.composite);
    // A picture editor over an item that is no picture: its place still
    // holds a zoom and a scroll position.
    editorfakes::CEditorHost pictureHost;
    CResearchImageViewerEditor picture;
    picture.Init(pictureHost.Site(), sgutil::TMngPointer<appframework::IEditorInput>(
                                         new ureappframework::CMultimediaEditorInput(
                                             research, u"", u"set", 0, -1, true)));
    picture.CreatePartControl(&pictureHost.composite);

    const locationfuzzing::SEditors editors{&document, &video, &list, &picture};
    for (const std::vector<uint8_t>& input : inputs) {
      SCOPED_TRACE(testing::PrintToString(input));
      // A result other than 0 is the number of a failed check; the trace above prints the bytes
      // that reproduce it.
      ASSERT_EQ(locationfuzzing::RunLocationMemento(editors, input.data(), input.size()), 0);
    }
    document.Dispose();
    video.Dispose();
    list.Dispose();
    picture.Dispose();
  }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<viewerfakes::CObjects> objects{new viewerfakes::CObjects()};
};

// Seeds: every key with the largest, the smallest, -1, past the end; no
// key at all; each kind of editor.
std::vector<std::vector<uint8_t>> Seeds() {
  std::vector<std::vector<uint8_t>> seeds;
  // RunLocationMemento takes the kind modulo 5: 0 document, 1 video, 2 list, 3 an HTML place over
  // the video editor, 4 picture.
  for (uint8_t kind = 0; kind < 5; ++kind) {
    for (uint8_t value : {0, 1, 2, 3, 4, 5, 6, 7}) {
      // Per key an odd byte means present and a value byte follows; here all six keys get the same
      // value, and the final 1 selects text beforehand.
      seeds.push_back({1, value, 1, value, 1, value, 1, value, 1, value, 1, value, kind, 1});
      // Only the first key, with the value, and the third, ZoomFactor, with choice 2, the largest
      // integer, are present.
      seeds.push_back({1, value, 0, 1, 2, 0, 0, 0, kind, 0});
    }
    seeds.push_back({0, 0, 0, 0, 0, 0, kind});
    // Choice 9 reads four bytes, high byte first: AnchorPosition becomes 0xFFFFFFF6, or -10, and
    // SelectionPosition 0x80000005, five above the smallest integer.
    seeds.push_back({1, 9, 0xFF, 0xFF, 0xFF, 0xF6, 1, 9, 0x80, 0, 0, 5, 0, 0, 0, 0, kind});
  }
  // A fixed pseudo-random series.
  uint32_t state = 0x2545F491u;
  for (int n = 0; n < 150; ++n) {
    // Six keys with four-byte values would take 38 bytes in all; when 24 run out, the remaining
    // reads give 0, so later keys are absent.
    std::vector<uint8_t> input(24);
    for (uint8_t& byte : input) {
      state = state * 1664525u + 1013904223u;
      // The top byte is taken because the lowest bit of such a series merely alternates, and the
      // low bit of a byte decides whether a key is present.
      byte = static_cast<uint8_t>(state >> 24);
    }
    seeds.push_back(input);
  }
  return seeds;
}

TEST_F(LocationMemento, RandomMementosRestorePlacesInsideTheText) {
  std::vector<std::u16string> paragraphs(3,
                                         u"In the beginning God created the heaven and the earth.");
  Run(paragraphs, Seeds());
}

// At length 0 the range check accepts only position 0, while choices 4 and 6 ask for -2 and 1.
TEST_F(LocationMemento, RandomMementosRestoreTheStartOfAnEmptyDocument) { Run({}, Seeds()); }

}  // namespace
}  // namespace researchbrowserplugin
