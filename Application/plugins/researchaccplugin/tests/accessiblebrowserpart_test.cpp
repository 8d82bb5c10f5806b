/*
 * Drives an accessible browser part over made-up documents and checks what it speaks, selects,
 * marks, copies and saves. The fixture opens the part on a fake provider through an extract input,
 * with a fake voice whose requests gather in a shared engine; a test then sets preferences, moves
 * the selection or sends messages, and reads the outcome back. Speech moves on when the newest
 * request is ended and the message queue pumped. Text positions count two per character, so
 * character 13 lies at 26. The part must be disposed before anything it points to, such as a
 * test's local synchronizer.
 */
#include "researchaccplugin/browserpart/accessiblebrowserpart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "appframework/nativewindow/defaultprintermanager.h"
#include "appframework/nativewindow/profilememento.h"
#include "appframework/parts/partinitexception.h"
#include "appframework/plugins/editorregistry.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/tests/partfakes.h"
#include "compositefixtures/compositefixtures.h"
#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/nullgraphics.h"
#include "platform/files/filesystem.h"
#include "platform/graphics/printer.h"
#include "platform/media/speech.h"
#include "platform/processes/thread.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "researchaccplugin/accessiblebrowsermatchingstrategy.h"
#include "researchaccplugin/browsernavigationlocation.h"
#include "researchaccplugin/researchaccessibilityplugin.h"
#include "researchaccplugin/researchaccessibilitypluginpreferencesutil.h"
#include "researchaccplugin/researchaccpluginmodule.h"
#include "researchaccplugin/tests/pluginfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditorfind.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgutil/files/dynamicmoduleloader.h"
#include "sgutil/messages/moduleprotocol.h"
#include "sgutil/resources/applicationresources.h"
#include "speechfakes/fakevoice.h"
#include "testenvironment/scopedwaveoutsetting.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/accessibility/accessibledocumentinput.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappframework/ureappframeworkplugin.h"
#include "ureappshare/tests/builderfixture.h"
#include "ureappshare/tests/synchronizertesting.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace researchaccplugin {
namespace {

using researchbrowserplugin::editorfakes::CFakeProvider;
using researchbrowserplugin::editorfakes::Fenk;
using sgctls::accessibility::testkit::CFakeVoice;
using sgctls::accessibility::testkit::SFakeEngine;

constexpr uint32_t kWmKeyDown = 0x0100;

// The default printer the printer actions see: none until a queue is set.
std::string g_defaultQueue;
// Answers false while the queue's name is empty, which stands for a system without a default
// printer. A test changes g_defaultQueue and then calls BroadcastSettingChange, so that the
// provider learns of the change.
bool FakeDefaultPrinter(platform::PrinterSettings& settings) {
  if (g_defaultQueue.empty()) return false;
  settings.queue = g_defaultQueue;
  return true;
}

// A callback for EnumThreadWindows: true goes on to the next window, false ends the walk. The
// provider's window is known by its title, and its handle is passed back through the data
// parameter.
bool FindProviderWindow(platform::WindowHandle window, platform::LParam data) {
  if (platform::GetWindowText(window) != u"DefaultPrinterDataProviderMessageReceiver") return true;
  *reinterpret_cast<platform::WindowHandle*>(data) = window;
  return false;
}

// The system's settings change as the printer provider hears it.
void BroadcastSettingChange() {
  platform::WindowHandle provider = platform::kNoWindow;
  // Only windows of the calling thread are walked, so the provider has to have been made on the
  // thread that runs the test.
  platform::EnumThreadWindows(platform::CurrentThreadId(), &FindProviderWindow,
                              reinterpret_cast<platform::LParam>(&provider));
  // The fatal assertion leaves this helper alone; the test that called it goes on, but is marked
  // as failed.
  ASSERT_NE(provider, platform::kNoWindow);
  // Sent and not posted: the provider has dealt with the change by the time the call returns, so a
  // test can check the print actions on the next line.
  platform::SendMessage(provider, platform::kWmSettingChange, 0, 0);
}

// A memento of integers only, as the history keeps a location's place.
class CIntegerMemento : public appframework::IMemento {
 public:
  sgutil::TMngPointer<IMemento> CreateChild(const std::u16string&) override { return {}; }
  sgutil::TMngPointer<IMemento> GetChild(const std::u16string&) override { return {}; }
  std::vector<sgutil::TMngPointer<IMemento>> GetChildren(const std::u16string&) override {
    return {};
  }
  bool GetFloat(const std::u16string&, float&) override { return false; }
  // The key is looked for first, because values[key] would insert a 0 for a missing one and make
  // it seem saved. On false the caller's value stays as it was.
  bool GetInteger(const std::u16string& key, int32_t& value) override {
    if (!values.contains(key)) return false;
    value = values[key];
    return true;
  }
  bool GetString(const std::u16string&, std::u16string&) override { return false; }
  void PutFloat(const std::u16string&, float) override {}
  void PutInteger(const std::u16string& key, int32_t value) override { values[key] = value; }
  void PutString(const std::u16string&, const std::u16string&) override {}
  std::map<std::u16string, int32_t> values;
};

// An extract opened at a target, as a followed link opens a document: it
// names the range to read and what to say first.
class CTargetedExtractInput : public ureappframework::CExtractEditorInput,
                              public ureappframework::accessibility::IAccessibleDocumentInput {
 public:
  // The base gets the same empty arguments as a plain extract input; what differs is the range and
  // the prelude, which the part can reach through the adapter.
  CTargetedExtractInput(int32_t start, int32_t end, std::u16string prelude)
      : CExtractEditorInput({}, {}, false),
        m_start(start),
        m_end(end),
        m_prelude(std::move(prelude)) {}
  // The answer is a bare pointer, so each branch first casts to the very type that was asked for.
  // With two bases these subobjects can lie at different addresses, and a pointer to the wrong one
  // would be read as something else.
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(ureappframework::accessibility::IAccessibleDocumentInput)) {
      return static_cast<ureappframework::accessibility::IAccessibleDocumentInput*>(this);
    }
    if (type == typeid(ureappframework::CExtractEditorInput))
      return static_cast<CExtractEditorInput*>(this);
    // Other types are left to the base, so the input still offers what a plain extract input does.
    return CExtractEditorInput::GetAdapter(type);
  }
  int32_t GetStartPosition() override { return m_start; }
  int32_t GetEndPosition() override { return m_end; }
  std::u16string GetPreludeText() override { return m_prelude; }

 private:
  int32_t m_start;
  int32_t m_end;
  std::u16string m_prelude;
};

// Makes paragraphs that differ in their number alone, each of two sentences. For a one-digit
// number a paragraph has 133 characters: 31 in "Sentence 0 opens the paragraph.", a space, and 101
// in the second sentence. Tests lean on these lengths when they select by position.
std::vector<std::u16string> Sentences(int count) {
  std::vector<std::u16string> paragraphs;
  for (int i = 0; i < count; ++i) {
    paragraphs.push_back(researchbrowserplugin::editorfakes::Text(
        {u"Sentence ", CFakeProvider::Number(i),
         u" opens the paragraph. It goes on for a while, so that the text "
         u"of the document runs past what one window of the part shows."}));
  }
  return paragraphs;
}

class AccessiblePart : public plugintest::PluginTest {
 protected:
  // Puts a default printer named "office" in place for all tests of the fixture. The query and the
  // queue are set before the broadcast, because the provider may have been made by an earlier test
  // and would go on with what it last saw.
  AccessiblePart() : session(fenksystem::kTestSessionName) {
    m_previousQuery = appframework::ext::SetDefaultPrinterQuery(&FakeDefaultPrinter);
    g_defaultQueue = "office";
    // Asked for before the broadcast, which looks for the provider's window and fails when there
    // is none.
    appframework::ext::GetDefaultPrinterData();
    BroadcastSettingChange();
  }
  ~AccessiblePart() override {
    // Some tests dispose and release the part themselves, and some never open one, hence the test
    // for null. Disposing comes first, while the host, the engine and the provider maker are still
    // in place.
    if (part != nullptr) part->Dispose();
    part.reset();
    // The maker and the printer query are global; left behind, they would reach into the next
    // test, the maker with a provider of this one.
    researchbrowserplugin::SetExtractProviderMaker({});
    appframework::ext::SetDefaultPrinterQuery(m_previousQuery);
    g_defaultQueue.clear();
  }

  // Makes a provider over the given number of paragraphs. Tests that need another document or a
  // derived provider repeat these steps, with a style source and the second title that the part
  // shows as its name.
  sgutil::TMngPointer<CFakeProvider> Provider(int paragraphs) {
    sgutil::TMngPointer<CFakeProvider> provider(
        new CFakeProvider(sgutil::TMngPointer<fenk::IDocument>(
            new printfixture::CTextDocument(Sentences(paragraphs), 0))));
    provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
        printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
    provider->documentSecond = Fenk(u"Genesis");
    return provider;
  }

  // A part over the provider's content, reached as an extract input is.
  void Open(const sgutil::TMngPointer<CFakeProvider>& provider) {
    // The lambda holds its own reference to the provider, so the content lives on for a second
    // part opened on the same input after the first one is gone.
    researchbrowserplugin::SetExtractProviderMaker([provider](appframework::IWorkbenchPartSite*,
                                                              appframework::IEditorInput*,
                                                              appframework::IProgressMonitor&) {
      return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
    });
    // Kept in the fixture, since a restored history location has to be given the same input again.
    input.Reset(new ureappframework::CExtractEditorInput({}, {}, false));
    // The factory copies the shared pointer to the engine, so whatever voices the part makes write
    // their requests into the one list the tests read.
    part = std::make_unique<CAccessibleBrowserPart>(
        [engine = engine] { return std::make_unique<CFakeVoice>(engine); });
    part->Init(host.Site(), input);
    part->CreatePartControl(&host.composite);
    // Drops anything asked of the voice while opening; what a test finds afterwards came from its
    // own steps.
    engine->requests.clear();
  }

  // The texts in the order in which they were asked for. Requests without text are left out, so an
  // empty result means that nothing was to be heard.
  std::vector<std::u16string> Spoken() const {
    std::vector<std::u16string> texts;
    for (const auto& request : engine->requests) {
      if (!request.text.empty()) texts.push_back(request.text);
    }
    return texts;
  }

