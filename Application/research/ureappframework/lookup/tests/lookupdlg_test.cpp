// The look-up dialog over stand-in reference works and a stand-in
// multimedia set: typing selects the first topic beginning with the text
// and marks the works (and the set) that hold it as an entry; switching
// the source searches it again and puts the focus where the user works;
// OK with two topics gives their documents in row order, with two titles
// their items; F7 returns to the find field; right to left mirrors the
// layout; without any source nothing is shown.

#include "ureappframework/lookup/lookupdlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "guiwindow/windowdriver.h"
#include "lookupmenufakes.h"
#include "platform/graphics/font.h"
#include "platform/graphics/fonts.h"
#include "platform/system/utf.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "sgctls/controls/edit.h"
#include "sgctls/publicationgroupsctrl.h"

namespace ureappframework {
namespace {

namespace controls = sgctls::controls;

fenk::CFENKString Text(const std::string& ascii) {
  return fenk::WStringToFENK(std::u16string(ascii.begin(), ascii.end()), 0, 0);
}

sgutil::TMngPointer<lookupmenufakes::CTitledWork> Work(std::vector<lookupfakes::STopic> topics) {
  sgutil::TMngPointer<lookupmenufakes::CTitledWork> work(new lookupmenufakes::CTitledWork);
  work->topics = std::move(topics);
  return work;
}

std::vector<int32_t> SelectedRows(const sgctls::CSGVirtualListCtrl& list) {
  std::vector<int32_t> rows;
  for (int32_t row = list.GetNextItem(-1, controls::kLvniSelected); row >= 0;
       row = list.GetNextItem(row, controls::kLvniSelected)) {
    rows.push_back(row);
  }
  return rows;
}

// PreTranslateMessage as the dialog's loop calls it.
class CKeyedLookupDlg : public CLookupDlg {
 public:
  using CLookupDlg::CLookupDlg;
  using CLookupDlg::PreTranslateMessage;
};

constexpr platform::WParam kF7 = 0x76;

class LookupDlg : public testing::Test {
 protected:
  LookupDlg() {
    // Work 0 has topics beginning with "ab" but not "AB" itself; work 1 has
    // "AB"; work 2 has neither.
    objects->works->works = {
        Work({{Text("AARON"), {1}},
              {Text("ABBA"), {4}},
              {Text("ABEL"), {2, 7}},
              {Text("ZION"), {3}}}),
        Work({{Text("AB"), {5}}, {Text("ABRAHAM"), {6}}}),
        Work({{Text("LIGHT"), {8}}}),
    };
  }

  // A multimedia set after the works: "ABBOT" names a sound, "ABYSS" two
  // pictures, "AB" one picture; the words in the dictionary's order.
  void AddMultimedia() {
    sgutil::TMngPointer<lookupmenufakes::CNamedManager> manager(new lookupmenufakes::CNamedManager);
    manager->data->items = {{Text("bell"), 0, 0}, {Text("sea"), 1, 0}, {Text("deep"), 1, 0}};
    manager->dictionary->words = {
        {Text("AB"), {{2, 0}}}, {Text("ABBOT"), {{0, 0}}}, {Text("ABYSS"), {{1, 0}, {2, 5}}}};
    manager->title = Text("Bilder");
    ureapputil::CMultimediaManagerInfo info;
    info.included = true;
    info.collectionName = u"Pictures";
    info.managerIndex = 3;
    info.text = u"lib";
    info.number = 7;
    info.manager = manager;
    objects->managers.push_back(info);
  }
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  sgutil::TMngPointer<lookupmenufakes::CMenuObjects> objects{new lookupmenufakes::CMenuObjects};
};

TEST_F(LookupDlg, TypingSelectsTheFirstTopicSoBeginningAndMarksTheWorksHoldingIt) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  CLookupDlg dialog(objects, u"Stichwortliste", u"OK", u"Abbrechen", {}, false);
  std::vector<int32_t> selectedFirst, selectedAfterSwitch, selectedUnknown;
  std::vector<bool> marked, markedUnknown;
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
    for (int32_t source = 0; source < 3; ++source) marked.push_back(dialog.IsSourceMarked(source));
    // The other work keeps the text and is searched again.
    dialog.GetSourcesBar().Select(1);
    textAfterSwitch = field->GetText();
    selectedAfterSwitch = SelectedRows(dialog.GetList());
    // A text that no work holds: nothing selected, nothing marked.
    platform::SetFocus(field->GetHandle());
    field->TypeText(u"q");
    selectedUnknown = SelectedRows(dialog.GetList());
    for (int32_t source = 0; source < 3; ++source)
      markedUnknown.push_back(dialog.IsSourceMarked(source));
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdCancel), 0);
  });
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  ASSERT_TRUE(testsupport::CWindowDriver::Seen());
  EXPECT_FALSE(okEnabledEmpty) << "the find field starts empty";
  EXPECT_EQ(selectedFirst, std::vector<int32_t>{1})
      << "ABBA, the first topic beginning with \"ab\"";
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
  CLookupDlg dialog(objects, u"Stichwortliste", u"", u"", Text("  ab "), false);
  std::u16string initial;
  const testsupport::CWindowDriver driver(u"Stichwortliste", [&](platform::WindowHandle window) {
    initial = dialog.GetFindField()->GetText();
    sgctls::CSGVirtualListCtrl& list = dialog.GetList();
    const uint32_t selected = controls::kLvisSelected;
    list.SetItemState(-1, 0, selected);
    list.SetItemState(2, selected, selected);
    list.SetItemState(1, selected, selected);
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdOk), 0);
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
    dialog.GetList().SetItemState(1, controls::kLvisSelected, controls::kLvisSelected);
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdOk), 0);
    endedEmpty = dialog.IsEnded();
    platform::SetFocus(dialog.GetFindField()->GetHandle());
    dialog.GetFindField()->TypeText(u"xyz");
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdOk), 0);
    endedUnknown = dialog.IsEnded();
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdCancel), 0);
  });
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  EXPECT_FALSE(endedEmpty);
  EXPECT_FALSE(endedUnknown);
}

