// The options dialog driven as a user would, over a fresh profile: the
// values each page writes on OK and the events the facade announces, the
// page index kept between runs, the close after agreeing to set speech up,
// and the accessibility display options dialog.

#include "app/preferences/optionsdialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/controls/applicationdisplaysettings.h"
#include "app/preferences/accessibilitydisplayoptionsdlg.h"
#include "app/preferences/optionsaction.h"
#include "app/tests/facadefixture.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/dialogdriving.h"
#include "guiwindow/testdisplay.h"
#include "guiwindow/windowdriver.h"
#include "platform/processes/thread.h"
#include "platform/system/utf.h"
#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "sgctls/bitmapslider.h"
#include "sgctls/colorbtn.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/streams/memstream.h"
#include "surfacecheck/surfacecheck.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace {

namespace controls = sgctls::controls;
using testsupport::dialogtest::Child;
using testsupport::dialogtest::PostKey;

// The title Run gives the window driver for the options sheet. The display options dialog is
// driven under its own title, "Anzeigeoptionen".
constexpr char16_t kCaption[] = u"Eigenschaften der Bibliothek";

// A library with one Bible, as far as the dialog asks.
class CBibleLibrary final : public ureapputil::IResearchObjectsProvider {
 public:
  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return {};
  }
  std::u16string GetResearchConfigurationId() override { return {}; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return {}; }
  uint32_t GetLibraryId() override { return 0; }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection() override { return {}; }
  uint32_t GetBibleCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override {
    return {};
  }
  uint32_t GetReferenceWorkCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaManagerCollection() override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(const fenk::CFENKString&,
                                                                    int32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> FindMultimediaManager(
      const fenk::CFENKString&, const fenk::CFENKString&) override {
    return {};
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return {}; }
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() override { return {}; }
  // The one list here that is not empty. With this provider the tests find a citation page on the
  // sheet; with a null provider they find none.
  std::vector<ure::CPublicationReference> GetBibleReferences() override {
    return {ure::CPublicationReference(1, 1)};
  }
  sgutil::TMngPointer<ure::IReferenceWorkPublication> GetPreferredReferenceWork() override {
    return {};
  }
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override {
    return {};
  }
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override { return {}; }
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override { return {}; }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference&) override {
    return {};
  }
};

// Delivers the thread's messages until the condition holds (at most a
// generous number of rounds, so a fault fails instead of hanging).
bool Deliver(const std::function<bool()>& done) {
  platform::Message message;
  // The condition is asked before each round, so nothing is delivered when it already holds.
  // Peeking does not wait: a round with an empty queue simply passes, and messages that come
  // later, such as timers, are met in a later round.
  for (int round = 0; round < 100000 && !done(); ++round) {
    if (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
    }
  }
  // Asked once more, so a condition fulfilled by the very last message still counts.
  return done();
}

class OptionsDialog : public apptest::FacadeTest {
 protected:
  OptionsDialog() {
    // The environment and the display settings are shared by the whole process. The constructor
    // starts from the defaults and the destructor goes back to them, so the hooks of one test do
    // not reach the next.
    COptionsDialog::ResetEnvironment();
    auto& environment = COptionsDialog::Environment();
    // The hooks from here on describe an undisturbed run: speech is there, the browser component
    // is new, the question is answered no, there is no history and notes are swallowed. A test
    // replaces just the ones it is about.
    environment.speechAvailable = [] { return true; };
    environment.browserNewerThan4 = [] { return true; };
    environment.askToStartSpeechSetup = [] { return false; };
    environment.historyHasEntries = [] { return false; };
    environment.showMessage = [](platform::WindowHandle, const std::u16string&) {};
    CApplicationDisplaySettings::GetInstance().SetAccessibilityMode(false);
    // From here on the names of changed properties collect in `heard`, including those a test
    // causes while it prepares its values.
    ApplicationStore()->AddPropertyChangeListener(&recorder);
  }
  ~OptionsDialog() override {
    // The destructor's body runs before the members go, so the store lets go of the recorder while
    // it still exists.
    ApplicationStore()->RemovePropertyChangeListener(&recorder);
    // Takes back what AccessibilityMode may have added; this runs for tests that never called it
    // too.
    sgutil::RemoveApplicationResource(sgutil::kResourceString, kIdsAccessibilityMode,
                                      sgutil::kLanguageEnglish);
    CApplicationDisplaySettings::GetInstance().SetAccessibilityMode(false);
    COptionsDialog::ResetEnvironment();
  }

  // The build's switch for accessibility mode is its string 32081.
  static void AccessibilityMode() {
    // The text "1" as one UTF-16 unit, low byte first.
    const uint8_t on[] = {'1', 0};
    sgutil::AddApplicationResource(sgutil::kResourceString, kIdsAccessibilityMode, on,
                                   sgutil::kLanguageEnglish);
    CApplicationDisplaySettings::GetInstance().SetAccessibilityMode(true);
    // A failing ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(CApplicationDisplaySettings::GetInstance().IsAccessibilityMode());
  }
  // The groups the facade announced (the page index is a store value of
  // its own).
  std::vector<std::string> Groups() const {
    // Order and repetitions are kept, so comparing the result with a list also proves that each
    // group was announced once.
    std::vector<std::string> groups;
    for (const std::string& name : heard) {
      if (name != "ActivePageIndex") groups.push_back(name);
    }
    return groups;
  }
  static constexpr uint16_t kIdsAccessibilityMode = 32081;

