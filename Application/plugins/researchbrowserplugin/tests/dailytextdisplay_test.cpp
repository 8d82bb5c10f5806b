// On a real display: the daily text of 3 January 2011 in the document
// editor on a workbench page, where a click on "next day" opens the
// 4 January page in a second editor; a multimedia list with its audio and
// picture marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "appframework/widgets/locale.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "surfacecheck/surfacecheck.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/content/dailytextcontentprovider.h"
#include "ureappframework/content/multimediamultiplecontentprovider.h"
#include "ureappframework/content/tests/dailytextfakes.h"
#include "ureappframework/content/tests/multimedialistfakes.h"
#include "ureappframework/tests/workbencheditors.h"

namespace researchbrowserplugin {
namespace daily_text_display_test {
namespace {

using namespace ureappframework;

using daily_fakes::CDailyObjects;
using daily_fakes::Day;

constexpr uint16_t kGerman = 2;

// The fixture swaps the process-wide default locale for the length of a test, so the constructor
// sets it and the destructor puts the earlier one back. Tests that run later in the same process
// then find the locale they started with.
class DailyTextDisplay : public plugintest::PluginTest {
 protected:
  DailyTextDisplay() {
    RegisterDocumentEditor();
    appframework::ext::CLocale::SetDefault(sgutil::TMngPointer<appframework::ext::CLocale>(
        new appframework::ext::CLocale(1252, 0x0407)));
  }
  ~DailyTextDisplay() override { appframework::ext::CLocale::SetDefault(english); }
  // Encodes with the same language number that the test later hands to FENKToUnicode. Texts
  // encoded here can be compared directly with what a document holds, without decoding either
  // side.
  static std::u16string German(const std::u16string& text) {
    return fenk::WStringToFENK(text, kGerman, 0);
  }
  // The document editors open on the workbench's page, in its order.
  static std::vector<CResearchDocumentBrowserEditor*> Editors() {
    // The order matters to the caller: the first test takes element 1 as the editor that the click
    // opened.
    return workbencheditors::OpenEditorsOf<CResearchDocumentBrowserEditor>();
  }
  // Asks the active shell, so a CTestWorkbench must already exist when this is called.
  static platform::WindowHandle MainWindow() {
    return workbencheditors::ActiveShell()->GetHandle();
  }

  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  // A member initializer runs before the constructor body, so this holds the default from before
  // SetDefault replaced it. The destructor body runs before members are destroyed, so the pointer
  // is still good there.
  sgutil::TMngPointer<appframework::ext::CLocale> english =
      appframework::ext::CLocale::GetDefault();
};

// Follows one link from end to end: fake daily texts are set up, the page of the 3rd is opened,
// the real pointer clicks its next-day link, and the editor that appears is checked by its input,
// title and text.
TEST_F(DailyTextDisplay, TheDailyTextShowsAndNextDayOpensTheFollowingDate) {
  testsupport::CTestDisplay display;
  // A missing display skips the test, while a display that is named but cannot be opened fails it.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();

  sgutil::TMngPointer<CDailyObjects> objects(new CDailyObjects(kGerman));
  // The closing code unit is part of the string, so size() counts it and the ranges below include
  // it.
  const std::u16string monday =
      German(u"Und Gott sprach: Es werde Licht! Und es ward Licht.") + u"\xFB68";
  const std::u16string tuesday = German(u"Im Anfang war das Wort.") + u"\xFB68";
  const std::u16string other = German(u"Ein Text aus einer zweiten Publikation.") + u"\xFB68";
  // Ranges are pairs of start and length in bytes, hence the size doubled for 16-bit units. If
  // monday had 52 units, the pairs would begin {0, 104} and {104, ...}, the second length being
  // that of tuesday alone.
  objects->AddDocument(
      1, 100, monday + tuesday,
      {{0, static_cast<int32_t>(monday.size() * 2)},
       {static_cast<int32_t>(monday.size() * 2), static_cast<int32_t>(tuesday.size() * 2)}});
  objects->AddDocument(2, 200, other, {{0, static_cast<int32_t>(other.size() * 2)}});
  // The last argument of Day is the weekday, 1 for Monday the 3rd and 2 for Tuesday the 4th. The
  // 3rd gets a text from both documents; the 4th gets one that starts at the byte where monday
  // ends in document 1.
  objects->AddText(Day(2011, 1, 3, 1), 1, 0, 4);
  objects->AddText(Day(2011, 1, 3, 1), 2, 0, 106);
  objects->AddText(Day(2011, 1, 4, 2), 1, static_cast<int32_t>(monday.size() * 2), 4);

  // Created after the display and the objects, so it is destroyed before them when the test ends.
  workbencheditors::CTestWorkbench workbench;
  platform::MoveWindow(MainWindow(), 40, 40, 760, 420, true);
  CResearchDocumentBrowserEditor* first =
      workbencheditors::OpenEditorAs<CResearchDocumentBrowserEditor>(
          sgutil::TMngPointer<appframework::IEditorInput>(
              new CDailyTextEditorInput(objects, Day(2011, 1, 3, 1), 0, 0, 0)),
          kDocumentEditorId);
  ASSERT_NE(first, nullptr);
  std::cout << testsupport::SaveSurface("daily-text-2011-01-03",
                                        testsupport::ReadDisplayedWindowWhenPainted(MainWindow()))
            << "\n";

  // The range runs to the largest int32_t, so links are collected whatever the length of the
  // generated text.
  std::vector<fenk::CTextLink> links;
  first->GetContentProvider()->GetTextLinkProvider()->GetLinksOverlappingRange(0, 0x7FFFFFFF,
                                                                               links);
  // The link is picked by its kind, so the test does not depend on its wording or place on the
  // page.
  const auto next = std::find_if(links.begin(), links.end(), [](const fenk::CTextLink& link) {
    return link.GetKind() == kDailyTextNextDay;
  });
  ASSERT_NE(next, links.end());
  // Positions are bytes, so adding 2 moves one character into the link, away from its edge. The
  // point is then set 2 pixels to the right and at half height: a caret at x 50, y 100, height 16
  // gives (52, 108).
  const sggui::CRect caret = first->GetBrowser()->GetView()->GetCaretRect(next->GetStart() + 2);
  platform::Point point{caret.x + 2, caret.y + caret.height / 2};
  // The caret rectangle is in client coordinates, but the pointer is moved in screen coordinates.
  platform::ClientToScreen(first->GetBrowser()->GetHookedWindow(), point);
  // The button calls take no position, so the pointer must be over the link before the press.
  platform::SynthesizePointerMove(point.x, point.y);
  platform::SynthesizeButton(1, true);
  platform::SynthesizeButton(1, false);
  // The click is handled through the message queue, so messages are pumped until the second editor
  // is there. The assertion also makes index 1 below valid.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return Editors().size() == 2; }));

  CResearchDocumentBrowserEditor* second = Editors()[1];
  ASSERT_NE(second, nullptr);
  // The cast gives null if the link opened some other kind of input.
  auto* input = dynamic_cast<CDailyTextEditorInput*>(second->GetEditorInput().Get());
  ASSERT_NE(input, nullptr);
  // std::tm counts years from 1900 and months from 0, so 111 and 0 stand for January 2011.
  EXPECT_EQ(input->GetDate().tm_year + 1900, 2011);
  EXPECT_EQ(input->GetDate().tm_mon + 1, 1);
  EXPECT_EQ(input->GetDate().tm_mday, 4);
  EXPECT_EQ(fenk::FENKToUnicode(second->GetContentProvider()->GetTitle(), kGerman, 1),
            u"Text für Dienstag, 4. Januar 2011");
  // GetTextLength answers bytes and ReadText is given a count of 16-bit units, hence the division
  // by 2.
  const sgutil::TMngPointer<fenk::IDocument> document = second->GetContentProvider()->GetDocument();
  std::u16string text(document->GetTextLength() / 2, u'\0');
  document->ReadText(text.data(), static_cast<uint32_t>(text.size()), 0);
  EXPECT_NE(text.find(German(u"Im Anfang war das Wort.")), std::u16string::npos);
  // The links to the neighbouring days and weeks carry their pointers as
  // characters the fonts draw, not as codes the unit cannot convert.
  const std::u16string shown = fenk::FENKToUnicode(text, kGerman, 1);
  EXPECT_NE(shown.find(u'\u25C0'), std::u16string::npos);
  EXPECT_NE(shown.find(u'\u25B6'), std::u16string::npos);
  std::cout << testsupport::SaveSurface("daily-text-2011-01-04",
                                        testsupport::ReadDisplayedWindowWhenPainted(MainWindow()))
            << "\n";
}

// Four items are listed but three links are expected: the audio and picture lines have marks,
// which leaves out the film.
TEST_F(DailyTextDisplay, AMultimediaListShowsItsMarksBeforeTheAudioAndPictureLines) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  sgutil::TMngPointer<CDailyObjects> objects(new CDailyObjects(0));
  sgutil::TMngPointer<multimedia_fakes::CListManager> manager(new multimedia_fakes::CListManager);
  // Hides the fixture's member of the same name, which is a locale. This one encodes text in
  // language 0.
  const auto english = [](const std::u16string& text) { return fenk::WStringToFENK(text, 0, 0); };
  manager->data->items = {{0, 0, 0, english(u"Morning song"), {}},
                          {0, 1, 0, english(u"Map of the journeys"), {}},
                          {0, 2, 0, english(u"A short film"), {}},
                          {0, 0, 0, english(u"Evening hymn"), {}}};
  workbencheditors::CTestWorkbench workbench;
  platform::MoveWindow(MainWindow(), 60, 60, 640, 360, true);
  CResearchDocumentBrowserEditor* editor =
      workbencheditors::OpenEditorAs<CResearchDocumentBrowserEditor>(
          sgutil::TMngPointer<appframework::IEditorInput>(
              new CMultimediaMultipleDocumentEditorInput(
                  objects, manager, {{0, -1}, {1, -1}, {2, -1}, {3, -1}}, u"")),
          kDocumentEditorId);
  ASSERT_NE(editor, nullptr);
  auto* provider =
      dynamic_cast<CMultimediaMultipleBrowserContentProvider*>(editor->GetContentProvider());
  ASSERT_NE(provider, nullptr);
  // Asserted before the loop, because an empty list would pass the loop with nothing checked.
  ASSERT_EQ(provider->GetLinks().size(), 3u);
  for (const SMultimediaLineLink& link : provider->GetLinks()) {
    // A new set for each link keeps the count from adding up over the turns.
    fenk::CGraphicAdornmentSet marks;
    editor->GetBrowser()->GetMultimediaModel()->GetGraphicAdornmentsAt(link.start, marks);
    EXPECT_EQ(marks.size(), 1u) << link.start;
  }
  std::cout << testsupport::SaveSurface("multimedia-list",
                                        testsupport::ReadDisplayedWindowWhenPainted(MainWindow()))
            << "\n";
}

}  // namespace
}  // namespace daily_text_display_test
}  // namespace researchbrowserplugin
