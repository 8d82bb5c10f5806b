// The print preview dialog over the sample unit: its bars around the
// preview, the page indicator, font scaling and text columns from keys and
// commands within the bounds its controls offer, tool tips, the column
// pop-up, a print from the preview, and the preview opened by the document
// printing service (on a display: white pages with text under a drawn tool
// bar).

#include "fenkappshare/printpreviewdlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fenkappframework/fenklocale.h"
#include "fenkappshare/columndlg.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/dialogdriving.h"
#include "guiwindow/testdisplay.h"
#include "guiwindow/windowdriver.h"
#include "pdfcheck/pdfcheck.h"
#include "platform/processes/thread.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sgappshare/applicationprinter.h"
#include "sgappshare/pagesetupdialog.h"
#include "sgctls/sgnoncommandupdatingtoolbar.h"
#include "sgutil/core/exception.h"
#include "surfacecheck/surfacecheck.h"

namespace fenkappshare {
namespace printpreviewdlg_test {

namespace controls = sgctls::controls;
using D = CFENKPrintPreviewDlg;

// One value for all four margins of the fixture's page setup. The service test expects it back
// unchanged as the left margin, so a setup handed back only in part would show.
constexpr double kInch = 723;
constexpr int32_t kGerman = 2;
constexpr int32_t kHebrew = 82;
// The numeric keypad's plus and minus, by their Windows virtual-key codes.
constexpr int32_t kVkAdd = 0x6B;
constexpr int32_t kVkSubtract = 0x6D;
// The size CStyles stores in style 27; at a font scale of 200 percent the dialog must hand out 240
// in its place.
constexpr int32_t kTextSize = 120;

// Empties the thread's queue and returns instead of waiting for more. Messages posted while it
// dispatches are handled in the same call. It goes straight to dispatching and does not offer
// messages to the dialog first, which is why Key calls PreTranslateMessage itself.
void Pump() {
  platform::Message message;
  while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
    platform::DispatchMessage(message);
  }
}

// Paragraphs in style 27 of the text size.
class CStyles : public fenk::CDocumentStyleInfoImpl {
 protected:
  // The map leads from a style number to a position in styles, with -1 where there is none. Number
  // 27 leads to 0 because its entry is the first one added.
  void LoadStyles(std::vector<fenk::CDocumentStyle>& styles, std::vector<int32_t>& map) override {
    map.assign(62, -1);
    sgutil::TMngPointer<fenk::CDocumentStyleData> data(new fenk::CDocumentStyleData());
    data->SetStyleNumber(27);
    data->Set(fenk::EStyleValue::Value02, kTextSize);
    data->ClearModified();
    map[27] = 0;
    styles.emplace_back(data);
  }
};

class CProvider : public IFENKDocumentPrinting::IContextProvider {
 public:
  CProvider(const sgutil::TMngPointer<fenk::IBrowserDocument>& document,
            const sgutil::TMngPointer<fenk::IFontScriptMap>& map)
      : m_model(new fenk::CBrowserModel(document, printfixture::NoLinks())), m_map(map) {}
  // Notes the page setup it is asked with before it can fail, so tests can tell from lastSetup
  // that the dialog came back for a new context and with which columns. The model, styles and font
  // map are the same objects at each call.
  void GetPrintContext(const CPrintPageSetup& setup,
                       sgutil::TMngPointer<fenk::IBrowserModel>& model,
                       sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
                       sgutil::TMngPointer<fenk::IFontScriptMap>& map, fenk::CFENKString& title,
                       double& footerBandHeight, double& footerFontSize) override {
    lastSetup = setup;
    // Thrown before an output is written, so the caller's variables stay as they were.
    if (fail) throw sgutil::CException(u"The document is gone.", u"test", 1);
    model = m_model;
    styleInfo = m_styles;
    map = m_map;
    // The preview shows this title in the first pane of its status bar.
    title = fenk::WStringToFENK(u"Sample", 0, 0);
    footerBandHeight = 300;
    footerFontSize = 100;
  }
  // The entry goes into the one model that all contexts of this provider share, so it has to be
  // added before the preview opens to be laid out with the text.
  void AddGraphic(const fenk::CGraphicAdornmentEntry& entry) {
    m_model->AddGraphicAdornment(entry);
  }
  CPrintPageSetup lastSetup;
  // Set while a preview is open, it makes the next request fail; set beforehand, it keeps the
  // preview from opening.
  bool fail = false;

 private:
  sgutil::TMngPointer<fenk::IBrowserModel> m_model;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_styles{new CStyles()};
  sgutil::TMngPointer<fenk::IFontScriptMap> m_map;
};

// Closes the message boxes over the window as they come up: the other
// windows of the thread with its title.
class CBoxCloser {
 public:
  // The timer belongs to no window and its callback gets no pointer to this object, so the state
  // is static and one closer at a time can be in use. The ticks arrive through the thread's queue,
  // which a message box's own loop serves while the test is blocked in it.
  explicit CBoxCloser(platform::WindowHandle window) {
    s_window = window;
    s_closed = false;
    m_timer = platform::SetTimer(platform::kNoWindow, 0, 10, &Tick);
  }
  ~CBoxCloser() { platform::KillTimer(platform::kNoWindow, m_timer); }
  CBoxCloser(const CBoxCloser&) = delete;
  CBoxCloser& operator=(const CBoxCloser&) = delete;
  static bool Closed() { return s_closed; }

