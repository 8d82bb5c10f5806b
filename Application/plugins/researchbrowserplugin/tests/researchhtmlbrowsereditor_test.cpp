// The HTML browser editor: what it opens for an item (a PDF at the place
// its map names, one file and one destination whatever their spelling),
// what an item whose record cannot be read offers, the inputs it refuses,
// its layout in a small parent, its places in the navigation history, the
// handlers it puts behind the window's global ids, and what it leaves on
// the parent composite once disposed. Under a test
// display the PDF page it shows is saved as a screenshot.

#include "researchbrowserplugin/editors/researchhtmlbrowsereditor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "appframework/parts/partinitexception.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "librarywriter/contentblockwriter.h"
#include "pdfcheck/pdfcheck.h"
#include "platform/graphics/printer.h"
#include "platform/system/utf.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/editoractionbarcontributors.h"
#include "researchbrowserplugin/navigationlocations.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/htmleditorfakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "sgctls/accessibility/accessibleobject.h"
#include "sgctls/controls/popupmenu.h"
#include "sgutil/files/fileurl.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/tests/synchronizertesting.h"
#include "ureapputil/synchronization/synchronizationevent.h"
#include "ureformats/multimedia/multimediaexceptions.h"

namespace researchbrowserplugin {
namespace {

using htmlfakes::CItemObjects;

// Turns the editor's UTF-16 text into UTF-8, so that failed comparisons print readable text and
// both sides of a comparison have the same type.
std::string EditorText(const std::u16string& text) { return platform::ToUtf8(text); }

// Action bars that keep the handlers set behind each id.
class CRecordingBars : public editorfakes::CStatusBars {
 public:
  sgutil::TMngPointer<appframework::IAction> GetGlobalActionHandler(
      const std::u16string& id) override {
    // Looks up without inserting. Indexing the map here would add an empty entry for each id asked
    // about, and the test that compares the set of ids would then see them.
    const auto found = handlers.find(id);
    return found == handlers.end() ? sgutil::TMngPointer<appframework::IAction>() : found->second;
  }
  void SetGlobalActionHandler(const std::u16string& id,
                              const sgutil::TMngPointer<appframework::IAction>& handler) override {
    // A later handler replaces the earlier one under the same id. Whoever wants to compare two
    // activations has to copy the map in between.
    handlers[id] = handler;
  }
  void UpdateActionBars() override { ++updates; }
  std::map<std::u16string, sgutil::TMngPointer<appframework::IAction>> handlers;
  int updates = 0;
};

// A shell with a composite that fills it and an editor site over them.
class CHost {
 public:
  CHost() : window(&shell) {
    // The shell is a top-level popup of a fixed 640 by 480, and the composite fills it exactly.
    // The display tests rely on these numbers when they look at pixels.
    shell.Create(u"Quillan", platform::kWsPopup | platform::kWsVisible, {0, 0, 640, 480},
                 platform::kNoWindow);
    composite.Create(shell.GetHandle(), sggui::CRect{0, 0, 640, 480}, false, false,
                     platform::kWsChild | platform::kWsVisible, 0, 0, false);
    // The site is given plain addresses of the page, the composite and the window, so those
    // members must outlive it. They are declared before it for that reason, and the destructor
    // disposes the site first.
    site.Reset(new appframework::internal::CEditorSite(
        &page, &composite, &window, u"editor", u"Research HTML Browser", kPluginId,
        bars.DynamicCast<appframework::IActionBars2>()));
  }
  ~CHost() {
    site->Dispose();
    platform::DestroyWindow(composite.GetHWND());
  }
  sgutil::TMngPointer<appframework::IEditorSite> Site() {
    return site.DynamicCast<appframework::IEditorSite>();
  }

