// Places of the plug-in's editors (document, video, list, picture)
// restored from random mementos; the body
// and what it checks: Application/plugins/researchbrowserplugin/tests/locationmementofuzzing.h.
// The editors are made once, over a document of three paragraphs, with
// both registry compartments in a scratch folder for the life of the
// process:
//   build/fuzz/testing/fuzz/locationmemento_fuzz -max_len=64

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "appframework/preferences/product.h"
#include "fenksystem/sessionunit.h"
#include "platform/system/registry.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/locationmementofuzzing.h"
#include "researchbrowserplugin/tests/viewerfakes.h"
#include "scratchfolder.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace {

using namespace researchbrowserplugin;

// Builds a small workbench around four editors and keeps it for later inputs. The constructor sets
// up registry folders, product, session and research objects first, then initialises each editor
// on its own host and creates its controls. The fuzzer entry then passes pointers to the same
// editors to RunLocationMemento for each input, so state that one input leaves in an editor is
// there for the next.
struct SWorld {
  SWorld() {
    const std::string folder = fuzzscratch::NewFolder("locationmemento_fuzz");
    // Set before the product, the session and the editors' Init, so that registry work from there
    // on uses the scratch folder. The final 1 replaces a value inherited from the environment.
    setenv(platform::kRegistryUserDirVariable, (folder + "/user").c_str(), 1);
    setenv(platform::kRegistryMachineDirVariable, (folder + "/machine").c_str(), 1);
    // The preference scopes live under a product's keys.
    appframework::ext::CProductExtensions::GetInstance()->AddProduct(
        sgutil::TMngPointer<appframework::IProduct>(new appframework::ext::CProduct(
            u"f.locationmemento", u"F", u"f.application", u"",
            {{u"InstancePreferencesProfileKey", u"Software\\F\\Preferences"},
             {u"ConfigurationPreferencesProfileKey",
              u"Software\\F\\Configuration\\Preferences"}})));
    RegisterResearchBrowserPlugin();
    session = std::make_unique<printfixture::CPrintSession>(fenksystem::kTestSessionName);
    objects.Reset(new viewerfakes::CObjects());
    // The video, list and picture inputs below all name this set, so it is filled before they are
    // made. Its path points to no real film.
    objects->Manager(u"set").data->items.push_back(
        {2, 2, 3, editorfakes::Fenk(u"Film & Ton"), u"file:///nonexistent/film.mp4", ""});
    // Three equal paragraphs of 54 characters, 162 in all, so a random position easily lies past
    // the end of the text.
    sgutil::TMngPointer<editorfakes::CFakeProvider> provider(
        new editorfakes::CFakeProvider(sgutil::TMngPointer<fenk::IDocument>(
            new printfixture::CTextDocument(std::vector<std::u16string>(
                3, u"In the beginning God created the heaven and the earth.")))));
    // The only style in the source is number 27. Its font map comes from the session, which must
    // exist by now.
    provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
        printfixture::MakeStyle(27, {}, session->Map().DynamicCast<fenk::CFontScriptMap>())}));
    // The lambda holds its own copy of the pointer, which keeps the provider alive after this
    // constructor returns. It ignores its arguments, so each call yields the same provider.
    SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*,
                                       appframework::IEditorInput*,
                                       appframework::IProgressMonitor&) {
      return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
    });
    const ureappframework::ResearchObjectsPointer research =
        objects.DynamicCast<ureapputil::IResearchObjectsProvider>();
    document.Init(documentHost.Site(),
                  sgutil::TMngPointer<appframework::IEditorInput>(
                      new ureappframework::CExtractEditorInput({}, {}, false)));
    document.CreatePartControl(&documentHost.composite);
    video.Init(videoHost.Site(),
               sgutil::TMngPointer<appframework::IEditorInput>(
                   new ureappframework::CMultimediaEditorInput(research, u"Film", u"set", 0, -1)));
    video.CreatePartControl(&videoHost.composite);
    list.Init(listHost.Site(), sgutil::TMngPointer<appframework::IEditorInput>(
                                   new ureappframework::CMultipleMultimediaEditorInput(
                                       research, {{u"mm", u"set", 0, {}}}, u"Liste")));
    list.CreatePartControl(&listHost.composite);
    // Same input class and set as the video editor, but with an empty title and a trailing true.
    picture.Init(pictureHost.Site(), sgutil::TMngPointer<appframework::IEditorInput>(
                                         new ureappframework::CMultimediaEditorInput(
                                             research, u"", u"set", 0, -1, true)));
    picture.CreatePartControl(&pictureHost.composite);
  }

  // Members are constructed before the constructor body runs, so the editors' own constructors
  // come before the registry folders and the session. The hosts are declared ahead of the editors
  // and so exist first.
  std::unique_ptr<printfixture::CPrintSession> session;
  sgutil::TMngPointer<viewerfakes::CObjects> objects;
  editorfakes::CEditorHost documentHost;
  editorfakes::CEditorHost videoHost;
  editorfakes::CEditorHost listHost;
  editorfakes::CEditorHost pictureHost;
  CResearchDocumentBrowserEditor document;
  CResearchVideoViewerEditor video;
  CResearchMultimediaViewerEditor list;
  CResearchImageViewerEditor picture;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Built on the first input and never deleted, so no editor is torn down at exit.
  static SWorld* world = new SWorld();
  const locationfuzzing::SEditors editors{&world->document, &world->video, &world->list,
                                          &world->picture};
  // A nonzero result becomes an abort, because libFuzzer records a crash as a finding but not a
  // return value.
  if (locationfuzzing::RunLocationMemento(editors, data, size) != 0) std::abort();
  return 0;
}