 private:
  static void Tick(platform::WindowHandle, uint32_t, uintptr_t, uint32_t) {
    platform::EnumThreadWindows(
        platform::CurrentThreadId(),
        [](platform::WindowHandle box, platform::LParam) {
          // The title tells a message box from the other dialogs: the page setup dialog, which may
          // be up at the same time, has a title of its own. The preview itself has the title too
          // and is left out by its handle.
          if (box != s_window && platform::IsWindowVisible(box) &&
              platform::GetWindowText(box) == platform::GetWindowText(s_window)) {
            // Posted, so the box closes from its own loop after the enumeration is over, not in
            // the middle of it.
            platform::PostMessage(box, platform::kWmClose, 0, 0);
            s_closed = true;
          }
          // Goes on to the remaining windows, so several boxes are closed in one tick.
          return true;
        },
        0);
  }

  static inline platform::WindowHandle s_window = platform::kNoWindow;
  static inline bool s_closed = false;
  uintptr_t m_timer = 0;
};

class PrintPreviewDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 400, 300},
                                     platform::kNoWindow, 0));
    setup.topMargin = setup.leftMargin = setup.bottomMargin = setup.rightMargin = kInch;
  }
  // The dialog goes first, and the messages its end leaves behind are dispatched while the parent
  // window and the provider still exist.
  void TearDown() override {
    dialog.reset();
    Pump();
  }

  // Opens a preview with the current setup and texts, so a test changes those first and then calls
  // this again. A preview from an earlier call is destroyed by the assignment, before the new one
  // gets its window. The two -1 defaults stand for no selection, which shows the whole document.
  void Open(int32_t language = 0, int32_t selectionStart = -1, int32_t selectionEnd = -1) {
    dialog =
        std::make_unique<D>(language, provider, setup, texts, 0, selectionStart, selectionEnd, 1, 1,
                            false, false, platform::Rect{40, 30, 540, 630}, parent.GetHandle());
    ASSERT_TRUE(dialog->Create(parent.GetHandle()));
    platform::ShowWindow(dialog->GetHandle(), platform::kSwShow);
    Pump();
  }
  platform::WindowHandle Canvas() { return dialog->GetPreviewCtrl().GetCanvas().GetHWND(); }
  // A key as the modal loop hands it over, with the modifiers held.
  void Key(int32_t key, bool control = false, bool shift = false) {
    // A key message does not say which modifiers are down, so they are set in the key state the
    // dialog reads. Both are set each time, also to false, so nothing held earlier counts.
    platform::SetKeyDown(platform::kVkControl, control);
    platform::SetKeyDown(platform::kVkShift, shift);
    const platform::Message message{Canvas(), platform::kWmKeyDown,
                                    static_cast<platform::WParam>(key), 1, 0};
    // The dialog sees the key first, and what it does not take goes on to the canvas. When the key
    // opens a modal dialog, this call returns only after that dialog has closed, and until then
    // the modifiers stay held.
    if (!dialog->PreTranslateMessage(message)) platform::DispatchMessage(message);
    platform::SetKeyDown(platform::kVkControl, false);
    platform::SetKeyDown(platform::kVkShift, false);
    Pump();
  }
  // Reaches the dialog as a button's command would, without going through the tool bar. It is
  // sent, so the handler has finished, a pop-up it opened included, when this returns.
  void Command(uint32_t command) {
    platform::SendMessage(dialog->GetHandle(), platform::kWmCommand,
                          controls::MakeCommandWParam(command, 0), 0);
    Pump();
  }
  int32_t PageCount() { return dialog->GetPreviewCtrl().GetPageView()->GetPageCount(); }
  // Takes the window's screen rectangle and subtracts the screen position of the dialog's client
  // corner. This gives client coordinates of the dialog for windows at whatever depth below it.
  platform::Rect Placement(platform::WindowHandle window) {
    platform::Rect rect;
    platform::GetWindowRect(window, rect);
    platform::Point origin{0, 0};
    platform::ClientToScreen(dialog->GetHandle(), origin);
    return {rect.left - origin.x, rect.top - origin.y, rect.right - origin.x,
            rect.bottom - origin.y};
  }

  // The order of these members matters. The provider is built from the document and the session's
  // font map, and the dialog refers to the provider, so each is declared after what it needs and
  // destroyed before it.
  testsupport::CTestDisplay display;
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  // A hundred paragraphs make three pages with the margins of SetUp, one column and fonts at 100
  // percent. The page counts in the tests rest on this.
  sgutil::TMngPointer<fenk::IBrowserDocument> document{
      new printfixture::CTextDocument(std::vector<std::u16string>(100, u"Text of a line"))};
  CProvider provider{document, session.Map()};
  controls::CControl parent;
  CPrintPageSetup setup;
  CPrintTexts texts;
  std::unique_ptr<D> dialog;
};