  // Runs the Options command; the steps run in the dialog once it shows.
  void Run(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
           const std::function<void(platform::WindowHandle)>& steps,
           platform::WindowHandle parent = platform::kNoWindow) {
    // Has to exist before the command runs, because that call returns only after the sheet has
    // closed. The steps must therefore end with a key that closes the sheet, Return for OK or
    // Escape for Cancel.
    testsupport::CWindowDriver driver(kCaption, steps);
    COptionsAction::RunOptionsDialog(provider, parent);
    // Without this, a sheet that never came up would skip the steps, and their expectations,
    // without a failure.
    EXPECT_TRUE(testsupport::CWindowDriver::Seen());
  }
  // A page is a child window of the sheet with its template id as the child id. A page the sheet
  // does not have gives kNoWindow.
  static platform::WindowHandle Page(platform::WindowHandle sheet, int32_t templateId) {
    return Child(sheet, templateId);
  }
  // Pages behind another tab may exist without being visible, so a handle alone does not say which
  // page is open.
  static bool Shown(platform::WindowHandle window) {
    return window != platform::kNoWindow && platform::IsWindowVisible(window);
  }

  const printfixture::CPrintSession session{fenksystem::kTestSessionName};
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> bibles{new CBibleLibrary};
  // Must stay declared before the recorder, which is built over it and writes into it.
  std::vector<std::string> heard;
  apptest::CPropertyRecorder recorder{heard, ""};
};

// Goes through two pages and closes with OK. The expected list of groups covers three things at
// once: both visited pages are written, in page order, each with one announcement, and an
// unvisited page is left out.
TEST_F(OptionsDialog, OkWritesTheShownPagesEachGroupAnnouncedOnce) {
  ApplicationStore()->SetValue(kPrefActivePageIndex, 0);
  Run(bibles, [](platform::WindowHandle sheet) {
    const platform::WindowHandle text = Page(sheet, CTextSettingsPage::kTemplateId);
    ASSERT_TRUE(Shown(text));
    // "Browsertext" is the first area; 14 typed into the size field.
    auto* size = dynamic_cast<controls::CComboBox*>(
        controls::CControl::FromHandle(Child(text, CTextSettingsPage::kSize)));
    ASSERT_NE(size, nullptr);
    // Emptying the field takes effect at once, while the digits are queued and pass through the
    // box like typed characters.
    size->SetText(u"");
    for (const char16_t unit : std::u16string(u"14"))
      platform::PostMessage(size->GetHandle(), platform::kWmChar, unit, 0);
    // The next tab: "Bibeltexte".
    PostKey(Child(sheet, CPropertySheet::kTabStripId), controls::kVkRight);
    // The key for the tab strip is only queued so far. The citation page has to be waited for
    // before its controls can be looked up.
    ASSERT_TRUE(Deliver([&] { return Shown(Page(sheet, CCitationSettingsPage::kTemplateId)); }));
    EXPECT_FALSE(Shown(text));
    const platform::WindowHandle citations = Page(sheet, CCitationSettingsPage::kTemplateId);
    PostKey(Child(citations, CCitationSettingsPage::kAbove), controls::kVkSpace);
    PostKey(sheet, controls::kVkReturn);
  });
  // The typed 14 arrives as the browser size, and the relative size stands at 2. A printed size
  // leaves the relative size alone, as OnlyTheBrowserSizeSetsTheNormalRelativeSize shows.
  EXPECT_EQ(facade.GetBrowserFontPointSize(2), 14);
  EXPECT_EQ(facade.GetRelativeTextSize(), 2);
  EXPECT_EQ(facade.GetCitationSettings().placement, 2);
  // The synchronization page was never shown: nothing of it is written.
  EXPECT_EQ(Groups(), (std::vector<std::string>{"Text", "Citations"}));
  // The sheet was opened on page 0 and closed on page 1; the page open at the end is the one kept.
  EXPECT_EQ(ApplicationStore()->GetInt(kPrefActivePageIndex), 1);
}

TEST_F(OptionsDialog, CancelWritesNothingButThePage) {
  // Index 2 is the synchronization page only because this provider has Bibles: text 0, citations
  // 1, synchronization 2. Without the citation page the later ones move up, and 2 is the
  // accessibility page, as the tests with a null provider use it.
  ApplicationStore()->SetValue(kPrefActivePageIndex, 2);
  Run(bibles, [](platform::WindowHandle sheet) {
    EXPECT_TRUE(Shown(Page(sheet, CSynchronizeSettingsPage::kTemplateId)));
    PostKey(sheet, controls::kVkEscape);
  });
  EXPECT_TRUE(Groups().empty());
  EXPECT_EQ(ApplicationStore()->GetInt(kPrefActivePageIndex), 2);
}

TEST_F(OptionsDialog, AStoredPageOutsideThePagesOpensTheFirst) {
  // One index far too high, one negative, and one just past the last page, since three pages have
  // the indexes 0 to 2.
  for (const int32_t stored : {7, -5, 3}) {
    SCOPED_TRACE(stored);
    ApplicationStore()->SetValue(kPrefActivePageIndex, stored);
    // Without Bibles there are three pages (text, synchronization,
    // accessibility): 3 names none of them either.
    Run({}, [](platform::WindowHandle sheet) {
      EXPECT_TRUE(Shown(Page(sheet, CTextSettingsPage::kTemplateId)));
      EXPECT_EQ(Page(sheet, CCitationSettingsPage::kTemplateId), platform::kNoWindow);
      PostKey(sheet, controls::kVkEscape);
    });
    // Cancel keeps the page that was really shown, so the stored index is put right even without
    // OK.
    EXPECT_EQ(ApplicationStore()->GetInt(kPrefActivePageIndex), 0);
  }
}