  std::pair<int32_t, int32_t> Selection() {
    // The start value -2 is neither a position nor the -1 of a location without a place, so a view
    // that fills in nothing is noticed.
    int32_t anchor = -2;
    int32_t caret = -2;
    // The anchor comes first and the caret second; a selection made backwards has the larger
    // number in front.
    part->GetBrowserView()->GetSelection(anchor, caret);
    return {anchor, caret};
  }

  // The voice speaks its newest request to the end; the next item follows.
  void FinishNewest() {
    // The count of streams serves as the number of the newest one. Start comes before End, as with
    // a voice that really speaks.
    engine->Start(engine->streams);
    engine->End(engine->streams);
    platform::Message message;
    // The reader hears of the end through the message queue. Pumping it until it is empty lets the
    // reader ask for its next item before this function returns.
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
  }

  void PressEnter() {
    // Sends the key straight to the window the browser has hooked, without need of the keyboard
    // focus. 13 is the Enter key, and the message has been handled when the call returns.
    platform::SendMessage(part->GetBrowser()->GetHookedWindow(), kWmKeyDown, 13, 0);
  }

  // Declared ahead of the part, as are the engine and the host: members are destroyed in reverse
  // order, so the part goes before them.
  printfixture::CPrintSession session;
  std::shared_ptr<SFakeEngine> engine = std::make_shared<SFakeEngine>();
  researchbrowserplugin::editorfakes::CEditorHost host;
  sgutil::TMngPointer<appframework::IEditorInput> input;
  std::unique_ptr<CAccessibleBrowserPart> part;
  // The query found at the start, put back by the destructor.
  appframework::ext::DefaultPrinterQuery m_previousQuery = nullptr;
};

TEST(AccessibilityModule, AcceptsOnlyThePlatformVersionAndRegistersItsEntriesUnderItsName) {
  // One matching version and its near misses: another minor number, another major number, zeros,
  // and a negative major number that would match if its sign were dropped.
  const struct {
    int32_t major, minor;
    bool compatible;
  } rows[] = {{2, 4, true}, {2, 3, false}, {3, 4, false}, {0, 0, false}, {-2, 4, false}};
  // The function answers an integer where any value but 0 means yes, so it is compared with 0
  // before it meets the flag.
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.major << "." << row.minor);
    EXPECT_EQ(IsSystemCompatible(row.major, row.minor) != 0, row.compatible);
  }
  int32_t major = 0;
  int32_t minor = 0;
  GetFrameworkPluginVersion(&major, &minor);
  EXPECT_EQ(std::make_pair(major, minor), std::make_pair(2, 4));

  sgutil::CDynamicModuleLoader module;
  // Loads by the registered name. That the module is found at all shows that its registrar ran
  // before main and was linked into the test program.
  module.Load(u"ResearchAccPlugin");
  EXPECT_TRUE(sgutil::HasModuleKindVersion(module, sgutil::kWorkbenchPluginModuleKind));
  EXPECT_TRUE(sgutil::AcceptsPlatformVersion(module));
  EXPECT_TRUE(module.HasProcedure(u"EnumerateFrameworkPlugins"));
  // An entry the module does not register must read as missing; a lookup that says yes to all
  // names would pass the line above.
  EXPECT_FALSE(module.HasProcedure(u"GetFrameworkPluginDependencies"));
}

TEST_F(AccessiblePart, TheEnumerationRegistersThePartAndItsEditorButMakesNoPlugin) {
  EnumerateFrameworkPlugins();
  // Registering must stay cheap: the enumeration hands over factories, and the pointer behind
  // GetInstance is set only by the plug-in's constructor.
  EXPECT_EQ(CResearchAccessibilityPlugin::GetInstance(), nullptr);
  auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
  EXPECT_EQ(parts->GetName(kEditorId), u"AccessibleBrowserPart");
  EXPECT_EQ(parts->GetPluginId(kEditorId), u"sg.ui.researchAccPlugin");
  // The part is made from the id alone, as the workbench does it, and is held by the pointer until
  // the test ends, so the cast result stays valid.
  const auto made = parts->CreatePart(kEditorId);
  EXPECT_NE(dynamic_cast<CAccessibleBrowserPart*>(made.Get()), nullptr);
  const auto descriptor = appframework::ext::CEditorRegistry::GetInstance()->FindEditor(kEditorId);
  ASSERT_NE(descriptor.Get(), nullptr);
  EXPECT_EQ(descriptor->GetLabel(), u"Accessible Research Document Browser");
  EXPECT_NE(
      dynamic_cast<CAccessibleBrowserMatchingStrategy*>(descriptor->GetMatchingStrategy().Get()),
      nullptr);
  // The first request makes the plug-in.
  ASSERT_NE(appframework::ext::CPluginRegistry::GetInstance()->GetPlugin(kPluginId).Get(), nullptr);
  // The registry's factory has run the constructor, which entered the new object as the instance.
  EXPECT_NE(CResearchAccessibilityPlugin::GetInstance(), nullptr);
}

// Checks the rule for using an open part again. Inputs that name a place in the library, a
// document reference or a daily text, go into the open part; an extract or a file path does not.
TEST(AccessibleBrowserMatching, AnOpenPartTakesDocumentReferencesAndDailyTextsAgainOnly) {
  // An empty date is enough, as the table is about kinds of input and not about their contents.
  const std::tm day{};
  const struct {
    const char* name;
    sgutil::TMngPointer<appframework::IEditorInput> input;
    bool reused;
  } rows[] = {
      {"document reference",
       sgutil::TMngPointer<appframework::IEditorInput>(
           new researchbrowserplugin::editorfakes::CReferenceInput(0, 0)),
       true},
      {"daily text",
       sgutil::TMngPointer<appframework::IEditorInput>(
           new ureappframework::CDailyTextEditorInput({}, day, 0, 0, 0)),
       true},
      {"extract",
       sgutil::TMngPointer<appframework::IEditorInput>(
           new ureappframework::CExtractEditorInput({}, {}, false)),
       false},
      {"file path",
       sgutil::TMngPointer<appframework::IEditorInput>(
           new researchbrowserplugin::editorfakes::CPathInput(u"/tmp/none.fenk")),
       false},
  };
  CAccessibleBrowserMatchingStrategy strategy;
  // Two references that differ in their editor id, so the table is run once for this editor and
  // once for another, which must refuse all four inputs.
  appframework::partfakes::CFakeReference accessible(nullptr, kEditorId);
  appframework::partfakes::CFakeReference other(
      nullptr, u"sg.ui.researchBrowserPlugin.researchDocumentBrowserEditor");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(strategy.Matches(&accessible, row.input.Get()), row.reused);
    EXPECT_FALSE(strategy.Matches(&other, row.input.Get())) << "another editor";
  }
}

// The file-path input is refused in Init by an exception, before any control is made.
TEST_F(AccessiblePart, AFilePathIsNoInputOfThePart) {
  const sgutil::TMngPointer<appframework::IEditorInput> path(
      new researchbrowserplugin::editorfakes::CPathInput(u"/tmp/none.fenk"));
  part = std::make_unique<CAccessibleBrowserPart>();
  EXPECT_THROW(part->Init(host.Site(), path), appframework::CPartInitException);
  // Released here, so that the fixture's destructor does not call Dispose on a part whose Init
  // failed.
  part.reset();
}

TEST_F(AccessiblePart, TheFirstActivationAfterFocusAnnouncesAndReadsOnceAndOtherwiseIsSilent) {
  // Both preferences are on: the first asks for the announcement, the second for reading the text
  // after it. They are set before the part is opened.
  Put(u"DescriptiveAudio", true);
  Put(u"ReadingAutomaticallyEnabled", true);
  Open(Provider(3));
  EXPECT_EQ(part->GetPartName(), u"Genesis");

  // Without SetFocus an activation speaks nothing.
  part->PartActivated(part.get());
  // An activation by itself is not enough. The announcement waits for SetFocus, so switching
  // between windows does not start it.
  EXPECT_TRUE(Spoken().empty());
  EXPECT_FALSE(part->IsReading());

  part->SetFocus();
  part->PartActivated(part.get());
  const std::vector<std::u16string> spoken = Spoken();
  // Fatal, because front() on an empty list is undefined.
  ASSERT_FALSE(spoken.empty());
  const std::u16string first = spoken.front();
  // "Genesis" is the provider's second title, and L0-0 its citation for an empty range at the
  // start of the text.
  EXPECT_NE(first.find(u"Genesis, L0-0"), std::u16string::npos)
      << std::string(first.begin(), first.end());
  // The voice gets one item at a time: the text is asked for only when the announcement has been
  // spoken to its end.
  FinishNewest();
  std::u16string all;
  // Without the speech markup (a bookmark before every word).
  for (const std::u16string& text : Spoken()) {
    bool inTag = false;
    for (const char16_t c : text) {
      // The order of the three tests removes both brackets. An opening one sets the flag before
      // the character could be added, and a closing one clears it only after it was passed over:
      // "<x/>ab" leaves "ab". Without this, a bookmark between two words would hide a phrase from
      // the search.
      if (c == u'<') inTag = true;
      if (!inTag) all += c;
      if (c == u'>') inTag = false;
    }
  }
  const size_t announced = all.find(u"Genesis, L0-0");
  const size_t sentence = all.find(u"Sentence 0 opens the paragraph");
  // The sentence has to be found before the places are compared: npos is the largest number, so a
  // missing sentence would pass the comparison.
  ASSERT_NE(sentence, std::u16string::npos) << std::string(all.begin(), all.end());
  EXPECT_LT(announced, sentence) << "the announcement comes first";
  EXPECT_TRUE(part->IsReading());

  // Once only.
  part->StopReading();
  engine->requests.clear();
  part->SetFocus();
  part->PartActivated(part.get());
  EXPECT_TRUE(Spoken().empty());
  // Deactivation stops every reading.
  part->ReadFromCursor();
  // Makes sure that something is being read; otherwise the check after the deactivation would pass
  // without proving anything.
  ASSERT_TRUE(part->IsReading());
  part->PartDeactivated(part.get());
  EXPECT_FALSE(part->IsReading());
}