// Each work's group shows the title the work is listed under in the
// collection its reference names (collection 2 here), not another.
TEST_F(LookupDlg, EachWorkIsShownUnderItsTitleInItsCollection) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const char* const titles[] = {"Topics", "Names", "Lights"};
  for (size_t i = 0; i < objects->works->works.size(); ++i) {
    objects->works->works[i]->listedTitles = {{2, Text(titles[i])}, {1, Text("elsewhere")}};
  }
  CLookupDlg dialog(objects, u"Stichwortliste", u"OK", u"Abbrechen", {}, false);
  std::vector<std::u16string> groups;
  const testsupport::CWindowDriver driver(u"Stichwortliste", [&](platform::WindowHandle window) {
    const sgctls::CPublicationGroupsCtrl& bar = dialog.GetSourcesBar();
    for (int32_t group = 0; group < bar.GetItemCount(); ++group) {
      std::u16string name;
      EXPECT_EQ(bar.GetAccessibleName(group + 1, name), 0);
      groups.push_back(name);
    }
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdCancel), 0);
  });
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  ASSERT_TRUE(testsupport::CWindowDriver::Seen());
  EXPECT_EQ(groups, (std::vector<std::u16string>{u"Topics", u"Names", u"Lights"}));
}

// The multimedia set follows the works after one separator; its rows show
// the picture of their one item's kind, or that of several; typing marks
// it when one of its titles is the text.
TEST_F(LookupDlg, TheMultimediaSetFollowsASeparatorAndIsSearchedLikeTheWorks) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  AddMultimedia();
  CLookupDlg dialog(objects, u"Stichwortliste", u"OK", u"Abbrechen", {}, false);
  std::vector<bool> separators, marked;
  std::u16string groupTitle;
  std::vector<int32_t> images, selected;
  std::vector<std::u16string> rows;
  const testsupport::CWindowDriver driver(u"Stichwortliste", [&](platform::WindowHandle window) {
    sgctls::CPublicationGroupsCtrl& bar = dialog.GetSourcesBar();
    for (int32_t group = 0; group < bar.GetItemCount(); ++group)
      separators.push_back(dialog.IsSourceSeparator(group));
    bar.Select(4);
    for (int32_t row = 0; row < dialog.GetList().GetItemCount(); ++row) {
      char16_t buffer[64] = {};
      controls::LvItem item;
      item.mask = controls::kLvifText | controls::kLvifImage;
      item.item = row;
      item.text = buffer;
      item.textMax = 64;
      dialog.GetList().GetSupplier()->GetDispInfo(item);
      rows.emplace_back(buffer);
      images.push_back(item.image);
    }
    controls::CEdit* field = dialog.GetFindField();
    platform::SetFocus(field->GetHandle());
    field->TypeText(u"ABY");
    selected = SelectedRows(dialog.GetList());
    field->SetText(u"AB");
    for (int32_t source = 0; source < 5; ++source) marked.push_back(dialog.IsSourceMarked(source));
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdCancel), 0);
  });
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  ASSERT_TRUE(testsupport::CWindowDriver::Seen());
  EXPECT_EQ(dialog.GetSourceCount(), 5);
  EXPECT_EQ(separators, (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"AB", u"ABBOT", u"ABYSS"}));
  EXPECT_EQ(images, (std::vector<int32_t>{1, 0, 3})) << "a picture, a sound, several";
  EXPECT_EQ(selected, std::vector<int32_t>{2});
  EXPECT_EQ(marked, (std::vector<bool>{false, true, false, false, true}));
}

