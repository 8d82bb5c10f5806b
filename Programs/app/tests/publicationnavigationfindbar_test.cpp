// The publication navigation list's find bar over a small library view with
// a list of new publications: typing selects the best matching document,
// find next and previous step through the matches, the bar's focus and
// close button hide it, type-to-find at the other levels, and the close
// button on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/applicationdisplaysettings.h"
#include "app/controls/closeiconbutton.h"
#include "app/navigation/collectionsviewsupplier.h"
#include "app/navigation/publicationnavigationlistctrl.h"
#include "fenkbase/styles/styleimpl.h"
#include "guiwindow/testdisplay.h"
#include "navigationfakes.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/menu.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "stubpublication.h"
#include "surfacecheck/surfacecheck.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/ureexceptions.h"
#include "ure/views/ilibraryview.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace publicationnavigationfindbar_test {
namespace {

using navigationfakes::CFakeList;
using navigationfakes::CFakeTreeSupplier;
using navigationfakes::SDoc;
using L = CPublicationNavigationListCtrl;

constexpr int32_t kCtrlId = 2002;
constexpr uint32_t kNewPublications = 21;
// The table-of-contents group the library view gives an item: its id plus
// this, so that a test sees which item's place was used.
constexpr int32_t kGroupBase = 100;

platform::Image Picture(uint32_t size) {
  platform::Image image;
  image.width = size;
  image.height = size;
  image.pixels.assign(size_t{size} * size, 0);
  return image;
}

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

// A publication whose titles match when they hold the typed text (any
// case); it answers the matches in ascending order, and after them the
// rows `beyond` that its table holds past the level's rows.
class CTitledPublication : public uretest::CStubEveryKind {
 public:
  explicit CTitledPublication(std::vector<std::u16string> titles) : m_titles(std::move(titles)) {}
  void GetDocumentTitle(uint32_t document, fenk::CFENKString& title) override {
    title = m_titles.at(document);
  }
  uint32_t GetDocumentCount() override { return static_cast<uint32_t>(m_titles.size()); }
  bool FindCleanedTitles(const fenk::CFENKString& text, const CPosition& position,
                         const ure::IEntryCleaner&, std::vector<uint32_t>& entries) override {
    ++finds;
    lastPosition = position;
    entries.clear();
    for (size_t i = 0; i < m_titles.size(); ++i) {
      if (Lower(m_titles[i]).find(Lower(text)) != std::u16string::npos) {
        entries.push_back(static_cast<uint32_t>(i));
      }
    }
    if (!entries.empty()) entries.insert(entries.end(), beyond.begin(), beyond.end());
    return !entries.empty();
  }

  std::vector<uint32_t> beyond;
  int finds = 0;
  CPosition lastPosition{-1, -1, -1};

 private:
  std::vector<std::u16string> m_titles;
};

// A collection's publications by index; a missing one is not available,
// and the index `unknown` is none of the collection's.
class CObjects : public stubs::CStubObjectsProvider {
 public:
  std::map<uint32_t, sgutil::TMngPointer<CTitledPublication>> publications;
  uint32_t unknown = UINT32_MAX;
  int opened = 0;
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    ++opened;
    if (entry == unknown) {
      throw ure::CPublicationNotFoundException(u"not in the collection", __LINE__);
    }
    const auto found = publications.find(entry);
    if (found == publications.end()) {
      throw ure::CPublicationNotAvailableException(u"missing publication file", __LINE__);
    }
    publication = found->second.DynamicCast<ure::IPublication>();
  }
};

// Item i of the view stands for a publication at table-of-contents place
// (kGroupBase + i, 1, 2); ids at or past the count are no items.
class CItemInfo : public ure::ILibraryView::CItem::IItemInfo {
 public:
  explicit CItemInfo(int32_t id) : m_id(id) {}
  bool IsAvailable() override { return true; }
  std::u16string GetTitle() override { return u""; }
  std::u16string GetIcon() override { return u""; }
  int32_t GetKind() override { return 1; }
  bool IsPublication() override { return true; }
  int32_t GetPublicationIndex() override { return m_id; }
  int32_t GetTOCOrder() override { return 1; }
  int32_t GetTOCGroup() override { return kGroupBase + m_id; }
  int32_t GetTOCSection() override { return 2; }
  bool IsDocument() override { return false; }
  bool GetDocumentReference(ure::CDocumentTextReference&) override { return false; }