// With both preferences off, focus and activation together stay silent. Turning on descriptive
// audio while the part is open has to count for the next description, without opening it again.
TEST_F(AccessiblePart, WithoutDescriptiveAudioOrAutomaticReadingTheActivationIsSilent) {
  Put(u"DescriptiveAudio", false);
  Put(u"ReadingAutomaticallyEnabled", false);
  Open(Provider(2));
  part->SetFocus();
  part->PartActivated(part.get());
  EXPECT_TRUE(Spoken().empty());
  // Descriptive audio alone: the part's reader speaks the announcement.
  Put(u"DescriptiveAudio", true);
  part->DescribeFocusItem();
  ASSERT_FALSE(Spoken().empty());
  EXPECT_NE(Spoken().front().find(u"Genesis, L0-0"), std::u16string::npos);
}

TEST_F(AccessiblePart, AnInputOpenedAtATargetReadsItsRangeAfterTheAnnouncementOrItsOwnPrelude) {
  Put(u"ReadingAutomaticallyEnabled", false);
  const auto provider = Provider(3);
  // Run with descriptive audio off and on, because this decides what is heard first: the prelude
  // of the input, or the part's announcement in its place.
  for (const bool descriptive : {false, true}) {
    SCOPED_TRACE(descriptive ? "with descriptive audio" : "without descriptive audio");
    Put(u"DescriptiveAudio", descriptive);
    // The target: from the middle of the second paragraph to past the end.
    Open(provider);
    // Half the length of three paragraphs of equal size falls in the middle of the second, beyond
    // its opening words. The length is known only once a part has laid the text out, hence the
    // part opened just before and then thrown away.
    const int32_t middle =
        static_cast<int32_t>(part->GetBrowserModel()->GetBrowserDocument()->GetTextLength() / 2);
    part->Dispose();
    part.reset();
    // The end lies far beyond the text, so the range has to be cut to what there is and reading
    // goes on to the last paragraph.
    input.Reset(new CTargetedExtractInput(middle, 100000000, u"Found by the link"));
    // Built by hand because Open would replace the input by a plain extract. The provider maker
    // set by Open is still in force and serves this part too.
    part = std::make_unique<CAccessibleBrowserPart>(
        [engine = engine] { return std::make_unique<CFakeVoice>(engine); });
    part->Init(host.Site(), input);
    part->CreatePartControl(&host.composite);
    // Cleared after the controls are made, as in Open, so that front() is the first thing said
    // after the activation.
    engine->requests.clear();
    part->SetFocus();
    part->PartActivated(part.get());
    ASSERT_FALSE(Spoken().empty());
    // Automatic reading is off here; the target itself is what makes the part read.
    EXPECT_TRUE(part->IsReading()) << "the range is read";
    const std::u16string first = Spoken().front();
    EXPECT_NE(first.find(descriptive ? u"Genesis, L0-0" : u"Found by the link"),
              std::u16string::npos)
        << std::string(first.begin(), first.end());
    // Ends one item after another until the range is done. The limit of 100 keeps a reading that
    // never finishes from hanging the test.
    for (int item = 0; item < 100 && part->IsReading(); ++item) FinishNewest();
    std::u16string all;
    // Without the speech markup (a bookmark before every word).
    for (const std::u16string& text : Spoken()) {
      bool inTag = false;
      for (const char16_t c : text) {
        if (c == u'<') inTag = true;
        if (!inTag) all += c;
        if (c == u'>') inTag = false;
      }
    }
    EXPECT_EQ(all.find(u"Sentence 0 opens"), std::u16string::npos)
        << "reading starts at the target";
    EXPECT_EQ(all.find(u"Sentence 1 opens"), std::u16string::npos)
        << "reading starts at the target";
    // The last paragraph is read from its beginning, which shows that the range was not cut short.
    EXPECT_NE(all.find(u"Sentence 2 opens"), std::u16string::npos)
        << std::string(all.begin(), all.end());
    part->StopReading();
  }
}

TEST_F(AccessiblePart,
       EnterStartsReadingFromTheCursorAndStopsEveryReadingAndTheScreenReaderSilencesThem) {
  Put(u"AccessibilityDocumentNavigationEnabled", true);
  Open(Provider(3));
  // An empty selection at the twentieth character, so there is a caret to read from and nothing
  // selected.
  part->GetBrowserView()->SetSelection(40, 40, false, false);
  PressEnter();
  EXPECT_TRUE(part->IsReading());
  ASSERT_FALSE(Spoken().empty());
  // The same key works as a switch: while something is read it stops it, and starts nothing new.
  PressEnter();
  EXPECT_FALSE(part->IsReading());

  // The part's reader and the browser's: a second Enter stops both.
  part->DescribeFocusItem();
  // This time the reading was started by a description and not by Enter, and the key must stop it
  // all the same.
  ASSERT_TRUE(part->IsReading());
  PressEnter();
  EXPECT_FALSE(part->IsReading());

  // The screen reader about to speak silences the part.
  PressEnter();
  ASSERT_TRUE(part->IsReading());
  // Raises the event by which the screen reader says that it is about to speak. The part gives
  // way, so that two voices do not talk at once.
  sgctls::accessibility::CWin32ScreenReaderImpl::CTextToSpeechListener().SpeakRequested();
  EXPECT_FALSE(part->IsReading());

  // With document navigation off, Enter is the browser's.
  Put(u"AccessibilityDocumentNavigationEnabled", false);
  PressEnter();
  // Nothing was being read before the key, so a reading started by it would show here.
  EXPECT_FALSE(part->IsReading());
}

TEST_F(AccessiblePart, TheTextSizeCommandsStoreTheLevelAndTheBrowserTextFollows) {
  Put(u"BrowserFontPointSize", 12);
  // Starts at medium, where the size is used unscaled, so that both later changes can be seen.
  Put(u"RelativeTextSize", 2);
  Open(Provider(2));
  // "Sm&allest" of the tool bar's text-size menu.
  const std::vector<sgctls::controls::MenuEntry> before = part->GetTextSizeMenuEntries();
  // A fatal check, because the entries are taken by index below. The index is the level: 0 for the
  // largest, 4 for the smallest.
  ASSERT_EQ(before.size(), 5u);
  EXPECT_EQ(before[2].flags & sgctls::controls::kMfChecked, sgctls::controls::kMfChecked)
      << "medium";
  EXPECT_EQ(before[4].text, u"Sm&allest");
  part->ChooseTextSize(before[4].id);
  // Read from the instance scope with -1 for a missing key, so a level that was only kept in the
  // part would not pass.
  EXPECT_EQ(Instance()->GetInt(u"RelativeTextSize", -1), 4);
  const std::vector<sgctls::controls::MenuEntry> after = part->GetTextSizeMenuEntries();
  for (size_t i = 0; i < after.size(); ++i) {
    // Exactly one entry is ticked at a time: the old level must lose its mark when the new one
    // gets it.
    EXPECT_EQ((after[i].flags & sgctls::controls::kMfChecked) != 0, i == 4) << i;
  }
  for (int32_t level = 0; level < CAccessibleBrowserPart::kTextSizeCount; ++level) {
    SCOPED_TRACE(level);
    // The actions for the sizes have to agree with the menu, though the choice was made through
    // the menu.
    EXPECT_EQ(part->GetTextSizeAction(level).IsChecked(), level == 4);
  }
  // The style's size counts 1/723 inch and a point is 1/72 inch, so the product with 72 / 723
  // gives points. One unit is almost 0.1 point, which is why the comparisons allow that much for
  // rounding to whole units.
  const auto points = [this] { return part->GetStyleInfo()->GetTextSize() * 72.0 / 723.0; };
  EXPECT_NEAR(points(), 7.0, 0.1);  // 12 x 0.625 = 7.5, truncated
  // A change made elsewhere is followed too.
  Put(u"RelativeTextSize", 0);
  // No command was run in between. The part has to hear of the changed preference and renew both
  // its ticks and its text size.
  EXPECT_TRUE(part->GetTextSizeAction(0).IsChecked());
  EXPECT_FALSE(part->GetTextSizeAction(4).IsChecked());
  EXPECT_NEAR(points(), 18.0, 0.1);  // 12 x 1.55 = 18.6, truncated
}

TEST_F(AccessiblePart, TheToolBarHoldsItsElevenButtonsAndRunsTheirActions) {
  Open(Provider(2));
  sgctls::CSGToolBar* toolBar = part->GetToolBar();
  ASSERT_NE(toolBar, nullptr);
  // The commands from left to right. The four zeros are the gaps between the groups, and they
  // count as buttons, so eleven entries hold seven commands.
  const std::vector<uint32_t> expected = {32786, 32785, 33002, 0, 57634, 0,
                                          57608, 0,     32795, 0, 32796};
  std::vector<uint32_t> commands;
  for (int32_t i = 0; i < toolBar->GetButtonCount(); ++i)
    commands.push_back(toolBar->GetButton(i).command);
  EXPECT_EQ(commands, expected);
  // The manager's items and the buttons have to match one to one, gaps included.
  ASSERT_EQ(part->GetToolBarManager()->GetItems().size(), expected.size());
  // Copy without a selection: its button cannot be pressed; with one it
  // can.
  const int32_t copy = toolBar->CommandToIndex(57634);
  // Nothing has been selected since the part was opened, so there is nothing to copy. The state is
  // read from the button itself, which shows that the action's change reached the tool bar.
  EXPECT_EQ(toolBar->GetButtonState(copy) & sgctls::kTbStateEnabled, 0);
  part->GetBrowserView()->SetSelection(0, 20, false, false);
  EXPECT_NE(toolBar->GetButtonState(copy) & sgctls::kTbStateEnabled, 0);
  part->GetBrowserView()->SetSelection(0, 0, false, false);
  // Synchronize over content without an index: disabled, so its button's
  // command runs nothing, and the hook still answers it.
  platform::LResult result = -1;
  // The message goes through the hook on the parent window, as a press of the button would. True
  // means that it was dealt with, and the result, set to -1 before, has to be overwritten by 0.
  EXPECT_TRUE(CAccessibleBrowserPart::HandleParentMessage(host.composite.GetHookData(),
                                                          host.composite.GetHWND(),
                                                          platform::kWmCommand, 32796, 0, &result));
  EXPECT_EQ(result, 0);
  // The text-size button has no action.
  EXPECT_FALSE(CAccessibleBrowserPart::HandleParentMessage(
      host.composite.GetHookData(), host.composite.GetHWND(), platform::kWmCommand, 32795, 0,
      &result));
}