// Two titles chosen: one target of the set's items in row order, and the
// open handler's selection names the set as the research objects do.
TEST_F(LookupDlg, OkWithTwoTitlesGivesTheirItemsForTheSet) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  objects->works->works.clear();
  AddMultimedia();
  CLookupDlg dialog(objects, u"Stichwortliste", u"", u"", Text("ab"), false);
  bool alone = false;
  const testsupport::CWindowDriver driver(u"Stichwortliste", [&](platform::WindowHandle window) {
    alone = dialog.GetSourcesBar().GetItemCount() == 1 && !dialog.IsSourceSeparator(0);
    sgctls::CSGVirtualListCtrl& list = dialog.GetList();
    const uint32_t chosen = controls::kLvisSelected;
    list.SetItemState(-1, 0, chosen);
    list.SetItemState(2, chosen, chosen);
    list.SetItemState(1, chosen, chosen);
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdOk), 0);
  });
  ASSERT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdOk);
  EXPECT_TRUE(alone) << "no separator without works";
  const CLookupDlg::LookupTarget& target = dialog.GetTarget();
  EXPECT_EQ(target.kind, CLookupDlg::LookupTarget::kMultimedia);
  EXPECT_EQ(target.title, Text("ABBOT"));
  EXPECT_EQ(target.included, 1);
  EXPECT_EQ(target.text, fenk::CFENKString(u"lib"));
  EXPECT_EQ(target.number, 7);
  const SLookupSelection selection = ToLookupSelection(target, 0);
  EXPECT_EQ(selection.kind, SLookupSelection::kMultimediaItems);
  EXPECT_EQ(selection.symbol, fenk::CFENKString(u"Pictures"));
  EXPECT_EQ(selection.number, 3);
  EXPECT_EQ(selection.items, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(selection.caption, u"ABBOT");
}

// F7 outside the find field goes back to it; in the field it is left to
// the field. With the sources bar focused a source change leaves the focus
// on the list, otherwise on the find field.
TEST_F(LookupDlg, F7AndASourceChangePutTheFocusWhereTheUserWorks) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  CKeyedLookupDlg dialog(objects, u"Stichwortliste", u"", u"", Text("ab"), false);
  bool takenInList = false, takenInField = true;
  platform::WindowHandle afterF7 = platform::kNoWindow, fromBar = platform::kNoWindow,
                         fromList = platform::kNoWindow, field = platform::kNoWindow,
                         list = platform::kNoWindow;
  const testsupport::CWindowDriver driver(u"Stichwortliste", [&](platform::WindowHandle window) {
    field = dialog.GetFindField()->GetHandle();
    list = dialog.GetList().GetHandle();
    platform::SetFocus(list);
    takenInList = dialog.PreTranslateMessage({list, platform::kWmKeyDown, kF7, 0, 0});
    afterF7 = platform::GetFocus();
    takenInField = dialog.PreTranslateMessage({field, platform::kWmKeyDown, kF7, 0, 0});

    platform::SetFocus(dialog.GetSourcesBar().GetHandle());
    dialog.GetSourcesBar().Select(1);
    fromBar = platform::GetFocus();
    platform::SetFocus(list);
    dialog.GetSourcesBar().Select(2);
    fromList = platform::GetFocus();
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdCancel), 0);
  });
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  ASSERT_TRUE(testsupport::CWindowDriver::Seen());
  EXPECT_TRUE(takenInList);
  EXPECT_EQ(afterF7, field);
  EXPECT_FALSE(takenInField);
  EXPECT_EQ(fromBar, list);
  EXPECT_EQ(fromList, field);
}