TEST_F(PrintPreviewDlg, OpensWithTheToolBarAboveAndThePageIndicatorBelowThePreview) {
  texts.previewTitle = u"Preview of Sample";
  Open();
  EXPECT_EQ(platform::GetWindowText(dialog->GetHandle()), u"Preview of Sample");
  platform::Rect client;
  platform::GetClientRect(dialog->GetHandle(), client);
  // Open passes the edges 40 and 540, and the full 500 between them is client width.
  EXPECT_EQ(client.right, 500);

  // The several-pages pop-up is not offered; the other buttons keep their
  // pictures.
  sgctls::CSGToolBar& bar = dialog->GetToolBar();
  EXPECT_EQ(bar.CommandToIndex(D::kMultiplePages), -1);
  // The numbers skip 4: leaving out the several-pages button must not shift the pictures of the
  // buttons after it.
  const struct {
    uint32_t command;
    int32_t image;
  } buttons[] = {{D::kPrint, 0},      {D::kPageSetup, 1},     {D::kZoomPageWidth, 2},
                 {D::kOnePage, 3},    {D::kChangeColumns, 5}, {D::kLargerFont, 6},
                 {D::kSmallerFont, 7}};
  for (const auto& button : buttons) {
    SCOPED_TRACE(button.command);
    ASSERT_GE(bar.CommandToIndex(button.command), 0);
    EXPECT_EQ(bar.GetButton(bar.CommandToIndex(button.command)).image, button.image);
  }
  EXPECT_TRUE(bar.UsesHighColourImages());

  // The three bands must fill the client area without gap or overlap. At a client height of h, the
  // strip takes 0 to 27, the preview 27 to h - 20 and the status bar h - 20 to h.
  const platform::Rect strip = Placement(dialog->GetReBar().GetHandle());
  const platform::Rect status = Placement(dialog->GetStatusBar().GetHandle());
  const platform::Rect preview = Placement(dialog->GetPreviewCtrl().GetHandle());
  EXPECT_EQ(strip.top, 0);
  EXPECT_EQ(strip.bottom, 27);
  EXPECT_EQ(status.bottom, client.bottom);
  EXPECT_EQ(status.top, client.bottom - 20);
  EXPECT_EQ(preview.top, 27);
  EXPECT_EQ(preview.bottom, status.top);
  EXPECT_EQ(preview.right, client.right);

  EXPECT_EQ(dialog->GetStatusBar().GetPaneText(0), u"Sample");
  EXPECT_EQ(dialog->GetStatusBar().GetPaneText(1), u"Page 1 of 3");
  // End shows the last page, and the indicator follows.
  Key(controls::kVkEnd);
  EXPECT_EQ(dialog->GetStatusBar().GetPaneText(1), u"Page 3 of 3");
  // Escape typed in the preview closes it, as it closes a dialog.
  EXPECT_FALSE(dialog->IsEnded());
  Key(controls::kVkEscape);
  // Ending does not destroy the dialog object, so its result can still be read.
  EXPECT_TRUE(dialog->IsEnded());
  EXPECT_EQ(dialog->GetResult(), controls::kIdCancel);
  // A translated format with a conversion that is no integer is not used.
  texts.pageIndicatorFormat = u"%s %d";
  Open();
  // The built-in text takes the place of the translated one. Formatting with it would make %s read
  // a page number as a pointer to text.
  EXPECT_EQ(dialog->GetStatusBar().GetPaneText(1), u"Page 1 of 3");
  texts.pageIndicatorFormat = u"Seite %d von %d";
  Open();
  EXPECT_EQ(dialog->GetStatusBar().GetPaneText(1), u"Seite 1 von 3");
}