TEST_F(AccessiblePart, EveryToolBarButtonAndTextSizeItemHasItsStatusTextAndToolTip) {
  Open(Provider(1));
  // The tool bar shows what follows the line feed as the tip and the rest
  // on the status line.
  const std::vector<std::pair<uint16_t, std::u16string>> expected = {
      {32786, u"Springt zurück durch Dokumente\nZurück (Alt+Pfeil links)"},
      {32785, u"Springt vorwärts durch Dokumente\nVorwärts (Alt+Pfeil rechts)"},
      {33002, u"Öffnet Startseite\nStartseite (Alt+Pos 1)"},
      {57634, u"Kopiert ausgewählten Text in die Zwischenablage\nKopieren (Strg+C)"},
      {57608, u"Druckt den ausgewählten Text oder das Dokument\nDrucken (Strg+P)"},
      {32795, u"Schriftgröße\nSchriftgröße"},
      {32796, u"Sendet eine Synchronisierungsanfrage\nSynchronisieren (Strg+Alt+S)"},
      {32802, u"Wählt größte Schriftgröße\nSehr groß"},
      {32803, u"Wählt größere Schriftgröße\nGrößer"},
      {32804, u"Wählt mittlere Schriftgröße\nMittel"},
      {32805, u"Wählt kleinere Schriftgröße\nKleiner"},
      {32806, u"Wählt kleinste Schriftgröße\nSehr klein"},
  };
  for (const auto& [command, text] : expected) {
    EXPECT_EQ(sgutil::LoadApplicationString(command).value_or(u"<none>"), text) << command;
  }
}

TEST_F(AccessiblePart, ThePrintFooterIsMeasuredInFloatingPoint) {
  // 12 points are 12 x 723 / 72 = 120.5 units, a size with a half on purpose: whole numbers would
  // give 120.
  Put(u"PrinterFontPointSize", 12);
  Open(Provider(2));
  sgutil::TMngPointer<fenk::IBrowserModel> model;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles;
  sgutil::TMngPointer<fenk::IFontScriptMap> map;
  fenk::CFENKString title;
  // Start at 0, so a call that fills in nothing fails the checks below.
  double band = 0;
  double font = 0;
  part->GetPrintContext(fenkappshare::CPrintPageSetup(), model, styles, map, title, band, font);
  EXPECT_NE(model.Get(), nullptr);
  EXPECT_NE(styles.Get(), nullptr);
  EXPECT_NEAR(font, 120.5, 1e-9);
  // The band is 1.6 times the font: 120.5 x 1.6 = 192.8. The narrow tolerance leaves no room for
  // rounding on the way.
  EXPECT_NEAR(band, 192.8, 1e-9);
}

TEST_F(AccessiblePart, ThePrintCommandsAndTheToolBarButtonFollowTheDefaultPrinter) {
  // Takes away the printer that the fixture had set. The broadcast comes before the part is
  // opened, so the part starts without one.
  g_defaultQueue.clear();
  BroadcastSettingChange();
  Open(Provider(2));
  for (appframework::IAction* action :
       {&part->GetPrintAction(), &part->GetPrintDirectAction(), &part->GetPrintPreviewAction(),
        &part->GetToolBarPrintDirectAction()}) {
    EXPECT_FALSE(action->IsEnabled());
  }
  sgctls::CSGToolBar* toolBar = part->GetToolBar();
  ASSERT_NE(toolBar, nullptr);
  const int32_t print = toolBar->CommandToIndex(57608);
  // The print button must exist, or a negative index would be asked for its state.
  ASSERT_GE(print, 0);
  EXPECT_EQ(toolBar->GetButtonState(print) & sgctls::kTbStateEnabled, 0) << "the tool bar's button";
  // The printer comes back while the part is open; the actions and the button have to follow
  // without a new selection or a new part.
  g_defaultQueue = "office";
  BroadcastSettingChange();
  for (appframework::IAction* action :
       {&part->GetPrintAction(), &part->GetPrintDirectAction(), &part->GetPrintPreviewAction(),
        &part->GetToolBarPrintDirectAction()}) {
    EXPECT_TRUE(action->IsEnabled());
  }
  EXPECT_NE(toolBar->GetButtonState(print) & sgctls::kTbStateEnabled, 0) << "the tool bar's button";
}

TEST_F(AccessiblePart, AHistoryLocationRestoresItsSelectionClampedAndReadsFromItsCaret) {
  Put(u"ReadingAutomaticallyEnabled", true);
  Open(Provider(3));
  // A range and not just a caret, so that a mix-up of anchor and caret would be seen.
  part->GetBrowserView()->SetSelection(120, 135, false, false);
  const auto location = part->CreateNavigationLocation().DynamicCast<CBrowserNavigationLocation>();
  ASSERT_NE(location.Get(), nullptr);
  CIntegerMemento memento;
  // The two keys are part of the saved state; another spelling would lose the places kept by
  // earlier runs.
  location->SaveState(&memento);
  EXPECT_EQ(memento.values[u"AnchorPosition"], 120);
  EXPECT_EQ(memento.values[u"SelectionPosition"], 135);

  // Plays the way of a saved location: its state is released, taken back from the memento, and its
  // input given again, since the memento holds integers only. The selection and the reading are
  // reset just before the last step, so whatever is seen afterwards was done by RestoreLocation.
  const auto restore = [&](int32_t anchor, int32_t caret) {
    memento.values[u"AnchorPosition"] = anchor;
    memento.values[u"SelectionPosition"] = caret;
    location->ReleaseState();
    // A released location counts as invalid until it has got its state back.
    EXPECT_FALSE(location->IsValid());
    location->RestoreState(&memento);
    EXPECT_TRUE(location->IsValid());
    location->SetInput(input);
    part->GetBrowserView()->SetSelection(0, 0, false, false);
    part->StopReading();
    engine->requests.clear();
    location->RestoreLocation();
  };
  restore(120, 135);
  // The direction is kept: the anchor is 120 again and the caret 135.
  EXPECT_EQ(Selection(), std::make_pair(120, 135));
  ASSERT_TRUE(part->IsReading());
  ASSERT_FALSE(Spoken().empty());
  // The reading that follows a restored place opens with a notice of its own, where an activation
  // gives the announcement with the place.
  EXPECT_NE(Spoken().front().find(u"Opened: Genesis"), std::u16string::npos);

  // Saved state outlives the text: a place past the end stays inside it.
  const int32_t length =
      static_cast<int32_t>(part->GetBrowserModel()->GetBrowserDocument()->GetTextLength());
  restore(100000000, 120);
  // Each end is cut by itself: the anchor falls back to the last place before the end code, which
  // takes two positions, while the caret stays at 120.
  EXPECT_EQ(Selection(), std::make_pair(length - 2, 120)) << "before the end code";
  restore(120, 100000000);
  EXPECT_EQ(Selection(), std::make_pair(120, length - 2));
  // The location refers to the part's page and is let go while the part still exists.
  location->Dispose();
}

TEST_F(AccessiblePart, LocationsOfOneInputMergeAndTakeTheOlderPlaceOnlyWhenItHasOne) {
  Open(Provider(2));
  // Three locations of the same input: one with the place 10 to 20, one without a place, and one
  // with the place 40 to 50.
  part->GetBrowserView()->SetSelection(10, 20, false, false);
  const auto older = part->CreateNavigationLocation().DynamicCast<CBrowserNavigationLocation>();
  const auto empty =
      part->CreateEmptyNavigationLocation().DynamicCast<CBrowserNavigationLocation>();
  part->GetBrowserView()->SetSelection(40, 50, false, false);
  const auto newer = part->CreateNavigationLocation().DynamicCast<CBrowserNavigationLocation>();
  // -1 is how a location says that it has no place.
  EXPECT_EQ(empty->GetAnchor(), -1);
  EXPECT_EQ(newer->GetEditorId(), u"editor");

  // Merging hands the place of the called location to the one passed in. The empty one has none to
  // give, so the newer location keeps 40 and 50, yet the merge counts as done.
  EXPECT_TRUE(empty->MergeInto(newer.Get()));
  EXPECT_EQ(std::make_pair(newer->GetAnchor(), newer->GetSelection()), std::make_pair(40, 50));
  EXPECT_TRUE(older->MergeInto(newer.Get()));
  // The older place wins: the newer location now stands at 10 and 20.
  EXPECT_EQ(std::make_pair(newer->GetAnchor(), newer->GetSelection()), std::make_pair(10, 20));
  // With another input the two no longer belong together, and the merge is refused.
  newer->SetInput(sgutil::TMngPointer<appframework::IEditorInput>(
      new researchbrowserplugin::editorfakes::CInputBase()));
  EXPECT_FALSE(older->MergeInto(newer.Get()));
  for (const auto& location : {older, empty, newer}) location->Dispose();
}