// Right to left the sources bar stands on the right of the list and the
// find field over the list, mirrored; the dialog works the same.
TEST_F(LookupDlg, RightToLeftMirrorsTheLayout) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft);
    CLookupDlg dialog(objects, u"Stichwortliste", u"", u"", {}, rightToLeft);
    platform::Rect bar{}, list{}, field{};
    std::vector<int32_t> selected;
    const testsupport::CWindowDriver driver(u"Stichwortliste", [&](platform::WindowHandle window) {
      platform::GetWindowRect(dialog.GetSourcesBar().GetHandle(), bar);
      platform::GetWindowRect(dialog.GetList().GetHandle(), list);
      platform::GetWindowRect(dialog.GetFindField()->GetHandle(), field);
      platform::SetFocus(dialog.GetFindField()->GetHandle());
      dialog.GetFindField()->TypeText(u"ab");
      selected = SelectedRows(dialog.GetList());
      platform::SendMessage(window, platform::kWmCommand,
                            static_cast<platform::WParam>(controls::kIdCancel), 0);
    });
    EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
    ASSERT_TRUE(testsupport::CWindowDriver::Seen());
    if (rightToLeft) {
      EXPECT_GE(bar.left, list.right);
    } else {
      EXPECT_LE(bar.right, list.left);
    }
    EXPECT_EQ(field.left, list.left);
    EXPECT_EQ(field.right, list.right);
    EXPECT_EQ(selected, std::vector<int32_t>{1});
  }
}

// The sources bar writes in the desktop's small interface face, as the
// font system really gives it (asked for again by that face), not in the
// controls' own font.
TEST_F(LookupDlg, TheSourcesBarWritesInTheDesktopsInterfaceFace) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const std::u16string desktop = platform::GetIconTitleFontFace();
  if (desktop.empty()) GTEST_SKIP() << "no fonts";
  CLookupDlg dialog(objects, u"Stichwortliste", u"", u"", {}, false);
  std::shared_ptr<const platform::Font> bar, list;
  const testsupport::CWindowDriver driver(u"Stichwortliste", [&](platform::WindowHandle window) {
    bar = dialog.GetSourcesBar().GetFont();
    list = dialog.GetList().GetFont();
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdCancel), 0);
  });
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  ASSERT_TRUE(testsupport::CWindowDriver::Seen());
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(bar.get(), list.get()) << "a font of its own";
  EXPECT_EQ(bar->GetRequest().faceName, bar->GetFaceName()) << "asked for by the face it got";
  EXPECT_EQ(bar->GetFaceName(),
            platform::GetActualFontFace(desktop.substr(0, 31), platform::kDefaultCharSet));
}

// Topics are found and matched by the collation of the work's language,
// letters in their equivalent forms: a spelling that differs only in case
// or accents counts, a longer or a different word does not.
TEST_F(LookupDlg, ATopicIsFoundByTheCollationOfItsWork) {
  CLookupDlg::CTopicListSupplier supplier(Text("Works"), ure::CPublicationReference(0, 1),
                                          Work({{Text("AARON"), {1}},
                                                {fenk::WStringToFENK(u"\u00C6GYPT", 0, 0), {2}},
                                                {fenk::WStringToFENK(u"\u00C9DEN", 0, 0), {3}},
                                                {Text("ZION"), {4}}}));
  struct SRow {
    std::u16string typed;
    bool entry;
    int32_t row;
  };
  const SRow rows[] = {
      {u"\u00C9DEN", true, 2}, {u"\u00E9den", true, 2}, {u"\u00E9de", false, 2},
      {u"aegypt", true, 1},    {u"zion", true, 3},      {u"EDEN", false, -1},
      {u"edenic", false, -1},  {u"", false, -1},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(platform::ToUtf8(row.typed));
    EXPECT_EQ(supplier.IsEntry(fenk::WStringToFENK(row.typed, 0, 1)), row.entry);
    controls::LvFindInfo find;
    find.flags = controls::kLvfiString | controls::kLvfiPartial;
    find.text = row.typed.c_str();
    EXPECT_EQ(supplier.FindItem(-1, find), row.row);
  }
}