TEST_F(PrintPreviewDlg, KeysAndButtonsScaleTheFontsWithinTwoToAThousandPercent) {
  Open();
  const int32_t pagesAtFullSize = PageCount();
  // Each row starts from the scale the row before it left, so their order matters. Shift steps by
  // 12, Control by 2, a plain key or a button by 4: 100 - 12 = 88, 88 - 2 = 86, 86 - 4 = 82, then
  // 82 + 12 = 94, 94 + 2 = 96, 96 + 4 = 100, and the buttons go to 104 and back.
  const struct {
    int32_t key;  // 0: the command
    uint32_t command;
    bool control;
    bool shift;
    int32_t scale;
  } steps[] = {{kVkSubtract, 0, false, true, 88},      {kVkSubtract, 0, true, false, 86},
               {kVkSubtract, 0, false, false, 82},     {kVkAdd, 0, false, true, 94},
               {kVkAdd, 0, true, false, 96},           {kVkAdd, 0, false, false, 100},
               {0, D::kLargerFont, false, false, 104}, {0, D::kSmallerFont, false, false, 100}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.scale);
    if (step.key != 0) {
      Key(step.key, step.control, step.shift);
    } else {
      Command(step.command);
    }
    EXPECT_EQ(dialog->GetFontScale(), step.scale);
  }
  // A click on the tool bar's button reaches the dialog through the strip
  // that holds the bar.
  sgctls::CSGToolBar& bar = dialog->GetToolBar();
  // The item's rectangle is in the bar's own client coordinates, which are also what the mouse
  // messages sent to the bar carry.
  const platform::Rect button = bar.GetItemRect(bar.CommandToIndex(D::kLargerFont));
  const platform::LParam middle = controls::LParamFromPoint(
      {(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  platform::SendMessage(bar.GetHandle(), platform::kWmLButtonDown, 1, middle);
  platform::SendMessage(bar.GetHandle(), platform::kWmLButtonUp, 0, middle);
  Pump();
  EXPECT_EQ(dialog->GetFontScale(), 104);
  // Back to 100, where the count of the next steps begins.
  Command(D::kSmallerFont);

  // The preview and its prints get the styles scaled.
  for (int i = 0; i < 25; ++i) Command(D::kLargerFont);
  // 25 steps of 4 from 100. The test stops here if this is off, because the doubled size below
  // depends on it.
  ASSERT_EQ(dialog->GetFontScale(), 200);
  EXPECT_GT(PageCount(), pagesAtFullSize);
  sgutil::TMngPointer<fenk::IBrowserModel> model;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles;
  sgutil::TMngPointer<fenk::IFontScriptMap> map;
  fenk::CFENKString title;
  double band = 0;
  double footerFont = 0;
  // The dialog answers the same request as the provider does. It passes the provider's context on,
  // with the styles changed by the font scale.
  dialog->GetPrintContext(setup, model, styles, map, title, band, footerFont);
  EXPECT_EQ(styles->GetStyle(27).GetStyleData().Get(fenk::EStyleValue::Value02), 2 * kTextSize);

  // Down to 2 percent at the least, up to 1000 at the most.
  for (int i = 0; i < 17; ++i) Key(kVkSubtract, false, true);
  // A step that would leave the range is not taken at all, rather than cut to the limit. From 200,
  // sixteen steps of 12 lead to 8, and the seventeenth would give -4, so 8 stays.
  EXPECT_EQ(dialog->GetFontScale(), 8);
  // 8, 6, 4, 2; the fourth step would give 0 and is not taken.
  for (int i = 0; i < 4; ++i) Key(kVkSubtract, true);
  EXPECT_EQ(dialog->GetFontScale(), 2);
  Command(D::kSmallerFont);
  EXPECT_EQ(dialog->GetFontScale(), 2);
  // From 2, 83 steps of 12 lead to 998. The 84th would give 1010 and is not taken, so the last 2
  // percent need the small step with Control.
  for (int i = 0; i < 84; ++i) Key(kVkAdd, false, true);
  EXPECT_EQ(dialog->GetFontScale(), 998);
  Key(kVkAdd, true);
  EXPECT_EQ(dialog->GetFontScale(), 1000);
  // 1004 would be over the limit, so the button changes nothing either.
  Command(D::kLargerFont);
  EXPECT_EQ(dialog->GetFontScale(), 1000);
}

TEST_F(PrintPreviewDlg, DigitKeysSetTheTextColumnsThatTheColumnPopUpOffers) {
  Open();
  const int32_t onePerPage = PageCount();
  EXPECT_FALSE(dialog->IsPageSetupChanged());
  // The pages are cut anew, and the preview goes back from the last page to
  // the page of the current position (the first).
  Key(controls::kVkEnd);
  Key('2');
  EXPECT_EQ(dialog->GetPageSetup().columns, 2);
  EXPECT_TRUE(dialog->IsPageSetupChanged());
  EXPECT_LT(PageCount(), onePerPage);
  EXPECT_EQ(dialog->GetPreviewCtrl().GetPageView()->GetFirstPage(), 1);
  // More columns than the page setup holds are not taken.
  Key('7');
  // A digit that is not taken leaves the earlier choice of 2 in place; it is neither cut to the
  // highest number nor reset to one.
  EXPECT_EQ(dialog->GetPageSetup().columns, 2);
  Key('4');
  EXPECT_EQ(dialog->GetPageSetup().columns, 4);
  // The new number must also have reached the provider: the dialog asks for the context again with
  // the changed setup, not just keeps the number for itself.
  EXPECT_EQ(provider.lastSetup.columns, 4);

  // The pop-up opens below its button and takes the click on its third
  // picture.
  platform::Rect popUp;
  {
    // The driver has to exist before the command, because Command does not return until the pop-up
    // is closed. The rectangle is taken inside the callback, since the window is gone afterwards.
    const testsupport::CWindowDriver driver(u"", [&](platform::WindowHandle window) {
      platform::GetWindowRect(window, popUp);
      // Posted, so the pop-up takes the click in its own loop once the callback is done.
      platform::PostMessage(window, platform::kWmLButtonDown, 1,
                            controls::LParamFromPoint({75, 20}));
    });
    Command(D::kChangeColumns);
    EXPECT_TRUE(testsupport::CWindowDriver::Seen());
  }
  EXPECT_EQ(dialog->GetPageSetup().columns, 3);
  sgctls::CSGToolBar& bar = dialog->GetToolBar();
  const platform::Rect button = bar.GetItemRect(bar.CommandToIndex(D::kChangeColumns));
  // The button's rectangle is in the bar's coordinates, the pop-up's in those of the screen, so
  // the corner is converted before the two are compared.
  platform::Point bottomLeft{button.left, button.bottom};
  platform::ClientToScreen(bar.GetHandle(), bottomLeft);
  EXPECT_EQ(popUp.left, bottomLeft.x);
  EXPECT_EQ(popUp.top, bottomLeft.y);

  // Page width, then one page again.
  Command(D::kZoomPageWidth);
  EXPECT_TRUE(dialog->IsFitWidth());
  Command(D::kOnePage);
  EXPECT_FALSE(dialog->IsFitWidth());
  EXPECT_EQ(dialog->GetRows(), 1);
  EXPECT_EQ(dialog->GetPageColumns(), 1);
}

TEST_F(PrintPreviewDlg, ShowsTheSelectionWhereMinusOneAndPositionsBeyondTheTextAreItsEnd) {
  const int32_t length = static_cast<int32_t>(document->GetTextLength());
  // With L as the length, -1 and 4 * L both become L. Equal ends select nothing, and then the
  // whole text is shown: -1 and -1, 0 and 0, and 4 * L and -1 all give 3 pages. The ends may come
  // in either order: -1 and L / 2 become L and L / 2 and show the second half, as L / 2 and -1 do.
  // Half of the hundred lines takes 2 pages, a third takes 1.
  const struct {
    int32_t start;
    int32_t end;
    int32_t pages;
  } rows[] = {
      {-1, -1, 3},        {0, 0, 3},           {length / 2, -1, 2},        {-1, length / 2, 2},
      {0, length / 3, 1}, {length * 4, -1, 3}, {length / 2, length * 4, 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.start) + " " + std::to_string(row.end));
    Open(0, row.start, row.end);
    EXPECT_EQ(PageCount(), row.pages);
  }
}

// The keys of the preview open the page setup and the print dialog over it.
TEST_F(PrintPreviewDlg, PageSetupChangesThePreviewWhenConfirmedAndControlPAsksForThePrinter) {
  using testsupport::CWindowDriver;
  using testsupport::dialogtest::Child;
  using testsupport::dialogtest::PostKey;
  // The keys typed into the dialogs come without the preview's modifiers.
  const auto release = [] {
    // Key releases the modifiers only after the dialog it opened has closed, so the driver has to
    // do it earlier. Otherwise Escape or Return would reach that dialog as a combination with
    // Control and Shift.
    platform::SetKeyDown(platform::kVkControl, false);
    platform::SetKeyDown(platform::kVkShift, false);
  };
  Open();
  const int32_t before = PageCount();
  {
    const CWindowDriver driver(u"Paper Setup", [&](platform::WindowHandle window) {
      release();
      PostKey(window, controls::kVkEscape);
    });
    Key('P', true, true);
    EXPECT_TRUE(CWindowDriver::Seen());
  }
  // A cancelled page setup leaves the preview's setup and its pages alone.
  EXPECT_FALSE(dialog->IsPageSetupChanged());
  EXPECT_EQ(PageCount(), before);
  // Control+Shift+P, and the page setup confirmed with the top margin typed.
  const auto confirmTop = [&](const std::u16string& inches) {
    // Replaces the text of the top margin's field and confirms with Return. Both are posted in
    // this order, so the new text is in the field when the dialog reads it.
    const CWindowDriver driver(u"Paper Setup", [&](platform::WindowHandle window) {
      release();
      testsupport::dialogtest::PostRetype(
          Child(window, sgappshare::CCustomPageSetupDialog::kTopEdit), inches);
      PostKey(window, controls::kVkReturn);
    });
    Key('P', true, true);
    EXPECT_TRUE(CWindowDriver::Seen());
  };
  confirmTop(u"3");
  EXPECT_TRUE(dialog->IsPageSetupChanged());
  // Three inches typed are 3000 thousandths, which the factor turns into the unit of the page
  // setup.
  EXPECT_DOUBLE_EQ(dialog->GetPageSetup().topMargin,
                   3000 * sgappshare::CCustomPageSetupDialog::kUnitFactor);
  // The larger margin leaves room for fewer lines on a page.
  EXPECT_GT(PageCount(), before);

  // A preview that cannot show the confirmed setup tells why, and the
  // caller still gets the setup.
  Open();
  // Set after Open, so the preview is already up and just its request for the changed setup fails.
  provider.fail = true;
  {
    // Must be running before the page setup is confirmed: the message box holds up confirmTop
    // until something closes it.
    const CBoxCloser closer(dialog->GetHandle());
    confirmTop(u"2");
    EXPECT_TRUE(CBoxCloser::Closed());
  }
  provider.fail = false;
  // The confirmed setup counts as changed although the preview could not be built from it.
  EXPECT_TRUE(dialog->IsPageSetupChanged());
  EXPECT_DOUBLE_EQ(dialog->GetPageSetup().topMargin,
                   2000 * sgappshare::CCustomPageSetupDialog::kUnitFactor);

  // The process number keeps test programs that run side by side from using the same file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sg_preview_cancelled-" + std::to_string(::getpid()) + ".pdf"))
                               .string();
  platform::PrinterSettings file;
  file.outputFile = path;
  // With a file as the printer's output, a print that went ahead despite the Escape would leave
  // the file behind, and the check below would find it.
  sgappshare::CApplicationPrinter::SetSettings(file);
  // Control+P and Control+Shift+F12 (0x7B).
  for (const auto& [key, shift] :
       {std::pair{int32_t{'P'}, false}, std::pair{int32_t{0x7B}, true}}) {
    SCOPED_TRACE(key);
    const CWindowDriver driver(u"Print", [&](platform::WindowHandle window) {
      release();
      PostKey(window, controls::kVkEscape);
    });
    Key(key, true, shift);
    EXPECT_TRUE(CWindowDriver::Seen());
    EXPECT_FALSE(dialog->IsEnded());  // the Escape was the print dialog's
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST_F(PrintPreviewDlg, ToolTipsComeFromTheTextsElseTheCommandStringsAndFitTheirBuffers) {
  texts.printTooltip = u"Print it";
  texts.largerFontTooltip = std::u16string(200, u'\u00e9');
  Open();
  // Asks the dialog for a tip as a tool tip control does, in wide or narrow characters by the
  // code. It returns the dialog's answer, which is 0 for a command without a tip. The strings
  // passed in change only when a text came back.
  const auto ask = [&](int32_t code, uintptr_t id, std::u16string& wide, std::string& narrow) {
    sgctls::NmTtDispInfoW w;
    sgctls::NmTtDispInfoA a;
    controls::NmHdr& header = code == sgctls::kTtnNeedTextW ? w.hdr : a.hdr;
    header.idFrom = id;
    header.code = code;
    const platform::LResult handled = platform::SendMessage(
        dialog->GetHandle(), platform::kWmNotify, id, reinterpret_cast<platform::LParam>(&header));
    // Copied at once, because the pointer may lead into the buffer inside w, which ends with this
    // call.
    if (code == sgctls::kTtnNeedTextW && w.text != nullptr) wide = w.text;
    if (code == sgctls::kTtnNeedTextA && a.text != nullptr) narrow = a.text;
    return handled;
  };
  std::u16string wide;
  std::string narrow;
  EXPECT_NE(ask(sgctls::kTtnNeedTextW, D::kPrint, wide, narrow), 0);
  EXPECT_EQ(wide, u"Print it");
  // The texts hold nothing for this command, so its command string is used.
  EXPECT_NE(ask(sgctls::kTtnNeedTextA, D::kOnePage, wide, narrow), 0);
  EXPECT_EQ(narrow, "One Page");
  // No command has the number 0 here, so the request is left unanswered.
  EXPECT_EQ(ask(sgctls::kTtnNeedTextW, 0, wide, narrow), 0);
  // A long text is cut to leave room for the terminating zero.
  ASSERT_NE(ask(sgctls::kTtnNeedTextW, D::kLargerFont, wide, narrow), 0);
  // The 200 characters are cut to 79, which with the terminating zero makes 80.
  EXPECT_EQ(wide, std::u16string(79, u'\u00e9'));
  ASSERT_NE(ask(sgctls::kTtnNeedTextA, D::kLargerFont, wide, narrow), 0);
  // Just the length is compared, as the bytes for this character depend on the conversion.
  EXPECT_EQ(narrow.size(), 79u);

  // A German interface falls back on the German strings; the dialog's own
  // texts still come first.
  struct SLocale {
    // The locale is shared by the whole process. The destructor takes it away again, also when an
    // ASSERT leaves the test early, so later tests do not run in German.
    explicit SLocale(int32_t language) {
      fenkappframework::CFENKLocale::SetInstance(sgutil::TMngPointer<fenkappframework::CFENKLocale>(
          new fenkappframework::CFENKLocale(language)));
    }
    ~SLocale() { fenkappframework::CFENKLocale::SetInstance({}); }
  } german(kGerman);
  // The dialog was opened before the language changed, so these texts show that the strings are
  // looked up at each request and not once at opening.
  const struct {
    uintptr_t id;
    const char16_t* text;
  } rows[] = {{D::kOnePage, u"Eine Seite"},
              {D::kSmallerFont, u"Kleinere Schrift"},
              {D::kChangeColumns, u"Spalten \u00e4ndern"},
              {D::kPrint, u"Print it"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_NE(ask(sgctls::kTtnNeedTextW, row.id, wide, narrow), 0);
    EXPECT_EQ(wide, row.text);
  }
}

TEST_F(PrintPreviewDlg, ARightToLeftInterfaceMirrorsTheDialogAndItsBars) {
  // Language 0 is the counter-check: without it, windows that are mirrored in whatever language
  // would pass as well.
  for (const int32_t language : {0, kHebrew}) {
    SCOPED_TRACE(language);
    Open(language);
    for (const platform::WindowHandle window :
         {dialog->GetHandle(), dialog->GetReBar().GetHandle(), dialog->GetToolBar().GetHandle(),
          dialog->GetStatusBar().GetHandle()}) {
      const bool mirrored = (platform::GetWindowLongPtr(window, platform::kGwlExStyle) &
                             platform::kWsExLayoutRtl) != 0;
      EXPECT_EQ(mirrored, language == kHebrew);
    }
  }
}

TEST_F(PrintPreviewDlg, APrintFromThePreviewUsesItsFontScaleAndColumns) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sg_preview_print-" + std::to_string(::getpid()) + ".pdf"))
                               .string();
  platform::PrinterSettings file;
  file.outputFile = path;
  sgappshare::CApplicationPrinter::SetSettings(file);
  Open();
  Key('3');
  // Scales from 100 to 200 percent, so the print has both a changed scale and changed columns to
  // take over.
  for (int i = 0; i < 25; ++i) Command(D::kLargerFont);
  const int32_t shown = PageCount();
  // No driver answers a dialog here: unlike Control+P, the button prints at once, and the file is
  // complete when the command returns.
  Command(D::kPrint);
  EXPECT_EQ(provider.lastSetup.columns, 3);
  EXPECT_EQ(pdfcheck::PageCount(path), shown);
  // Three is the count at 100 percent in one column. A print that ignored both settings would have
  // that many pages, so the comparison above must not be made with 3.
  EXPECT_NE(shown, 3);
  std::filesystem::remove(path);
}

TEST_F(PrintPreviewDlg, TheColumnPopUpTakesTheNumberUnderTheClick) {
  // The x coordinate picks the number: 30 still belongs to the first picture, 45 to the second. A
  // click below the pictures, at y 55, or left of the pop-up, at x -5, gives 0 and ends it as
  // cancelled.
  const struct {
    int32_t x;  // client coordinates of the click
    int32_t y;
    int32_t columns;
  } clicks[] = {{10, 20, 1},  {30, 20, 1}, {45, 20, 2}, {75, 40, 3},
                {100, 20, 4}, {50, 55, 0}, {-5, 20, 0}};
  for (const auto& click : clicks) {
    // Puts both coordinates into one number: a click at 10, 20 is reported as 20010.
    SCOPED_TRACE(click.x + 1000 * click.y);
    // The rectangle is the button's on the screen. The pop-up takes its left edge, 100, and starts
    // at its bottom, 102.
    CColumnDlg popUp(platform::Rect{100, 80, 124, 102});
    ASSERT_TRUE(popUp.Create(parent.GetHandle()));
    platform::Rect rect;
    platform::GetWindowRect(popUp.GetHandle(), rect);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 102);
    // The capture brings clicks outside the pop-up to it as well, which is how such a click can
    // close it. Once it has ended, the capture must be given up, or other windows would get no
    // mouse input.
    EXPECT_EQ(platform::GetCapture(), popUp.GetHandle());
    platform::SendMessage(popUp.GetHandle(), platform::kWmLButtonDown, 1,
                          controls::LParamFromPoint({click.x, click.y}));
    EXPECT_TRUE(popUp.IsEnded());
    EXPECT_EQ(popUp.GetResult(), click.columns == 0 ? controls::kIdCancel : controls::kIdOk);
    EXPECT_EQ(popUp.GetColumns(), click.columns);
    EXPECT_NE(platform::GetCapture(), popUp.GetHandle());
  }
}

// A white page with dark text in the middle of the preview, and the tool
// bar's red and navy pictures above it.
::testing::AssertionResult ShowsPagesUnderADrawnToolBar(const platform::Image& shown,
                                                        const platform::Rect& preview,
                                                        const platform::Rect& bar) {
  // Drops the top byte, which is not part of the colour, so pixels can be compared with plain RGB
  // values.
  const auto rgb = [&](int32_t x, int32_t y) {
    return shown.At(uint32_t(x), uint32_t(y)) & 0xFFFFFF;
  };
  size_t white = 0;
  size_t dark = 0;
  for (int32_t y = preview.top; y < preview.bottom; ++y) {
    for (int32_t x = preview.left; x < preview.right; ++x) {
      white += rgb(x, y) == 0xFFFFFF ? 1 : 0;
      // Dark need not mean black: drawn text has smoothed edges, so pixels are counted whose two
      // lower bytes are both under 0x60.
      dark += (rgb(x, y) & 0xFF) < 0x60 && ((rgb(x, y) >> 8) & 0xFF) < 0x60 ? 1 : 0;
    }
  }
  const size_t area = size_t(preview.right - preview.left) * size_t(preview.bottom - preview.top);
  // At least a fifth of the preview has to be white: for 400 by 500 pixels that is 40000 of
  // 200000. The message gives the counts, so a failure can be judged without the picture.
  if (white < area / 5) return ::testing::AssertionFailure() << "white " << white << " of " << area;
  if (dark < 200) return ::testing::AssertionFailure() << "only " << dark << " dark pixels";
  size_t red = 0;
  size_t navy = 0;
  for (int32_t y = bar.top; y < bar.bottom; ++y) {
    for (int32_t x = bar.left; x < bar.right; ++x) {
      red += rgb(x, y) == 0xC00000 ? 1 : 0;
      navy += rgb(x, y) == 0x000080 ? 1 : 0;
    }
  }
  // Both colours are compared exactly and both are required, so a bar with a plain background and
  // no pictures does not pass.
  if (red < 20 || navy < 20)
    return ::testing::AssertionFailure() << "tool bar: red " << red << ", navy " << navy;
  return ::testing::AssertionSuccess();
}

// The document printing service opens the preview modally; once it is up,
// End, a look at what it shows (on a display), then a digit typed and the
// window closed. What the steps saw.
struct SServiceRun {
  bool result = false;
  CPrintPageSetup changed;
  std::u16string indicator;
  // The picture and the two rectangles are filled in only for a run on a display; the rectangles
  // count from the window's own corner.
  platform::Image shown;
  platform::Rect preview;
  platform::Rect bar;
};

class PrintPreviewService : public PrintPreviewDlg {
 protected:
  // PrintPreview returns only when the preview is closed, so all the steps happen in the driver's
  // callback, which runs inside the preview's loop. The rectangle is given by position and size:
  // 40, 30, 500, 600 covers the same place as the edges 40, 30, 540, 630 in Open.
  SServiceRun Run(bool onDisplay, sggui::CRect where = sggui::CRect(40, 30, 500, 600),
                  CProvider* other = nullptr) {
    SServiceRun run;
    const testsupport::CWindowDriver driver(u"Print Preview", [&](platform::WindowHandle found) {
      auto* preview = dynamic_cast<D*>(controls::CControl::FromHandle(found));
      if (preview == nullptr) return;
      const platform::WindowHandle canvas = preview->GetPreviewCtrl().GetCanvas().GetHWND();
      // Sent rather than posted, so the last page is already chosen when the indicator is read
      // below.
      platform::SendMessage(canvas, platform::kWmKeyDown, controls::kVkEnd, 1);
      Pump();
      run.indicator = preview->GetStatusBar().GetPaneText(1);
      if (onDisplay) {
        platform::GetWindowRect(preview->GetPreviewCtrl().GetHandle(), run.preview);
        platform::GetWindowRect(preview->GetToolBar().GetHandle(), run.bar);
        platform::Rect frame;
        platform::GetWindowRect(found, frame);
        // The picture read from the display begins at the window's corner, so the screen
        // rectangles are moved by that corner to serve as pixel positions in it.
        for (platform::Rect* rect : {&run.preview, &run.bar}) {
          *rect = {rect->left - frame.left, rect->top - frame.top, rect->right - frame.left,
                   rect->bottom - frame.top};
        }
        // What the server shows, once it has painted the window.
        testsupport::PumpUntil([&] {
          // Waits until the server has carried out the drawing sent so far, as the picture would
          // otherwise show an earlier state. The width is checked before pixels are read, and the
          // last picture stays in run.shown for the test to save and check.
          platform::SyncDisplay();
          run.shown = platform::ReadDisplayedWindow(found);
          return run.shown.width > 0 &&
                 ShowsPagesUnderADrawnToolBar(run.shown, run.preview, run.bar);
        });
      }
      // Through the preview's own loop, as typed.
      platform::PostMessage(canvas, platform::kWmKeyDown, '3', 1);
      // Posted after the digit, so the loop sets the three columns first and the close then finds
      // the setup changed.
      platform::PostMessage(found, platform::kWmClose, 0, 0);
    });
    run.result = CFENKDocumentPrinting(parent.GetHandle())
                     .PrintPreview(0, other != nullptr ? *other : provider, setup, texts, where, 0,
                                   -1, -1, 1, 1, 0, 0, run.changed);
    EXPECT_TRUE(testsupport::CWindowDriver::Seen());
    return run;
  }
};

TEST_F(PrintPreviewService, RunsThePreviewAndHandsBackTheChangedPageSetup) {
  const SServiceRun run = Run(false);
  EXPECT_TRUE(run.result);
  EXPECT_EQ(run.changed.columns, 3);
  // The whole setup comes back, not just the number that was changed.
  EXPECT_DOUBLE_EQ(run.changed.leftMargin, kInch);
  EXPECT_EQ(run.indicator, u"Page 3 of 3");
  // The parent is disabled while the preview runs modally and has to take input again afterwards.
  EXPECT_TRUE(platform::IsWindowEnabled(parent.GetHandle()));

  // A rectangle from stored settings may lie anywhere: its edges are not
  // computed past the coordinates' range.
  for (const sggui::CRect where :
       {sggui::CRect(INT32_MAX - 100, INT32_MAX - 50, INT32_MAX, INT32_MAX),
        sggui::CRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX),
        sggui::CRect(40, 30, -500, INT32_MIN)}) {
    // In the first rectangle x + width is INT32_MAX - 100 + INT32_MAX, beyond what int32_t holds;
    // the third has a negative width and height. The preview has to open and close as usual with
    // each of them.
    SCOPED_TRACE(std::to_string(where.x) + " " + std::to_string(where.width));
    EXPECT_TRUE(Run(false, where).result);
  }
}

TEST_F(PrintPreviewService, APreviewThatCannotOpenIsAFailureNotAnAnswer) {
  // A parent window that is gone: the preview's window cannot be made.
  controls::CControl gone;
  ASSERT_TRUE(gone.CreateControl(0, platform::kWsPopup, {0, 0, 10, 10}, platform::kNoWindow, 0));
  // Kept from before the window is destroyed, so the service gets a handle that no longer names a
  // window.
  const platform::WindowHandle stale = gone.GetHandle();
  gone.DestroyControl();
  CPrintPageSetup changed;
  // A result of false would read as an answer from the user, so the failure has to come as an
  // exception.
  EXPECT_THROW(CFENKDocumentPrinting(stale).PrintPreview(0, provider, setup, texts,
                                                         sggui::CRect(40, 30, 500, 600), 0, -1, -1,
                                                         1, 1, 0, 0, changed),
               sgutil::CException);

  // Nor is a document the provider cannot give: its exception reaches the
  // caller, whose window takes input again.
  provider.fail = true;
  EXPECT_THROW(CFENKDocumentPrinting(parent.GetHandle())
                   .PrintPreview(0, provider, setup, texts, sggui::CRect(40, 30, 500, 600), 0, -1,
                                 -1, 1, 1, 0, 0, changed),
               sgutil::CException);
  EXPECT_TRUE(platform::IsWindowEnabled(parent.GetHandle()));
}

// On the X server that SG_TEST_DISPLAY names; skipped without one. The
// picture is kept in the build's surfaces folder.
TEST_F(PrintPreviewService, ShowsWhitePagesWithTextUnderADrawnToolBarOnTheDisplay) {
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const SServiceRun run = Run(true);
  EXPECT_EQ(run.indicator, u"Page 3 of 3");
  // Saved before the check, so the picture is there to look at when the check fails.
  testsupport::SaveSurface("print-preview-dialog", run.shown);
  EXPECT_TRUE(ShowsPagesUnderADrawnToolBar(run.shown, run.preview, run.bar));
}

// A paragraph beside a grey float, under a rule: the preview draws both.
TEST_F(PrintPreviewService, ShowsAFloatBesideItsTextAndARuleOnTheDisplay) {
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  // The array has no terminating zero, so its length of 11 is given where the string is made from
  // it. That number has to change along with the codes.
  const char16_t marker[] = {0xFBE4, 0x0874, 0x0829, 0x0826, 0x0825, 0x0841,
                             0x0821, 0x082B, 0x084D, 0x0875, 0xFBE5};
  std::u16string words;
  // Long enough to fill several lines, so the text has to wrap beside the float.
  for (int i = 0; i < 60; ++i) words += u"wrapped ";
  std::u16string codes = fenk::WStringToFENK(words, 0, 0) + char16_t{0xFB68} +
                         std::u16string(marker, 11) + fenk::WStringToFENK(u"Below the rule", 0, 0) +
                         char16_t{0xFB68};
  const sgutil::TMngPointer<fenk::IBrowserDocument> floatDocument(
      printfixture::CTextDocument::FromCodes(codes));
  // A provider of its own, so the fixture's document and model stay without the float.
  CProvider floats(floatDocument, session.Map());
  fenk::CGraphicAdornmentEntry entry;
  entry.Adornment = sgutil::TMngPointer<fenk::IGraphicAdornment>(
      new printfixture::CFakeAdornment(kInch, 360, sggui::CColor(0x80, 0x80, 0x80)));
  entry.Kind = fenk::kGraphicFloatLeft;
  floats.AddGraphic(entry);
  const SServiceRun run = Run(true, sggui::CRect(40, 30, 500, 600), &floats);
  testsupport::SaveSurface("print-preview-float-and-rule", run.shown);
  const auto rgb = [&](int32_t x, int32_t y) {
    return run.shown.At(uint32_t(x), uint32_t(y)) & 0xFFFFFF;
  };
  size_t grey = 0;
  // Starts at the right edge and moves left with each grey pixel found. Were there none, the count
  // of grey pixels below would report it.
  int32_t greyLeft = run.preview.right;
  for (int32_t y = run.preview.top; y < run.preview.bottom; ++y) {
    for (int32_t x = run.preview.left; x < run.preview.right; ++x) {
      if (rgb(x, y) != 0x808080) continue;
      ++grey;
      greyLeft = std::min(greyLeft, x);
    }
  }
  EXPECT_GE(grey, 100u) << "the float's box";
  // The box stands at the text's left edge; nothing is drawn in the margin
  // beside it, not after the rule either.
  size_t inMargin = 0;
  for (int32_t y = run.preview.top; y < run.preview.bottom; ++y) {
    // Looks at a strip of 28 columns left of the box: with the box at 200, these are 170 to 197.
    // The two columns next to the box are left out, and the strip does not reach beyond the
    // preview.
    for (int32_t x = std::max(greyLeft - 30, run.preview.left); x < greyLeft - 2; ++x) {
      inMargin += (rgb(x, y) & 0xFF) < 0x60 ? 1 : 0;
    }
  }
  EXPECT_EQ(inMargin, 0u);
}

}  // namespace printpreviewdlg_test
}  // namespace fenkappshare