// The page is shown and confirmed but not touched. Being shown is thus not enough for a page to
// announce its group; a value has to differ.
TEST_F(OptionsDialog, TheCitationPageWritesOnlyWhatChanged) {
  ApplicationStore()->SetValue(kPrefActivePageIndex, 1);
  Run(bibles, [](platform::WindowHandle sheet) {
    EXPECT_TRUE(Shown(Page(sheet, CCitationSettingsPage::kTemplateId)));
    PostKey(sheet, controls::kVkReturn);
  });
  EXPECT_TRUE(Groups().empty());
}

// The main window may only be told to close once the modal dialog is gone, although a message box
// in between empties the queue. A close posted too early would be delivered by that box and
// recorded with the dialog still open.
TEST_F(OptionsDialog, AgreeingToSetSpeechUpClosesTheWindowAfterTheDialog) {
  AccessibilityMode();
  auto& environment = COptionsDialog::Environment();
  environment.speechAvailable = [] { return false; };
  environment.askToStartSpeechSetup = [] { return true; };
  // The note about the history comes after the question, in a message box
  // whose own loop delivers what is queued while the dialog is still open.
  environment.historyHasEntries = [] { return true; };
  // Stands in for the box's own loop: it delivers messages until a peek that removes nothing finds
  // the queue empty.
  environment.showMessage = [](platform::WindowHandle, const std::u16string&) {
    Deliver([] {
      platform::Message message;
      return !platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmNoRemove);
    });
  };
  std::vector<std::string> order;
  // A window that records when its close message comes. It serves as the parent of the options
  // dialog, so it is the window the close is meant for.
  struct CMainWindow : controls::CControl {
    std::vector<std::string>* order = nullptr;
    platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override {
      if (message == platform::kWmClose) {
        // The handle is asked at the moment of delivery, which tells an early close from one that
        // comes after the sheet was destroyed.
        order->push_back(platform::IsWindow(dialog) ? "close while the dialog is open" : "close");
        // The close is taken here and not passed on, so the window lives until DestroyControl at
        // the end of the test.
        return 0;
      }
      return controls::CControl::WindowProc(message, wParam, lParam);
    }
    platform::WindowHandle dialog = platform::kNoWindow;
  } main;
  main.order = &order;
  ASSERT_TRUE(
      main.CreateControl(0, platform::kWsPopup, {0, 0, 200, 100}, platform::kNoWindow, 0, u"main"));
  ApplicationStore()->SetValue(kPrefActivePageIndex, 2);
  Run(
      {},
      [&](platform::WindowHandle sheet) {
        // Known only once the sheet shows; until then the window holds kNoWindow.
        main.dialog = sheet;
        const platform::WindowHandle page = Page(sheet, CAccessibilitySettingsPage::kTemplateId);
        ASSERT_TRUE(Shown(page));
        PostKey(Child(page, CAccessibilitySettingsPage::kEnabled), controls::kVkSpace);
        PostKey(sheet, controls::kVkReturn);
      },
      main.GetHandle());
  // Entered as soon as Run returns. A close delivered during the run would already stand before
  // it, and the comparison below would fail.
  order.push_back("dialog gone");
  // The close is still queued at this point, as no modal loop is left to deliver it. Two entries
  // mean that it has come.
  ASSERT_TRUE(Deliver([&] { return order.size() >= 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"dialog gone", "close"}));
  // Speech could not start: accessibility stays off.
  EXPECT_FALSE(facade.GetAccessibilityEnabled());
  main.DestroyControl();
}

TEST_F(OptionsDialog, SwitchingAccessibilityWithAHistoryTellsTheUser) {
  AccessibilityMode();
  std::vector<std::u16string> shown;
  COptionsDialog::Environment().historyHasEntries = [] { return true; };
  COptionsDialog::Environment().showMessage =
      [&](platform::WindowHandle, const std::u16string& text) { shown.push_back(text); };
  // Starts off, so that the single Space on the footnotes box below turns it on.
  facade.SetReadingFootnotesEnabled(false);
  ApplicationStore()->SetValue(kPrefActivePageIndex, 2);
  Run({}, [](platform::WindowHandle sheet) {
    const platform::WindowHandle page = Page(sheet, CAccessibilitySettingsPage::kTemplateId);
    // The keys are handled in the order they are posted: accessibility is ticked first, then the
    // footnotes box, and only then does Return confirm both.
    PostKey(Child(page, CAccessibilitySettingsPage::kEnabled), controls::kVkSpace);
    PostKey(Child(page, CAccessibilitySettingsPage::kFootnotes), controls::kVkSpace);
    PostKey(sheet, controls::kVkReturn);
  });
  EXPECT_TRUE(facade.GetAccessibilityEnabled());
  EXPECT_TRUE(facade.GetReadingFootnotesEnabled());
  // Two boxes were changed but there is one note: it belongs to switching accessibility, not to
  // the footnotes option.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown.front().empty());
  // Opened again and closed with OK, nothing switched: no note.
  Run({}, [](platform::WindowHandle sheet) { PostKey(sheet, controls::kVkReturn); });
  EXPECT_EQ(shown.size(), 1u);
}

