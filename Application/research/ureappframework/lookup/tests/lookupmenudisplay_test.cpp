// Over a sample library of King James verses and a topical reference
// work: the look-up menu's entries as the work's volume writes its
// citations, and the look-up dialog on a real display. (The menu a double
// click in the document editor offers is the research browser plug-in's
// test.)

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "fenkappframework/systemfonttext.h"
#include "fenkctls/tests/samplefonts.h"
#include "guiwindow/testdisplay.h"
#include "guiwindow/windowdriver.h"
#include "lookupmenufakes.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "sgctls/controls/edit.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/publicationgroupsctrl.h"
#include "surfacecheck/surfacecheck.h"
#include "ureappframework/lookup/lookupcontextmenu.h"
#include "ureappframework/lookup/lookupdlg.h"
#include "ureappframework/lookup/tests/topiclibrary.h"

namespace ureappframework::lookup_menu_display_test {
namespace {

namespace controls = sgctls::controls;

class LookupMenuDisplay : public fenkctls::testing_support::SampleFontsTest,
                          protected topiclibrary::CTopicLibrary {};

// No display needed: over the sample library, a topic is offered as its
// work's citations are written (the work's title, then the topic's), as
// the style of the work's volume writes them.
TEST_F(LookupMenuDisplay, ATopicOfTheSampleLibraryIsLabelledAsItsVolumeWritesCitations) {
  BuildLibrary();
  lookupmenufakes::CRecordingShell shell;
  lookupmenufakes::CRecordingHandler handler;
  const sgutil::TMngPointer<ure::IDocumentIndex> noIndex;
  ShowLookupContextMenu(Codes(u"light"), nullptr, noIndex, m_objects->works, m_objects, {}, {},
                        nullptr, platform::kNoWindow, &shell, &handler, {});
  ASSERT_EQ(shell.shown, 1);
  ASSERT_FALSE(shell.entries.empty());
  EXPECT_EQ(shell.entries.front(),
            fenkappframework::ToMenuFontText(Codes(u"Nave's Topical Bible LIGHT"), 0, 0));
}

// The look-up dialog over the sample library and a multimedia set, "lig"
// typed: LIGHT selected and shown, and the set shown with LIGHTHOUSE
// selected. Then, back in the topics, a double click on LOVE chooses it
// when the button is released: the dialog ends with the topic's document.
TEST_F(LookupMenuDisplay, TheLookUpDialogFindsLightAndADoubleClickChoosesLove) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  BuildLibrary();
  sgutil::TMngPointer<lookupmenufakes::CNamedManager> pictures(new lookupmenufakes::CNamedManager);
  pictures->title = Codes(u"Pictures and Sounds");
  pictures->data->items = {
      {Codes(u"lighthouse"), 1, 0}, {Codes(u"lily"), 1, 0}, {Codes(u"roar"), 0, 0}};
  // The stand-in dictionary sorts by code, as lower-case titles agree.
  pictures->dictionary->words = {{Codes(u"lighthouse"), {{0, 0}}},
                                 {Codes(u"lily"), {{1, 0}}},
                                 {Codes(u"lion"), {{1, 0}, {2, 0}}},
                                 {Codes(u"roar"), {{2, 0}}}};
  ureapputil::CMultimediaManagerInfo info;
  info.included = true;
  info.collectionName = u"Pictures";
  info.manager = pictures;
  m_objects->managers.push_back(info);
  CLookupDlg dialog(m_objects, u"Stichwortliste der Nachschlagewerke", u"OK", u"Abbrechen", {},
                    false);
  int32_t selected = -1, selectedTitle = -1;
  bool okEnabled = false;
  const testsupport::CWindowDriver driver(
      u"Stichwortliste der Nachschlagewerke", [&](platform::WindowHandle window) {
        sgctls::controls::CEdit* field = dialog.GetFindField();
        ASSERT_NE(field, nullptr);
        platform::SetFocus(field->GetHandle());
        field->TypeText(u"lig");
        sgctls::CSGVirtualListCtrl& list = dialog.GetList();
        selected = list.GetNextItem(-1, controls::kLvniSelected);
        okEnabled = platform::IsWindowEnabled(dialog.GetDlgItem(controls::kIdOk));
        std::cout << testsupport::SaveSurface("lookup-dialog-lig",
                                              testsupport::ReadDisplayedWindowWhenPainted(window))
                  << "\n";
        dialog.GetSourcesBar().Select(2);
        selectedTitle = list.GetNextItem(-1, controls::kLvniSelected);
        std::cout << testsupport::SaveSurface("lookup-dialog-lig-multimedia",
                                              testsupport::ReadDisplayedWindowWhenPainted(window))
                  << "\n";
        dialog.GetSourcesBar().Select(0);
        platform::Rect row;
        ASSERT_TRUE(list.GetItemRect(2, row, controls::kLvirBounds));
        platform::Point point{row.left + 20, (row.top + row.bottom) / 2};
        platform::ClientToScreen(list.GetHandle(), point);
        platform::SynthesizePointerMove(point.x, point.y);
        for (int click = 0; click < 2; ++click) {
          platform::SynthesizeButton(1, true);
          platform::SynthesizeButton(1, false);
        }
      });
  ASSERT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdOk);
  EXPECT_EQ(selected, 1) << "LIGHT";
  EXPECT_EQ(selectedTitle, 0) << "lighthouse";
  EXPECT_TRUE(okEnabled);
  const CLookupDlg::LookupTarget& target = dialog.GetTarget();
  ASSERT_EQ(target.references.size(), 1u);
  EXPECT_EQ(target.references[0].GetDocument(), 2) << "LOVE";
  EXPECT_EQ(target.references[0].GetCollection(), m_objects->worksId);
}

}  // namespace
}  // namespace ureappframework::lookup_menu_display_test
