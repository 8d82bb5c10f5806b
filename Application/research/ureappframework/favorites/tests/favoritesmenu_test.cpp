// The Favorites pop-up over a fixture folder, the add-favorite actions and
// factory, the dialog's extension rule, the direct add and the drop target.

#include "ureappframework/favorites/favoritesmenu.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "favoritesactionfakes.h"
#include "fenksystem/conversionsystem.h"
#include "platform/desktop/defaultapplication.h"
#include "platform/system/utf.h"
#include "platform/windows/filedroptarget.h"
#include "platform/windows/menu.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/favorites/addfavoritedirectactiondelegate.h"
#include "ureappframework/favorites/favoritesmanager.h"
#include "ureappframework/favorites/favoritesuimanager.h"
#include "ureappframework/favorites/favoritetexts.h"
#include "ureappframework/favorites/researchfavoritesactionfactory.h"
#include "ureappframework/favorites/researchfavoritesdroptarget.h"
#include "ureappframework/tests/workbencheditors.h"
#include "ureapputil/favorites/favoritefile.h"

namespace ureappframework::favorites::win32 {
namespace favoritesmenu_test {
namespace {

using appframework::ext::win32::CMenuItemToContributionItemMapper;
using favoritestest::CActionObjects;
using favoritestest::CResearchTestEditor;
using favoritestest::FavoritesWindow;

// The mediator and the drop target are given this id, and the drop test registers its editor body
// under it. The names must agree, since the target opens a dropped favorite in the editor
// registered under the id it was made with.
constexpr char16_t kEditorId[] = u"favorites.menu.editor";

// One desktop for the whole program (the desktop's registry of
// applications is read once): a viewer for plain text that runs nothing.
const testenvironment::CTemporaryFolder& Desktop() {
  // The lambda runs on the first call only, and the pointer is never deleted. The folder therefore
  // stays in place for as long as a test can still ask for a default application.
  static const testenvironment::CTemporaryFolder* desktop = [] {
    auto* folder = new testenvironment::CTemporaryFolder();
    folder->Put("data/applications/sgtest-viewer.desktop",
                "[Desktop Entry]\nType=Application\nName=Test Viewer\nExec=true "
                "%f\nMimeType=text/plain;\n");
    // The entry names the viewer by the file name of the .desktop file written above, so the two
    // names must change together.
    folder->Put("config/mimeapps.list",
                "[Default Applications]\ntext/plain=sgtest-viewer.desktop\n");
    // The registry is read with the first question; the variables go back
    // at once, for the tests that find their own folders through them.
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The values are copied into strings because a later setenv may invalidate the pointers that
    // getenv returned. An empty optional stands for a variable that was not set, which is
    // different from one set to an empty text, and decides below between setenv and unsetenv.
    const std::optional<std::string> oldData =
        data != nullptr ? std::optional<std::string>(data) : std::nullopt;
    const std::optional<std::string> oldConfig =
        config != nullptr ? std::optional<std::string>(config) : std::nullopt;
    setenv("XDG_DATA_HOME", folder->Native("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder->Native("config").c_str(), 1);
    folder->Put("probe.txt", "x");
    // The answer is dropped, as the call is made only for its reading of the registry. Both files
    // and both variables have to be in place before it, since no later question reads them again.
    platform::HasDefaultApplication(folder->Windows("probe.txt"));
    oldData ? setenv("XDG_DATA_HOME", oldData->c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldConfig ? setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    return folder;
  }();
  return *desktop;
}

// Gives one text for each position, with "-" for a separator, so an index in the result is also
// the position to pass to Greyed, Choose or GetSubMenu.
std::vector<std::u16string> Texts(platform::MenuHandle menu) {
  std::vector<std::u16string> texts;
  for (int32_t i = 0; i < platform::GetMenuItemCount(menu); ++i) {
    const bool separator = (platform::GetMenuState(menu, i) & platform::kMfSeparator) != 0;
    texts.push_back(separator ? u"-" : platform::GetMenuString(menu, i));
  }
  return texts;
}

// Reads the flag from the native menu, not from the action behind it, so a test sees whether an
// Update really reached the menu.
bool Greyed(platform::MenuHandle menu, int32_t position) {
  return (platform::GetMenuState(menu, position) & platform::kMfGrayed) != 0;
}

// Chooses the entry as the window's menu handling would.
void Choose(platform::MenuHandle menu, int32_t position) {
  // The mapper leads from the native menu and position to the item placed there, and the cast
  // yields null for an item that is no action. A failed assertion leaves only this function, so
  // the calling test goes on after it.
  auto* action = dynamic_cast<appframework::IAction*>(
      CMenuItemToContributionItemMapper::GetInstance().Lookup(menu, position));
  ASSERT_NE(action, nullptr) << "no item at " << position;
  action->Run();
}

class FavoritesMenuTest : public ::testing::Test {
 protected:
  FavoritesMenuTest() {
    Desktop();
    m_bar = platform::CreateMenu();
    m_popup = platform::CreatePopupMenu();
    // The pop-up starts with its fixed entries: add at position 0, explorer at 1 and a separator
    // at 2. The folder's entries follow from position 3. The entry with id 30009 is the one the
    // menu code looks for before it fills in anything.
    platform::AppendMenu(m_popup, 0, 30009, u"&Zu Favoriten hinzufügen...");
    platform::AppendMenu(m_popup, 0, 30010, u"Favoriten-&Explorer");
    platform::AppendMenu(m_popup, platform::kMfSeparator, 0, u"");
    platform::AppendMenu(m_bar, platform::kMfPopup, static_cast<uintptr_t>(m_popup), u"&Favoriten");
    // The manager is one object for the whole program, so its folder and both flags are set anew
    // here, whatever an earlier test left. The changed flag makes the first opening read the
    // folder.
    CFavoritesManager& manager = CFavoritesManager::GetInstance();
    manager.SetFavoritesFolder(m_folder.Windows());
    manager.SetAcceptOtherFiles(false);
    manager.SetChanged(true);
    SetFavoritesInfoBar([this](const std::u16string& text) { m_bar_texts.push_back(text); });
    SetFavoritesWarningSink([this](platform::WindowHandle, const std::u16string&,
                                   const std::u16string& text) { m_warnings.push_back(text); });
    SetAddFavoriteDialogRunner(
        [this](const SAddFavoriteRequest& request) -> std::optional<std::u16string> {
          // The request is recorded before the answer is looked at, so a cancelled dialog is
          // counted too. An empty m_dialogAnswer, which is the initial state, plays the user's
          // cancel.
          m_dialogs.push_back(request);
          if (!m_dialogAnswer) return std::nullopt;
          return *m_dialogAnswer;
        });
    SetFavoritesShiftKeyState([this] { return m_shift; });
    SetFavoritePlaceSource([this](appframework::IAdaptable&) -> std::optional<SFavoritePlace> {
      // The place is the same for every add. As its text is no name in the test tables, the tests
      // see the proposed name "Favorit".
      SFavoritePlace place;
      place.provider = m_objects;
      place.nameText = favoritefixtures::FenkText("Psalm");  // not a name in the test tables
      place.documentId = favoritefixtures::kFavoriteDocumentId;
      place.start = 10;
      place.length = 8;
      return place;
    });
    // The research editor is the workbench's active editor, and the
    // window the actions follow says so.
    workbencheditors::ShowActiveEditor(m_editor, favoritestest::FixtureInput(m_objects));
    // The workbench and the favorites window are told separately, because the add entries take
    // their enabled state from the part that is active in the window's page.
    FavoritesWindow().Page().ActivatePart(m_editor);
  }
  ~FavoritesMenuTest() override {
    // The window is shared with other tests, so the view takes the editor's place before the rest
    // is taken down. The overwrite question is cleared although the constructor sets none, because
    // a test may leave one that refers to its own local variables. The mediator goes before the
    // menu bar it was given.
    FavoritesWindow().Page().ActivatePart(m_view);
    SetFavoritePlaceSource({});
    SetFavoritesShiftKeyState({});
    SetAddFavoriteDialogRunner({});
    SetFavoritesWarningSink({});
    SetFavoritesInfoBar({});
    SetFavoritesOverwriteQuestion({});
    m_mediator.reset();
    platform::DestroyMenu(m_bar);
  }

  // Builds the mediator on first use, so a test can still alter the native menu or the folder
  // beforehand. It is given the bar before the favorites menu is requested, and later calls return
  // the same mediator and leave m_menu as it is.
  CFavoritesMenuMediator& Mediator() {
    if (!m_mediator) {
      m_mediator = std::make_unique<CFavoritesMenuMediator>(&FavoritesWindow(), kEditorId,
                                                            SFavoritesCommandIds{}, m_objects);
      m_mediator->SetMenuBar(m_bar);
      m_mediator->GetAddFavoriteAction();
      m_menu = m_mediator->GetFavoritesMenu(
          sgutil::TMngPointer<appframework::IAction>(new CExploreFavoritesAction()));
    }
    return *m_mediator;
  }
  void Open() {
    // Called for its side effect: m_menu is null until the mediator has been built.
    Mediator();
    m_menu->Update(false);
    // Stands in for the user opening the pop-up. The folder is read at this point, and only if the
    // manager's changed flag is set.
    m_menu->FireMenuAboutToShow();
  }
  // Counts only the sub-folder managers, from 0, and passes over actions and separators; the
  // result is null when there are fewer. The raw pointer belongs to m_menu's items, so fetch it
  // again after a rebuild, as the loop over fifty rebuilds does.
  CFavoritesFolderMenuManager* SubManager(size_t i) {
    size_t seen = 0;
    for (const auto& item : m_menu->GetItems()) {
      if (auto* sub = dynamic_cast<CFavoritesFolderMenuManager*>(item.Get())) {
        if (seen++ == i) return sub;
      }
    }
    return nullptr;
  }

  // Members are built in the order of declaration and end in the reverse order, so the system is
  // there before the library below is made and is still there when the other members end.
  fenksystem::CConversionFENKSystem m_system;
  testenvironment::CTemporaryFolder m_folder;
  // The fixture never deletes the library; it hands it to m_objects in the next initializer. The
  // order of the declarations matters: m_objects needs m_library, and m_editor needs m_objects.
  favoritefixtures::CFavoriteLibrary* m_library =
      new favoritefixtures::CFavoriteLibrary("Psalm one\nAmen");
  sgutil::TMngPointer<CActionObjects> m_objects{new CActionObjects(m_library)};
  sgutil::TMngPointer<appframework::IWorkbenchPart> m_editor{
      new CResearchTestEditor(&FavoritesWindow().Page(), favoritestest::FixtureInput(m_objects))};
  // A part that is not a research editor. Activating it is how a test greys the add entries.
  sgutil::TMngPointer<appframework::IWorkbenchPart> m_view{
      new appframework::commandfakes::CCommandView(&FavoritesWindow().Page())};
  platform::MenuHandle m_bar;
  platform::MenuHandle m_popup;
  std::unique_ptr<CFavoritesMenuMediator> m_mediator;
  sgutil::TMngPointer<appframework::CMenuManager> m_menu;
  std::vector<std::u16string> m_bar_texts;
  std::vector<std::u16string> m_warnings;
  std::vector<SAddFavoriteRequest> m_dialogs;
  std::optional<std::u16string> m_dialogAnswer;
  // The hook reads this on each question, so a test can press and release Shift between two steps.
  bool m_shift = false;
  // Ends first, with the editor over the objects above.
  workbencheditors::CTestWorkbench m_workbench;
};

TEST_F(FavoritesMenuTest, TheTopLevelMirrorsTheFolderAndItsEntriesOpenAndAdd) {
  // The retarget action made first leaves the add-to-folder action usable.
  kAddFavoriteFactory->Create(&FavoritesWindow());
  std::filesystem::create_directories(m_folder.Native("Sub"));
  m_folder.Put("A&B.sgfav", "not a favorite");
  m_folder.Put("README", "read me");
  m_folder.Put("notes.txt", "some notes\n");

  Open();
  // README and notes.txt are left out while other files are not accepted. The favorite loses its
  // extension, and its ampersand is doubled because a single one would mark the next letter as the
  // mnemonic in a menu text.
  EXPECT_EQ(Texts(m_popup),
            (std::vector<std::u16string>{u"&Zu Favoriten hinzufügen...", u"Favoriten-&Explorer",
                                         u"-", u"Sub", u"A&&B"}));
  EXPECT_EQ(platform::GetMenuItemID(m_popup, 4), 30008u);
  EXPECT_NE(platform::GetSubMenu(m_popup, 3), platform::kNoMenu);
  // The opening has cleared the flag. A test that changes the folder afterwards has to set it
  // again, or the next opening keeps the old entries.
  EXPECT_FALSE(CFavoritesManager::GetInstance().HasChanged());

  // Other files: those with a default application, never one without an
  // extension.
  CFavoritesManager::GetInstance().SetAcceptOtherFiles(true);
  CFavoritesManager::GetInstance().SetChanged(true);
  Open();
  std::vector<std::u16string> expected = {u"&Zu Favoriten hinzufügen...", u"Favoriten-&Explorer",
                                          u"-", u"Sub", u"A&&B"};
  // A desktop without the plain-text type lists no viewer for it.
  const bool viewer = platform::HasDefaultApplication(m_folder.Windows("notes.txt"));
  if (viewer) expected.push_back(u"notes.txt");
  EXPECT_EQ(Texts(m_popup), expected);
  // With the viewer the list has six entries and notes.txt is at position 5, with an id well apart
  // from the favorite's 30008. Without it the positions end at 4, and the question for position 5
  // gets the value for no item.
  EXPECT_EQ(platform::GetMenuItemID(m_popup, 5), viewer ? 32999u : 0xFFFFFFFFu);

  // Unchanged: a second opening lists nothing.
  m_folder.Put("Later.sgfav", "x");
  Open();
  EXPECT_EQ(Texts(m_popup), expected);

  // Choosing the favorite reaches the favorites UI manager, which reports
  // that this one cannot be opened.
  Choose(m_popup, 4);
  EXPECT_EQ(m_bar_texts,
            (std::vector<std::u16string>{u"Favorit konnte nicht geöffnet werden: A&B"}));

  // The sub-folder opens with its add entry and a separator.
  CFavoritesFolderMenuManager* sub = SubManager(0);
  ASSERT_NE(sub, nullptr);
  sub->FireMenuAboutToShow();
  const platform::MenuHandle subPopup = platform::GetSubMenu(m_popup, 3);
  // Sub is still empty, yet its separator stays, whereas the top level drops its separator when
  // the folder has nothing to list.
  EXPECT_EQ(Texts(subPopup), (std::vector<std::u16string>{u"&Zu Favoriten hinzufügen...", u"-"}));
  EXPECT_EQ(platform::GetMenuItemID(subPopup, 0), 30009u);

  // Shift + add writes at once, under the proposed name.
  m_shift = true;
  Choose(subPopup, 0);
  EXPECT_TRUE(m_dialogs.empty());
  EXPECT_TRUE(std::filesystem::exists(m_folder.Native("Sub/Favorit.sgfav")));
  EXPECT_TRUE(m_warnings.empty());
  // Reopened, the sub-folder lists the new favorite.
  sub->FireMenuAboutToShow();
  // The sub-menu is asked for again from the pop-up, so the check does not rely on the earlier
  // handle outliving the refill.
  EXPECT_EQ(Texts(platform::GetSubMenu(m_popup, 3)),
            (std::vector<std::u16string>{u"&Zu Favoriten hinzufügen...", u"-", u"Favorit"}));

  // A view in front greys the add entries, not the files.
  FavoritesWindow().Page().ActivatePart(m_view);
  // Activating a part does not by itself show in the native menu here; the forced update carries
  // the new state to the top level, and the next line does so for the sub-folder.
  m_menu->Update(true);
  sub->FireMenuAboutToShow();
  // At the top level position 0 is the add entry and 4 the favorite "A&&B". In the sub-folder 0 is
  // the add entry and 2 is "Favorit", after the separator at 1.
  EXPECT_TRUE(Greyed(m_popup, 0));
  EXPECT_FALSE(Greyed(m_popup, 4));
  EXPECT_TRUE(Greyed(platform::GetSubMenu(m_popup, 3), 0));
  EXPECT_FALSE(Greyed(platform::GetSubMenu(m_popup, 3), 2));
  FavoritesWindow().Page().ActivatePart(m_editor);
  m_menu->Update(true);
  EXPECT_FALSE(Greyed(m_popup, 0));
}

TEST_F(FavoritesMenuTest, AnEmptyFolderDropsTheSeparatorAndRemovedPopupsGo) {
  Open();
  EXPECT_EQ(Texts(m_popup),
            (std::vector<std::u16string>{u"&Zu Favoriten hinzufügen...", u"Favoriten-&Explorer"}));
  std::filesystem::create_directories(m_folder.Native("One/Two"));
  // The first opening cleared the flag, so without this line the new folder would not be seen.
  // Only "One" appears at the top level, as "Two" lies inside it.
  CFavoritesManager::GetInstance().SetChanged(true);
  Open();
  EXPECT_EQ(Texts(m_popup), (std::vector<std::u16string>{u"&Zu Favoriten hinzufügen...",
                                                         u"Favoriten-&Explorer", u"-", u"One"}));
  // Rebuilds and openings of sub-folders leave no menus behind.
  SubManager(0)->FireMenuAboutToShow();
  const size_t live = platform::GetLiveMenuCount();
  for (int i = 0; i < 50; ++i) {
    CFavoritesManager::GetInstance().SetChanged(true);
    Open();
    SubManager(0)->FireMenuAboutToShow();
  }
  EXPECT_EQ(platform::GetLiveMenuCount(), live);
}

// A folder that no program opens (here: gone) is named in the info bar
// rather than nothing happening, by its path as the desktop writes it.
TEST_F(FavoritesMenuTest, ManagingAFolderThatNothingOpensSaysWhereTheFavoritesAre) {
  std::filesystem::create_directories(m_folder.Native("gone"));
  // The folder still exists when the manager is told of it and is removed only afterwards, so what
  // the test sees comes from trying to open it.
  CFavoritesManager::GetInstance().SetFavoritesFolder(m_folder.Windows() + u"\\gone");
  std::filesystem::remove(m_folder.Native("gone"));
  CExploreFavoritesAction().Run();
  // An assertion that ends the test, because the lines below read the first text.
  ASSERT_EQ(m_bar_texts.size(), 1u);
  EXPECT_NE(m_bar_texts[0].find(u"Favoritenordner"), std::u16string::npos);
  EXPECT_NE(m_bar_texts[0].find(platform::FromUtf8(m_folder.Native("gone").string())),
            std::u16string::npos)
      << platform::ToUtf8(m_bar_texts[0]);
  // The folder was set with a backslash before "gone", so finding none in the message shows that
  // the path was converted and not just passed on.
  EXPECT_EQ(m_bar_texts[0].find(u'\\'), std::u16string::npos);
}

TEST_F(FavoritesMenuTest, AMenuBarWithoutTheAnchorIsLeftAloneUntilItHasOne) {
  m_folder.Put("A.sgfav", "x");
  // Takes away the entry with id 30009 before the mediator is first built, leaving the explorer
  // entry and the separator.
  platform::RemoveMenu(m_popup, 0);
  Open();
  EXPECT_EQ(Texts(m_popup), (std::vector<std::u16string>{u"Favoriten-&Explorer", u"-"}));
  // The flag must survive an opening that could not fill the menu. If it were cleared, the opening
  // after the entry is put back would find nothing to do and "A" would stay missing.
  EXPECT_TRUE(CFavoritesManager::GetInstance().HasChanged());
  platform::InsertMenu(m_popup, 0, 0, 30009, u"&Zu Favoriten hinzufügen...");
  Open();
  EXPECT_EQ(Texts(m_popup), (std::vector<std::u16string>{u"&Zu Favoriten hinzufügen...",
                                                         u"Favoriten-&Explorer", u"-", u"A"}));
}

TEST_F(FavoritesMenuTest, TheDialogsNameGetsTheExtensionOnlyWhenItsFileNameLacksIt) {
  struct SRow {
    const char16_t* chosen;
    const char16_t* saved;
  };
  // In the first row the folder name holds ".sgfav" but the file name ends in ".txt", so a search
  // through the whole path would wrongly leave the name alone. The third row shows that case
  // counts: "Note.SGFAV" gets a second extension. The last row already ends in the extension and
  // is unchanged.
  const std::vector<SRow> rows = {
      {u"\\f\\x.sgfav.d\\Note.txt", u"\\f\\x.sgfav.d\\Note.txt.sgfav"},
      {u"\\f\\Note", u"\\f\\Note.sgfav"},
      {u"\\f\\Note.SGFAV", u"\\f\\Note.SGFAV.sgfav"},
      {u"\\f\\Note.sgfav", u"\\f\\Note.sgfav"},
  };
  for (const SRow& row : rows) {
    // Copies each UTF-16 unit into one char for the trace message, which works because the rows
    // hold only ASCII characters.
    SCOPED_TRACE(
        std::string(row.chosen, row.chosen + std::char_traits<char16_t>::length(row.chosen)));
    EXPECT_EQ(WithFavoritesExtension(row.chosen), row.saved);
  }

  // In a folder whose name holds the extension, "Note" is saved as a
  // favorites file.
  std::filesystem::create_directories(m_folder.Native("x.sgfav.d"));
  const sgutil::TMngPointer<IFavoritesSubfolderAction> add = Mediator().GetAddFavoriteAction();
  // The answer has no extension, so the file on disk shows whether the action completed it. It
  // stays set for the second add below.
  m_dialogAnswer = m_folder.Windows("x.sgfav.d/Note");
  add->AddFavoriteToSubfolder(m_folder.Windows("x.sgfav.d"));
  ASSERT_EQ(m_dialogs.size(), 1u);
  EXPECT_EQ(m_dialogs[0].proposedName, u"Favorit.sgfav");
  EXPECT_EQ(m_dialogs[0].title, u"Favorit hinzufügen");
  EXPECT_TRUE(std::filesystem::exists(m_folder.Native("x.sgfav.d/Note.sgfav")));

  // A name that the extension turned into an existing file's asks first.
  std::vector<std::u16string> asked;
  // Answers no and records the path it was asked about. It captures a local variable by reference,
  // so it must not be called after this test; the fixture's destructor clears it.
  SetFavoritesOverwriteQuestion([&](platform::WindowHandle, const std::u16string& path) {
    asked.push_back(path);
    return false;
  });
  // The dialog again answers "Note", which becomes the "Note.sgfav" written by the first add.
  // Comparing the contents before and after shows that the refusal left that file untouched.
  const std::string before = m_folder.Get("x.sgfav.d/Note.sgfav");
  add->AddFavoriteToSubfolder(m_folder.Windows("x.sgfav.d"));
  EXPECT_EQ(asked, (std::vector<std::u16string>{m_folder.Windows("x.sgfav.d/Note.sgfav")}));
  EXPECT_EQ(m_folder.Get("x.sgfav.d/Note.sgfav"), before);

  // Cancelled: nothing written.
  m_dialogAnswer.reset();
  add->AddFavoriteToSubfolder(m_folder.Windows());
  // The proposed name is looked for in the root folder, the folder given to the cancelled add, to
  // show that the action does not fall back on it.
  EXPECT_FALSE(std::filesystem::exists(m_folder.Native("Favorit.sgfav")));
}

TEST_F(FavoritesMenuTest, TheDirectAddConfirmsOnlyAFavoriteThatWasWritten) {
  CAddFavoriteDirectActionDelegate delegate;
  appframework::CAction entry(u"add");
  auto* editor = dynamic_cast<appframework::IEditorPart*>(m_editor.Get());
  delegate.SetActiveEditor(&entry, editor);
  EXPECT_TRUE(entry.IsEnabled());
  // Both runs propose the same name for the same place. The second finds "Favorit.sgfav" taken and
  // writes "Favorit (2).sgfav" instead of replacing it, and both runs leave a text in the info
  // bar.
  delegate.Run(&entry);
  delegate.Run(&entry);
  EXPECT_TRUE(std::filesystem::exists(m_folder.Native("Favorit.sgfav")));
  EXPECT_TRUE(std::filesystem::exists(m_folder.Native("Favorit (2).sgfav")));
  EXPECT_EQ(m_bar_texts.size(), 2u);

  // The root folder went away: one warning, no confirmation.
  std::filesystem::remove_all(m_folder.Native());
  // The two confirmations from above are cleared, so the list being empty afterwards speaks for
  // the failed run alone. The warnings are not cleared: a count of one also shows that the
  // successful runs gave none.
  m_bar_texts.clear();
  delegate.Run(&entry);
  EXPECT_EQ(m_warnings.size(), 1u);
  EXPECT_TRUE(m_bar_texts.empty());

  // An input that cannot be stored disables the entry.
  m_objects->documentId = -1;
  // The editor is the same one, but the delegate has to be told of it again to look at the changed
  // document id.
  delegate.SetActiveEditor(&entry, editor);
  EXPECT_FALSE(entry.IsEnabled());
}

TEST(AddFavoriteActionFactory, BothActionsAreMadeOnceAndKeptApart) {
  favoritestest::FavoritesWindow();
  // A window of its own rather than the shared one, so the listener counts below include only what
  // this factory adds.
  appframework::commandfakes::CCommandWindow window;
  window.OpenThePage();
  CAddFavoriteActionFactory factory(u"sg.ui.ureappframework.addFavorite", u"Add Favorite");
  const sgutil::TMngPointer<appframework::IAction> first = factory.Create(&window);
  EXPECT_EQ(factory.Create(&window).Get(), first.Get());
  EXPECT_EQ(first->GetText(), u"Add Favorite");
  // Two calls of Create and later two of CreateSubfolderAction leave the count at one: the factory
  // listens to the page once, however often it is asked.
  EXPECT_EQ(window.PageListenerCount(), 1u);
  const sgutil::TMngPointer<IFavoritesSubfolderAction> subfolder =
      factory.CreateSubfolderAction(&window);
  ASSERT_NE(subfolder, nullptr);
  EXPECT_EQ(factory.CreateSubfolderAction(&window).Get(), subfolder.Get());
  // The text given to the factory belongs to the first action only; the sub-folder action takes
  // its text from the favorites texts.
  EXPECT_EQ(subfolder->Action().GetText(), FavoritesText(u"ADD_TO_FAVORITES"));
  EXPECT_EQ(window.PageListenerCount(), 1u);
  EXPECT_FALSE(subfolder->Action().IsEnabled()) << "no part is active";
  CAddToFavoritesFolderAction entry(u"\\f", subfolder);
  EXPECT_EQ(entry.GetText(), subfolder->Action().GetText());
  // Made without a sub-folder action, the entry must be disabled, and running it anyway must
  // simply return.
  CAddToFavoritesFolderAction empty(u"\\f", {});
  EXPECT_FALSE(empty.IsEnabled());
  empty.Run();
  // The window was declared before the factory and so outlives it. Taking the listeners off by
  // hand keeps the window from holding pointers to objects that have ended.
  window.RemovePageListener(&factory);
  window.Page().RemovePartListener(dynamic_cast<appframework::IPartListener*>(first.Get()));
  window.Page().RemovePartListener(static_cast<appframework::IPartListener*>(
      dynamic_cast<CFavoritesSubfolderPartEventAction*>(&subfolder->Action())));
  // The same call through the base class pointer; only the absence of an exception is checked.
  CResearchFavoritesActionFactory* plain = &factory;
  EXPECT_NO_THROW(plain->CreateSubfolderAction(&window));
}

// An editor body showing its input's annotations.
class CDroppedEditor : public appframework::IAdaptable {
 public:
  explicit CDroppedEditor(sgutil::TMngPointer<appframework::IEditorInput> input)
      : m_input(std::move(input)) {}
  void* GetAdapter(const std::type_info& type) override {
    // The adapter question goes on to the input, so the editor answers just as its input does. The
    // input must be non-null and adaptable, since the result of the cast is used directly.
    return dynamic_cast<appframework::IAdaptable*>(m_input.Get())->GetAdapter(type);
  }

 private:
  sgutil::TMngPointer<appframework::IEditorInput> m_input;
};

// The drop target takes exactly one favorites file of the library's
// language, and none while a modal dialog disables the window.
TEST_F(FavoritesMenuTest, TheDropTargetOpensOneFavoriteOfTheLibrarysLanguage) {
  // The frame is 100 by 100, so the drop point {5, 5} used below lies inside it.
  const platform::WindowHandle frame = platform::CreateWindowEx(
      0, u"Static", u"frame", 0, 0, 0, 100, 100, platform::kNoWindow, 0, 0, nullptr);
  ASSERT_NE(frame, platform::kNoWindow);
  ureapputil::CFavoriteFile favorite;
  // The two files differ in name and in the number after the library: 0 is accepted as the
  // library's language, while 7 makes the second file the one from another language.
  favorite.Create(m_folder.Windows("Psalm.sgfav"), *m_library, 0,
                  favoritefixtures::kFavoriteDocumentId, 2, 4, {});
  favorite.Create(m_folder.Windows("Other.sgfav"), *m_library, 7,
                  favoritefixtures::kFavoriteDocumentId, 2, 4, {});
  size_t opened = 0;
  // The fixture has already shown its own editor. It is closed first, so that the later drop has
  // to open a new body and raise the count.
  workbencheditors::CloseAllEditors();
  workbencheditors::RegisterTestEditor(
      kEditorId, [&](const sgutil::TMngPointer<appframework::IEditorInput>& input) {
        ++opened;
        return workbencheditors::Body(new CDroppedEditor(input));
      });
  {
    // The target registers itself with the frame when it is made, and the block ends it before the
    // frame is destroyed, so that its deregistration can be checked afterwards.
    CResearchFavoritesOleDropTarget target(frame, m_objects, kEditorId);
    ASSERT_TRUE(target.IsRegistered());
    const std::u16string psalm = m_folder.Windows("Psalm.sgfav");
    struct SRow {
      const char* what;
      std::vector<std::u16string> files;
      uint32_t effect;
    };
    // Each row fails for one reason only. The first uses the good file twice, so it is the number
    // of files that is refused and not their content.
    const std::vector<SRow> rows = {
        {"two files", {psalm, psalm}, platform::kDropEffectNone},
        {"another language", {m_folder.Windows("Other.sgfav")}, platform::kDropEffectNone},
        {"not a local file", {u""}, platform::kDropEffectNone},
        {"missing", {m_folder.Windows("Gone.sgfav")}, platform::kDropEffectNone},
    };
    for (const SRow& row : rows) {
      SCOPED_TRACE(row.what);
      EXPECT_EQ(platform::SimulateFileDrop(frame, row.files, {5, 5}, platform::kDropEffectCopy),
                row.effect);
    }
    EXPECT_TRUE(m_bar_texts.empty());
    // The file is the one accepted a few lines further on, so the refusal can only come from the
    // frame being disabled.
    platform::EnableWindow(frame, false);
    EXPECT_EQ(platform::SimulateFileDrop(frame, {psalm}, {5, 5}, platform::kDropEffectCopy),
              platform::kDropEffectNone);
    platform::EnableWindow(frame, true);
    // Covers the four rows and the drop on the disabled frame: none of the five may have opened an
    // editor.
    EXPECT_EQ(opened, 0u);
    // The drop opens the favorite in an editor.
    EXPECT_EQ(platform::SimulateFileDrop(frame, {psalm}, {5, 5}, platform::kDropEffectCopy),
              platform::kDropEffectCopy);
    EXPECT_EQ(opened, 1u);
    EXPECT_TRUE(m_bar_texts.empty());
  }
  workbencheditors::CloseAllEditors();
  // Asked after the block has ended the target but before the frame goes, as the question needs a
  // window that still exists.
  EXPECT_EQ(platform::GetFileDropTarget(frame), nullptr);
  platform::DestroyWindow(frame);
}

}  // namespace
}  // namespace favoritesmenu_test
}  // namespace ureappframework::favorites::win32