// A title is the typed text when their keys agree: in capitals for a title
// marked as case-blind, as they stand otherwise; never for an empty text.
TEST_F(LookupDlg, ATitleIsTheTextByItsKeys) {
  const auto supplierOver = [](const std::u16string& word) {
    sgutil::TMngPointer<lookupmenufakes::CNamedManager> manager(new lookupmenufakes::CNamedManager);
    manager->dictionary->words = {{word, {{0, 0}}}};
    ure::CMultimediaLookupDescriptor descriptor;
    descriptor.source = sgutil::TMngPointer<ure::IMultimediaLookupSource>(
        new ure::CMultimediaLookupSource(manager));
    return std::make_unique<CLookupDlg::CMultimediaListSupplier>(descriptor);
  };
  const std::u16string caseBlind = u"\xFBE4\xFA34" + Text("Abyss") + u"\xFBE5";
  struct SRow {
    std::u16string word;
    std::string typed;
    bool entry;
  };
  for (const SRow& row :
       {SRow{caseBlind, "ABYSS", true}, SRow{caseBlind, "abyss", true},
        SRow{caseBlind, "abys", false}, SRow{caseBlind, "", false},
        SRow{Text("Apple"), "Apple", true}, SRow{Text("Apple"), "apple", false}}) {
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(supplierOver(row.word)->IsEntry(Text(row.typed)), row.entry);
  }
  EXPECT_EQ(supplierOver(caseBlind)->GetTarget(0).title, Text("Abyss"))
      << "shown without its markup";
}

// A set whose data names a language the system does not have (a damaged
// or foreign file) still answers every question of the dialog: its rows,
// title and searches come out empty or not found, nothing is thrown.
TEST_F(LookupDlg, ASetInAnUnknownLanguageAnswersWithoutThrowing) {
  sgutil::TMngPointer<lookupmenufakes::CNamedManager> manager(new lookupmenufakes::CNamedManager);
  manager->data->items = {{Text("bell"), 0, 0}};
  manager->data->language = 0x7FF0;
  manager->dictionary->words = {{Text("AB"), {{0, 0}}}, {Text("ABBOT"), {{0, 0}}}};
  ure::CMultimediaLookupDescriptor descriptor;
  descriptor.source =
      sgutil::TMngPointer<ure::IMultimediaLookupSource>(new ure::CMultimediaLookupSource(manager));
  CLookupDlg::CMultimediaListSupplier supplier(descriptor);
  char16_t buffer[64] = {};
  controls::LvItem item;
  item.mask = controls::kLvifText | controls::kLvifImage;
  item.item = 1;
  item.text = buffer;
  item.textMax = 64;
  EXPECT_NO_THROW(supplier.GetDispInfo(item));
  controls::LvFindInfo find;
  find.flags = controls::kLvfiString | controls::kLvfiPartial;
  find.text = u"AB";
  EXPECT_NO_THROW(supplier.FindItem(-1, find));
  EXPECT_NO_THROW(supplier.GetTitle());
  EXPECT_NO_THROW(supplier.IsEntry(Text("AB")));
  EXPECT_NO_THROW(supplier.GetTarget(0));
}

// No reference work: Cancel at once, no window.
TEST_F(LookupDlg, WithoutSourcesNothingIsShown) {
  objects->works->works.clear();
  // A set without titles offers nothing either.
  AddMultimedia();
  dynamic_cast<lookupmenufakes::CNamedManager&>(*objects->managers.front().manager)
      .dictionary->words.clear();
  CLookupDlg dialog(objects, u"Stichwortliste", u"", u"", Text("ab"), false);
  EXPECT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdCancel);
  EXPECT_EQ(dialog.GetHandle(), platform::kNoWindow);
  CLookupDialog seam;
  SLookupSelection selection;
  EXPECT_FALSE(seam.Show(platform::kNoWindow, objects, u"", u"", u"", u"ab", false, selection));
}

// While the look-up runs, its owner takes no input: a second look-up
// cannot be asked for over the first.
TEST_F(LookupDlg, TheDialogIsModalToItsOwner) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open());
  const platform::WindowHandle owner = platform::CreateWindowEx(
      0, u"Static", u"", platform::kWsVisible, 0, 0, 200, 100, platform::kNoWindow, 0, 0, nullptr);
  bool ownerEnabled = true;
  const testsupport::CWindowDriver driver(u"Stichwortliste", [&](platform::WindowHandle window) {
    ownerEnabled = platform::IsWindowEnabled(owner);
    platform::SendMessage(window, platform::kWmCommand,
                          static_cast<platform::WParam>(controls::kIdCancel), 0);
  });
  CLookupDialog seam;
  SLookupSelection selection;
  EXPECT_FALSE(
      seam.Show(owner, objects, u"Stichwortliste", u"OK", u"Abbrechen", u"ab", false, selection));
  ASSERT_TRUE(testsupport::CWindowDriver::Seen());
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(platform::IsWindowEnabled(owner));
  platform::DestroyWindow(owner);
}

}  // namespace
}  // namespace ureappframework
