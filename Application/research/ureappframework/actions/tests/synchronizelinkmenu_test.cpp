// The synchronize-link menu over an active editor that shows a daily text
// with Bible citations: one entry per cited passage, named in full, each
// entry its own action; a single target keeps the menu hidden.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "appframework/nativewindow/win32shell.h"
#include "compositefixtures/compositefixtures.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/browserviewproxy.h"
#include "fenksystem/sessionunit.h"
#include "partfakes.h"
#include "platform/windows/menu.h"
#include "printfixture/printfixture.h"
#include "ure/records/documentindexcitations.h"
#include "ureappframework/actions/synchronizelinkcompoundcontributionitem.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/synchronization/linksynchronization.h"
#include "ureappframework/tests/contentproviderfakes.h"
#include "ureappframework/tests/workbencheditors.h"
#include "workbenchfixture.h"

namespace ureappframework {
namespace synchronizelinkmenu_test {
namespace {

// The single id behind all entries: the tests expect it both in the recorded entries and in the
// native menu.
constexpr uint32_t kItemCommand = 32999;

// Bible citations written together in [0, 40) of a document whose index
// speaks `language`.
class CCitingIndex : public stubs::CStubDocumentIndex {
 public:
  std::vector<ure::CDocumentIndexBibleCitation> citations;
  uint16_t language = 0;
  uint16_t GetLanguage() override { return language; }
  bool HasBibleCitations() override { return true; }
  // The out values are written even when the answer is false, so only the return value tells
  // whether a citation is there: position 39 is inside, 40 is not.
  bool FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start,
                              int32_t& length) override {
    flag = 0;
    start = 0;
    length = 40;
    return position >= 0 && position < 40;
  }
  // Ignores the range asked for and hands over the whole list, in the order a test added it. That
  // order becomes the order of the menu entries.
  void GetBibleCitations(int32_t, int32_t,
                         std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    out = citations;
  }
  // The shown text is document 5 of publication 3 in collection 1.
  ure::CDocumentTextReference MakeTextReference(int32_t start, int32_t length) override {
    return ure::CDocumentTextReference(5, 3, 1, start, length);
  }
  // Zero unless a test changes it. The value 2 is what makes the naming treat the document as one
  // that lies in a Bible.
  uint16_t GetDocumentProperty12() override { return publicationClass; }
  uint16_t publicationClass = 0;
};

// A Bible that differs from its base only in the language it reports. In these tests language 0
// yields book names and 0x7FFF yields none, so the labels show which Bible was asked.
class CBible : public compositefixtures::CFakeBibleWalk {
 public:
  explicit CBible(uint16_t language) : m_language(language) {}
  uint16_t GetLanguage() override { return m_language; }

 private:
  uint16_t m_language;
};

// Publication 3 of the collection is a Bible.
class CBibleCollection : public compositefixtures::CMemoryCollection {
 public:
  // Any entry other than 3 leaves the caller's pointer untouched. The 3 has to agree with the
  // publication number in CCitingIndex::MakeTextReference.
  void GetBiblePublication(sgutil::TMngPointer<ure::IBiblePublication>& publication,
                           uint32_t entry) override {
    if (entry == 3) publication = bible;
  }
  sgutil::TMngPointer<ure::IBiblePublication> bible{new CBible(0)};
};

class CBibleObjects : public content_fakes::CObjects {
 public:
  // Collection 1 is the one MakeTextReference names, so a text reference leads through here to
  // publication 3. The member is declared further down but already made, since default member
  // initializers run before the constructor's body.
  CBibleObjects() { configuration->collections[1] = bibles; }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return preferred; }
  sgutil::TMngPointer<ure::IBiblePublication> preferred{new CBible(0)};
  sgutil::TMngPointer<CBibleCollection> bibles{new CBibleCollection};
};

class CLinks : public fenk::CTextLinkProviderAdapter {
 public:
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& out) override {
    for (const fenk::CTextLink& link : links) {
      // Both comparisons are strict, so ranges that merely touch do not overlap: a link that ends
      // at 30 is not returned for a range starting at 30. Matches keep the order of the list, and
      // the menu takes its entries from the first link.
      if (link.GetStart() < end && start < link.GetEnd()) out.push_back(link);
    }
  }
  std::vector<fenk::CTextLink> links;
};