TEST_F(AccessiblePart, HighlightsUseTheStoredColoursWithTheSynchronizedRangeOnTop) {
  // The two colours share one component only, green, so exchanged kinds or an exchanged byte order
  // would both be seen.
  Put(u"SyncTextBackgroundColorRGB", 0xFFFF00);
  Put(u"SearchTextBackgroundColorRGB", 0x00FFFF);
  Open(Provider(2));
  auto& model = part->GetAnnotationModel();
  // A position is an offset and a length: this one covers 10 to 18, the next 40 to 60.
  model.AddAnnotation(ureappframework::CreateSearchAnnotation(),
                      ureappframework::PositionPointer(new appframework::CPosition(10, 8)));
  model.AddAnnotation(ureappframework::CreateSynchronizationAnnotation(),
                      ureappframework::PositionPointer(new appframework::CPosition(40, 20)));
  // A range past the text marks nothing.
  model.AddAnnotation(
      ureappframework::CreateSearchAnnotation(),
      ureappframework::PositionPointer(new appframework::CPosition(0x7FFFFFF0, 0x40)));
  fenk::IBrowserModel* browser = part->GetBrowserModel();
  // Of three annotations two may show. The third starts near the largest 32-bit integer, and its
  // length carries the end past it: 0x7FFFFFF0 + 0x40 = 0x80000030. A sum that wrapped to a
  // negative number must not turn into a mark.
  ASSERT_EQ(browser->GetTextAdornmentCount(), 2);
  std::map<uint32_t, sggui::CColorPair> marks;
  for (int32_t i = 0; i < browser->GetTextAdornmentCount(); ++i) {
    sggui::CColorPair colours;
    uint32_t range[2] = {};
    browser->GetTextAdornment(i, colours, range);
    // Sorted by the start of the range, so the checks do not depend on the order in which the
    // browser keeps its marks.
    marks[range[0]] = colours;
  }
  EXPECT_EQ(marks[10].GetBackground(), sggui::CColor(0, 255, 255));
  EXPECT_EQ(marks[40].GetBackground(), sggui::CColor(255, 255, 0)) << "red in the high byte";
}

// What a command prints; empty when it fails.
std::string Output(const std::string& command) {
  std::string text;
  // The error output is thrown away, so a missing program leaves no noise in the test's log and
  // simply gives an empty text.
  if (FILE* out = popen((command + " 2>/dev/null").c_str(), "r")) {
    char block[4096];
    for (size_t n; (n = fread(block, 1, sizeof block, out)) > 0;) text.append(block, n);
    // A program that fails may have printed something first; that is dropped, so callers need only
    // test for empty.
    if (pclose(out) != 0) text.clear();
  }
  return text;
}

std::string ReadBytes(const std::filesystem::path& path) {
  // Binary, so that the line ends arrive as written. A file that cannot be opened gives an empty
  // string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first paragraph: its two sentences.
int32_t FirstParagraphEnd() { return static_cast<int32_t>(2 * Sentences(1).front().size()); }

TEST_F(AccessiblePart, TwoSentencesSavedAsTextGiveTwoLinesInANewFileOfTheOutputFolder) {
  testenvironment::CTemporaryFolder folder;
  Put(u"AccessibilityAudioFilesOutputFolder", folder.Windows());
  engine->finishesOnWait = true;
  Open(Provider(2));
  EXPECT_FALSE(part->GetReadSelectionToTextFileAction().IsEnabled()) << "nothing selected";
  // Without a selection there is nothing to read, and the empty name says that no file was made.
  // The argument chooses the kind: false for text, true for audio.
  EXPECT_TRUE(part->SaveSelectionReading(false).empty());
  // The first paragraph has 133 characters, so the selection runs from 0 to 266 and takes in
  // exactly two sentences.
  part->GetBrowserView()->SetSelection(0, FirstParagraphEnd(), false, false);
  EXPECT_TRUE(part->GetReadSelectionToTextFileAction().IsEnabled());
  EXPECT_TRUE(part->GetReadSelectionToAudioFileAction().IsEnabled());

  const std::u16string first = part->SaveSelectionReading(false);
  ASSERT_FALSE(first.empty());
  // Saved twice from the same selection: the second file needs a name of its own, or the first
  // reading would be overwritten.
  const std::u16string second = part->SaveSelectionReading(false);
  EXPECT_NE(first, second) << "a new file each time";
  // One line a sentence, each ended by CR LF.
  const std::string text = ReadBytes(platform::ToNativePath(first));
  std::vector<std::string> lines;
  // Cuts the text at each CR LF and goes on two characters further. Text after the last line end
  // would not be listed, which is why the end of the file is checked separately below. Blanks at a
  // line's end are dropped, as the gap between two sentences may go with the first.
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = text.substr(at, end - at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Sentence 0 opens the paragraph.",
                       "It goes on for a while, so that the text of the document runs past "
                       "what one window of the part shows."}));
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // The message on the status line is the one of the latest save, so it is searched for the second
  // name.
  EXPECT_NE(host.bars->Message().find(second), std::u16string::npos) << "the file's name is told";
}

TEST_F(AccessiblePart, AnUnwritableOutputFolderIsToldAndLeavesNoFile) {
  testenvironment::CTemporaryFolder folder;
  // Neither "missing" nor the folder below it exists, so no file can be created there, for root
  // either, whom file permissions would not hold back.
  Put(u"AccessibilityAudioFilesOutputFolder", folder.Windows("missing/below"));
  engine->finishesOnWait = true;
  Open(Provider(2));
  part->GetBrowserView()->SetSelection(0, FirstParagraphEnd(), false, false);
  EXPECT_TRUE(part->SaveSelectionReading(false).empty());
  EXPECT_TRUE(part->SaveSelectionReading(true).empty());
  // The failed saves must not have created the folder on the way.
  EXPECT_FALSE(std::filesystem::exists(folder.Native("missing")));
}

// Through the system's synthesizer, where it is installed.
TEST_F(AccessiblePart, TwoSentencesSavedAsAudioGiveAMonoWaveOf22050Hertz) {
  // Skips instead of failing on a machine without the program. The voice is asked for separately,
  // since the program can be there without a usable voice.
  if (Output("espeak-ng --version").empty()) GTEST_SKIP() << "the synthesizer's program is missing";
  if (platform::SpeechVoice::Create() == nullptr) GTEST_SKIP() << "the synthesizer has no voice";
  testenvironment::CScopedWaveOutSetting device("null");
  testenvironment::CTemporaryFolder folder;
  Put(u"AccessibilityAudioFilesOutputFolder", folder.Windows());
  // Does by hand what Open does, because Open would give the part the fake voice, and that makes
  // no sound data.
  researchbrowserplugin::SetExtractProviderMaker(
      [provider = Provider(2)](appframework::IWorkbenchPartSite*, appframework::IEditorInput*,
                               appframework::IProgressMonitor&) {
        return provider.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
      });
  input.Reset(new ureappframework::CExtractEditorInput({}, {}, false));
  // Made without a voice factory, so the part takes its usual voice, the system's synthesizer.
  part = std::make_unique<CAccessibleBrowserPart>();
  part->Init(host.Site(), input);
  part->CreatePartControl(&host.composite);
  part->GetBrowserView()->SetSelection(0, FirstParagraphEnd(), false, false);
  const std::u16string path = part->SaveSelectionReading(true);
  ASSERT_FALSE(path.empty());
  const std::filesystem::path native = platform::ToNativePath(path);
  EXPECT_EQ(native.extension(), ".wav");
  const std::string wave = ReadBytes(native);
  // A wave file with the plain header has 44 bytes before its samples; more than that means that
  // there is sound in it, and that the offsets read below exist.
  ASSERT_GT(wave.size(), 44u);
  // Numbers in a wave header have their lowest byte first. 22050 is 0x5622 and stands as 22 56 00
  // 00; each byte is made unsigned before it is shifted, as a plain char above 0x7F could be
  // negative.
  const auto little = [&wave](size_t at, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
      value |= static_cast<uint32_t>(static_cast<uint8_t>(wave[at + i])) << (8 * i);
    return value;
  };
  // In the header, offset 22 holds the channels, 24 the samples per second and 34 the bits per
  // sample.
  EXPECT_EQ(little(22, 2), 1u);
  EXPECT_EQ(little(24, 4), 22050u);
  EXPECT_EQ(little(34, 2), 16u);
  const std::string soxi = Output("soxi '" + native.string() + "'");
  // A second opinion from a separate program, where there is one; without it the header checks
  // above have to do.
  if (!soxi.empty()) {
    EXPECT_NE(soxi.find("22050"), std::string::npos) << soxi;
  }
}

TEST_F(AccessiblePart, DescribeSelectionSpeaksThePlaceThenTheRestOfTheSentenceAtTheCaret) {
  Open(Provider(2));
  // "Sentence 0 opens the paragraph." The caret inside "opens".
  part->GetBrowserView()->SetSelection(24, 24, false, false);
  // Position 24 is character 12, just behind the "o" of "opens". Reading starts at the beginning
  // of that word, at 22, and not in its middle.
  part->DescribeSelection();
  std::u16string all;
  for (const std::u16string& text : Spoken()) {
    bool inTag = false;
    for (const char16_t c : text) {
      if (c == u'<') inTag = true;
      if (!inTag) all += c;
      if (c == u'>') inTag = false;
    }
  }
  const size_t place = all.find(u"L24-24");
  const size_t rest = all.find(u"opens the paragraph.");
  // Both have to be found before their order is compared, as npos would upset the comparison.
  ASSERT_NE(place, std::u16string::npos) << std::string(all.begin(), all.end());
  ASSERT_NE(rest, std::u16string::npos) << std::string(all.begin(), all.end());
  EXPECT_LT(place, rest);
  // The words ahead of the caret must be left out, or the whole sentence would have been read.
  EXPECT_EQ(all.find(u"Sentence 0"), std::u16string::npos) << "from the word at the caret";
}