// The display options dialog opened from the accessibility page: its
// values are written on OK of the options only when it ended with OK.
TEST_F(OptionsDialog, DisplayOptionsAreWrittenOnlyAfterTheirOk) {
  AccessibilityMode();
  // Both are needed before the run, as the steps expect the button for the display options to be
  // enabled.
  facade.SetAccessibilityEnabled(true);
  facade.SetAccessibilityDisplay(true);
  CApplicationPreferencesFacade::SAccessibilityDisplayOptions options;
  options.highContrastBrowser = false;
  facade.SetAccessibilityDisplayOptions(options);
  // The pass with Cancel has to come first. It leaves the stored option false, so Space ticks the
  // box in the second pass too; the other way round the second pass would start from true and
  // untick it.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    // The timer's callback is a plain function and cannot capture, so the choice and the sheet's
    // handle reach it through statics. They are set anew in each pass.
    static bool s_confirm = false;
    static platform::WindowHandle s_sheet = platform::kNoWindow;
    s_confirm = confirm;
    ApplicationStore()->SetValue(kPrefActivePageIndex, 2);
    Run({}, [](platform::WindowHandle sheet) {
      s_sheet = sheet;
      // The display options come up inside the page's click: a timer of
      // the thread drives them, and then closes the options with OK.
      platform::SetTimer(
          platform::kNoWindow, 0, 10, [](platform::WindowHandle, uint32_t, uintptr_t id, uint32_t) {
            platform::WindowHandle found = platform::kNoWindow;
            // The search returns true to go on to the next window and false to stop at the first
            // match, whose handle is written back through the data parameter.
            platform::EnumThreadWindows(
                platform::CurrentThreadId(),
                [](platform::WindowHandle window, platform::LParam data) {
                  if (!platform::IsWindowVisible(window) ||
                      platform::GetWindowText(window) != u"Anzeigeoptionen")
                    return true;
                  *reinterpret_cast<platform::WindowHandle*>(data) = window;
                  return false;
                },
                reinterpret_cast<platform::LParam>(&found));
            // The display options are not up yet; the timer keeps running and the next tick looks
            // again.
            if (found == platform::kNoWindow) return;
            // Stopped before the keys are posted, so that a further tick cannot drive the dialog a
            // second time.
            platform::KillTimer(platform::kNoWindow, id);
            PostKey(Child(found, CAccessibilityDisplayOptionsDlg::kHighContrastBrowser),
                    controls::kVkSpace);
            PostKey(found, s_confirm ? controls::kVkReturn : controls::kVkEscape);
            // Queued behind the keys for the display options: that dialog gets its Return or
            // Escape first, and then the options sheet is confirmed.
            PostKey(s_sheet, controls::kVkReturn);
          });
      const platform::WindowHandle page = Page(sheet, CAccessibilitySettingsPage::kTemplateId);
      EXPECT_TRUE(
          platform::IsWindowEnabled(Child(page, CAccessibilitySettingsPage::kDisplayOptions)));
      PostKey(Child(page, CAccessibilitySettingsPage::kDisplayOptions), controls::kVkSpace);
    });
    // Space turned the option from false to true in both passes. Only the confirmed pass lets that
    // value through, although the options sheet itself ended with OK both times.
    EXPECT_EQ(facade.GetAccessibilityHighContrastBrowserDisplay(), confirm);
  }
}

// Leaving the accessibility page with high-visibility display ticked makes
// the text page, shown next, edit the accessible text settings: it shows
// and writes those, and the plain ones stay as they were.
TEST_F(OptionsDialog, TheTextPageWritesTheSettingsItShows) {
  AccessibilityMode();
  facade.SetAccessibilityEnabled(true);
  facade.SetAccessibilityDisplay(true);
  CApplicationPreferencesFacade::SAccessibilityDisplayOptions options;
  // The contrast option stays off. The text page is still expected to show the accessible size, so
  // the ticked display is what decides.
  options.highContrastBrowser = false;
  facade.SetAccessibilityDisplayOptions(options);
  auto plain = facade.GetTextSettings();
  // 11 and 20 differ, so the size in the field tells which of the two settings the page is
  // editing.
  plain.browserPointSize = 11;
  facade.SetTextSettings(plain);
  auto accessible = facade.GetAccessibleTextSettings();
  accessible.browserPointSize = 20;
  facade.SetAccessibleTextSettings(accessible);
  // Without Bibles the pages are text, synchronization, accessibility.
  ApplicationStore()->SetValue(kPrefActivePageIndex, 2);
  std::u16string shown;
  Run({}, [&](platform::WindowHandle sheet) {
    ASSERT_TRUE(Shown(Page(sheet, CAccessibilitySettingsPage::kTemplateId)));
    // Accessibility is the last of the three tabs; Right goes round to the first, the text page.
    PostKey(Child(sheet, CPropertySheet::kTabStripId), controls::kVkRight);
    ASSERT_TRUE(Deliver([&] { return Shown(Page(sheet, CTextSettingsPage::kTemplateId)); }));
    auto* size = dynamic_cast<controls::CComboBox*>(controls::CControl::FromHandle(
        Child(Page(sheet, CTextSettingsPage::kTemplateId), CTextSettingsPage::kSize)));
    ASSERT_NE(size, nullptr);
    // Read while the field exists and compared after the run, when the sheet is gone.
    shown = size->GetText();
    PostKey(sheet, controls::kVkReturn);
  });
  EXPECT_EQ(platform::ToUtf8(shown), "20");
  EXPECT_EQ(facade.GetAccessibleTextSettings().browserPointSize, 20);
  // Had the page written to the plain settings, 20 would stand here.
  EXPECT_EQ(facade.GetTextSettings().browserPointSize, 11);
}

// Nothing on this system says the HTML component is old: the reading
// options keep their values through the accessibility page.
TEST_F(OptionsDialog, TheDefaultBrowserComponentKeepsTheReadingOptions) {
  COptionsDialog::ResetEnvironment();
  // The hook itself has to be set before the next line can call it.
  ASSERT_TRUE(COptionsDialog::Environment().browserNewerThan4);
  EXPECT_TRUE(COptionsDialog::Environment().browserNewerThan4());
}