// A view that knows nothing but its caret.
class CCaretView : public fenk::CBrowserViewProxy {
 public:
  // Anchor and caret are the same, which is an empty selection: the menu has to work from the
  // caret alone.
  void GetSelection(int32_t& anchor, int32_t& caret) override { anchor = caret = m_caret; }
  void Place(int32_t caret) { m_caret = caret; }

 private:
  int32_t m_caret = 0;
};

// The active editor: a document browser over a daily text.
class CLinkEditor : public appframework::partfakes::CFakeEditorPart, public IResearchBrowserModel {
 public:
  CLinkEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input,
              const sgutil::TMngPointer<ure::IDocumentIndex>& index)
      : CFakeEditorPart(u"daily text"), m_input(input), m_index(index) {}
  // Each case casts to the very interface asked for before the pointer loses its type. The class
  // has several bases at different addresses, so returning a bare this for all of them would give
  // callers a wrong pointer.
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(appframework::IEditorPart))
      return static_cast<appframework::IEditorPart*>(this);
    if (type == typeid(fenk::IBrowserView)) return static_cast<fenk::IBrowserView*>(&view);
    if (type == typeid(fenk::IBrowserModel)) return static_cast<fenk::IBrowserModel*>(&model);
    if (type == typeid(IResearchBrowserModel)) return static_cast<IResearchBrowserModel*>(this);
    return nullptr;
  }
  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override { return m_index; }

  CCaretView view;
  sgutil::TMngPointer<CLinks> links{new CLinks};
  // Must stay below links: members are initialized in the order of declaration, and the model is
  // built from that pointer. Both share one provider, so a test can replace the list of links
  // later without building a new model.
  fenk::CBrowserModel model{{}, links};

 private:
  sgutil::TMngPointer<appframework::IEditorInput> m_input;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
};

// Supplies just the two things the abstract menu leaves open, the image and the command id;
// targets, labels and visibility come from the code under test.
class CMenuItem : public CAbstractSynchronizeLinkCompoundContributionItem {
 public:
  sgutil::TMngPointer<appframework::CImageDescriptor> GetItemImageDescriptor() override {
    return image;
  }
  uint32_t GetItemCommandId() override { return kItemCommand; }
  const sgutil::TMngPointer<appframework::CImageDescriptor> image =
      appframework::CImageDescriptor::CreateFromImage({});
};

// An active daily-text editor over a document with Bible citations.
struct SLinkMenuFixture {
  // The session is declared first, so it exists before the objects, index and editor and outlives
  // them. The editor is made in the body because it needs an input built from the objects.
  SLinkMenuFixture() : session(fenksystem::kTestSessionName) {
    std::tm today{};
    today.tm_mday = 14;
    today.tm_mon = 11;
    today.tm_year = 126;
    const sgutil::TMngPointer<appframework::IEditorInput> input(
        new CDailyTextEditorInput(objects, today, 0, 0, 0));
    editor.Reset(new CLinkEditor(input, index));
    // The citations' language is the Bible's, not the shown document's.
    index->language = 0x7FFF;
  }
  // Starts the workbench with the editor active on its page.
  void ShowEditor(const sgutil::TMngPointer<appframework::CWorkbenchAdvisor>& advisor) {
    // The workbench has to run before an editor can be shown on its page. A failed assertion
    // leaves only this function, but as SetUp calls it, the test framework then skips the test's
    // body.
    workbencheditors::StartWorkbench(advisor);
    ASSERT_NE(workbencheditors::ShowActiveEditor(editor, editor->GetEditorInput()), nullptr);
  }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<CBibleObjects> objects{new CBibleObjects};
  sgutil::TMngPointer<CCitingIndex> index{new CCitingIndex};
  sgutil::TMngPointer<CLinkEditor> editor;
  CMenuItem item;
};

// The order of the bases matters: bases are destroyed in reverse, so the editor, index and objects
// let go before the workbench part of the fixture is torn down.
class SynchronizeLinkMenu : public appframework::workbenchtest::WorkbenchTest,
                            public SLinkMenuFixture {
 protected:
  void SetUp() override { ShowEditor(advisor); }
};