  appframework::ext::win32::CWin32Shell shell;
  appframework::ext::win32::CWin32Composite composite;
  editorfakes::CListenerPage page;
  editorfakes::CShellWindow window;
  sgutil::TMngPointer<CRecordingBars> bars{new CRecordingBars()};
  sgutil::TMngPointer<appframework::internal::CEditorSite> site;
};

// Keeps the item id, title and automatic flag of every publication it is
// asked to let through.
class CRecordingValidator : public ureappshare::ISynchronizationRequestValidator {
 public:
  // The three things a test can tell publications apart by, with equality so that whole lists can
  // be compared: which item, which title, and whether the user or the editor started it.
  struct SEvent {
    int32_t item;
    std::u16string title;
    bool automatic;
    bool operator==(const SEvent&) const = default;
  };
  bool IsRequestValid(ureappshare::CSynchronizer&,
                      const ureapputil::CSynchronizationEvent& event) override {
    // The event is there for the length of this call, so the title is copied code by code into an
    // ordinary string that can be kept and compared later. Returning true lets the publication go
    // on.
    const fenk::CFENKString title = event.GetTitle();
    events.push_back(
        {event.GetFirstItemId(), std::u16string(title.begin(), title.end()), event.IsAutomatic()});
    return true;
  }
  std::vector<SEvent> events;
};

// The page of each named destination, as the PDF tools read the file.
std::map<std::string, int> DestinationPages(const std::string& path) {
  // Reads the destinations with an outside tool, so the expected pages do not come from the code
  // under test. If the tool cannot be started the map stays empty, and the caller's count checks
  // fail instead of a wrong page passing.
  std::map<std::string, int> pages;
  FILE* pipe = ::popen(("pdfinfo -dests '" + path + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return pages;
  std::string out;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ::pclose(pipe);
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    // The last line may lack its newline; it then ends where the output ends. Setting start to end
    // + 1 still stops the loop.
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    start = end + 1;
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    // Skips lines without a quoted name, such as headings, and lines with a single quote, where
    // both searches find the same place.
    if (open == std::string::npos || close <= open) continue;
    // A line begins with its page number and holds the name between its first and last quotes: a
    // line starting with 5 and ending in "ch3" gives pages["ch3"] = 5. The number conversion
    // passes over leading blanks and stops at the first character that is no digit.
    pages[line.substr(open + 1, close - open - 1)] = std::atoi(line.c_str());
  }
  return pages;
}

// Runs the tool just to see whether it can be found; a shell that does not find it gives a nonzero
// status. The caller then skips its test instead of failing it.
bool HasPdfTools() { return std::system("pdfinfo -v >/dev/null 2>&1") == 0; }

class HTMLBrowserEditor : public plugintest::PluginTest {
 protected:
  HTMLBrowserEditor() {
    // Two files with the same fourteen pages and destinations. The second has a "#", a blank and a
    // "%" in its name, characters that mean something in an address, and one destination has a
    // name that looks like a parameter. They show whether path and destination are encoded.
    folder.Put("a.pdf", htmlfakes::NumberedPagesPdf(14, {{"ch3", 5}, {"x&page=9", 7}}));
    folder.Put("a#b %.pdf", htmlfakes::NumberedPagesPdf(14, {{"ch3", 5}, {"x&page=9", 7}}));
    // Placed before an editor is opened, because opening an item publishes it and the tests expect
    // that first event in the list.
    synchronizer.AddRequestValidator(&validator);
  }
  ~HTMLBrowserEditor() override {
    // A test that fails halfway may leave its editor open. It is disposed here, while the host's
    // windows still exist.
    if (editor != nullptr) editor->Dispose();
    editor.reset();
  }

  // The library's form of a file's reference.
  std::u16string Reference(std::string_view name) const {
    // The query at the end must not reach the viewer: the tests compare the shown path and the
    // parameters after the "#" exactly, and neither has room for it.
    return u"file://" + sgutil::PathToFileUrl(folder.Windows(name)) + u"?ignored=1";
  }

  static std::string Map(const std::vector<std::pair<uint32_t, std::u16string>>& records) {
    // Turns page and destination pairs into the bytes of a map as a library would hold it: one
    // styled text record for each pair, put in an item list inside a content block. A record's
    // position in the argument is the map index that ItemInput takes, counted from 0.
    std::vector<std::string> items;
    for (const auto& [page, name] : records) {
      items.push_back(librarywriter::StyledTextFields(u"Section", u"", page, name,
                                                      librarywriter::NumberTarget(1)));
    }
    return librarywriter::ContentBlock(1, {{0, librarywriter::ItemList(items)}});
  }

  // The item number picks from objects->data->items, so a test has to fill that list before it
  // opens the input. A map of -1 asks for no map record.
  sgutil::TMngPointer<appframework::IEditorInput> ItemInput(int32_t item, int32_t map) {
    return sgutil::TMngPointer<appframework::IEditorInput>(
        new ureappframework::CMultimediaEditorInput(
            objects.DynamicCast<ureapputil::IResearchObjectsProvider>(), u"Item", u"mm1", item,
            map));
  }

  void Open(const sgutil::TMngPointer<appframework::IEditorInput>& input) {
    editor = std::make_unique<CResearchHTMLBrowserEditor>();
    // Publications go to a synchronizer of the test's own.
    editor->SetSynchronizer(&synchronizer);
    editor->Init(Host().Site(), input);
    editor->CreatePartControl(&Host().composite);
  }

  // Made on first use: a test on the display opens it first.
  CHost& Host() {
    // Windows belong to the display that is open when they are made. Making the host in the
    // constructor would tie it to whatever was there before a display test opened its own.
    if (m_host == nullptr) m_host = std::make_unique<CHost>();
    return *m_host;
  }

  // The items' locations are FENK text: a session to read them with.
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  testenvironment::CTemporaryFolder folder;
  ureappshare::CSynchronizer::SOptions options = ureappshare::synctest::UniqueOptions();
  ureappshare::CSynchronizer synchronizer{options};
  CRecordingValidator validator;
  sgutil::TMngPointer<CItemObjects> objects{new CItemObjects()};
  // Declared before the editor so that it is destroyed after it: the editor's windows are children
  // of the host's composite.
  std::unique_ptr<CHost> m_host;
  std::unique_ptr<CResearchHTMLBrowserEditor> editor;
};

TEST_F(HTMLBrowserEditor, APdfItemOpensAtTheDestinationItsMapRecordNames) {
  if (!HasPdfTools()) GTEST_SKIP() << "pdfinfo is missing";
  Put(u"ShowPDFToolbar", false);
  // Both destinations are looked up in the file itself and must be there, because the case table
  // below reads them with at().
  const std::map<std::string, int> destinations = DestinationPages(folder.Native("a.pdf").string());
  ASSERT_EQ(destinations.count("ch3"), 1u);
  ASSERT_EQ(destinations.count("x&page=9"), 1u);
  struct Case {
    const char* file;
    std::u16string destination;
    uint32_t page;
    const char* parameters;
    int shown;
  };
  // The first row gives both a destination and page 12, and the destination wins: page 5 is shown.
  // In the second the page is 0, so no page parameter appears, and the "&" and "=" of the name are
  // written %26 and %3D. The third record's page 11 goes into the address and is the page shown.
  const Case cases[] = {
      {"a.pdf", u"ch3", 12, "#toolbar=0&navpanes=0&nameddest=ch3&page=12", destinations.at("ch3")},
      // One file and one destination: the destination's own "page=9" is
      // not a parameter, and the file's "#" does not end its path.
      {"a#b %.pdf", u"x&page=9", 0, "#toolbar=0&navpanes=0&nameddest=x%26page%3D9",
       destinations.at("x&page=9")},
      // No named destination of that name: the record's page.
      {"a.pdf", u"", 11, "#toolbar=0&navpanes=0&page=11", 11},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.file);
    // The record under test stands second, behind one with another page and name. An editor that
    // ignored the map index of 1 would take the first and fail.
    objects->data->items = {htmlfakes::Item(3, 0, 0, Reference(each.file),
                                            Map({{1, u"first"}, {each.page, each.destination}}))};
    Open(ItemInput(0, 1));
    const std::string address = EditorText(editor->GetShownAddress());
    EXPECT_EQ(address.substr(address.find('#')), each.parameters);
    // Cuts at the first "#" of the address. For the second file that works only if the "#" of its
    // name was encoded; decoding what is left must then give the file's path back.
    EXPECT_EQ(EditorText(sgutil::UrlDecode(
                  editor->GetShownAddress().substr(0, editor->GetShownAddress().find(u'#')))),
              "" + folder.Native(each.file).string());
    EXPECT_TRUE(editor->GetViewer().HasContent());
    EXPECT_EQ(editor->GetViewer().GetShownPage(), each.shown);
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(HTMLBrowserEditor, TheMapIndexAndTheToolBarPreferenceChooseTheParameters) {
  struct Case {
    uint32_t kind;
    int32_t map;
    bool toolbar;
    const char* parameters;
  };
  // The map holds one record, so -1 asks for none and 5 is beyond its end; both leave the
  // destination out without an error. Record 0 has page 0 and adds just its name. The preference
  // sets toolbar and navpanes together.
  const Case cases[] = {
      {3, -1, false, "#toolbar=0&navpanes=0"},
      {3, 5, false, "#toolbar=0&navpanes=0"},
      {3, 0, false, "#toolbar=0&navpanes=0&nameddest=ch3"},
      // A kind-2 item has no map.
      {2, 0, true, "#toolbar=1&navpanes=1"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.map);
    Put(u"ShowPDFToolbar", each.toolbar);
    objects->data->items = {
        htmlfakes::Item(each.kind, 0, 0, Reference("a.pdf"), Map({{0, u"ch3"}}))};
    Open(ItemInput(0, each.map));
    const std::string address = EditorText(editor->GetShownAddress());
    EXPECT_EQ(address.substr(address.find('#')), each.parameters);
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(HTMLBrowserEditor, AReferenceWithoutFileOrToAMissingFileShowsNothing) {
  for (const std::u16string& reference :
       {std::u16string(u"http://example.org/a.pdf"), Reference("missing.pdf")}) {
    SCOPED_TRACE(EditorText(reference));
    objects->data->items = {htmlfakes::Item(3, 0, 0, reference, Map({{3, u"ch3"}}))};
    // Opening must not throw: the input is a valid item, it just has no file to show. That differs
    // from the refused inputs, which fail in Init.
    Open(ItemInput(0, 0));
    EXPECT_TRUE(editor->GetShownAddress().empty());
    EXPECT_FALSE(editor->GetViewer().HasContent());
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(HTMLBrowserEditor, OnlyAnItemWhoseRecordCannotBeReadOffersNoCopyPrintOrTextSizes) {
  // The record's second type byte is the file's format: a PDF (2) offers
  // what an HTML page (0) offers.
  struct Case {
    const char* name;
    uint8_t format;
    bool damaged;
  };
  int printers = 0;
  for (const Case& each :
       {Case{"damaged record", 0, true}, Case{"PDF", 2, false}, Case{"HTML", 0, false}}) {
    SCOPED_TRACE(each.name);
    // The id 77 is given to every row, so the state of the synchronize action depends on the
    // damage alone. The map is empty because no destination matters here.
    objects->data->items = {htmlfakes::Item(3, each.format, 77, Reference("a.pdf"), Map({}))};
    objects->data->items[0].damaged = each.damaged;
    Open(ItemInput(0, -1));
    testenvironment::CTemporaryFolder output;
    // Stands in for the print dialog. It counts its calls and prints into a file at a low
    // resolution; first page 1 with last page -1 covers the whole document, as the count of 14
    // pages below shows. It holds references to printers and output, so the editor has to go
    // before they do.
    editor->SetPrinterChooser([&](bool, int32_t) {
      ++printers;
      platform::PrinterSettings settings;
      settings.outputFile = output.Native("out.pdf").string();
      settings.pixelsPerInch = 30;
      return ureappframework::CResearchHTMLViewer::SPrintJob{
          std::make_unique<platform::Printer>(settings), 1, -1};
    });
    const bool restricted = each.damaged;
    printers = 0;
    EXPECT_EQ(editor->IsRestricted(), restricted);
    for (const auto& action : {editor->MakePrintAction(), editor->MakePrintDirectAction()}) {
      EXPECT_EQ(action->IsEnabled(), !restricted);
    }
    // The viewer keeps no selection: copy and select all never act.
    EXPECT_FALSE(editor->MakeCopyAction()->IsEnabled());
    EXPECT_FALSE(editor->MakeSelectAllAction()->IsEnabled());
    // The sizes run from the largest at 0 to the smallest at the end. 2 is the medium one, and it
    // alone is checked at the start.
    for (int32_t size = 0; size < CResearchHTMLBrowserEditor::kTextSizeCount; ++size) {
      EXPECT_EQ(editor->GetTextSizeAction(size)->IsEnabled(), !restricted);
      EXPECT_EQ(editor->GetTextSizeAction(size)->IsChecked(), !restricted && size == 2);
    }
    EXPECT_EQ(editor->GetSynchronizeAction()->IsEnabled(), !restricted);

    // Run even when disabled: in the restricted editor the action has to refuse by itself, before
    // the chooser is asked for a printer.
    editor->MakePrintDirectAction()->Run();
    EXPECT_EQ(printers, restricted ? 0 : 1);
    if (!restricted) {
      EXPECT_EQ(pdfcheck::PageCount(output.Native("out.pdf").string()), 14);
    }

    // A text size chosen elsewhere changes nothing in a restricted editor.
    const double scale = editor->GetViewer().GetTextScale();
    Put(u"RelativeTextSize", 0);
    // One line for both cases: the scale must stay the same when restricted and must differ when
    // not.
    EXPECT_EQ(editor->GetViewer().GetTextScale() == scale, restricted);
    EXPECT_EQ(editor->GetTextSizeAction(0)->IsChecked(), !restricted);
    // Put back to the value the next row expects to find checked, since the preference outlives
    // this row's editor.
    Put(u"RelativeTextSize", 2);
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(HTMLBrowserEditor, InputsItCannotShowAreRefused) {
  objects->data->items = {htmlfakes::Item(3, 0, 0, Reference("a.pdf"), Map({}))};
  const auto provider = objects.DynamicCast<ureapputil::IResearchObjectsProvider>();
  using Input = sgutil::TMngPointer<appframework::IEditorInput>;
  const std::vector<std::pair<const char*, Input>> inputs = {
      {"a manager nobody has",
       Input(new ureappframework::CMultimediaEditorInput(provider, u"x", u"gone", 0, -1))},
      // The manager's symbol, but of a collection the research objects do
      // not have.
      {"a collection nobody has", Input(new ureappframework::CMultimediaEditorInput(
                                      provider, u"other", u"mm1", 0, -1, false))},
      {"an item beyond the data",
       Input(new ureappframework::CMultimediaEditorInput(provider, u"x", u"mm1", 1, -1))},
      {"no research objects",
       Input(new ureappframework::CMultimediaEditorInput({}, u"x", u"mm1", 0, -1))},
      {"a document path", Input(new editorfakes::CPathInput(u"/x.fenk"))},
  };
  for (const auto& [name, input] : inputs) {
    SCOPED_TRACE(name);
    // An editor of its own that is initialized but not given controls. Init is where an input has
    // to be refused, before a window exists.
    CResearchHTMLBrowserEditor refusing;
    try {
      refusing.Init(Host().Site(), input);
      // Reached when nothing was thrown. It records the failure and lets the remaining inputs be
      // tried.
      ADD_FAILURE() << "accepted";
    } catch (const appframework::CPartInitException& error) {
      EXPECT_NE(EditorText(error.GetMessage())
                    .find("Invalid editor input for CResearchHTMLBrowserEditor"),
                std::string::npos);
    }
  }
  // The collection named, and the research objects' own (no name): shown.
  for (const std::u16string& collection : {std::u16string(u"lib"), std::u16string()}) {
    // The counterpart to the refused collection: the same manager and item are accepted under the
    // collection's own name and under no name, so the refusal above was about the name.
    Open(Input(
        new ureappframework::CMultimediaEditorInput(provider, collection, u"mm1", 0, -1, false)));
    EXPECT_FALSE(editor->GetShownAddress().empty()) << EditorText(collection);
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(HTMLBrowserEditor, AUrlInputShowsItsAddressAndHandsWebAddressesOnlyToTheOpener) {
  const std::u16string file = u"file://" + sgutil::PathToFileUrl(folder.Windows("a.pdf")).substr(0);
  Open(sgutil::TMngPointer<appframework::IEditorInput>(
      new ureappframework::CURLEditorInput(file, u"A file")));
  EXPECT_TRUE(editor->IsUrlMode());
  EXPECT_EQ(EditorText(Host().bars->Message()), EditorText(file));
  EXPECT_TRUE(editor->GetViewer().HasContent());
  EXPECT_FALSE(editor->GetSynchronizeAction()->IsEnabled());

  std::vector<std::u16string> opened;
  // Takes the place of the system's browser. Its true result says that the address was dealt with,
  // and the list shows which addresses got that far.
  editor->GetViewer().SetWebLinkOpener([&](const std::u16string& url) {
    opened.push_back(url);
    return true;
  });
  // Two of the five are web addresses, one of them with its scheme in capitals, so the scheme is
  // compared without regard to case. The local file, the bare path and the script must not reach
  // the opener.
  for (const char16_t* url : {u"https://example.org/a b", u"file:///usr/bin/xterm-not-here",
                              u"/bin/sh", u"javascript:x", u"HTTP://X"}) {
    editor->GetViewer().Navigate(url, u"", u"", 4);
  }
  EXPECT_EQ(opened, (std::vector<std::u16string>{u"https://example.org/a b", u"HTTP://X"}));
}

TEST_F(HTMLBrowserEditor, TheItemsSynchronizationIdIsPublished) {
  using SEvent = CRecordingValidator::SEvent;
  // Two items that differ in their synchronization id, 77 and 0. The second shows that an id of 0
  // counts as having none.
  objects->data->items = {htmlfakes::Item(3, 0, 77, Reference("a.pdf"), Map({})),
                          htmlfakes::Item(3, 0, 0, Reference("a.pdf"), Map({}))};
  // On opening, automatically; then by the user's command.
  Open(ItemInput(0, -1));
  EXPECT_TRUE(editor->GetSynchronizeAction()->IsEnabled());
  editor->GetSynchronizeAction()->Run();
  // The same item twice: the first event was made by opening and is automatic, the second came
  // from the action and is not. The order of the list is the order of publication.
  EXPECT_EQ(validator.events, (std::vector<SEvent>{{77, u"Title", true}, {77, u"Title", false}}));
  editor->Dispose();
  editor.reset();

  // An item without an id, and a URL, publish nothing.
  validator.events.clear();
  Open(ItemInput(1, -1));
  EXPECT_FALSE(editor->GetSynchronizeAction()->IsEnabled());
  // Calls the method directly, past the disabled action, so the method has to check for an id as
  // well.
  editor->Synchronize(false);
  editor->Dispose();
  editor.reset();
  Open(sgutil::TMngPointer<appframework::IEditorInput>(new ureappframework::CURLEditorInput(
      u"file://" + sgutil::PathToFileUrl(folder.Windows("a.pdf")), u"A")));
  editor->Synchronize(false);
  EXPECT_TRUE(validator.events.empty());
}

// The status line names the item shown, not the place the document editor
// before it had put there.
TEST_F(HTMLBrowserEditor, TheStatusLineNamesTheItemShown) {
  htmlfakes::SItem item = htmlfakes::Item(3, 0, 0, Reference("a.pdf"), Map({}));
  // A data file holds the title in its codes.
  const fenk::CFENKString title = editorfakes::Fenk(u"The Sample Library");
  item.title.assign(title.begin(), title.end());
  objects->data->items = {item};
  // Written before the editor opens, as if another editor had left it. Opening must replace it;
  // the same text is written again below to show that taking the focus does so too.
  Host().bars->statusLine->SetMessage(u"King James Version Genesis 1:1");
  Open(ItemInput(0, -1));
  EXPECT_EQ(EditorText(Host().bars->Message()), "The Sample Library");
  Host().bars->statusLine->SetMessage(u"King James Version Genesis 1:1");
  editor->SetFocus();
  EXPECT_EQ(EditorText(Host().bars->Message()), "The Sample Library");
}

TEST_F(HTMLBrowserEditor, ASmallParentGivesNoWindowANegativeSize) {
  objects->data->items = {htmlfakes::Item(3, 0, 0, Reference("a.pdf"), Map({}))};
  for (const bool toolBar : {false, true}) {
    SCOPED_TRACE(toolBar);
    // The tool bar is made or left out when the editor is opened, so the preference comes first.
    // Without it there is no re-bar at all, not a hidden one.
    Put(u"ToolbarVisible", toolBar);
    Open(ItemInput(0, -1));
    ASSERT_EQ(editor->GetReBar() != nullptr, toolBar);
    // The viewer sits 4 pixels below the 30-pixel tool-bar strip (or the
    // top) and 4 above the bottom; the re-bar right of the strip's line.
    const int32_t top = toolBar ? 30 : 0;
    // At (300, 200) with the tool bar the viewer is 300 wide and 200 - 8 - 30 = 162 high, and the
    // re-bar 299 wide. At (10, 6) the height would be 6 - 8 = -2 even without the tool bar, and it
    // has to stop at 0; (-5, -5) does the same for the width.
    for (const sggui::CSize size :
         {sggui::CSize(10, 6), sggui::CSize(-5, -5), sggui::CSize(300, 200)}) {
      SCOPED_TRACE(size.cx);
      editor->Size(size);
      platform::Rect rect{};
      platform::GetWindowRect(editor->GetViewer().GetHandle(), rect);
      platform::Point corner{rect.left, rect.top};
      // GetWindowRect gives screen positions, and the layout is stated in the composite's own
      // coordinates, so the corner is converted. Width and height need no conversion.
      platform::ScreenToClient(Host().composite.GetHWND(), corner);
      EXPECT_EQ(corner.y, top + 4);
      EXPECT_EQ(rect.right - rect.left, std::max(size.cx, 0));
      EXPECT_EQ(rect.bottom - rect.top, std::max(size.cy - 8 - top, 0));
      if (toolBar) {
        platform::GetClientRect(editor->GetReBar()->GetHandle(), rect);
        EXPECT_EQ(rect.right - rect.left, std::max(size.cx - 1, 0));
        EXPECT_EQ(rect.bottom - rect.top, 30);
      }
    }
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(HTMLBrowserEditor, AScreenReaderHearsTheViewerAsItsStandardObjectDescribesIt) {
  namespace acc = sgctls::accessibility;
  objects->data->items = {htmlfakes::Item(3, 0, 0, Reference("a.pdf"), Map({}))};
  Open(ItemInput(0, -1));
  const platform::WindowHandle viewer = editor->GetViewer().GetHandle();
  platform::SetWindowText(viewer, u"Seite");
  // The viewer answers for its client area with an object of its own,
  // the same on every request.
  const platform::LResult own =
      platform::SendMessage(viewer, acc::kWmGetObject, 0, platform::kObjIdClient);
  ASSERT_NE(own, 0);
  // Asked twice because the viewer has to keep its object. A new one for each request would give
  // another value here.
  EXPECT_EQ(platform::SendMessage(viewer, acc::kWmGetObject, 0, platform::kObjIdClient), own);
  std::shared_ptr<acc::IAccessibleObject> object;
  ASSERT_EQ(acc::AccessibleObjectFromWindow(viewer, platform::kObjIdClient, object), acc::S_OK);
  // The system's own description of the same window. All answers below are compared with it, so
  // the test needs no list of expected values for children and disabled windows.
  const std::shared_ptr<acc::IAccessibleObject> standard = acc::CreateStdAccessibleObject(viewer);
  ASSERT_NE(standard, nullptr);
  // Each of the five requests, for the window and for a child, and with
  // the viewer enabled and disabled, answers what the standard object
  // answers.
  for (const bool enabled : {true, false}) {
    platform::EnableWindow(viewer, enabled);
    // 0 is the window itself, 1 a child. Result codes are compared as well as the values, so a
    // refusal must be the same refusal.
    for (const int32_t child : {0, 1}) {
      SCOPED_TRACE(std::to_string(enabled) + " " + std::to_string(child));
      std::u16string text, expectedText;
      EXPECT_EQ(object->GetName(child, text), standard->GetName(child, expectedText));
      EXPECT_EQ(text, expectedText);
      EXPECT_EQ(object->GetDescription(child, text), standard->GetDescription(child, expectedText));
      EXPECT_EQ(text, expectedText);
      EXPECT_EQ(object->GetKeyboardShortcut(child, text),
                standard->GetKeyboardShortcut(child, expectedText));
      EXPECT_EQ(text, expectedText);
      // The two start with different values. If neither object wrote its result the comparison
      // would fail instead of passing by accident; the states below are set up the same way.
      int32_t role = -1, expectedRole = -2;
      EXPECT_EQ(object->GetRole(child, role), standard->GetRole(child, expectedRole));
      EXPECT_EQ(role, expectedRole);
      uint32_t state = 7, expectedState = 9;
      EXPECT_EQ(object->GetState(child, state), standard->GetState(child, expectedState));
      EXPECT_EQ(state, expectedState);
    }
  }
  // What the standard object says of the viewer: its text, the client
  // area's role, unavailable while disabled.
  std::u16string name;
  EXPECT_EQ(object->GetName(0, name), acc::S_OK);
  EXPECT_EQ(name, u"Seite");
  int32_t role = 0;
  EXPECT_EQ(object->GetRole(0, role), acc::S_OK);
  EXPECT_EQ(role, 0x0A);
  // The loop's last pass left the viewer disabled, and that is what makes the unavailable bit
  // expected here. The window is enabled again afterwards.
  uint32_t state = 0;
  EXPECT_EQ(object->GetState(0, state), acc::S_OK);
  EXPECT_EQ(state & acc::kStateUnavailable, acc::kStateUnavailable);
  platform::EnableWindow(viewer, true);
}

TEST_F(HTMLBrowserEditor, TheToolBarCarriesTheEditorsCommandsAndFollowsTheItem) {
  using SEvent = CRecordingValidator::SEvent;
  Put(u"ToolbarVisible", true);
  struct Case {
    const char* name;
    uint32_t synchronizationId;
    bool damaged;
  };
  for (const Case& each : {Case{"with an id", 77, false}, Case{"without an id", 0, false},
                           Case{"damaged", 77, true}}) {
    SCOPED_TRACE(each.name);
    // The id and the damage vary separately: printing needs a readable record, synchronizing needs
    // that and an id other than 0.
    objects->data->items = {
        htmlfakes::Item(3, 2, each.synchronizationId, Reference("a.pdf"), Map({}))};
    objects->data->items[0].damaged = each.damaged;
    validator.events.clear();
    Open(ItemInput(0, -1));
    sgctls::CSGToolBar& bar = *editor->GetToolBar();
    std::vector<uint32_t> commands;
    for (int32_t i = 0; i < bar.GetButtonCount(); ++i) commands.push_back(bar.GetButton(i).command);
    EXPECT_EQ(commands,
              (std::vector<uint32_t>{32786, 32785, 33002, 0, 57634, 0, 57608, 0, 32795, 0, 32796}));
    // The manager's items and the bar's buttons must match in number, including the entries whose
    // command is 0.
    ASSERT_EQ(editor->GetToolBarManager()->GetItems().size(), commands.size());
    for (const uint32_t arrow : {32786u, 32785u, 32795u}) {
      EXPECT_NE(bar.GetButton(bar.CommandToIndex(arrow)).style & sgctls::kTbStyleDropDown, 0)
          << arrow;
    }
    // Buttons are addressed by command here, but the bar keeps its states by position, so the
    // command is turned into an index first.
    const auto enabled = [&bar](uint32_t command) {
      return (bar.GetButtonState(bar.CommandToIndex(command)) & sgctls::kTbStateEnabled) != 0;
    };
    EXPECT_TRUE(enabled(33002)) << "home";
    EXPECT_FALSE(enabled(57634)) << "copy: the viewer keeps no selection";
    EXPECT_EQ(enabled(57608), !each.damaged) << "print";
    const bool synchronizes = !each.damaged && each.synchronizationId != 0;
    EXPECT_EQ(enabled(32796), synchronizes) << "synchronize";

    // A menu or accelerator command of a button runs its action when it is
    // enabled and is the bar's either way; the text-size button runs
    // nothing through the bar, other commands are not the bar's.
    const auto command = [](uint32_t id, uint32_t code) {
      // The notification code goes into the high word and the command id into the low one: code 1
      // with 32796 gives 65536 + 32796 = 98332. Code 0 stands for a menu and 1 for an accelerator;
      // 2 is neither and is passed over below.
      return static_cast<platform::WParam>(code << 16 | id);
    };
    // Calls the editor's handler as the composite would, with the hook data the editor left there.
    // An empty result means the message was not handled. The 7 tells a result of 0 that the
    // handler wrote from one it did not touch.
    const auto hook = [&](uint32_t message, platform::WParam wParam, platform::LParam lParam) {
      platform::LResult result = 7;
      const bool handled = CResearchHTMLBrowserEditor::HandleCompositeMessage(
          Host().composite.GetHookData(), Host().composite.GetHWND(), message, wParam, lParam,
          &result);
      return handled ? std::optional<platform::LResult>(result) : std::nullopt;
    };
    // Opening has already published the item if it has an id. Those events are removed so that the
    // list shows what the command did.
    validator.events.clear();
    EXPECT_EQ(hook(platform::kWmCommand, command(32796, 1), 0), 0);
    const std::vector<SEvent> published =
        synchronizes ? std::vector<SEvent>{{77, u"Title", false}} : std::vector<SEvent>{};
    EXPECT_EQ(validator.events, published);
    // Copy is disabled and still answers 0: the command belongs to the bar, so it must not travel
    // on to someone else.
    EXPECT_EQ(hook(platform::kWmCommand, command(57634, 0), 0), 0);
    EXPECT_EQ(hook(platform::kWmCommand, command(32795, 0), 0), std::nullopt);
    EXPECT_EQ(hook(platform::kWmCommand, command(32796, 2), 0), std::nullopt);
    EXPECT_EQ(hook(platform::kWmCommand, command(4711, 0), 0), std::nullopt);
    // The history buttons' arrows and the menus' items are the frame's.
    for (const auto& [control, button, handled] :
         {std::tuple{0xE800u, 32786u, true}, std::tuple{0xE800u, 32785u, true},
          std::tuple{0xE800u, 32796u, false}, std::tuple{0xE801u, 32786u, false}}) {
      sgctls::NmToolBar notice;
      notice.header.from = bar.GetHandle();
      notice.header.idFrom = control;
      notice.header.code = sgctls::kTbnDropDown;
      notice.command = button;
      EXPECT_EQ(hook(platform::kWmNotify, control, reinterpret_cast<platform::LParam>(&notice))
                    .has_value(),
                handled)
          << button;
    }
    // Drawing and measuring are claimed with both parameters 0, so the handler has to cope with a
    // message that names no item. A size message is left to the composite.
    EXPECT_TRUE(hook(platform::kWmDrawItem, 0, 0).has_value());
    EXPECT_TRUE(hook(platform::kWmMeasureItem, 0, 0).has_value());
    EXPECT_EQ(hook(platform::kWmSize, 0, 0), std::nullopt);
    editor->Dispose();
    editor.reset();
  }
}

TEST_F(HTMLBrowserEditor, ADisposedEditorIsNoLongerCalledByItsParent) {
  Put(u"ToolbarVisible", true);
  objects->data->items = {htmlfakes::Item(3, 0, 0, Reference("a.pdf"), Map({}))};
  Open(ItemInput(0, -1));
  editor->Dispose();
  editor.reset();
  // The hook data is what leads the composite's messages to the editor. At 0 there is no way back
  // to the freed object, which the messages below then put to the test.
  EXPECT_EQ(Host().composite.GetHookData(), 0u);
  // Sizes, paints and commands of the workbench's composite reach no freed
  // editor (the address sanitizer watches).
  platform::SendMessage(Host().composite.GetHWND(), platform::kWmCommand, 32796, 0);
  platform::MoveWindow(Host().composite.GetHWND(), 0, 0, 300, 200, true);
  platform::InvalidateRect(Host().composite.GetHWND(), nullptr, true);
  platform::UpdateWindow(Host().composite.GetHWND());
  // Moves the composite back to the size the host gave it.
  platform::MoveWindow(Host().composite.GetHWND(), 0, 0, 640, 480, true);
}

TEST_F(HTMLBrowserEditor, EachActivationPutsNewCopyAndPrintHandlersBehindTheIds) {
  objects->data->items = {htmlfakes::Item(3, 0, 5, Reference("a.pdf"), Map({}))};
  Open(ItemInput(0, -1));
  CResearchHTMLBrowserActionBarContributor contributor;
  contributor.SetActiveEditor(editor.get());
  // A copy of the map, because the second activation overwrites the entries in place. It also
  // keeps the first handlers alive, so a new handler cannot turn up at an old one's address and
  // look unchanged.
  const auto first = Host().bars->handlers;
  contributor.SetActiveEditor(editor.get());
  const auto second = Host().bars->handlers;
  std::set<std::string> ids;
  for (const auto& [id, handler] : second) {
    ids.insert(EditorText(id));
    ASSERT_NE(handler.Get(), nullptr) << EditorText(id);
    // These three must be new objects at the second activation, while the other handlers have to
    // be the very same ones: the text sizes and the synchronize action belong to the editor.
    const bool renewed = id == u"copy" || id == u"selectAll" || id == u"print";
    EXPECT_EQ(first.at(id).Get() != handler.Get(), renewed) << EditorText(id);
  }
  EXPECT_EQ(ids, (std::set<std::string>{
                     "copy", "selectAll", "print", "Synchronize", "LargestTextSizeAction",
                     "LargerTextSizeAction", "MediumTextSizeAction", "SmallerTextSizeAction",
                     "SmallestTextSizeAction", "sg.ui.ureappframework.openLink"}));
  // One update of the bars for each of the two activations. Passing no editor further down must
  // leave this number as it is.
  EXPECT_EQ(Host().bars->updates, 2);
  EXPECT_EQ(second.at(u"LargestTextSizeAction").Get(), editor->GetTextSizeAction(0));
  // Another editor class is passed over.
  contributor.SetActiveEditor(nullptr);
  EXPECT_EQ(Host().bars->updates, 2);
}

TEST_F(HTMLBrowserEditor, LocationsCarryThePartNameAndMergeForTheSameInput) {
  objects->data->items = {htmlfakes::Item(3, 2, 0, Reference("a.pdf"), Map({}))};
  const auto input =
      sgutil::TMngPointer<appframework::IEditorInput>(new ureappframework::CMultimediaEditorInput(
          objects.DynamicCast<ureapputil::IResearchObjectsProvider>(), u"A&B", u"mm1", 0, -1));
  Open(input);
  const auto present = editor->CreateNavigationLocation();
  const auto empty = editor->CreateEmptyNavigationLocation();
  for (const auto& location : {present, empty}) {
    ASSERT_NE(dynamic_cast<CHTMLBrowserNavigationLocation*>(location.Get()), nullptr);
    // In menu texts a single ampersand marks the next letter as the mnemonic, so the one in the
    // part's name is doubled to be shown as itself.
    EXPECT_EQ(EditorText(location->GetText()), "A&&B");
  }
  // The same page marked again is no new entry; a URL's page is another.
  EXPECT_TRUE(present->MergeInto(empty.Get()));
  // Initialized without controls, which is enough for a location: it is made from the editor's
  // input. It shows the same file as the first editor, so what keeps the two apart is the input
  // and not the page.
  CResearchHTMLBrowserEditor other;
  other.Init(Host().Site(),
             sgutil::TMngPointer<appframework::IEditorInput>(new ureappframework::CURLEditorInput(
                 u"file://" + sgutil::PathToFileUrl(folder.Windows("a.pdf")), u"A")));
  const auto elsewhere = other.CreateNavigationLocation();
  EXPECT_FALSE(present->MergeInto(elsewhere.Get()));
  for (const auto& location : {present, empty, elsewhere}) location->Dispose();
}

TEST_F(HTMLBrowserEditor, ThePdfPageShowsOnTheDisplay) {
  // Opened before the first use of Host(), which makes the windows. They have to be made on this
  // display to be read from it.
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  Put(u"ShowPDFToolbar", false);
  // The record names page 12 and the destination on page 5. The bar measured below tells which of
  // the two was drawn.
  objects->data->items = {htmlfakes::Item(3, 0, 0, Reference("a.pdf"), Map({{12, u"ch3"}}))};
  Open(ItemInput(0, 0));
  editor->Size(sggui::CSize(640, 480));
  // The strip above the viewer is the button face; the page (a blue bar
  // as wide as the page's number tells) lies on the grey document ground.
  // Across the middle, the bar of page 5 (the destination's) is 50 of the
  // page's 200 points. The page is drawn apart from the window, which
  // shows the ground until then.
  platform::Image picture;
  int blue = 0;
  int page = 0;
  // Reads the window again and again until the page has been drawn, counting from zero each time.
  // The page counts as there once it covers more than 100 pixels of the middle row.
  testsupport::PumpUntil([&] {
    picture = testsupport::ReadDisplayedWindowWhenPainted(Host().shell.GetHandle());
    blue = 0;
    page = 0;
    for (uint32_t x = 0; x < picture.width; ++x) {
      const uint32_t pixel = picture.At(x, picture.height / 2);
      // The blue part is the lowest byte and the red one the third. High blue with low red picks
      // the bar and leaves out white, where red is high too, and the grey ground.
      const bool bar = (pixel & 0xFF) > 0xA0 && ((pixel >> 16) & 0xFF) < 0x60;
      blue += bar;
      // The page's width is its bar plus its white. The ground is neither and drops out, so the
      // ratio below does not depend on the page's size in the window: 50 of 200 points give 0.25.
      page += bar || (pixel & 0xFFFFFF) == 0xFFFFFF;
    }
    return page > 100;
  });
  testsupport::SaveSurface("htmlbrowsereditor_pdfpage", picture);
  ASSERT_EQ(picture.width, 640u);
  ASSERT_GT(page, 100);
  EXPECT_NEAR(double(blue) / page, 0.25, 0.05);
  // The windows go while the display is open.
  editor->Dispose();
  editor.reset();
  m_host.reset();
}

// --- the menus on a display ---

// What a menu showed once it waited for input; then the key given is
// pressed in it.
struct SShownHtmlMenu {
  // Set by the test before it opens a menu and cleared by the hook when one is waiting. If it is
  // still set afterwards, no menu came up.
  bool wanted = false;
  int32_t key = 0;
  platform::Image picture;
  platform::Rect place{};
  int entries = 0;
  bool firstEnabled = false;
};
// The hook is a plain function without a pointer to the test, so the two exchange their data here.
// A test resets it before each menu.
SShownHtmlMenu g_htmlMenu;

bool ShootTheHtmlMenu(uint32_t, platform::WindowHandle window, uint32_t message, platform::WParam,
                      platform::LParam lParam, platform::LResult*) {
  // An open menu runs a message loop of its own and does not return to the test until it closes.
  // It tells its owner that it is idle, and this message is the chance to look at it and to choose
  // from it.
  if (message != sgctls::controls::kWmEnterIdle || !g_htmlMenu.wanted) return false;
  // Cleared before anything else, because the menu may report itself idle many times. The picture
  // and the key press are wanted once.
  g_htmlMenu.wanted = false;
  const auto popup = static_cast<platform::WindowHandle>(lParam);
  g_htmlMenu.picture = testsupport::ReadDisplayedWindowWhenPainted(popup);
  platform::GetWindowRect(popup, g_htmlMenu.place);
  const auto menu = static_cast<platform::MenuHandle>(
      static_cast<uint32_t>(platform::SendMessage(popup, sgctls::controls::kMnGetHMenu, 0, 0)));
  if (menu != platform::kNoMenu) {
    g_htmlMenu.entries = platform::GetMenuItemCount(menu);
    g_htmlMenu.firstEnabled =
        (platform::GetMenuState(menu, 0) & (platform::kMfGrayed | platform::kMfDisabled)) == 0;
  }
  // Posted and not sent, so that the key waits in the queue until the menu's own loop fetches it
  // after this hook has returned.
  platform::PostMessage(window, platform::kWmKeyDown, static_cast<platform::WParam>(g_htmlMenu.key),
                        0);
  // The hook just watches: the message goes on to its usual handling.
  return false;
}

TEST_F(HTMLBrowserEditor, TheTextSizeArrowAndTheContextMenuRunTheChosenCommand) {
  using SEvent = CRecordingValidator::SEvent;
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  Put(u"ToolbarVisible", true);
  Put(u"RelativeTextSize", 2);
  objects->data->items = {htmlfakes::Item(3, 0, 77, Reference("a.pdf"), Map({{12, u"ch3"}}))};
  Host().shell.SetMessageHook(&ShootTheHtmlMenu);
  Open(ItemInput(0, 0));
  editor->Size(sggui::CSize(640, 480));
  platform::SetForegroundWindow(Host().shell.GetHandle());
  // Waits until the shell really is in front, since the request alone may take effect later and
  // the menus below are to be driven by keys.
  ASSERT_TRUE(testsupport::PumpUntil(
      [&] { return platform::GetForegroundWindow() == Host().shell.GetHandle(); }));
  std::cout << testsupport::SaveSurface(
                   "htmlbrowsereditor_toolbar",
                   testsupport::ReadDisplayedWindowWhenPainted(Host().shell.GetHandle()))
            << "\n";

  // The text-size button's arrow: the menu opens under the button; its
  // mnemonic K chooses the smaller text.
  sgctls::CSGToolBar& bar = *editor->GetToolBar();
  // The notice the tool bar would send for its arrow, filled in by hand. The button's rectangle is
  // part of it because the menu is placed by it.
  sgctls::NmToolBar notice;
  notice.header.from = bar.GetHandle();
  notice.header.idFrom = 0xE800;
  notice.header.code = sgctls::kTbnDropDown;
  notice.command = 32795;
  notice.button = bar.GetItemRect(bar.CommandToIndex(32795));
  g_htmlMenu = {};
  g_htmlMenu.wanted = true;
  g_htmlMenu.key = 'K';
  validator.events.clear();
  // Returns once the menu has closed, so the hook has filled in g_htmlMenu by the next line and
  // the chosen command has run.
  platform::SendMessage(Host().composite.GetHWND(), platform::kWmNotify, 0xE800,
                        reinterpret_cast<platform::LParam>(&notice));
  EXPECT_FALSE(g_htmlMenu.wanted) << "the menu was shown";
  std::cout << testsupport::SaveSurface("htmlbrowsereditor_textsizemenu", g_htmlMenu.picture)
            << "\n";
  // The menu's place was taken in screen coordinates, so the button's lower left corner is
  // converted before they are compared. Two pixels of difference are allowed.
  platform::Point corner{notice.button.left, notice.button.bottom};
  platform::ClientToScreen(bar.GetHandle(), corner);
  EXPECT_NEAR(g_htmlMenu.place.left, corner.x, 2);
  EXPECT_NEAR(g_htmlMenu.place.top, corner.y, 2);
  // The choice has to arrive in three places: in the stored preference, in the checked action,
  // where 3 takes over from 2, and in the viewer's scale.
  EXPECT_EQ(Instance()->GetInt(u"RelativeTextSize", -1), 3);
  EXPECT_TRUE(editor->GetTextSizeAction(3)->IsChecked());
  EXPECT_FALSE(editor->GetTextSizeAction(2)->IsChecked());
  EXPECT_DOUBLE_EQ(editor->GetViewer().GetTextScale(),
                   ureappframework::CResearchHTMLViewer::TextScaleOf(3));

  // The keyboard's context menu over the viewer: copy greyed (the viewer
  // keeps no selection); its mnemonic Y synchronizes.
  const platform::WindowHandle view = editor->GetViewer().GetHandle();
  platform::SetFocus(view);
  g_htmlMenu = {};
  g_htmlMenu.wanted = true;
  g_htmlMenu.key = 'Y';
  // A position of -1, -1, all bits set in lParam, marks a context menu asked for from the
  // keyboard, where no mouse position exists.
  platform::SendMessage(view, platform::kWmContextMenu, static_cast<platform::WParam>(view),
                        static_cast<platform::LParam>(0xFFFFFFFFu));
  EXPECT_FALSE(g_htmlMenu.wanted) << "the menu was shown";
  std::cout << testsupport::SaveSurface("htmlbrowsereditor_contextmenu", g_htmlMenu.picture)
            << "\n";
  EXPECT_EQ(g_htmlMenu.entries, 6);
  EXPECT_FALSE(g_htmlMenu.firstEnabled);
  // The list was cleared before the first menu, so a single event also shows that changing the
  // text size published nothing.
  EXPECT_EQ(validator.events, (std::vector<SEvent>{{77, u"Title", false}}));

  // Escape chooses nothing: the viewer keeps the focus.
  g_htmlMenu = {};
  g_htmlMenu.wanted = true;
  g_htmlMenu.key = sgctls::controls::kVkEscape;
  // Opened directly this time, with the same keyboard position. Escape must end the menu without a
  // command, and the focus set on the viewer earlier must still be there.
  editor->ShowContextMenu({-1, -1});
  EXPECT_FALSE(g_htmlMenu.wanted);
  EXPECT_EQ(platform::GetFocus(), view);
  // The windows go while the display is open.
  editor->Dispose();
  editor.reset();
  // The hook is taken off while the shell still exists; the host and its windows go in the next
  // step, before the display closes at the end of the test.
  Host().shell.SetMessageHook(nullptr);
  m_host.reset();
}

}  // namespace
}  // namespace researchbrowserplugin
