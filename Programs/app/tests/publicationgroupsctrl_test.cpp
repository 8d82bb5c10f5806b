/*
 * Exercises the control that lists publication groups with their hit counts, by sending it keys
 * and mouse messages and reading back its groups, texts, notifications and pixels. A fixture puts
 * the control in a parent window that records each notification it receives, and binds it to fake
 * research objects whose switches decide which groups exist. After binding, a test normally sets
 * counts, which decide which rows show, and then acts on the rows. Both steps end in a finished
 * paint, and row positions are read after it. The spoken walk is tested on groups set directly,
 * and the last test reads colours from a real display.
 */
#include "app/search/publicationgroupsctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contentproviderfakes.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "stubpublication.h"
#include "surfacecheck/surfacecheck.h"

namespace publicationgroupsctrl_test {
namespace {

using sgctls::controls::LParamFromPoint;
using Group = CPublicationGroupsCtrl::SGroup;

// Keeps the notifications in the order of their arrival, so that a test can check both what was
// reported and how often. They are answered here with 0; other messages go on to the base class.
class CParent : public sgctls::controls::CControl {
 public:
  // A pop-up created without the visible style: the message tests need no window on the screen,
  // and the display test shows it itself.
  CParent() { CreateControl(0, platform::kWsPopup, {0, 0, 320, 240}, platform::kNoWindow, 0); }
  struct SRecord {
    int32_t code;
    // Stays -1 for a notification that carries no group key; real keys start at 0, so the two
    // cannot be confused.
    int32_t key;
  };
  std::vector<SRecord> records;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmNotify) {
      const auto* header = reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
      SRecord record{header->code, -1};
      // These two codes arrive with the larger SNotify structure. For another code nothing
      // promises more than the header, so the key must not be read.
      if (header->code == CPublicationGroupsCtrl::kSelectedCode ||
          header->code == CPublicationGroupsCtrl::kHotMovedCode) {
        record.key = reinterpret_cast<const CPublicationGroupsCtrl::SNotify*>(lParam)->key;
      }
      records.push_back(record);
      return 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// Replaces the two questions the control asks about its surroundings by plain fields. Setting a
// field tells the control nothing: the tests bind again after changing help, and send a property
// change after changing highVisibility.
class CGroups : public CPublicationGroupsCtrl {
 public:
  bool highVisibility = false;
  bool help = false;

 protected:
  bool IsHighVisibility() override { return highVisibility; }
  bool HasHelpPublication() override { return help; }
};

// A publication whose location gives its first range: references can be
// looked up in the library.
class CLocatedPublication : public uretest::CStubPublication {
 public:
  CLocatedPublication() {
    // This range is what sets the publication apart from the plain stub; with it the binding is
    // expected to offer the group with key 2.
    m_info.SetPair(ure::CPublicationLocationInfo::kFirstLocationRange, 1, 40);
  }
  const ure::CPublicationLocationInfo& GetLocationInfo() override { return m_info; }

 private:
  ure::CPublicationLocationInfo m_info;
};

// Three entries of which the first two yield no publication, so the one that matters comes last. A
// binding that gave up at the first bad entry would never find the located publication, and the
// cases expecting key 2 would fail.
class CLibrary : public ureappframework::content_fakes::CLanguageLibrary {
 public:
  // Entry 0 is missing, entry 1 damaged, entry 2 located when asked for.
  bool located = false;
  uint32_t GetEntryCount() override { return 3; }
  bool IsEntryAvailable(uint32_t entry) override { return entry != 0; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    // Thrown on every request for the entry, whatever the switches say, so each binding that asks
    // for it has to get past the exception.
    if (entry == 1) throw sgutil::CFormatException(u"damaged", u"test", 1);
    if (entry == 2 && located) {
      publication.Reset(new CLocatedPublication);
    } else {
      publication.Reset(new uretest::CStubPublication);
    }
  }
};

// A collection that is merely not empty: it reports two works but leaves the title, category and
// symbol strings as the caller passed them.
class CWorks : public stubs::TStubCollection<ure::IReferenceWorkCollection> {
 public:
  uint32_t GetEntryCount() override { return 2; }
  void GetReferenceWorkTitle(fenk::CFENKString&, uint32_t) override {}
  void GetReferenceWorkShortTitle(fenk::CFENKString&, uint32_t) override {}
  void GetReferenceWorkCategory(fenk::CFENKString&, uint32_t) override {}
  void GetReferenceWorkSymbol(fenk::CFENKString&, uint32_t) override {}
  uint16_t GetReferenceWorkLanguage(uint32_t) override { return 0; }
};

class CObjects : public ureappframework::content_fakes::CObjects {
 public:
  bool bible = false;
  bool works = false;
  // Kept under its concrete type so that a test can set `located`; GetLibrary hands out this same
  // object, so the switch reaches the control.
  sgutil::TMngPointer<CLibrary> fakeLibrary{new CLibrary};
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override {
    return fakeLibrary.DynamicCast<ure::ILibrary>();
  }
  // A null pointer stands for "no preferred Bible", and the group with key 1 is then absent.
  // Otherwise each call makes a new stub, so callers must not expect the same object twice.
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override {
    return bible ? sgutil::TMngPointer<ure::IBiblePublication>(new uretest::CStubEveryKind)
                 : sgutil::TMngPointer<ure::IBiblePublication>();
  }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override {
    return works ? sgutil::TMngPointer<ure::IReferenceWorkCollection>(new CWorks)
                 : sgutil::TMngPointer<ure::IReferenceWorkCollection>();
  }
};

// The parent is declared before the groups because members are built in that order and destroyed
// in reverse: its window exists when the constructor body asks for the handle, and it outlives the
// child control.
struct Fixture {
  Fixture() {
    groups.Create(0, platform::kWsVisible, {0, 0, 240, 200}, parent.GetHandle(), 2003);
    platform::UpdateWindow(groups.GetHandle());
  }
  void Bind(const sgutil::TMngPointer<CObjects>& objects) {
    groups.SetResearchObjects(objects.DynamicCast<ureapputil::IResearchObjectsProvider>());
    Paint();
  }
  // Invalidating alone would leave the painting for later; the update carries it out before
  // returning, so what a test reads next follows a finished paint.
  void Paint() {
    platform::InvalidateRect(groups.GetHandle(), nullptr, false);
    platform::UpdateWindow(groups.GetHandle());
  }
  // The groups after a search: search results with the count, the others
  // with theirs, all normal.
  void Counts(std::vector<int32_t> counts) {
    // Works on a copy and hands it back as a whole, so the control gets all new counts in one
    // step.
    std::vector<Group> next = groups.GetGroups();
    for (Group& group : next) {
      if (group.key == CPublicationGroupsCtrl::kAllPublications) continue;
      group.state = CPublicationGroupsCtrl::kNormal;
      // The index is the group's key, not its place in the list: without a Bible the groups are 0,
      // 2, 4, and key 2 still takes the third count. A list too short for a key throws instead of
      // giving a wrong count.
      group.count = counts.at(static_cast<size_t>(group.key));
    }
    groups.SetGroups(next);
    Paint();
  }
  void Key(int32_t key) {
    platform::SendMessage(groups.GetHandle(), platform::kWmKeyDown, static_cast<uint32_t>(key), 0);
  }
  void Press(int32_t index) {
    // The 1 says that the left button is down, as a real press does. The row must be showing,
    // since a hidden one has no place to aim at.
    platform::SendMessage(groups.GetHandle(), platform::kWmLButtonDown, 1,
                          LParamFromPoint(Middle(index)));
  }
  void Release(int32_t index) {
    platform::SendMessage(groups.GetHandle(), platform::kWmLButtonUp, 0,
                          LParamFromPoint(Middle(index)));
  }
  platform::Point Middle(int32_t index) {
    const platform::Rect rect = groups.GetRowRect(index);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  // One entry per group, hidden ones included with -1, so the positions match the group indexes.
  std::vector<int32_t> Tops() {
    std::vector<int32_t> tops;
    for (const Group& group : groups.GetGroups()) tops.push_back(group.top);
    return tops;
  }
  std::vector<int32_t> Keys() {
    std::vector<int32_t> keys;
    for (const Group& group : groups.GetGroups()) keys.push_back(group.key);
    return keys;
  }
  CParent parent;
  CGroups groups;
};

sgutil::TMngPointer<CObjects> Objects(bool bible, bool located, bool works) {
  sgutil::TMngPointer<CObjects> objects(new CObjects);
  objects->bible = bible;
  objects->fakeLibrary->located = located;
  objects->works = works;
  return objects;
}

TEST(PublicationGroupsCtrlTest, BindingShowsOnlyAllPublicationsSelected) {
  Fixture f;
  f.Bind(Objects(false, false, false));
  // Even with nothing to search, the search results group exists; it is disabled and hidden, and
  // all publications take the first row at 4, with no separator above.
  EXPECT_EQ(f.Keys(), (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(f.Tops(), (std::vector<int32_t>{-1, 4}));
  EXPECT_EQ(f.groups.GetSelectedGroupKey(), 4);
  EXPECT_EQ(f.groups.GetSelectedLabel(), u"Alle Publikationen");
  EXPECT_EQ(platform::GetWindowText(f.groups.GetHandle()),
            u"suchoptionen-steuerung, Alle Publikationen ");
  EXPECT_EQ(f.groups.GetAccessibleText(), platform::GetWindowText(f.groups.GetHandle()));
  // Margin, one row of 20, margin: 28.
  EXPECT_EQ(f.groups.GetPreferredHeight(), 4 + 20 + 4);
  EXPECT_EQ(f.groups.GetLanguage(), 0);
  EXPECT_EQ(f.groups.GetGroupAt(0).state, CPublicationGroupsCtrl::kDisabled);

  // The research objects decide which search groups there are.
  struct Case {
    bool bible, located, works, help;
    std::vector<int32_t> keys;
  };
  // Key 3 appears in two cases because either reference works or a help publication is enough for
  // it. Keys 0 and 4 are there in every case.
  const Case cases[] = {
      {true, false, false, false, {0, 1, 4}},     {false, true, false, false, {0, 2, 4}},
      {false, false, true, false, {0, 3, 4}},     {false, false, false, true, {0, 3, 4}},
      {true, true, true, false, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    f.groups.help = c.help;
    f.Bind(Objects(c.bible, c.located, c.works));
    EXPECT_EQ(f.Keys(), c.keys);
    // All publications come last and are selected again after each binding: with five keys the
    // index is 4, with three it is 2.
    EXPECT_EQ(f.groups.GetSelectedIndex(), static_cast<int32_t>(c.keys.size()) - 1);
  }
}

TEST(PublicationGroupsCtrlTest, CountsShowInTheLabelsAndHideEmptyGroups) {
  Fixture f;
  // Every switch is on, so all five groups exist and index and key are the same number throughout
  // this test.
  f.Bind(Objects(true, true, true));
  f.Counts({0, 0, 0, 0});
  // The search results stay with 0 hits, the others hide, and all
  // publications come after the separator line.
  EXPECT_EQ(f.Tops(), (std::vector<int32_t>{4, -1, -1, -1, 4 + 4 + 20 + 1 + 4}));
  EXPECT_EQ(CPublicationGroupsCtrl::FormatLabel(f.groups.GetGroupAt(0)), u"Suchergebnisse [0]");
  EXPECT_EQ(CPublicationGroupsCtrl::FormatLabel(f.groups.GetGroupAt(4)), u"Alle Publikationen");
  // The last row starts at 33; its 20 and the bottom margin of 4 make 57.
  EXPECT_EQ(f.groups.GetPreferredHeight(), 33 + 24);
  EXPECT_EQ(f.groups.GetRowRect(1).left, -1);

  f.Counts({7, 0, 2, 0});
  EXPECT_EQ(CPublicationGroupsCtrl::FormatLabel(f.groups.GetGroupAt(0)), u"Suchergebnisse [7]");
  EXPECT_EQ(CPublicationGroupsCtrl::FormatLabel(f.groups.GetGroupAt(2)), u"Quellenangaben [2]");
  // A shown row takes 24: 20 and a gap of 4. The search results at 4 put the references at 28, the
  // hidden group between them taking no room. The next row would start at 52, where the separator
  // of 1 and a gap of 4 move all publications to 57.
  EXPECT_EQ(f.Tops(), (std::vector<int32_t>{4, -1, 28, -1, 57}));

  // Long descriptions are cut with an ellipsis of three codes.
  std::vector<Group> described = f.groups.GetGroups();
  described[0].description = fenk::CFENKString(200, u'a');
  // Exactly at the limit, to show that 128 codes are still kept whole. The 200 codes above become
  // 128 plus the three of the ellipsis, 131 in all.
  described[2].description = fenk::CFENKString(128, u'b');
  f.groups.SetGroups(described);
  EXPECT_EQ(f.groups.GetGroupAt(0).description,
            fenk::CFENKString(128, u'a') + fenk::CFENKString(3, char16_t{2115}));
  EXPECT_EQ(f.groups.GetGroupAt(2).description, fenk::CFENKString(128, u'b'));
}

TEST(PublicationGroupsCtrlTest, KeysAndClicksPickGroups) {
  Fixture f;
  f.Bind(Objects(true, true, true));
  f.Counts({5, 0, 2, 0});  // shown: 0, 2, 4
  // Drops whatever the setting up reported, so that the records below count key presses from 0.
  f.parent.records.clear();
  f.Key(sgctls::controls::kVkDown);  // from the selected last group, wrapping to index 0
  f.Key(sgctls::controls::kVkDown);  // past the hidden Bible citations
  f.Key(sgctls::controls::kVkUp);
  f.Key(sgctls::controls::kVkUp);  // wraps to all publications
  ASSERT_EQ(f.parent.records.size(), 4u);
  // The number is written out rather than taken from the constant, so a change of the constant's
  // value is noticed here.
  for (const auto& record : f.parent.records) EXPECT_EQ(record.code, 1551);
  EXPECT_EQ(f.parent.records[0].key, 0);
  EXPECT_EQ(f.parent.records[1].key, 2);
  EXPECT_EQ(f.parent.records[2].key, 0);
  EXPECT_EQ(f.parent.records[3].key, 4);
  EXPECT_EQ(f.groups.GetCurrentGroupKey(), 4);
  // From 4 this passes the hidden group 3 and makes 2 hot. Enter then turns the hot group into the
  // selection and leaves none hot.
  f.Key(sgctls::controls::kVkUp);
  f.Key(sgctls::controls::kVkReturn);
  EXPECT_EQ(f.groups.GetSelectedGroupKey(), 2);
  EXPECT_EQ(f.groups.GetHotIndex(), -1);
  EXPECT_EQ(f.parent.records.back().code, 1550);
  EXPECT_EQ(f.parent.records.back().key, 2);
  EXPECT_EQ(platform::GetWindowText(f.groups.GetHandle()),
            u"suchoptionen-steuerung, Quellenangaben ");

  // A click selects; pressing on one group and releasing on another does
  // not; a disabled group is not chosen with the mouse, but with Enter.
  f.parent.records.clear();
  f.Press(0);
  f.Release(0);
  EXPECT_EQ(f.groups.GetSelectedGroupKey(), 0);
  // Both rows are enabled and showing, so it is the differing release that keeps the selection at
  // 0.
  f.Press(4);
  f.Release(0);
  EXPECT_EQ(f.groups.GetSelectedGroupKey(), 0);
  std::vector<Group> disabled = f.groups.GetGroups();
  disabled[2].state = CPublicationGroupsCtrl::kDisabled;
  f.groups.SetGroups(disabled);
  f.Press(2);
  f.Release(2);
  EXPECT_EQ(f.groups.GetSelectedGroupKey(), 0);
  // The button is not released here, so the selection that follows can come only from Enter.
  f.Press(2);
  f.Key(sgctls::controls::kVkReturn);
  EXPECT_EQ(f.groups.GetSelectedGroupKey(), 2);
  EXPECT_TRUE(f.groups.SelectGroupByKey(4));
  // No group has key 11: the call reports failure and leaves the selection as it was.
  EXPECT_FALSE(f.groups.SelectGroupByKey(1 + 10));
  EXPECT_EQ(f.groups.GetSelectedGroupKey(), 4);
  int selections = 0;
  for (const auto& record : f.parent.records) selections += record.code == 1550 ? 1 : 0;
  // The click on group 0, Enter on the disabled group 2 and the successful choice by key 4. The
  // stray release, the click on the disabled group and the unknown key add none.
  EXPECT_EQ(selections, 3);
}

TEST(PublicationGroupsCtrlTest, AccessibleNamesOfTheGroups) {
  Fixture f;
  f.Bind(Objects(true, false, false));
  std::u16string name;
  // The control itself is child 0 and the groups follow from 1, so three groups give 4 children.
  // Child 2 is therefore the group at index 1, and 4 is the first invalid number.
  EXPECT_EQ(f.groups.GetAccessibleChildCount(), 4);
  EXPECT_EQ(f.groups.GetAccessibleName(0, name), 0);
  EXPECT_EQ(name, u"suchoptionen-steuerung, Alle Publikationen ");
  EXPECT_EQ(f.groups.GetAccessibleName(2, name), 0);
  EXPECT_EQ(name, u"Bibelstellen");
  EXPECT_EQ(f.groups.GetAccessibleName(4, name), CPublicationGroupsCtrl::kEInvalidArg);
  EXPECT_EQ(f.groups.GetAccessibleName(-1, name), CPublicationGroupsCtrl::kEInvalidArg);
}

TEST(PublicationGroupsCtrlTest, TheMouseMakesAGroupHotUntilItLeaves) {
  Fixture f;
  f.Bind(Objects(true, false, false));
  std::vector<Group> described = f.groups.GetGroups();
  described[1].description = u"abc";
  described[1].count = 4;
  f.groups.SetGroups(described);
  // Painted before the row's middle is taken, because a new count can change which rows show and
  // where they lie.
  f.Paint();
  const platform::Point middle = f.Middle(1);
  platform::SendMessage(f.groups.GetHandle(), platform::kWmMouseMove, 0, LParamFromPoint(middle));
  EXPECT_EQ(f.groups.GetHotIndex(), 1);
  EXPECT_EQ(f.groups.GetCurrentGroupKey(), 1);
  // A move of a few pixels within the row changes nothing.
  platform::SendMessage(f.groups.GetHandle(), platform::kWmMouseMove, 0,
                        LParamFromPoint({middle.x + 3, middle.y + 2}));
  EXPECT_EQ(f.groups.GetHotIndex(), 1);
  platform::SendMessage(f.groups.GetHandle(), platform::kWmMouseLeave, 0, 0);
  EXPECT_EQ(f.groups.GetHotIndex(), -1);
  // With no hot group, the current group falls back to the selected one; while the mouse was on
  // the row it was 1, though 4 stayed selected.
  EXPECT_EQ(f.groups.GetCurrentGroupKey(), 4);
}

// Next comes before the first read because the iterator starts ahead of its first item. The limit
// stops a walk that would never end, so that such an error fails the comparison instead of hanging
// the test.
std::vector<std::u16string> Walk(ureappframework::accessibility::ITextToSpeechItemIterator& walk,
                                 int limit = 20) {
  std::vector<std::u16string> items;
  while (walk.HasNext() && limit-- > 0) {
    walk.Next();
    items.push_back(walk.GetCurrentItem());
  }
  return items;
}

TEST(PublicationGroupsCtrlTest, TheSpokenWalkEndsWhateverTheGroups) {
  // Without a selection: from the first group, once through.
  Fixture f;
  // The labels are single letters that never turn up in the spoken texts: those are chosen by the
  // group's key, with the count added except for all publications.
  f.groups.SetGroups({{0, 1, u"a", -1, 5, {}}, {1, 1, u"b", -1, 0, {}}, {4, 1, u"c", -1, 1, {}}});
  {
    CPublicationGroupsSpeakableItemIterator walk(f.groups);
    EXPECT_FALSE(walk.HasPrevious());
    EXPECT_EQ(Walk(walk),
              (std::vector<std::u16string>{u"search occurrences, 5 results",
                                           u"scriptures, 0 results", u"all publications"}));
  }
  // From the current group, wrapping past the last.
  f.groups.SelectGroup(1);
  {
    CPublicationGroupsSpeakableItemIterator walk(f.groups);
    EXPECT_EQ(Walk(walk),
              (std::vector<std::u16string>{u"scriptures, 0 results", u"all publications",
                                           u"search occurrences, 5 results"}));
  }
  // Groups that shrink during the walk still end it.
  {
    // Made for three groups, the walk has two steps left after the first. Both fall on the only
    // remaining group, which is why it is read twice rather than the walk running past the end.
    CPublicationGroupsSpeakableItemIterator walk(f.groups);
    walk.Next();
    f.groups.SetGroups({{2, 1, u"r", -1, 3, {}}});
    EXPECT_EQ(Walk(walk),
              (std::vector<std::u16string>{u"references, 3 results", u"references, 3 results"}));
  }
  // No groups: nothing to read.
  f.groups.SetGroups({});
  CPublicationGroupsSpeakableItemIterator empty(f.groups);
  EXPECT_FALSE(empty.HasNext());
  // Without groups the selected key is reported as that of all publications, and the height is 0,
  // without even the margins.
  EXPECT_EQ(f.groups.GetSelectedGroupKey(), 4);
  EXPECT_EQ(f.groups.GetPreferredHeight(), 0);
}

TEST(PublicationGroupsCtrlTest, ThePreferenceForHighVisibilityRedraws) {
  Fixture f;
  f.Bind(Objects(false, false, false));
  const platform::Image normal = platform::CaptureWindow(f.groups.GetHandle());
  // The point lies below the single row, on bare background. It must not be yellow beforehand, or
  // the second reading would prove nothing; the mask leaves out the top byte, which holds no
  // colour.
  EXPECT_NE(normal.At(200, 100) & 0xFFFFFF, 0xFFFF00u);
  f.groups.highVisibility = true;
  f.groups.PropertyChange(appframework::CPropertyChangeEvent(u"Accessibility"));
  const platform::Image yellow = platform::CaptureWindow(f.groups.GetHandle());
  EXPECT_EQ(yellow.At(200, 100) & 0xFFFFFF, 0xFFFF00u);
}

TEST(PublicationGroupsCtrlDisplay, TheGroupsWithTheirCountsOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  {
    Fixture f;
    f.Bind(Objects(true, true, true));
    // Group 2 is empty and hides, so the rows start at 4, 28 and 52, and all publications at 81.
    f.Counts({7, 3, 0, 2});
    f.groups.SelectGroupByKey(0);
    // The control already has the visible style, but as a child it appears only once its parent is
    // shown.
    platform::ShowWindow(f.parent.GetHandle(), platform::kSwShow);
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(f.parent.GetHandle());
    testsupport::SaveSurface("publicationgroups-counts", shown);
    // The picture is of the parent, whose top left corner the control shares, so control positions
    // serve as picture positions without an offset.
    ASSERT_EQ(shown.width, 320u);
    const auto at = [&](int32_t x, int32_t y) {
      return shown.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & 0xFFFFFF;
    };
    const uint32_t face = sgctls::controls::GetControlColor(sgctls::controls::kColorBtnFace);
    const uint32_t background =
        sgctls::controls::GetControlColor(sgctls::controls::kColorBtnHighlight);
    const uint32_t shadow = sgctls::controls::GetControlColor(sgctls::controls::kColorBtnShadow);
    // The frame, the icon column, the background right of the rows, the
    // separator above all publications and the strip at the bottom.
    EXPECT_EQ(at(0, 100), shadow);
    EXPECT_EQ(at(2, 150), face);
    EXPECT_EQ(at(237, 150), background);
    const int32_t last = f.groups.GetGroupAt(f.groups.FindGroupIndex(4)).top;
    EXPECT_EQ(at(150, last - 5), shadow);
    EXPECT_EQ(at(150, 195), face);
    // The selected search results are filled (the control has no focus),
    // the unselected rows are not; the topics row shows its icon.
    const int32_t selectedTop = f.groups.GetGroupAt(0).top;
    EXPECT_EQ(at(200, selectedTop + 10), face);
    const int32_t topicsTop = f.groups.GetGroupAt(f.groups.FindGroupIndex(3)).top;
    EXPECT_EQ(at(200, topicsTop + 10), background);
    // Counts the pixels in the icon's square of 20 by 20 that have neither ground colour. A
    // threshold of 30 out of 400 asks for a drawn icon without fixing its exact look.
    int coloured = 0;
    for (int32_t y = topicsTop; y < topicsTop + 20; ++y) {
      for (int32_t x = 4; x < 24; ++x)
        coloured += at(x, y) != face && at(x, y) != background ? 1 : 0;
    }
    EXPECT_GT(coloured, 30);
    // The labels are drawn: dark pixels right of the icons in each row.
    for (const int32_t top : {selectedTop, topicsTop, last}) {
      int dark = 0;
      for (int32_t y = top; y < top + 20; ++y) {
        // Starts at 32 to stay clear of the icons, and tests the lowest colour byte alone, which
        // is enough to tell dark text from a light ground.
        for (int32_t x = 32; x < 200; ++x) dark += (at(x, y) & 0xFF) < 0x60 ? 1 : 0;
      }
      EXPECT_GT(dark, 20) << "row at " << top;
    }
  }
}

}  // namespace
}  // namespace publicationgroupsctrl_test