TEST_F(SynchronizeLinkMenu, ABibleCitationOfThreePassagesGivesOneFullyNamedEntryEach) {
  // Book, chapter and verse come first: 43, 3, 16 is John 3:16. The longer form two lines down
  // adds a closing chapter and verse, so 19, 23, 1, 23, 6 becomes Psalm 23:1-6, with the chapter
  // named once.
  index->citations.emplace_back(43, 3, 16, 0, 0, 0);
  index->citations.emplace_back(1, 1, 3, 0, 0, 0);
  index->citations.emplace_back(19, 23, 1, 23, 6, 0, 0, 0);
  editor->links->links = {fenk::CTextLink(10, 30, 0, 0)};
  // The caret has to meet two conditions: it lies on the link and within the citation range [0,
  // 40) that the index reports.
  editor->view.Place(12);

  EXPECT_TRUE(item.IsVisible());
  // This call also refreshes the entries, so GetEntries is read only after it.
  const auto items = item.GetContributionItems();
  ASSERT_EQ(items.size(), 3u);
  const std::vector<std::u16string> labels = {u"John 3:16", u"Genesis 1:3", u"Psalm 23:1-6"};
  ASSERT_EQ(item.GetEntries().size(), 3u);
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(item.GetEntries()[i].label, labels[i]);
    EXPECT_EQ(item.GetEntries()[i].commandId, kItemCommand);
    const auto* entry = dynamic_cast<appframework::CActionContributionItem*>(items[i].Get());
    ASSERT_NE(entry, nullptr);
    const auto action = entry->GetAction().DynamicCast<CSynchronizeLinkItemAction>();
    ASSERT_NE(action, nullptr);
    // The id ends in the entry's index as one digit, so the second entry is "dynamicItem1".
    // Building the expected id this way holds for indexes up to 9.
    EXPECT_EQ(action->GetId(), u"dynamicItem" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
    EXPECT_EQ(action->GetActionDefinitionId(), action->GetId());
    EXPECT_EQ(action->GetText(), labels[i]);
    // The target is the citation's index, and it is what makes otherwise alike actions synchronize
    // different passages.
    EXPECT_EQ(action->GetTarget(), i);
  }

  // Filled at a position, every entry keeps a place of its own and leads
  // to its own item.
  const platform::MenuHandle menu = platform::CreatePopupMenu();
  ASSERT_NE(menu, platform::MenuHandle{});
  platform::AppendMenu(menu, platform::kMfString, 1, u"first");
  platform::AppendMenu(menu, platform::kMfString, 2, u"last");
  // Inserting at 1 leaves "first" at 0, puts the three entries at 1 to 3 and moves "last" from 1
  // to 4, five items in all.
  item.Fill(menu, 1);
  auto& mapper = appframework::ext::win32::CMenuItemToContributionItemMapper::GetInstance();
  ASSERT_EQ(platform::GetMenuItemCount(menu), 5);
  EXPECT_EQ(platform::GetMenuString(menu, 0), u"first");
  EXPECT_EQ(platform::GetMenuString(menu, 4), u"last");
  for (int32_t position = 1; position <= 3; ++position) {
    SCOPED_TRACE(position);
    EXPECT_EQ(platform::GetMenuString(menu, position), labels[static_cast<size_t>(position - 1)]);
    EXPECT_EQ(platform::GetMenuItemID(menu, position), kItemCommand);
    // The command id is the same for all three, so the item can be found only by menu and
    // position. Position 2 must lead to "dynamicItem1".
    appframework::IContributionItem* found = mapper.Lookup(menu, position);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetId(),
              u"dynamicItem" + std::u16string(1, static_cast<char16_t>(u'0' + position - 1)));
  }
  // The mapper is a single shared instance, and the system may give a destroyed menu's handle to a
  // later one. The records therefore go first, or they could be found under a menu they do not
  // belong to.
  mapper.RemoveAll(menu);
  platform::DestroyMenu(menu);
}

// A citation shown in a Bible is named in that Bible's language rather
// than in the preferred Bible's.
TEST_F(SynchronizeLinkMenu, ACitationInABibleIsNamedInThatBiblesLanguage) {
  index->citations.emplace_back(43, 3, 16, 0, 0, 0);
  index->citations.emplace_back(1, 1, 3, 0, 0, 0);
  editor->links->links = {fenk::CTextLink(10, 30, 0, 0)};
  editor->view.Place(12);
  // The preferred Bible now has no book names, so any label that appears below must have been
  // named through the Bible the text lies in.
  objects->preferred.Reset(new CBible(0x7FFF));
  EXPECT_TRUE(item.GetContributionItems().empty()) << "a language without book names";
  // With this class the naming goes through the text reference to collection 1, publication 3,
  // whose language 0 has names. The next call builds the menu afresh, so nothing else needs
  // resetting.
  index->publicationClass = 2;
  ASSERT_EQ(item.GetContributionItems().size(), 2u);
  EXPECT_EQ(item.GetEntries()[0].label, u"John 3:16");
  // The same when the text the link belongs to lies in a Bible.
  index->publicationClass = 0;
  const sgutil::TMngPointer<CCitingIndex> bibleText(new CCitingIndex);
  bibleText->publicationClass = 2;
  // The shown index is back to class 0, so the Bible can be recognized only by looking up document
  // 5, the one its text references name.
  objects->documents[5] = {{}, bibleText};
  ASSERT_EQ(item.GetContributionItems().size(), 2u);
  EXPECT_EQ(item.GetEntries()[1].label, u"Genesis 1:3");
}

