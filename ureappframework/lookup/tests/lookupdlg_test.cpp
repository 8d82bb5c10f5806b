// The look-up dialog over stand-in reference works: typing selects the
// first topic beginning with the text and marks the works that hold it as
// a topic; switching the work searches it again; OK with two topics gives
// their documents in row order; without any work nothing is shown.

#include "ureappframework/lookup/lookupdlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "guiwindow/windowdriver.h"
#include "lookupmenufakes.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "printfixture/printfixture.h"
#include "sgctls/controls/edit.h"
#include "sgctls/publicationgroupsctrl.h"

namespace ureappframework {
namespace {

namespace controls = sgctls::controls;

// Widens each char to one char16_t without decoding anything, so the result is right only for
// ASCII input.
fenk::CFENKString Text(const std::string& ascii) {
  return fenk::WStringToFENK(std::u16string(ascii.begin(), ascii.end()), 0, 0);
}

// Each topic is written as a title and its document numbers: {Text("ABEL"), {2, 7}} is one topic
// with two documents. The list is taken by value and moved into the work, so the tests can write
// it in place.
sgutil::TMngPointer<lookupmenufakes::CTitledWork> Work(std::vector<lookupfakes::STopic> topics) {
  sgutil::TMngPointer<lookupmenufakes::CTitledWork> work(new lookupmenufakes::CTitledWork);
  work->topics = std::move(topics);
  return work;
}

// Returns the selected rows in ascending order, because each search continues behind the row found
// last; without a selection the first search is already negative and the list stays empty.
std::vector<int32_t> SelectedRows(const sgctls::CSGVirtualListCtrl& list) {
  std::vector<int32_t> rows;
  // Starting at -1 lets row 0 be found as well.
  for (int32_t row = list.GetNextItem(-1, controls::kLvniSelected); row >= 0;
       row = list.GetNextItem(row, controls::kLvniSelected)) {
    rows.push_back(row);
  }
  return rows;
}

// The test framework builds a new fixture for each test, so a test may change or clear the works
// without affecting the others. Row numbers expected in the tests follow the order of the topics
// written in the constructor.
class LookupDlg : public testing::Test {
 protected:
  LookupDlg() {
    // Work 0 has topics beginning with "ab" but not "AB" itself; work 1 has
    // "AB"; work 2 has neither.
    objects->works->works = {
        Work({{Text("AARON"), {1}}, {Text("ABBA"), {4}}, {Text("ABEL"), {2, 7}}, {Text("ZION"), {3}}}),
        Work({{Text("AB"), {5}}, {Text("ABRAHAM"), {6}}}),
        Work({{Text("LIGHT"), {8}}}),
    };
  }
  // Declared before the objects, so the session exists when they are built and is destroyed after
  // them.
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  sgutil::TMngPointer<lookupmenufakes::CMenuObjects> objects{new lookupmenufakes::CMenuObjects};
};

TEST_F(LookupDlg, TypingSelectsTheFirstTopicSoBeginningAndMarksTheWorksHoldingIt) {
  testsupport::CTestDisplay display;
  // Must come before the dialog is created; on a machine without a test display the test is
  // skipped rather than failed.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  CLookupDlg dialog(objects, u"Stichwortliste", u"OK", u"Abbrechen", {}, false);
  // DoModal returns only after the dialog has ended, so the driver's callback gathers what it sees
  // in these variables and the checks follow afterwards.
  std::vector<int32_t> selectedFirst, selectedAfterSwitch, selectedUnknown;
  std::vector<bool> marked, markedUnknown;
  // Starts with the opposite of the expected value, so the check cannot pass if the callback never
  // sets it.
  bool okEnabledEmpty = true;
  std::u16string textAfterSwitch;
  const testsupport::CWindowDriver driver(u"Stichwortliste", [&](platform::WindowHandle window) {
    controls::CEdit* field = dialog.GetFindField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(dialog.GetSourceCount(), 3);
    EXPECT_EQ(dialog.GetCurrentSource(), 0);
    okEnabledEmpty = platform::IsWindowEnabled(dialog.GetDlgItem(controls::kIdOk));
    platform::SetFocus(field->GetHandle());
    field->TypeText(u"ab");
    selectedFirst = SelectedRows(dialog.GetList());
    // Work 0 holds ABBA but no topic AB, so it stays unmarked although a row is selected in it;
    // work 1 holds AB itself and is marked, whatever the case of the typed letters.
    for (int32_t source = 0; source < 3; ++source) marked.push_back(dialog.IsSourceMarked(source));
    // The other work keeps the text and is searched again.
    dialog.GetSourcesBar().Select(1);
    textAfterSwitch = field->GetText();
    // In work 1 the first match is AB in row 0, so a row left over from work 0, which was row 1,
    // would show here.
    selectedAfterSwitch = SelectedRows(dialog.GetList());
    // A text that no work holds: nothing selected, nothing marked.
    platform::SetFocus(field->GetHandle());
    // No title begins with "q", and none with "abq" either, so the outcome is the same whether the
    // letter replaces the old text or extends it.
    field->TypeText(u"q");
    selectedUnknown = SelectedRows(dialog.GetList());
    for (int32_t source = 0; source < 3; ++source) markedUnknown.push_back(dialog.IsSourceMarked(source));
    // Ends the dialog; without it DoModal below would not return.
    platform::SendMessage(window, platform::kWmCommand, static_cast<platform::WParam>(controls::kIdCancel), 0);
  });
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  // Comes before the other checks, since the variables still hold their initial values if the
  // callback did not run.
  ASSERT_TRUE(testsupport::CWindowDriver::Seen());
  EXPECT_FALSE(okEnabledEmpty) << "the find field starts empty";
  EXPECT_EQ(selectedFirst, std::vector<int32_t>{1}) << "ABBA, the first topic beginning with \"ab\"";
  EXPECT_EQ(marked, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(textAfterSwitch, u"ab");
  EXPECT_EQ(selectedAfterSwitch, std::vector<int32_t>{0});
  EXPECT_TRUE(selectedUnknown.empty());
  EXPECT_EQ(markedUnknown, (std::vector<bool>{false, false, false}));
}

// Two topics chosen: one target with the documents of both, in row order,
// in the work's publication and collection.
TEST_F(LookupDlg, OkWithTwoTopicsGivesOneTargetWithBothInRowOrder) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  // The blanks around the text are deliberate: the field must show it trimmed.
  CLookupDlg dialog(objects, u"Stichwortliste", u"", u"", Text("  ab "), false);
  std::u16string initial;
  const testsupport::CWindowDriver driver(u"Stichwortliste", [&](platform::WindowHandle window) {
    initial = dialog.GetFindField()->GetText();
    sgctls::CSGVirtualListCtrl& list = dialog.GetList();
    const uint32_t selected = controls::kLvisSelected;
    // Row -1 addresses all rows at once. This clears the selection the dialog made for the initial
    // text, so that only the two rows set next count.
    list.SetItemState(-1, 0, selected);
    // Row 2 is selected before row 1 on purpose, so that the order of selecting differs from the
    // order of the rows.
    list.SetItemState(2, selected, selected);
    list.SetItemState(1, selected, selected);
    platform::SendMessage(window, platform::kWmCommand, static_cast<platform::WParam>(controls::kIdOk), 0);
  });
  ASSERT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdOk);
  EXPECT_EQ(initial, u"ab") << "trimmed";
  const CLookupDlg::LookupTarget& target = dialog.GetTarget();
  EXPECT_EQ(target.kind, CLookupDlg::LookupTarget::kDocuments);
  std::vector<int32_t> documents;
  for (const ure::CDocumentTextReference& reference : target.references) {
    documents.push_back(reference.GetDocument());
    EXPECT_EQ(reference.GetPublication(), 0);
    EXPECT_EQ(reference.GetCollection(), 2u);
  }
  // Row 1 (ABBA) gives 4 and row 2 (ABEL) gives 2 and 7. Order of selection would give 2, 7, 4 and
  // sorting by number 2, 4, 7, so this result proves row order.
  EXPECT_EQ(documents, (std::vector<int32_t>{4, 2, 7}));
}

// OK with an empty find field or no row selected leaves the dialog open.
TEST_F(LookupDlg, OkWithoutTextOrRowKeepsTheDialogOpen) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  CLookupDlg dialog(objects, u"Stichwortliste", u"", u"", {}, false);
  bool endedEmpty = true, endedUnknown = true;
  const testsupport::CWindowDriver driver(u"Stichwortliste", [&](platform::WindowHandle window) {
    // A row is selected while the field is empty, so the first OK is refused for the missing text
    // alone.
    dialog.GetList().SetItemState(1, controls::kLvisSelected, controls::kLvisSelected);
    platform::SendMessage(window, platform::kWmCommand, static_cast<platform::WParam>(controls::kIdOk), 0);
    // Read right after each OK, because the Cancel at the end finishes the dialog in either case.
    endedEmpty = dialog.IsEnded();
    platform::SetFocus(dialog.GetFindField()->GetHandle());
    // Now there is text but no topic matches it; the search also has to drop the row selected by
    // hand above, or the second OK would succeed.
    dialog.GetFindField()->TypeText(u"xyz");
    platform::SendMessage(window, platform::kWmCommand, static_cast<platform::WParam>(controls::kIdOk), 0);
    endedUnknown = dialog.IsEnded();
    platform::SendMessage(window, platform::kWmCommand, static_cast<platform::WParam>(controls::kIdCancel), 0);
  });
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  EXPECT_FALSE(endedEmpty);
  EXPECT_FALSE(endedUnknown);
}

// No reference work: Cancel at once, no window.
TEST_F(LookupDlg, WithoutSourcesNothingIsShown) {
  // Emptied before the dialog is built. No display is opened here, because no window may appear.
  objects->works->works.clear();
  CLookupDlg dialog(objects, u"Stichwortliste", u"", u"", Text("ab"), false);
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  EXPECT_EQ(dialog.GetHandle(), platform::kNoWindow);
  CLookupDialog seam;
  SLookupSelection selection;
  // The second way into the look-up must report failure under the same conditions, even with a
  // text to search for.
  EXPECT_FALSE(seam.Show(objects, u"", u"", u"", u"ab", false, selection));
}

}  // namespace
}  // namespace ureappframework