 private:
  int32_t m_id;
};

class CView : public ure::ILibraryView {
 public:
  explicit CView(int32_t count) : m_count(count) {}
  void ProcessItems(IItemProcessor&) override {}
  std::u16string GetTitle() override { return u"view"; }
  std::u16string GetSymbol() override { return u"view"; }
  CItem GetRootItem() override { return CItem(); }
  bool GetParent(int32_t, int32_t&) override { return false; }
  bool GetFirstChild(int32_t, int32_t&) override { return false; }
  bool GetNextSibling(int32_t, int32_t&) override { return false; }
  bool GetPreviousSibling(int32_t, int32_t&) override { return false; }
  int32_t GetChildIndex(int32_t) override { return 0; }
  int32_t GetItemCount() override { return m_count; }
  void GetItem(int32_t id, CItem& item) override {
    if (id >= m_count) throw std::out_of_range("no item of the view");
    item =
        id < 0 ? CItem() : CItem(id, -1, sgutil::TMngPointer<CItem::IItemInfo>(new CItemInfo(id)));
  }
  bool FindPublicationItem(int32_t, int32_t&, bool) override { return false; }
  bool FindDocumentItem(const ure::CDocumentReference&, int32_t&) override { return false; }

 private:
  int32_t m_count;
};

class CLibrary : public stubs::CStubLibrary {
 public:
  explicit CLibrary(int32_t items) : m_view(new CView(items)) {}
  uint16_t GetLanguage() override { return 0; }
  uint32_t GetViewCount() override { return 1; }
  sgutil::TMngPointer<ure::ILibraryView> GetView(uint32_t) override { return m_view; }
  // Every list document is also the library's.
  bool ImportDocumentReference(ure::IPublicationCollection&, uint32_t entry, int32_t document,
                               ure::CDocumentReference& reference) override {
    reference = ure::CDocumentReference(document, static_cast<int32_t>(entry),
                                        CFakeTreeSupplier::kCollection);
    return true;
  }

 private:
  sgutil::TMngPointer<ure::ILibraryView> m_view;
};