TEST_F(SynchronizeLinkMenu, OneTargetOrNoCitationLinkKeepsTheMenuHiddenAndEmpty) {
  index->citations.emplace_back(43, 3, 16, 0, 0, 0);
  editor->links->links = {fenk::CTextLink(10, 30, 0, 0)};
  editor->view.Place(12);
  // One citation is one target: hiding the menu and leaving it empty are checked separately, since
  // the two can differ, as the next step shows.
  EXPECT_FALSE(item.IsVisible());
  EXPECT_TRUE(item.GetContributionItems().empty());
  EXPECT_TRUE(item.GetEntries().empty());

  // Two links under the caret show the menu; its entries are the first
  // link's.
  editor->links->links.push_back(fenk::CTextLink(12, 20, 0, 0));
  EXPECT_TRUE(item.IsVisible());
  // The first link still has a single citation, so there is nothing to choose between and the
  // visible menu fills with no entries.
  EXPECT_TRUE(item.GetContributionItems().empty());

  // A caret away from every link, an unknown link kind and no active
  // editor give nothing.
  index->citations.emplace_back(1, 1, 3, 0, 0, 0);
  editor->links->links = {fenk::CTextLink(10, 30, 0, 0)};
  editor->view.Place(200);
  EXPECT_FALSE(item.IsVisible());
  EXPECT_TRUE(item.GetContributionItems().empty());
  editor->view.Place(12);
  // Only the third argument differs from the link used before. The check that follows with 0 in
  // its place gives two entries, which pins the empty result on the link's kind.
  editor->links->links = {fenk::CTextLink(10, 30, 100, 0)};
  EXPECT_TRUE(item.GetContributionItems().empty());
  editor->links->links = {fenk::CTextLink(10, 30, 0, 0)};
  EXPECT_EQ(item.GetContributionItems().size(), 2u);
  // The fixture still holds the editor object after this, so the menu turns empty only if it asks
  // for the active editor each time and does not keep an earlier one.
  workbencheditors::CloseAllEditors();
  EXPECT_FALSE(item.IsVisible());
  EXPECT_TRUE(item.GetContributionItems().empty());
}

// In the workbench, the entries synchronize from the active window's frame.
class SynchronizeLinkMenuInWorkbench : public SynchronizeLinkMenu {};

TEST_F(SynchronizeLinkMenuInWorkbench, EveryEntrySendsFromTheActiveWindowsFrame) {
  const auto window = appframework::CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetShell(), nullptr);
  const platform::WindowHandle frame = window->GetShell()->GetHandle();
  // Without this check the comparison at the end could pass with no window on either side.
  ASSERT_NE(frame, platform::kNoWindow);
  index->citations.emplace_back(43, 3, 16, 0, 0, 0);
  index->citations.emplace_back(1, 1, 3, 0, 0, 0);
  editor->links->links = {fenk::CTextLink(10, 30, 0, 0)};
  editor->view.Place(12);
  // Two citations are the fewest that give entries at all; one would leave the loop below with
  // nothing to check.
  const auto items = item.GetContributionItems();
  ASSERT_EQ(items.size(), 2u);
  for (const auto& made : items) {
    const auto* entry = dynamic_cast<appframework::CActionContributionItem*>(made.Get());
    ASSERT_NE(entry, nullptr);
    const auto action = entry->GetAction().DynamicCast<CSynchronizeLinkItemAction>();
    ASSERT_NE(action, nullptr);
    // Each action carries the frame's handle itself, so every entry has to be checked, not just
    // the first.
    EXPECT_EQ(action->GetBrowserWindow(), frame);
  }
}

}  // namespace
}  // namespace synchronizelinkmenu_test
}  // namespace ureappframework