// A content over the synchronization builders' Bible book: its library
// and index, document 55.
class CSynchronizingProvider : public CFakeProvider {
 public:
  using CFakeProvider::CFakeProvider;
  // Answers yes even before a test has set the library and the index; both start as empty pointers
  // and have to be filled in before the part is opened on the provider.
  bool HasLibrary() override { return true; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override { return index; }
  int32_t GetDocumentId() override { return 55; }

  sgutil::TMngPointer<ure::ILibrary> library;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
};

// The builders' Bible book, answering what the browser asks when it shows
// the document: it has nothing but chapters, verses and paragraphs (or,
// not a Bible, nothing but paragraphs).
class CEditorIndex : public ureappshare::buildertest::CBuilderIndex {
 public:
  // The flag chooses between a Bible, with chapters and verses, and a book of paragraphs alone.
  // Both kinds have paragraphs of 100 positions, which need not agree with the paragraphs of the
  // shown text.
  explicit CEditorIndex(bool bible = true) : CBuilderIndex(bible) {}
  bool HasTextCitations() override { return false; }
  bool HasRangeLinks() override { return false; }
  bool HasGeneralLinks() override { return false; }
  bool HasReferenceFootnotes() override { return false; }
  bool HasQuestionTexts() override { return false; }
  bool HasDivisions() override { return false; }
  bool HasPublicationCitations() override { return false; }
  bool HasDatedTexts() override { return false; }
  bool HasDivisionOfKind6() override { return false; }
  bool HasBibleCitations() override { return false; }
  uint16_t GetLanguage() override { return 0; }
  // False says that there is no such property; the caller's variable is left untouched.
  bool GetDocumentProperty11(uint16_t&) override { return false; }
  uint16_t GetDocumentProperty12() override { return 0; }
  uint32_t GetBibleCitationGroupCount() override { return 0; }
  uint32_t GetPublicationCitationBlockCount() override { return 0; }
  uint32_t GetPageCount() override { return 0; }
};

// Counts the publications the synchronizer is asked for; agrees to all.
class CCountingValidator : public ureappshare::ISynchronizationRequestValidator {
 public:
  bool IsRequestValid(ureappshare::CSynchronizer&,
                      const ureapputil::CSynchronizationEvent&) override {
    // Counts before agreeing, so the number shows how often a publication was tried. Agreeing lets
    // the synchronizer carry on as it would without a validator.
    ++asked;
    return true;
  }
  int asked = 0;
};

TEST_F(AccessiblePart,
       SynchronizeIsOfferedOverIndexedContentUnlessSuspendedAndMarksTheCaretsParagraphOrSentence) {
  ureappshare::CSynchronizer synchronizer{ureappshare::synctest::UniqueOptions()};
  // Where the block cannot be had, the test is skipped before a part is opened, so there is
  // nothing to clean up.
  if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no synchronizer block";
  CCountingValidator validator;
  synchronizer.AddRequestValidator(&validator);
  sgutil::TMngPointer<ureappshare::buildertest::CBuilderLibrary> library(
      new ureappshare::buildertest::CBuilderLibrary());
  for (int32_t paragraph = 1; paragraph <= 200; ++paragraph) {
    // Paragraph n of the shown document is mapped to paragraph n of document 1234. The carets used
    // below lie in paragraphs 5 and 15, well inside the mapped ones.
    library->librarian.mapping[paragraph] = {1234, paragraph, -1, true};
  }
  sgutil::TMngPointer<CSynchronizingProvider> provider(new CSynchronizingProvider(
      sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(Sentences(40), 0))));
  provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
      printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
  provider->documentSecond = Fenk(u"Genesis");
  provider->library = library.DynamicCast<ure::ILibrary>();
  provider->index.Reset(new CEditorIndex());
  Open(provider.DynamicCast<CFakeProvider>());
  // Replaces the part's synchronizer by a local one. From here on the part holds a pointer to an
  // object of this function.
  part->SetSynchronizer(&synchronizer);
  part->GetBrowserView()->SetSelection(1550, 1550, false, false);
  EXPECT_TRUE(part->CanSynchronize());
  EXPECT_TRUE(part->GetSynchronizeAction().IsEnabled());
  part->GetSynchronizeAction().Run();
  // One run of the command has to give one publication, not one for each thing that changed.
  EXPECT_EQ(validator.asked, 1) << "one publication";

  // While synchronizing is suspended the command is not offered.
  ureappframework::CSynchronizationManager::GetInstance().Suspend();
  // The selection is moved after each switch, before the action's state is looked at.
  part->GetBrowserView()->SetSelection(1500, 1500, false, false);
  EXPECT_FALSE(part->CanSynchronize());
  EXPECT_FALSE(part->GetSynchronizeAction().IsEnabled());
  ureappframework::CSynchronizationManager::GetInstance().Resume();
  part->GetBrowserView()->SetSelection(1550, 1550, false, false);
  EXPECT_TRUE(part->GetSynchronizeAction().IsEnabled());

  // A caret: its paragraph, or with proximity the sentence the event names.
  const auto mark = [&] {
    std::pair<int32_t, int32_t> found{-1, -1};
    const auto& model = part->GetAnnotationModel();
    for (auto at = model.GetAnnotationsBegin(); at != model.GetAnnotationsEnd(); ++at) {
      const auto& [annotation, position] = at->second;
      if (annotation->GetType() == ureappframework::kSynchronizationAnnotationType) {
        found = {position->GetOffset(), position->GetOffset() + position->GetLength()};
      }
    }
    return found;
  };
  Put(u"SynchHighlight", true);
  Put(u"SynchProximity", false);
  part->GetBrowserView()->SetSelection(530, 530, false, false);
  part->Synchronize(0);
  // Position 530 lies in paragraph 5 of the index (530 / 100), which covers 500 to 600.
  EXPECT_EQ(mark(), std::make_pair(500, 600)) << "the paragraph";
  Put(u"SynchProximity", true);
  part->Synchronize(0);
  // The exact bounds depend on how the text is cut into sentences, so the checks ask only that the
  // range has changed and still holds the caret.
  const auto [start, end] = mark();
  EXPECT_NE(std::make_pair(start, end), std::make_pair(500, 600))
      << "the sentence, not the paragraph";
  EXPECT_LE(start, 530);
  EXPECT_GT(end, 530);
  // Disposed here and not left to the fixture: the synchronizer is a local object and would be
  // gone before the fixture's destructor lets go of the part.
  part->Dispose();
  part.reset();
  // The validator is declared after the synchronizer and so destroyed before it; the synchronizer
  // must not be left with a pointer to it.
  synchronizer.RemoveRequestValidator(&validator);
}

TEST_F(AccessiblePart, SynchronizePublishesTheCaretsPlaceInTheLibraryToTheOtherInstances) {
  // Both synchronizers get the same names, which is what makes them share one block; with
  // different ones the second would never see the event.
  const ureappshare::CSynchronizer::SOptions names = ureappshare::synctest::UniqueOptions();
  ureappshare::CSynchronizer synchronizer(names);
  if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no synchronizer block";
  // Another instance's view of the same block.
  ureappshare::CSynchronizer other(names);
  ASSERT_TRUE(other.IsAvailable());
  // The library puts paragraph p of document 55 at paragraph p of its
  // document 1234.
  sgutil::TMngPointer<ureappshare::buildertest::CBuilderLibrary> library(
      new ureappshare::buildertest::CBuilderLibrary());
  for (int32_t paragraph = 1; paragraph <= 200; ++paragraph) {
    library->librarian.mapping[paragraph] = {1234, paragraph, -1, true};
  }
  sgutil::TMngPointer<CSynchronizingProvider> provider(new CSynchronizingProvider(
      sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(Sentences(40), 0))));
  provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
      printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
  provider->documentSecond = Fenk(u"Genesis");
  provider->library = library.DynamicCast<ure::ILibrary>();
  // A book without chapters and verses, so that the place is told by paragraphs alone.
  provider->index.Reset(new CEditorIndex(false));
  Open(provider.DynamicCast<CFakeProvider>());
  part->SetSynchronizer(&synchronizer);
  // Taken before the command, so that a change shows that a new event was written and not an old
  // one read again.
  const int32_t before = other.ReadEvent()->GetSequenceNumber();

  // The caret in the sixteenth paragraph (100 codes each).
  part->GetBrowserView()->SetSelection(1550, 1550, false, false);
  ASSERT_TRUE(part->GetSynchronizeAction().IsEnabled());
  part->GetSynchronizeAction().Run();
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event = other.ReadEvent();
  ASSERT_NE(event, nullptr);
  EXPECT_NE(event->GetSequenceNumber(), before) << "a new event";
  EXPECT_EQ(event->GetValue20(), 55) << "the shown document";
  EXPECT_EQ(event->GetSourceFirstParagraph(), 15);
  EXPECT_EQ(event->GetValue1(), 1234) << "the document the library maps it to";
  EXPECT_EQ(event->GetFirstParagraph(), 15);
  // The caret's position travels unchanged, beside the paragraph.
  EXPECT_EQ(event->GetSelectionStart(), 1550);
  // As in the test above, the part has to let go of the local synchronizer before it is destroyed.
  part->Dispose();
  part.reset();
}

// The words of a publication that names a place by the paragraph's
// position alone: no spacer, no prefixes, three ordinals.
class CPositionWords : public ure::IPublicationReferenceFormatInfo {
 public:
  uint32_t GetGeneralClueNumber(int) override { return 0; }
  fenk::CFENKString GetGeneralClueText(int, uint32_t) override { return {}; }
  std::vector<int> GetFormatTypes() override { return {6, 9, 10, 11}; }
  bool HasFormat(int type) override { return type == 6 || (type >= 9 && type <= 12); }
  // Words exist for type 12 with field 14 only; for other pairs the count is 0.
  uint32_t GetClueNumber(int type, int field) override { return type == 12 && field == 14 ? 3 : 0; }
  fenk::CFENKString GetClueText(int type, int field, uint32_t value) override {
    static const char16_t* const kWords[] = {u"first", u"second", u"third"};
    // The value counts from 0, so 0 gives "first" and 2 gives "third". The range is tested before
    // the table is read; a larger value gives an empty text.
    return type == 12 && field == 14 && value < 3 ? Fenk(kWords[value]) : fenk::CFENKString();
  }
  int32_t GetLanguage() override { return 0; }
  uint8_t GetFlag() override { return 0; }
};

TEST_F(AccessiblePart, WithoutPagesThePlaceIsSpokenAsTheParagraphsPosition) {
  class CParagraphProvider : public CFakeProvider {
   public:
    using CFakeProvider::CFakeProvider;
    sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override { return index; }
    sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> GetPublicationReferenceFormatInfo()
        override {
      // A new object at each call, owned by the pointer that is returned.
      return sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo>(new CPositionWords());
    }
    // Unnumbered paragraphs, 100 codes each, without chapters.
    sgutil::TMngPointer<ure::IDocumentIndex> index{new CEditorIndex(false)};
  };
  sgutil::TMngPointer<CParagraphProvider> provider(new CParagraphProvider(
      sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(Sentences(40), 0))));
  provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
      printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
  provider->documentSecond = Fenk(u"Genesis");
  Open(provider.DynamicCast<CFakeProvider>());
  // The positions fall into paragraphs 0, 2 and 1 of 100 each. Going forwards and then back shows
  // that the place is worked out anew and not carried on from the caret before.
  const std::vector<std::pair<int32_t, std::u16string>> places = {
      {30, u"first"}, {250, u"third"}, {120, u"second"}};
  for (const auto& [position, spoken] : places) {
    part->GetBrowserView()->SetSelection(position, position, false, false);
    EXPECT_EQ(part->GetSpokenCitation(), spoken) << position;
  }
}