class CProvider : public ureapputil::IResearchObjectsProvider {
 public:
  explicit CProvider(int32_t items) : library(new CLibrary(items)) {}
  sgutil::TMngPointer<CLibrary> library;
  std::map<uint32_t, sgutil::TMngPointer<CObjects>> collections;

  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return {};
  }
  std::u16string GetResearchConfigurationId() override { return {}; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override {
    return library.DynamicCast<ure::ILibrary>();
  }
  uint32_t GetLibraryId() override { return CFakeTreeSupplier::kCollection; }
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
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return {}; }
  sgutil::TMngPointer<ure::IReferenceWorkPublication> GetPreferredReferenceWork() override {
    return {};
  }
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override {
    return {};
  }
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override { return {}; }
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override { return {}; }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t id) override {
    const auto found = collections.find(id);
    if (found == collections.end()) return {};
    return found->second.DynamicCast<ure::IPublicationCollectionObjectsProvider>();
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

// A tree whose levels can be cut short while the list still shows them.
class CShrinkingTree : public CFakeTreeSupplier {
 public:
  int32_t limit = INT32_MAX;
  int32_t GetRowCount() override { return std::min(CFakeTreeSupplier::GetRowCount(), limit); }
};

// Plain Unicode texts for FENK texts, code order, counted beeps and an
// input-method preference of its own.
class CFindList : public CPublicationNavigationListCtrl {
 public:
  int beeps = 0;
  bool imePreference = true;
  std::vector<bool> imeWrites;
  // The context menu's command to choose.
  uint32_t choose = 0;

 protected:
  uint32_t TrackContextMenu(platform::MenuHandle, platform::Point) override { return choose; }
  std::u16string ToDisplayText(const fenk::CFENKString& text) override { return text; }
  fenk::CFENKString FromDisplayText(const std::u16string& text) override { return text; }
  fenk::IStringCompare* GetCollation() override { return nullptr; }
  bool IsRightToLeft() override { return false; }
  void Beep() override { ++beeps; }
  bool ReadFindImePreference() override { return imePreference; }
  void WriteFindImePreference(bool open) override {
    imeWrites.push_back(open);
    imePreference = open;
  }
};

class CParent : public sgctls::controls::CControl {
 public:
  explicit CParent(bool visible) {
    CreateControl(0, platform::kWsPopup | (visible ? platform::kWsVisible : 0u), {40, 30, 440, 330},
                  platform::kNoWindow, 0);
  }
  std::vector<int32_t> codes;
  std::vector<int32_t> selectedDocuments;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmNotify && wParam == kCtrlId) {
      const auto* header = reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
      codes.push_back(header->code);
      if (header->code == L::kSelectionChangedCode) {
        selectedDocuments.push_back(
            reinterpret_cast<const L::SNavigationDocument*>(lParam)->document);
      }
      return 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

const std::vector<std::u16string> kTitles = {u"Anfang", u"Brief an Alle", u"Chronik",
                                             u"Brief an Boten", u"Anhang"};

// The root: a section "Bibeln" with the publication "Alpha" (index 0, the
// titles above), an empty publication (1), one whose file is missing (2)
// and one its collection does not know (3); then the folder of new
// publications with the entry "Neu A".
struct Fixture {
  explicit Fixture(bool visible = false) : parent(visible), tree(new CShrinkingTree) {
    const int32_t bibles = tree->AddSection(-1, u"Bibeln");
    std::vector<SDoc> docs;
    for (const std::u16string& title : kTitles) docs.emplace_back(title);
    tree->AddPublication(bibles, 0, u"Alpha", 0, docs);
    tree->AddPublication(bibles, 1, u"Leer", 0, {});
    tree->AddPublication(bibles, 2, u"Fehlt", 0, {{u"Eins"}, {u"Zwei"}});
    tree->AddPublication(bibles, 3, u"Fremd", 0, {{u"Neues Eins"}});
    tree->AddSection(-1, u"Kommentare");
    // Ids 0 to 4 are the view's items.
    provider = sgutil::TMngPointer<CProvider>(new CProvider(5));
    alpha = sgutil::TMngPointer<CTitledPublication>(new CTitledPublication(kTitles));
    listed = sgutil::TMngPointer<CTitledPublication>(
        new CTitledPublication({u"Neues Anfang", u"Neues Ende"}));
    library = sgutil::TMngPointer<CObjects>(new CObjects);
    library->publications[0] = alpha;
    library->publications[1] = sgutil::TMngPointer<CTitledPublication>(new CTitledPublication({}));
    library->unknown = 3;
    provider->collections[CFakeTreeSupplier::kCollection] = library;
    sgutil::TMngPointer<CObjects> lists(new CObjects);
    lists->publications[0] = listed;
    provider->collections[kNewPublications] = lists;

    newPublications = sgutil::TMngPointer<CFakeList>(
        new CFakeList(kNewPublications, u"newpubs", {{u"Neu A", 2020, 2}}));
    supplier = sgutil::TMngPointer<ureapputil::ILibraryViewSupplier>(new CCollectionsViewSupplier(
        tree.DynamicCast<ureapputil::ILibraryViewSupplier>(),
        {newPublications.DynamicCast<ure::IPublicationCollection>()}, nullptr));
    CPublicationNavigationListCtrl::SCreateArgs args;
    args.rect = {0, 0, 400, 300};
    args.parent = parent.GetHandle();
    args.id = kCtrlId;
    EXPECT_TRUE(list.Create(args));
    list.SetSources(provider.DynamicCast<ureapputil::IResearchObjectsProvider>(), supplier);
  }
  platform::WindowHandle List() { return list.GetListCtrl().GetHandle(); }
  platform::WindowHandle Edit() { return list.GetFindEdit().GetHandle(); }
  int32_t Mark() {
    return static_cast<int32_t>(
        platform::SendMessage(List(), sgctls::controls::kLvmGetSelectionMark, 0, 0));
  }
  void Select(int32_t row) {
    constexpr uint32_t kMark = sgctls::controls::kLvisSelected | sgctls::controls::kLvisFocused;
    list.GetListCtrl().SetItemState(row, kMark, kMark);
  }
  void Enter(int32_t row) {
    Select(row);
    platform::SendMessage(List(), platform::kWmKeyDown, sgctls::controls::kVkReturn, 0);
  }
  // Into "Alpha" (or another publication row of "Bibeln").
  void EnterPublication(int32_t row = 0) {
    Enter(0);
    Enter(row);
    ASSERT_TRUE(list.IsInPublication());
  }
  void Type(std::u16string_view text) {
    if (!list.IsFindBarVisible()) list.ShowFindBar(true, false);
    list.GetFindEdit().TypeText(text);
  }
  std::vector<uint32_t> Matches() { return list.GetMatches(); }

  CParent parent;
  sgutil::TMngPointer<CShrinkingTree> tree;
  sgutil::TMngPointer<CProvider> provider;
  sgutil::TMngPointer<CTitledPublication> alpha;
  sgutil::TMngPointer<CTitledPublication> listed;
  sgutil::TMngPointer<CObjects> library;
  sgutil::TMngPointer<CFakeList> newPublications;
  sgutil::TMngPointer<ureapputil::ILibraryViewSupplier> supplier;
  CFindList list;
};

TEST(PublicationNavigationFindBar, TypingSelectsTheLowestMatchAndKeepsAMatchingSelection) {
  Fixture f;
  f.EnterPublication();
  // Rows the table holds past the level's rows are dropped.
  f.alpha->beyond = {5, 40};
  f.Type(u"b");
  EXPECT_EQ(f.Matches(), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(f.Mark(), 1);
  EXPECT_EQ(f.parent.selectedDocuments.back(), 1);
  // The place in the table is the library view's item of "Alpha" (id 1).
  EXPECT_EQ(f.alpha->lastPosition.first, kGroupBase + 1);
  EXPECT_EQ(f.alpha->lastPosition.second, 1);
  EXPECT_EQ(f.alpha->lastPosition.third, 2);

  // A selected row that still matches stays selected.
  f.Select(3);
  f.Type(u"r");
  EXPECT_EQ(f.Matches(), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(f.Mark(), 3);
  f.Type(u"ief an a");
  EXPECT_EQ(f.Matches(), (std::vector<uint32_t>{1}));
  EXPECT_EQ(f.Mark(), 1);
  // No match: the selection stays.
  f.Type(u"x");
  EXPECT_TRUE(f.Matches().empty());
  EXPECT_EQ(f.Mark(), 1);
  // The publication was fetched once for all the keys.
  EXPECT_EQ(f.alpha->finds, 11);
  EXPECT_EQ(f.library->opened, 1);
}

TEST(PublicationNavigationFindBar, FindNextAndPreviousWrapAndBeepWithFewerThanTwoMatches) {
  Fixture f;
  f.EnterPublication();
  f.Type(u"an");
  ASSERT_EQ(f.Matches(), (std::vector<uint32_t>{0, 1, 3, 4}));
  ASSERT_EQ(f.Mark(), 0);

  struct SStep {
    bool next;
    int32_t row;
  };
  const SStep steps[] = {{true, 1}, {true, 3}, {true, 4}, {true, 0}, {false, 4}, {false, 3}};
  for (const SStep& step : steps) {
    SCOPED_TRACE(step.row);
    f.list.GoToNextOrPreviousMatch(step.next);
    EXPECT_EQ(f.Mark(), step.row);
    // Stepping hides the bar but keeps the matches.
    EXPECT_FALSE(f.list.IsFindBarVisible());
  }
  // A row chosen by hand between two matches: next goes to the match after
  // it, previous to the one before it.
  f.Select(2);
  f.list.GoToNextOrPreviousMatch(true);
  EXPECT_EQ(f.Mark(), 3);
  f.Select(2);
  f.list.GoToNextOrPreviousMatch(false);
  EXPECT_EQ(f.Mark(), 1);
  EXPECT_EQ(f.list.beeps, 0);

  f.list.ShowFindBar(true, false);
  f.list.GetFindEdit().SetText(u"chron");
  ASSERT_EQ(f.Matches(), (std::vector<uint32_t>{2}));
  f.list.GoToNextOrPreviousMatch(true);
  EXPECT_EQ(f.list.beeps, 1);
  EXPECT_EQ(f.Mark(), 2);
}

TEST(PublicationNavigationFindBar, TheBarHidesOnLosingTheFocusAndByItsCloseButton) {
  // Shown on the screen: the bar counts as visible only there.
  Fixture f(true);
  f.list.imePreference = false;
  f.EnterPublication();
  f.Select(2);
  f.parent.codes.clear();
  EXPECT_FALSE(f.list.ShowFindBar(true, true));
  // Shown with the marked row's title, all of it selected, and the focus.
  EXPECT_TRUE(f.list.IsFindBarVisible());
  EXPECT_EQ(f.list.GetFindEdit().GetText(), u"Chronik");
  EXPECT_EQ(platform::GetFocus(), f.Edit());
  EXPECT_TRUE(f.list.FindEditHasText());
  EXPECT_TRUE(f.list.CanCopy());
  EXPECT_NE(std::find(f.parent.codes.begin(), f.parent.codes.end(), L::kFindBarShownCode),
            f.parent.codes.end());
  EXPECT_EQ(f.Matches(), (std::vector<uint32_t>{2}));

  // Under the rows: the list gives up the bar's height and 2 pixels, the
  // close button is a square at the right edge, the edit ends 4 pixels
  // before it.
  const int32_t bar = platform::GetSystemMetrics(platform::kSmCyCaption);
  platform::Rect rows;
  platform::Rect edit;
  platform::Rect button;
  platform::GetWindowRect(f.List(), rows);
  platform::GetWindowRect(f.Edit(), edit);
  platform::GetWindowRect(f.list.GetCloseButton().GetHandle(), button);
  EXPECT_EQ(rows.bottom - rows.top, 300 - bar - 2);
  EXPECT_EQ(button.top, rows.bottom + 2);
  EXPECT_EQ(button.right - button.left, bar);
  EXPECT_EQ(button.bottom - button.top, bar);
  EXPECT_EQ(edit.right, button.left - 4);
  EXPECT_EQ(edit.top, button.top);

  // A click into the rows takes the focus: the bar goes, the matches stay,
  // and the input method's preference is written as it was.
  f.list.imeWrites.clear();
  platform::SetFocus(f.List());
  EXPECT_FALSE(f.list.IsFindBarVisible());
  EXPECT_EQ(f.Matches(), (std::vector<uint32_t>{2}));
  EXPECT_EQ(f.list.imeWrites, (std::vector<bool>{false}));
  platform::GetWindowRect(f.List(), rows);
  EXPECT_EQ(rows.bottom - rows.top, 300);

  // The close button hides it too, and the keys go on to the rows, not
  // into the hidden bar.
  EXPECT_FALSE(f.list.ShowFindBar(true, false));
  ASSERT_TRUE(f.list.IsFindBarVisible());
  ASSERT_EQ(platform::GetFocus(), f.Edit());
  f.list.GetCloseButton().Click();
  EXPECT_FALSE(f.list.IsFindBarVisible());
  EXPECT_EQ(platform::GetFocus(), f.List());
  // Clicked with the mouse, which first takes the focus to the button.
  f.list.ShowFindBar(true, false);
  ASSERT_TRUE(f.list.IsFindBarVisible());
  const platform::WindowHandle close = f.list.GetCloseButton().GetHandle();
  platform::SendMessage(close, platform::kWmLButtonDown, 1,
                        sgctls::controls::LParamFromPoint({5, 5}));
  platform::SendMessage(close, platform::kWmLButtonUp, 0,
                        sgctls::controls::LParamFromPoint({5, 5}));
  EXPECT_FALSE(f.list.IsFindBarVisible());
  EXPECT_EQ(platform::GetFocus(), f.List());
  // The context menu's find command shows it with the marked row's title.
  f.list.choose = L::kFindCommand;
  f.list.ShowContextMenu({-1, -1}, true);
  EXPECT_TRUE(f.list.IsFindBarVisible());
  EXPECT_EQ(f.list.GetFindEdit().GetText(), u"Chronik");
  EXPECT_TRUE(std::none_of(f.list.imeWrites.begin(), f.list.imeWrites.end(),
                           [](bool open) { return open; }));

  // The view closed while the bar has the focus.
  ASSERT_EQ(platform::GetFocus(), f.Edit());
  f.list.DestroyControl();
  EXPECT_EQ(f.list.GetHandle(), platform::kNoWindow);
  EXPECT_FALSE(f.list.IsFindBarVisible());
}

TEST(PublicationNavigationFindBar, EmptyAndMissingPublicationsAndListEntriesAreSafe) {
  struct SCase {
    const char* name;
    int32_t row;  // the row of "Bibeln" entered, or -1 for the list entry
    std::vector<uint32_t> matches;
  };
  const SCase cases[] = {{"empty publication", 1, {}},
                         {"missing publication", 2, {}},
                         {"publication its collection does not know", 3, {}},
                         {"entry of new publications", -1, {0, 1}}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    if (c.row >= 0) {
      f.Enter(0);
      // The missing publication's rows come from the view, its file does
      // not open.
      f.Enter(c.row);
    } else {
      f.Enter(2);
      f.Enter(0);
    }
    ASSERT_TRUE(f.list.IsInPublication());
    // Opened from the menu with the first row's title, where there is one.
    if (f.list.GetListCtrl().GetItemCount() > 0) f.Select(0);
    f.list.ShowFindBar(true, true);
    f.Type(u"neu");
    f.Type(u"es");
    EXPECT_EQ(f.Matches(), c.matches);
    EXPECT_EQ(f.list.beeps, 0);
    if (c.row < 0) {
      EXPECT_EQ(f.Mark(), 0);
      // An entry's id is no item of the library view: the titles are
      // matched from the table's start.
      EXPECT_EQ(f.listed->lastPosition.first, 0);
      EXPECT_EQ(f.listed->lastPosition.second, 0);
      EXPECT_EQ(f.listed->lastPosition.third, 0);
    }
  }
}

TEST(PublicationNavigationFindBar, TypingInTheRowsOfADocumentLevelMovesIntoTheBar) {
  // Shown on the screen: the bar counts as visible only there.
  Fixture f(true);
  f.EnterPublication();
  platform::SetFocus(f.List());
  platform::SendMessage(f.List(), platform::kWmChar, u'B', 0);
  EXPECT_TRUE(f.list.IsFindBarVisible());
  EXPECT_EQ(platform::GetFocus(), f.Edit());
  EXPECT_EQ(f.list.GetFindEdit().GetText(), u"B");
  int32_t start = -1;
  int32_t end = -1;
  f.list.GetFindEdit().GetSel(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(f.Mark(), 1);
  // Escape closes the bar and gives the rows the focus.
  platform::SendMessage(f.Edit(), platform::kWmKeyDown, sgctls::controls::kVkEscape, 0);
  EXPECT_FALSE(f.list.IsFindBarVisible());
  EXPECT_EQ(platform::GetFocus(), f.List());

  // Enter in the bar opens the row found and closes the bar.
  f.list.ShowFindBar(true, false);
  f.list.GetFindEdit().SetText(u"Chron");
  ASSERT_EQ(f.Mark(), 2);
  f.parent.codes.clear();
  platform::SendMessage(f.Edit(), platform::kWmKeyDown, sgctls::controls::kVkReturn, 0);
  EXPECT_EQ(std::count(f.parent.codes.begin(), f.parent.codes.end(), L::kOpenDocumentCode), 1);
  EXPECT_FALSE(f.list.IsFindBarVisible());
  EXPECT_EQ(platform::GetFocus(), f.List());

  // Find next from the bar: the bar goes and the rows take the keys.
  f.list.ShowFindBar(true, false);
  f.list.GetFindEdit().SetText(u"an");
  ASSERT_EQ(platform::GetFocus(), f.Edit());
  f.list.GoToNextOrPreviousMatch(true);
  EXPECT_FALSE(f.list.IsFindBarVisible());
  EXPECT_EQ(platform::GetFocus(), f.List());
}

TEST(PublicationNavigationFindBar, TypeToFindAtOtherLevelsWalksOneRoundOfTheRows) {
  Fixture f;
  const auto find = [&](const char16_t* text) {
    sgctls::controls::LvFindInfo info;
    info.text = text;
    return f.list.FindItem(0, info);
  };
  // Rows: Bibeln, Kommentare, newpubs. Without a mark: row 0.
  EXPECT_EQ(find(u"k"), 0);
  f.Select(0);
  EXPECT_EQ(find(u"K"), 1);
  // One letter starts after the mark, wrapping; more letters test it first.
  f.Select(1);
  EXPECT_EQ(find(u"B"), 0);
  EXPECT_EQ(find(u"Ko"), 1);
  EXPECT_EQ(f.list.beeps, 0);
  EXPECT_EQ(find(u"x"), 1);
  EXPECT_EQ(f.list.beeps, 1);
  EXPECT_FALSE(f.list.IsFindBarVisible());

  // A mark left past the level's rows counts as none, and the walk ends.
  f.Select(2);
  f.tree->limit = 1;
  EXPECT_EQ(find(u"x"), 0);
}

TEST(PublicationNavigationFindBar, TheEditDescribesWhatWasTyped) {
  CApplicationDisplaySettings& settings = CApplicationDisplaySettings::GetInstance();
  const bool accessibility = settings.IsAccessibilityMode();
  settings.SetAccessibilityMode(false);
  Fixture f;
  f.EnterPublication();
  f.Type(u"chr");
  std::u16string description;
  EXPECT_EQ(f.list.GetFindEdit().GetAccessibleDescription(0, description),
            sgctls::accessibility::S_OK);
  EXPECT_EQ(description, u" edit control, entered: chr");
  EXPECT_EQ(f.list.GetFindEdit().GetAccessibleDescription(1, description),
            sgctls::accessibility::E_INVALIDARG);
  settings.SetAccessibilityMode(accessibility);
}

// --- the close button on its own ---

struct ButtonFixture {
  ButtonFixture() {
    EXPECT_TRUE(button.CreateControl(
        0, platform::kWsChild | platform::kWsVisible | CCloseIconButton::kBsOwnerDraw,
        {10, 10, 30, 30}, parent.GetHandle(), 3003));
  }
  void Move(platform::Point point, bool leftDown) {
    platform::SendMessage(button.GetHandle(), platform::kWmMouseMove, leftDown ? 1 : 0,
                          sgctls::controls::LParamFromPoint(point));
  }
  int clicks() const {
    return static_cast<int>(
        std::count(parent.commands.begin(), parent.commands.end(),
                   sgctls::controls::MakeCommandWParam(3003, sgctls::controls::kBnClicked)));
  }

  class CButtonParent : public sgctls::controls::CControl {
   public:
    CButtonParent() {
      CreateControl(0, platform::kWsPopup | platform::kWsVisible, {600, 400, 700, 460},
                    platform::kNoWindow, 0);
    }
    std::vector<platform::WParam> commands;

   protected:
    platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override {
      if (message == platform::kWmCommand) commands.push_back(wParam);
      return CControl::WindowProc(message, wParam, lParam);
    }
  };
  CButtonParent parent;
  CCloseIconButton button;
};

TEST(CloseIconButton, WithoutVisualStylesItAsksTwentyPixelsSquare) {
  ButtonFixture f;
  const platform::Point size = f.button.SetIcon(Picture(16), 16, 16);
  EXPECT_EQ(size.x, 20);
  EXPECT_EQ(size.y, 20);
}

TEST(CloseIconButton, APressFromElsewhereDoesNotLightItUp) {
  ButtonFixture f;
  f.Move({5, 5}, true);
  EXPECT_FALSE(f.button.IsHot());
  f.Move({5, 5}, false);
  EXPECT_TRUE(f.button.IsHot());
  // Off the button (over its parent) it goes dark again.
  f.Move({-5, -5}, false);
  EXPECT_FALSE(f.button.IsHot());
  f.Move({5, 5}, false);
  platform::SendMessage(f.button.GetHandle(), platform::kWmMouseLeave, 0, 0);
  EXPECT_FALSE(f.button.IsHot());
}

TEST(CloseIconButton, EnterClicksOnlyWithTheFocusAndTheDefaultStyleIsRefused) {
  ButtonFixture f;
  platform::SendMessage(f.button.GetHandle(), platform::kWmKeyDown, sgctls::controls::kVkReturn, 0);
  EXPECT_EQ(f.clicks(), 0);
  platform::SetFocus(f.button.GetHandle());
  ASSERT_TRUE(f.button.HasFocusFlag());
  platform::SendMessage(f.button.GetHandle(), platform::kWmKeyDown, sgctls::controls::kVkReturn, 0);
  EXPECT_EQ(f.clicks(), 1);

  constexpr platform::WParam kBsDefPushButton = 0x01;
  platform::SendMessage(f.button.GetHandle(), CCloseIconButton::kBmSetStyle, kBsDefPushButton, 1);
  const auto style =
      static_cast<uint32_t>(platform::GetWindowLongPtr(f.button.GetHandle(), platform::kGwlStyle));
  EXPECT_EQ(style & 0x0F, CCloseIconButton::kBsOwnerDraw);
  EXPECT_FALSE(f.button.IsDefault());
}

TEST(CloseIconButton, TheFocusedButtonIsFramedAndShowsItsPicture) {
  ButtonFixture f;
  platform::Image cross = Picture(16);
  for (uint32_t i = 0; i < 16; ++i) cross.pixels[size_t{i} * 16 + i] = 0xFF404040;
  f.button.SetIcon(cross, 16, 16);
  platform::DeviceContext plain(20, 20);
  f.button.DrawItem(plain, {0, 0, 20, 20}, 0);
  platform::DeviceContext focused(20, 20);
  f.button.DrawItem(focused, {0, 0, 20, 20}, CCloseIconButton::kOdsFocus);
  EXPECT_NE(plain.surface.At(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(focused.surface.At(0, 0) & 0xFFFFFF, 0u);
  // The picture's diagonal in the middle of the face.
  EXPECT_EQ(plain.surface.At(10, 10) & 0xFFFFFF, 0x404040u);
}

TEST(PublicationNavigationFindBarDisplay, TheListWithItsFindBarOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  {
    Fixture f(true);
    platform::ShowWindow(f.list.GetHandle(), platform::kSwShow);
    f.EnterPublication();
    // The row the level opened with gives up its selection, as a click
    // elsewhere would take it.
    f.list.GetListCtrl().SetItemState(0, 0, sgctls::controls::kLvisSelected);
    f.Select(3);
    f.list.ShowFindBar(true, true);
    const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(f.parent.GetHandle());
    testsupport::SaveSurface("publicationnavigationlist-findbar", shown);
    ASSERT_EQ(shown.width, 400u);
    ASSERT_EQ(shown.height, 300u);
    platform::Rect button;
    platform::GetWindowRect(f.list.GetCloseButton().GetHandle(), button);
    platform::Point origin{0, 0};
    platform::ClientToScreen(f.parent.GetHandle(), origin);
    const int32_t cx = (button.left + button.right) / 2 - origin.x;
    const int32_t cy = (button.top + button.bottom) / 2 - origin.y;
    // The cross in the button's middle is dark; its face beside it is not.
    const auto dark = [](uint32_t pixel) {
      return ((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
    };
    EXPECT_TRUE(dark(shown.At(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy))));
    EXPECT_FALSE(dark(
        shown.At(static_cast<uint32_t>(button.left - origin.x + 2), static_cast<uint32_t>(cy))));
    EXPECT_EQ(f.list.GetFindEdit().GetText(), u"Brief an Boten");
  }
}

}  // namespace
}  // namespace publicationnavigationfindbar_test