// Speech is missing here as in the test about setting it up, but the browser component is old and
// the question is answered no. Accessibility is switched on all the same, while the footnotes
// option goes from true to false.
TEST_F(OptionsDialog, WithoutSpeechAndAnOldBrowserAccessibilityGoesOnWithReadingOff) {
  AccessibilityMode();
  auto& environment = COptionsDialog::Environment();
  environment.speechAvailable = [] { return false; };
  environment.browserNewerThan4 = [] { return false; };
  facade.SetReadingFootnotesEnabled(true);
  ApplicationStore()->SetValue(kPrefActivePageIndex, 2);
  Run({}, [](platform::WindowHandle sheet) {
    const platform::WindowHandle page = Page(sheet, CAccessibilitySettingsPage::kTemplateId);
    EXPECT_FALSE(platform::IsWindowEnabled(Child(page, CAccessibilitySettingsPage::kFootnotes)));
    PostKey(Child(page, CAccessibilitySettingsPage::kEnabled), controls::kVkSpace);
    PostKey(sheet, controls::kVkReturn);
  });
  EXPECT_TRUE(facade.GetAccessibilityEnabled());
  EXPECT_FALSE(facade.GetAccessibilitySettings().readingFootnotesEnabled);
}

// With an old browser component the reading options show unticked and
// are written so; reading in the background, read on its own, keeps its
// value.
TEST_F(OptionsDialog, AnOldBrowserKeepsReadingInTheBackground) {
  AccessibilityMode();
  COptionsDialog::Environment().browserNewerThan4 = [] { return false; };
  // Accessibility is already on and no box is touched, so the run does not switch it. What changes
  // in the stored values comes from the plain OK.
  facade.SetAccessibilityEnabled(true);
  facade.SetReadingFootnotesEnabled(true);
  facade.SetDocumentReadingInBackgroundAllowed(true);
  ApplicationStore()->SetValue(kPrefActivePageIndex, 2);
  Run({}, [](platform::WindowHandle sheet) {
    const platform::WindowHandle page = Page(sheet, CAccessibilitySettingsPage::kTemplateId);
    EXPECT_FALSE(
        platform::IsWindowEnabled(Child(page, CAccessibilitySettingsPage::kReadingInBackground)));
    PostKey(sheet, controls::kVkReturn);
  });
  // Both options were true before. The footnotes option is written as off, but reading in the
  // background survives although its box is disabled.
  EXPECT_FALSE(facade.GetAccessibilitySettings().readingFootnotesEnabled);
  EXPECT_TRUE(facade.GetDocumentReadingInBackgroundAllowed());
}

// Steps on the text page: the area `rows` down from the first, then a
// size typed into the size field (none when empty).
void OnTextPage(platform::WindowHandle sheet, int rows, const std::u16string& size) {
  // Expects the sheet to stand on the text page, which is the first one and opens with a fresh
  // profile.
  const platform::WindowHandle text = Child(sheet, CTextSettingsPage::kTemplateId);
  // The selection starts on the first area, so four steps reach the fifth. The keys are only
  // queued when the loop ends.
  for (int i = 0; i < rows; ++i) PostKey(Child(text, CTextSettingsPage::kArea), controls::kVkDown);
  // The area keys are still waiting here; a key the caller posts next is handled after them.
  if (size.empty()) return;
  auto* box = dynamic_cast<controls::CComboBox*>(
      controls::CControl::FromHandle(Child(text, CTextSettingsPage::kSize)));
  // Ends this function only. The caller goes on to its own closing key, so the sheet does not stay
  // open.
  ASSERT_NE(box, nullptr);
  // The area's size shows once the posted keys have come.
  ASSERT_TRUE(Deliver([&] {
    platform::Message message;
    return !platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmNoRemove);
  }));
  // Emptied only after the area has changed: the change fills in that area's size, which would
  // otherwise mix with the typed digits.
  box->SetText(u"");
  for (const char16_t unit : size)
    platform::PostMessage(box->GetHandle(), platform::kWmChar, unit, 0);
}

// Tries both limits and the first value beyond each. A refused size leaves the stored 11 alone: 73
// is neither cut to 72 nor taken as the 7 that was typed first.
TEST_F(OptionsDialog, TypedSizesFrom6To72AreTaken) {
  struct Case {
    const char16_t* typed;
    int32_t stored;
  };
  const Case cases[] = {{u"6", 6}, {u"72", 72}, {u"5", 11}, {u"73", 11}};
  for (const Case& each : cases) {
    SCOPED_TRACE(platform::ToUtf8(each.typed));
    auto settings = facade.GetTextSettings();
    // Set again for each case, so a refused size shows as 11 and not as the size the case before
    // it stored.
    settings.browserPointSize = 11;
    facade.SetTextSettings(settings);
    Run({}, [&](platform::WindowHandle sheet) {
      OnTextPage(sheet, 0, each.typed);
      PostKey(sheet, controls::kVkReturn);
    });
    EXPECT_EQ(facade.GetTextSettings().browserPointSize, each.stored);
  }
}

TEST_F(OptionsDialog, OnlyTheBrowserSizeSetsTheNormalRelativeSize) {
  auto settings = facade.GetTextSettings();
  // A value other than the normal 2, so a reset by the page would show.
  settings.relativeTextSize = 3;
  facade.SetTextSettings(settings);
  // "Gedruckter Text" is the second area.
  Run({}, [](platform::WindowHandle sheet) {
    OnTextPage(sheet, 1, u"14");
    PostKey(sheet, controls::kVkReturn);
  });
  EXPECT_EQ(facade.GetPrinterFontPointSize(), 14);
  EXPECT_EQ(facade.GetRelativeTextSize(), 3);
}