TEST_F(AccessiblePart, SynchronizeIsOfferedOnlyForIndexedLibraryContent) {
  Open(Provider(2));
  EXPECT_FALSE(part->CanSynchronize()) << "no index, no library";
  EXPECT_FALSE(part->GetSynchronizeAction().IsEnabled());
  // Nothing to publish: no mark either.
  part->Synchronize(0);
  EXPECT_EQ(part->GetAnnotationModel().GetAnnotationCount(), 0u);
}

// What the clipboard holds: its formats and the Unicode text.
struct SClipboard {
  std::vector<uint32_t> formats;
  std::u16string unicode;
};

SClipboard ReadClipboard() {
  SClipboard clipboard;
  EXPECT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  // The walk begins with 0 and hands back the last format to get the next; 0 ends it. Formats are
  // listed in that order, and the text is taken from the Unicode one alone.
  for (uint32_t format = platform::EnumClipboardFormats(0); format != 0;
       format = platform::EnumClipboardFormats(format)) {
    clipboard.formats.push_back(format);
    if (format != platform::kCfUnicodeText) continue;
    const std::vector<uint8_t> bytes =
        platform::GetClipboardData(format).value_or(std::vector<uint8_t>{});
    // Two bytes a character; a single byte left over would be cut off by the division. The bytes
    // are copied, as the buffer is not an array of characters.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    // Ends the text at its terminating zero, since a clipboard block may be longer than its text;
    // without a zero all of it is taken.
    clipboard.unicode = text.substr(0, text.find(u'\0'));
  }
  // Closed before the answer goes back, so the code under test can open the clipboard itself.
  platform::CloseClipboard();
  return clipboard;
}

// Text an earlier copy left on the clipboard.
void PutEarlierText() {
  const std::u16string text = u"earlier";
  // One character more than the text and filled with zeros, which leaves the terminator in place:
  // seven letters take 16 bytes.
  std::vector<uint8_t> units((text.size() + 1) * 2, 0);
  std::memcpy(units.data(), text.data(), text.size() * 2);
  ASSERT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  // Removes the formats of an earlier copy too, so that those found later come from the copy under
  // test.
  platform::EmptyClipboard();
  platform::SetClipboardData(platform::kCfUnicodeText, units);
  platform::CloseClipboard();
}

// A content whose caption names the range it is asked for.
class CCaptionedProvider : public CFakeProvider {
 public:
  using CFakeProvider::CFakeProvider;
  fenk::CFENKString GetCaption(int32_t start, int32_t end) override {
    // Putting the range into the words lets a test see which range the part asked about.
    return Fenk(
        researchbrowserplugin::editorfakes::Text({u"Caption ", Number(start), u"-", Number(end)}));
  }
};

sgutil::TMngPointer<appframework::IAction> Handler(
    researchbrowserplugin::editorfakes::CEditorHost& host, const std::u16string& id) {
  // The newest: a part opened later in the same site registers again.
  for (auto at = host.bars->handlers.rbegin(); at != host.bars->handlers.rend(); ++at) {
    if (at->first == id) return at->second;
  }
  return {};
}

TEST_F(AccessiblePart, CopyPutsTheSelectionInEveryFlavourAndShiftOrItsTwinPutsTheCaptionFirst) {
  sgutil::TMngPointer<CCaptionedProvider> provider(new CCaptionedProvider(
      sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(Sentences(2), 0))));
  provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
      printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
  provider->documentSecond = Fenk(u"Genesis");
  Open(provider.DynamicCast<CFakeProvider>());
  const auto copy = Handler(host, u"copy");
  const auto captioned = Handler(host, u"CopyWithCaption");
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(captioned, nullptr);

  // Without a selection nothing is copied and the commands are off.
  part->GetBrowserView()->SetSelection(40, 40, false, false);
  for (appframework::IAction* action :
       {copy.Get(), captioned.Get(), &part->GetReadSelectionAction()}) {
    EXPECT_FALSE(action->IsEnabled());
  }
  PutEarlierText();
  part->Copy();
  part->CopyWithCaption();
  // Called past the disabled actions, both copies must leave the clipboard alone: emptying it
  // would lose what the user had there.
  EXPECT_EQ(ReadClipboard().unicode, u"earlier");

  // "Sentence 0 opens the paragraph." selected backwards.
  part->GetBrowserView()->SetSelection(62, 0, false, false);
  for (appframework::IAction* action :
       {copy.Get(), captioned.Get(), &part->GetReadSelectionAction()}) {
    EXPECT_TRUE(action->IsEnabled());
  }
  PutEarlierText();
  copy->Run();
  const SClipboard plain = ReadClipboard();
  // Found at 0, so nothing stands before the sentence; the next checks see to it that neither a
  // caption nor the following sentence came along.
  EXPECT_EQ(plain.unicode.find(u"Sentence 0 opens the paragraph."), 0u)
      << std::string(plain.unicode.begin(), plain.unicode.end());
  EXPECT_EQ(plain.unicode.find(u"Caption"), std::u16string::npos);
  EXPECT_EQ(plain.unicode.find(u"It goes on"), std::u16string::npos);
  const std::vector<uint32_t> formats = plain.formats;
  // Registering a format name that is known already gives the same number again, so the test can
  // look for the part's own formats by name.
  for (const uint32_t format : {platform::kCfUnicodeText, platform::kCfText,
                                platform::RegisterClipboardFormat(u"Rich Text Format"),
                                platform::RegisterClipboardFormat(u"FenkCodeFormat")}) {
    EXPECT_NE(std::find(formats.begin(), formats.end(), format), formats.end()) << format;
  }

  // Two ways to the same result: the separate command without Shift, and the usual copy while
  // Shift is held down.
  for (const bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "Copy with Shift" : "Copy With Caption");
    PutEarlierText();
    platform::SetKeyDown(platform::kVkShift, shift);
    (shift ? copy : captioned)->Run();
    // The key is let go at once, since its state outlasts the loop and would turn later copies
    // into captioned ones.
    platform::SetKeyDown(platform::kVkShift, false);
    const SClipboard withCaption = ReadClipboard();
    // The caption was asked for 0 to 62, in ascending order although the selection was made
    // backwards.
    const size_t caption = withCaption.unicode.find(u"Caption 0-62");
    const size_t text = withCaption.unicode.find(u"Sentence 0 opens the paragraph.");
    ASSERT_NE(caption, std::u16string::npos)
        << std::string(withCaption.unicode.begin(), withCaption.unicode.end());
    ASSERT_NE(text, std::u16string::npos);
    EXPECT_NE(std::find(withCaption.formats.begin(), withCaption.formats.end(), platform::kCfText),
              withCaption.formats.end());
  }
}

// The find dialog the part shows: it answers as told and records what it
// was shown and told.
class CFakeFindDialog : public researchbrowserplugin::IEditorFindDialog {
 public:
  int32_t DoModal(const std::u16string& dialogTemplate, int32_t comboBoxId,
                  const fenk::CFENKString&, uint16_t, platform::WindowHandle) override {
    shownTemplate = dialogTemplate;
    shownComboBox = comboBoxId;
    // The text changes only when the dialog is accepted, as in a real one, where a cancelled entry
    // is lost.
    if (answer == 1) text = accepted;
    return answer;
  }
  fenk::CFENKString GetSearchPattern() override { return {}; }
  fenk::CFENKString GetSearchText() override { return text; }
  void ShowNothingFound(platform::WindowHandle, const std::u16string& message) override {
    notices.push_back(message);
  }

  // 2 is the answer of a cancelled dialog and 1 that of an accepted one, as usual on Windows;
  // cancelling is the starting value.
  int32_t answer = 2;
  fenk::CFENKString accepted;
  fenk::CFENKString text;
  std::u16string shownTemplate;
  int32_t shownComboBox = 0;
  std::vector<std::u16string> notices;
};

TEST_F(AccessiblePart, FindSearchesForwardsFromTheSelectionAndTellsWhenNothingIsFound) {
  CFakeFindDialog dialog;
  // The part finds the dialog through this global setting, which therefore has to be taken back
  // before the local object goes.
  researchbrowserplugin::SetEditorFindDialog(&dialog);
  sgutil::TMngPointer<CFakeProvider> provider(
      new CFakeProvider(sgutil::TMngPointer<fenk::IDocument>(new compositefixtures::CMemoryDocument(
          Fenk(u"Let there be light: and there was light."), 27))));
  provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
      printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
  provider->documentSecond = Fenk(u"Genesis");
  Open(provider);
  const auto find = Handler(host, u"find");
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->IsEnabled());
  // Position 10 is character 5, ahead of both places where "light" stands, so the nearer one has
  // to be found.
  part->GetBrowserView()->SetSelection(10, 10, false, false);

  // Cancelled: nothing searched.
  find->Run();
  EXPECT_EQ(dialog.shownTemplate, u"sg.ui.researchBrowserPlugin.findDialog");
  EXPECT_EQ(dialog.shownComboBox, 1146);
  // Cancelling must leave the caret where it was; the template and the box checked above show that
  // the dialog did come up.
  EXPECT_EQ(Selection(), (std::pair{10, 10}));

  // "light" lies ahead of the caret (codes 13 to 18).
  dialog.answer = 1;
  dialog.accepted = Fenk(u"light");
  find->Run();
  const auto [anchor, caret] = Selection();
  // "light" begins at character 13, position 26, and its five letters take 10 positions. The
  // smaller end and the distance are compared, so it does not matter at which end the search
  // leaves the caret.
  EXPECT_EQ(std::min(anchor, caret), 26);
  EXPECT_EQ(std::abs(caret - anchor), 10) << "five codes";
  EXPECT_TRUE(dialog.notices.empty());

  // A text nowhere in the document: told, the selection stays.
  dialog.accepted = Fenk(u"Nicodemus");
  find->Run();
  // Still the range of the former hit: a search without a result moves nothing and gives one
  // notice with the text in quotation marks.
  EXPECT_EQ(Selection(), (std::pair{anchor, caret}));
  ASSERT_EQ(dialog.notices.size(), 1u);
  EXPECT_NE(dialog.notices[0].find(u"\"Nicodemus\""), std::u16string::npos);
  // The part stays open until the fixture ends, but the dialog is a local object of this test.
  researchbrowserplugin::SetEditorFindDialog(nullptr);
}