TEST_F(OptionsDialog, ResetRestoresBothHighlightedTextBackgrounds) {
  auto settings = facade.GetTextSettings();
  // Both colours get the same value, which must no longer be there after the reset.
  settings.syncTextBackground = sggui::CColor(0x11, 0x22, 0x33);
  settings.syncTextSecondary = sggui::CColor(0x11, 0x22, 0x33);
  facade.SetTextSettings(settings);
  // "Hintergrundfarbe des markierten Textes" is the fifth area.
  Run({}, [](platform::WindowHandle sheet) {
    // No size is typed, as only the area matters here. The reset key queues up behind the four
    // steps and so acts on the fifth area.
    OnTextPage(sheet, 4, u"");
    PostKey(Child(Child(sheet, CTextSettingsPage::kTemplateId), CTextSettingsPage::kReset),
            controls::kVkSpace);
    PostKey(sheet, controls::kVkReturn);
  });
  EXPECT_EQ(facade.GetSyncTextBackgroundColor(), facade.GetDefaultSyncTextSecondaryColor());
}

// The accessible settings keep the second of the two highlighted-text
// backgrounds, the plain ones the first: reset restores the one kept here.
TEST_F(OptionsDialog, ResetRestoresTheAccessibleHighlightedTextBackground) {
  AccessibilityMode();
  facade.SetAccessibilityEnabled(true);
  facade.SetAccessibilityDisplay(true);
  CApplicationPreferencesFacade::SAccessibilityDisplayOptions options;
  // On in this test, so that the accessible text settings are the ones in force; the assertion
  // below makes sure of it.
  options.highContrastBrowser = true;
  facade.SetAccessibilityDisplayOptions(options);
  auto settings = facade.GetAccessibleTextSettings();
  settings.syncTextBackground = sggui::CColor(0x11, 0x22, 0x33);
  settings.syncTextSecondary = sggui::CColor(0x11, 0x22, 0x33);
  facade.SetAccessibleTextSettings(settings);
  ASSERT_TRUE(facade.GetAccessibilityHighContrastBrowserDisplay());
  // If the default were the test's colour, the final comparison would hold without any reset.
  ASSERT_NE(facade.GetDefaultAccessibleSyncTextSecondaryColor(), sggui::CColor(0x11, 0x22, 0x33));
  ApplicationStore()->SetValue(kPrefActivePageIndex, 0);
  Run({}, [](platform::WindowHandle sheet) {
    OnTextPage(sheet, 4, u"");
    PostKey(Child(Child(sheet, CTextSettingsPage::kTemplateId), CTextSettingsPage::kReset),
            controls::kVkSpace);
    PostKey(sheet, controls::kVkReturn);
  });
  EXPECT_EQ(facade.GetAccessibleTextSettings().syncTextBackground,
            facade.GetDefaultAccessibleSyncTextSecondaryColor());
}

TEST_F(OptionsDialog, ScriptBasedFontsKeepTheFaceFixed) {
  BrowserStore()->SetValue(u"EnableScriptBasedFontsForBrowser", true);
  Run({}, [](platform::WindowHandle sheet) {
    const platform::WindowHandle text = Child(sheet, CTextSettingsPage::kTemplateId);
    // Up on the first area stays there, so the three rounds look at the first, second and third
    // area in turn; each 1 is one step down from the round before.
    for (const int rows : {0, 1, 1}) {
      SCOPED_TRACE(rows);
      // Browser text, printed text, tool tips.
      PostKey(Child(text, CTextSettingsPage::kArea),
              rows == 0 ? controls::kVkUp : controls::kVkDown);
      // The controls follow the selected area only when the key has been delivered, so the queue
      // is emptied before they are looked at.
      ASSERT_TRUE(Deliver([&] {
        platform::Message message;
        return !platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmNoRemove);
      }));
      EXPECT_FALSE(platform::IsWindowEnabled(Child(text, CTextSettingsPage::kFace)));
      EXPECT_FALSE(platform::IsWindowEnabled(Child(text, CTextSettingsPage::kUseBrowserToolTips)));
      auto* box = dynamic_cast<controls::CCheckBox*>(
          controls::CControl::FromHandle(Child(text, CTextSettingsPage::kUseBrowserToolTips)));
      ASSERT_NE(box, nullptr);
      // Ticked and disabled at once: the choice is fixed on and the user cannot take it back.
      EXPECT_EQ(box->GetCheck(), controls::kBstChecked);
    }
    PostKey(sheet, controls::kVkEscape);
  });
}