TEST_F(AccessiblePart, SelectAllLeavesTheDocumentsEndCodeOut) {
  // The end positions are worked out from the converted text. If it has 16 codes, the first case
  // ends at 34, after the paragraph's end but before the document's end code, and the second at
  // 32.
  const std::u16string words = fenk::WStringToFENK(u"In the beginning", 0, 0);
  const struct {
    const char* what;
    std::u16string codes;
    int32_t end;
  } cases[] = {
      {"ended by the end code", words + char16_t(0xFB68) + char16_t(0xFB6A),
       static_cast<int32_t>(words.size() + 1) * 2},
      // The view keeps the caret before a last paragraph's end.
      {"without it", words + char16_t(0xFB68), static_cast<int32_t>(words.size()) * 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sgutil::TMngPointer<CFakeProvider> provider(new CFakeProvider(
        sgutil::TMngPointer<fenk::IDocument>(printfixture::CTextDocument::FromCodes(c.codes))));
    provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
        printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
    provider->documentSecond = Fenk(u"Genesis");
    // From the second round on a part is still open; it is disposed before Open puts another in
    // its place.
    if (part != nullptr) part->Dispose();
    Open(provider);
    const auto selectAll = Handler(host, u"selectAll");
    ASSERT_NE(selectAll, nullptr);
    selectAll->Run();
    // The selection begins at 0 with the anchor and has its caret at the end, so both order and
    // extent are compared.
    EXPECT_EQ(Selection(), (std::pair{0, c.end}));
  }
}

// Records what the part paints behind its tool bar.
class CRecordingGraphics : public testsupport::CNullGraphics {
 public:
  void FillSolidRectangle(const sggui::CRect& rect, const sggui::CColor& colour) override {
    fills.emplace_back(rect, colour.GetValue());
  }
  // A pen is set before the lines that use it, so its colour is remembered here and written down
  // with each line.
  void SetPen(const sggui::CPen& pen) override { m_penColor = pen.GetColor().GetValue(); }
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    lines.push_back({x1, y1, x2, y2, m_penColor});
  }
  std::vector<std::pair<sggui::CRect, uint32_t>> fills;
  // Four coordinates and the colour in one row. 64 bits hold both the signed coordinates and the
  // unsigned colour without loss.
  std::vector<std::array<int64_t, 5>> lines;

 private:
  uint32_t m_penColor = 0;
};

TEST_F(AccessiblePart, TheStripBehindTheToolBarIsTheButtonFaceWithAShadowAtItsLeftEdge) {
  // The system gives its colours with red in the lowest byte, the recorded ones have it in the
  // highest. The outer bytes change places and green stays: 0x112233 becomes 0x332211.
  const auto rgb = [](int32_t index) {
    const uint32_t value = platform::GetSysColor(index);
    return (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF);
  };
  Open(Provider(2));
  // A fixed size, so that the rectangle to be filled is known.
  part->Size(sggui::CSize(640, 450));
  CRecordingGraphics strip;
  part->Paint(strip);
  // Exactly one fill and one line: painting more would show as flicker or as a second edge.
  ASSERT_EQ(strip.fills.size(), 1u);
  EXPECT_EQ(strip.fills[0].first, sggui::CRect(0, 0, 640, 450));
  EXPECT_EQ(strip.fills[0].second, rgb(platform::kColorBtnFace));
  ASSERT_EQ(strip.lines.size(), 1u);
  // The line stands in column 0 from 0 to 29, the height of the strip, and not down the whole part
  // of 450.
  EXPECT_EQ(strip.lines[0], (std::array<int64_t, 5>{0, 0, 0, 29, rgb(platform::kColorBtnShadow)}));
  EXPECT_EQ(part->GetToolBarStripLeft(), 1) << "the re-bar starts right of the line";
}

TEST_F(AccessiblePart, ToolTipAndCitationPreferencesAreFollowedWhileThePartIsOpen) {
  Open(Provider(2));
  auto& browser = *part->GetBrowser();
  // The switch first and the size after it, both with the part open: each change has to reach the
  // browser by itself.
  Put(u"UseBrowserToolTipSettings", true);
  Put(u"ToolTipFontPointSize", 17);
  EXPECT_EQ(browser.GetToolTipFontPointSize(), 17);
  EXPECT_TRUE(browser.IsBrowserToolTipSettingsUsed());
  Put(u"UseBrowserToolTipSettings", false);
  // With the switch off, the stored 17 no longer counts, though it remains in the store.
  EXPECT_FALSE(browser.IsBrowserToolTipSettingsUsed());
  EXPECT_EQ(browser.GetToolTipFontPointSize(),
            CResearchAccessibilityPluginPreferencesUtil::GetInstance().GetToolTipFontPointSize())
      << "the desktop's size again";

  // The caption's flags follow the research framework's citation keys.
  ureappframework::RegisterUREAppFrameworkPlugin();
  appframework::IEclipsePreferences* framework =
      appframework::CInstanceScope().GetNode(ureappframework::kUREAppFrameworkPluginId);
  ASSERT_NE(framework, nullptr);
  // Written out first, so that the starting state does not depend on a default.
  framework->PutBoolean(u"CitationAllCapitals", false);
  const uint32_t before = part->GetCitationFormatFlags();
  EXPECT_EQ(before & 0x040, 0u);
  framework->PutBoolean(u"CitationAllCapitals", true);
  // Compared with the earlier flags as a whole: the one bit is added and no other may change.
  EXPECT_EQ(part->GetCitationFormatFlags(), before | 0x040);
}

TEST_F(AccessiblePart, TheAnnouncementSaysThePlaceAsTheTextPreprocessorPreparesIt) {
  // A place whose words the English preprocessor rewrites for the voice.
  class CWeekdayProvider : public CFakeProvider {
   public:
    using CFakeProvider::CFakeProvider;
    // The same words for any range, so the caret's place has no say in the test.
    fenk::CFENKString GetRangeCitation(int32_t, int32_t) override { return Fenk(u"sat. 3"); }
  };
  sgutil::TMngPointer<CWeekdayProvider> provider(new CWeekdayProvider(
      sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(Sentences(2), 0))));
  provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
      printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
  provider->documentSecond = Fenk(u"Genesis");
  Open(provider.DynamicCast<CFakeProvider>());
  // The status line shows the citation untouched; the preparation is meant for the voice and must
  // not reach what is read by eye.
  EXPECT_EQ(part->GetStatusText(), u"sat. 3") << "shown as it stands";
  // The preprocessor sets the full stop apart from "sat", and the title and the place are joined
  // by a comma.
  EXPECT_EQ(part->MakeAnnouncement(), u"Genesis, sat . 3");
  part->DescribeFocusItem();
  const std::vector<std::u16string> spoken = Spoken();
  ASSERT_FALSE(spoken.empty());
  EXPECT_NE(spoken.back().find(u"Genesis, sat . 3"), std::u16string::npos)
      << std::string(spoken.back().begin(), spoken.back().end());
}

TEST_F(AccessiblePart, WithScriptBasedFontsTheTextItemsFacesAreUsedAndFollowed) {
  // Asks the part's map afresh at each call, so a map that was made again in the meantime is the
  // one that answers.
  const auto face = [this](uint32_t script) {
    std::u16string name;
    int32_t style = 0;
    part->GetFontMap()->GetFontInfo(script, 0).GetFaceName(name, style);
    return name;
  };
  Put(u"EnableScriptBasedFontsForBrowser", true);
  Put(u"BrowserTextType", 0);
  // All 44 scripts get the same face, which makes the result independent of how the text is split
  // among them.
  for (int script = 0; script < 44; ++script) {
    const std::u16string key =
        u"BrowserText/" + researchbrowserplugin::editorfakes::Text({CFakeProvider::Number(script)});
    Put(key + u"/UseFENKFontOnly", false);
    Put(key + u"/OSFont", std::u16string(u"DejaVu Serif"));
  }
  Open(Provider(2));
  ASSERT_NE(part->GetFontMap(), nullptr);
  EXPECT_EQ(face(0), u"DejaVu Serif");
  // A script's face changed: told by the font preferences' watcher, the
  // part makes its map again.
  for (int script = 0; script < 44; ++script) {
    Put(u"BrowserText/" +
            researchbrowserplugin::editorfakes::Text({CFakeProvider::Number(script)}) + u"/OSFont",
        std::u16string(u"DejaVu Sans"));
  }
  // The lookup gives the new face without the part being opened again.
  EXPECT_EQ(face(0), u"DejaVu Sans");
  // Off again: the browser text face, whatever the items say.
  Put(u"BrowserText/0/OSFont", std::u16string(u"DejaVu Serif"));
  Put(u"EnableScriptBasedFontsForBrowser", false);
  EXPECT_NE(face(0), u"DejaVu Serif");
}

TEST_F(AccessiblePart, LinksOpenThroughAHandlerInAccessibleMode) {
  sgutil::TMngPointer<CSynchronizingProvider> provider(new CSynchronizingProvider(
      sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(Sentences(4), 0))));
  provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
      printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
  provider->documentSecond = Fenk(u"Genesis");
  // An index without a Bible's chapters; the library stays empty, as the test looks only at the
  // handler and follows no link.
  provider->index.Reset(new CEditorIndex(false));
  Open(provider.DynamicCast<CFakeProvider>());
  const auto handler = part->GetBrowser()->GetOpenHandler();
  ASSERT_NE(handler, nullptr);
  // The mode travels with the handler, so a document opened from a link can again be shown by the
  // accessible browser.
  EXPECT_TRUE(handler->IsAccessibleMode());
}

}  // namespace
}  // namespace researchaccplugin