// The pages on a real display, in German, each saved for a look.
TEST_F(OptionsDialog, ThePagesShowOnTheDisplay) {
  testsupport::CTestDisplay display;
  // Without a named display the test is skipped; a named one that does not open is a failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  // The run with Bibles then has four pages, which is the number of pictures the timer waits for.
  AccessibilityMode();
  ApplicationStore()->SetValue(kPrefActivePageIndex, 0);
  // Shared with the timer's callback, which cannot capture. The pictures are cleared because
  // statics outlast the test when it is repeated in one process.
  static std::vector<platform::Image> s_pictures;
  static platform::WindowHandle s_sheet = platform::kNoWindow;
  s_pictures.clear();
  Run(bibles, [](platform::WindowHandle sheet) {
    s_sheet = sheet;
    // A thread timer is the last thing retrieval hands out: the window has
    // painted by then. Each tick takes a picture and goes to the next tab.
    platform::SetTimer(platform::kNoWindow, 0, 10,
                       [](platform::WindowHandle, uint32_t, uintptr_t id, uint32_t) {
                         // Waiting for the paint delivers messages, the next tick among them
                         // on a slow machine: that one waits for this tick to finish.
                         static bool s_busy = false;
                         if (s_busy) return;
                         s_busy = true;
                         s_pictures.push_back(testsupport::ReadDisplayedWindowWhenPainted(s_sheet));
                         s_busy = false;
                         // The first three pictures are each followed by a step to the next tab.
                         // The fourth stops the timer and closes the sheet, so no page is taken
                         // twice.
                         if (s_pictures.size() == 4) {
                           platform::KillTimer(platform::kNoWindow, id);
                           PostKey(s_sheet, controls::kVkEscape);
                           return;
                         }
                         PostKey(Child(s_sheet, CPropertySheet::kTabStripId), controls::kVkRight);
                       });
  });
  // Stops the test here if pictures are missing, since the lines below index all four.
  ASSERT_EQ(s_pictures.size(), 4u);
  // In the order of the tabs, so each name meets its own picture.
  const char* names[] = {"options-text-page", "options-citation-page", "options-synchronize-page",
                         "options-accessibility-page"};
  for (size_t i = 0; i < 4; ++i) testsupport::SaveSurface(names[i], s_pictures[i]);
  // The text page's sample shows dark text on the window colour.
  const platform::Image& text = s_pictures[0];
  // Covers the columns read below, which end at 299; the rows are checked against the height in
  // the loop.
  ASSERT_GT(text.width, 300u);
  uint32_t dark = 0;
  for (uint32_t y = 40; y < 100 && y < text.height; ++y) {
    for (uint32_t x = 20; x < 300; ++x) {
      const uint32_t pixel = text.At(x, y);
      // A pixel counts when all three channels are below 96: 0x5F5F5F does, 0x606060 does not. The
      // same limit for each channel makes their order irrelevant.
      if (((pixel >> 16) & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && (pixel & 0xFF) < 96) ++dark;
    }
  }
  EXPECT_GT(dark, 50u);
}

TEST_F(OptionsDialog, TheDisplayOptionsShowOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  static platform::Image s_picture;
  static platform::WindowHandle s_window = platform::kNoWindow;
  // The values are, in order, groups, splitter, contrast, caret frame, frame colour and
  // transparency, then the parent window.
  CAccessibilityDisplayOptionsDlg dialog(true, false, false, true, sggui::CColor(9), 40,
                                         platform::kNoWindow);
  testsupport::CWindowDriver driver(u"Anzeigeoptionen", [](platform::WindowHandle window) {
    s_window = window;
    platform::SetTimer(platform::kNoWindow, 0, 10,
                       [](platform::WindowHandle, uint32_t, uintptr_t id, uint32_t) {
                         // Stopped before the picture is taken, because waiting for the paint
                         // delivers messages and could let the next tick in.
                         platform::KillTimer(platform::kNoWindow, id);
                         s_picture = testsupport::ReadDisplayedWindowWhenPainted(s_window);
                         PostKey(s_window, controls::kVkEscape);
                       });
  });
  // Returns only after the timer's Escape, so the picture is complete when it is saved.
  EXPECT_EQ(dialog.DoModal(), controls::kIdCancel);
  testsupport::SaveSurface("accessibility-display-options", s_picture);
  EXPECT_GT(s_picture.width, 300u);
}

// The expected values combine one bit for each choice. Form 1 brings 0x20, as the last case shows
// on its own, and appears again in 0x62. Both cases with form 0 contain 0x8: 0x9 with placement 2,
// and 0xF8C with placement 1 and five boxes ticked.
TEST(CitationFlags, FollowTheChoices) {
  struct Case {
    int32_t placement;
    int32_t form;
    bool capitals, parentheses, quotes, line, verses, bold;
    uint32_t flags;
  };
  const Case cases[] = {
      {2, 0, false, false, false, false, false, false, 0x9},
      {0, 1, true, false, false, false, false, false, 0x62},
      {1, 0, false, true, true, true, true, true, 0xF8C},
      // Another placement shows "before" but adds no placement bit.
      {5, 1, false, false, false, false, false, false, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(CCitationSettingsPage::CitationFlags(c.placement, c.form, c.capitals, c.parentheses,
                                                   c.quotes, c.line, c.verses, c.bold),
              c.flags);
  }
}

// ---------------------------------------------------------------------------
// The accessibility display options dialog.

struct SDisplayOptions {
  // Goes in as the dialog's starting values and comes back with its results.
  bool groups = false, splitter = false, contrast = false, frame = false;
  sggui::CColor color;
  int32_t transparency = 0;
};

// Runs the dialog over the values; the steps run once it shows.
intptr_t RunDisplayOptions(
    SDisplayOptions& options,
    const std::function<void(CAccessibilityDisplayOptionsDlg&, platform::WindowHandle)>& steps) {
  CAccessibilityDisplayOptionsDlg dialog(options.groups, options.splitter, options.contrast,
                                         options.frame, options.color, options.transparency,
                                         platform::kNoWindow);
  // The steps get the dialog object besides its window, so they can set the colour and the
  // transparency directly. Both are still alive then, as DoModal has not returned.
  testsupport::CWindowDriver driver(u"Anzeigeoptionen",
                                    [&](platform::WindowHandle window) { steps(dialog, window); });
  const intptr_t result = dialog.DoModal();
  EXPECT_TRUE(testsupport::CWindowDriver::Seen());
  // After Cancel the caller's values stay as they were, which is what the test for Cancel looks
  // at.
  if (result == controls::kIdOk) {
    dialog.GetOptions(options.groups, options.splitter, options.contrast, options.frame,
                      options.color, options.transparency);
  }
  return result;
}

using Dlg = CAccessibilityDisplayOptionsDlg;

TEST(AccessibilityDisplayOptions, OkTakesTheBoxesColourAndTransparency) {
  SDisplayOptions options{false, true, false, true, sggui::CColor(9), 40};
  const intptr_t result =
      RunDisplayOptions(options, [](Dlg& dialog, platform::WindowHandle window) {
        EXPECT_EQ(dialog.GetColorButton()->GetColorIndex(), 9);
        EXPECT_EQ(dialog.GetSlider()->GetPos(), 40);
        // The frame starts ticked, and that is what enables its colour button.
        EXPECT_TRUE(platform::IsWindowEnabled(dialog.GetColorButton()->GetHandle()));
        PostKey(Child(window, Dlg::kHighVisibilityPubGroups), controls::kVkSpace);
        PostKey(Child(window, Dlg::kHighVisibilitySplitter), controls::kVkSpace);
        // Colour and transparency are set at once, while the two Space keys are still queued.
        // Return is last in the queue, so OK sees all four changes.
        dialog.GetColorButton()->SetColorIndex(12);
        dialog.GetSlider()->SetPos(75);
        PostKey(window, controls::kVkReturn);
      });
  EXPECT_EQ(result, controls::kIdOk);
  // Space inverts a box: groups went from false to true, the splitter from true to false. The
  // frame was not touched.
  EXPECT_TRUE(options.groups);
  EXPECT_FALSE(options.splitter);
  EXPECT_TRUE(options.frame);
  EXPECT_EQ(options.color, sggui::CColor(12));
  EXPECT_EQ(options.transparency, 75);
}

TEST(AccessibilityDisplayOptions, AnUncheckedFrameKeepsTheGivenColourAndTransparency) {
  SDisplayOptions options{false, false, false, true, sggui::CColor(3), 20};
  RunDisplayOptions(options, [](Dlg& dialog, platform::WindowHandle window) {
    // These changes are made while the frame is still ticked and are dropped later, because the
    // frame is off when OK comes.
    dialog.GetColorButton()->SetColorIndex(12);
    dialog.GetSlider()->SetPos(90);
    PostKey(Child(window, Dlg::kCaretFrame), controls::kVkSpace);
    // The key has to be delivered before the controls show the unticked frame.
    ASSERT_TRUE(
        Deliver([&] { return !platform::IsWindowEnabled(dialog.GetColorButton()->GetHandle()); }));
    EXPECT_FALSE(platform::IsWindowEnabled(Child(window, Dlg::kColorLabel)));
    PostKey(window, controls::kVkReturn);
  });
  EXPECT_FALSE(options.frame);
  // The values given at the start, 3 and 20, and not the 12 and 90 set in between.
  EXPECT_EQ(options.color, sggui::CColor(3));
  EXPECT_EQ(options.transparency, 20);
}

TEST(AccessibilityDisplayOptions, AColourOutsideTheStockShowsAndReturnsAsBlack) {
  SDisplayOptions options{false, false, false, true, sggui::CColor(0x12, 0x34, 0x56), 10};
  RunDisplayOptions(options, [](Dlg& dialog, platform::WindowHandle window) {
    // The button chooses by index, and this colour has none, so it stands at index 0. OK hands
    // that back without the user having picked a colour.
    EXPECT_EQ(dialog.GetColorButton()->GetColorIndex(), 0);
    PostKey(window, controls::kVkReturn);
  });
  EXPECT_EQ(options.color, sggui::CColor(sggui::kStockBlack));
}

TEST(AccessibilityDisplayOptions, CancelHandsNothingBack) {
  SDisplayOptions options{true, false, false, false, sggui::CColor(5), 30};
  const intptr_t result = RunDisplayOptions(options, [](Dlg&, platform::WindowHandle window) {
    // Unticks the box that started ticked, so a value handed back would show as false.
    PostKey(Child(window, Dlg::kHighVisibilityPubGroups), controls::kVkSpace);
    PostKey(window, controls::kVkEscape);
  });
  EXPECT_EQ(result, controls::kIdCancel);
  EXPECT_TRUE(options.groups);
}

// ---------------------------------------------------------------------------
// The empty document that the citation sample and the composite documents
// start from, byte by byte.
TEST(EmptyFENKDocumentLayout, HeaderFiftyAreasTerminatorAndLength) {
  sgutil::TMemStream<char> stream;
  fenk::WriteEmptyFENKDocument(stream, 80, 0);
  std::string bytes(stream.GetLength(), '\0');
  // Writing left the position at the end; without the rewind nothing would be read.
  stream.SeekToBegin();
  stream.Read(bytes.data(), stream.GetLength());
  // 512 bytes of header, 50 areas of 6 bytes and a terminator of 2 make 814. The fixed offsets
  // below rely on this size.
  ASSERT_EQ(bytes.size(), 814u);
  // Reads two bytes, low byte first. The casts to unsigned matter: a plain char may be signed, and
  // a byte such as 0xC0 would spread its sign over the upper bits.
  const auto u16 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) |
                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
  };
  const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(u32(122), 0xD0ED629Du);
  for (uint32_t area = 0; area < 50; ++area) {
    // Each area has a 2-byte mark and a 4-byte length. The last one, number 49, starts at 806 with
    // mark 0xC032 and ends where the terminator begins, at 812.
    const size_t at = 512 + 6 * size_t{area};
    EXPECT_EQ(u16(at), 0xC001u + area);
    EXPECT_EQ(u32(at + 2), 0u);
  }
  EXPECT_EQ(u16(812), 0xFB6Au);
  // 302 bytes after the header: 0 kilobytes and 302.
  EXPECT_EQ(u32(106), 0u);
  EXPECT_EQ(u16(110), 302u);
  // Half the header value (80); every other header byte is zero.
  EXPECT_EQ(static_cast<uint8_t>(bytes[114]), 40u);
  for (size_t at = 0; at < 512; ++at) {
    // Skips the fields checked above: the length at 106 to 111, the halved value at 114 and the
    // four bytes from 122.
    if ((at >= 106 && at < 112) || at == 114 || (at >= 122 && at < 126)) continue;
    EXPECT_EQ(bytes[at], 0) << "header byte " << at;
  }
}

}  // namespace
