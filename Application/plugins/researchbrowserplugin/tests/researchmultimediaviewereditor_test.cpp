// The multimedia editor over lists of items in memory: what it starts, when
// it hides its playlist, and that items it cannot read are left out while
// the others play. Items name files that do not exist, so that starting one
// shows nothing and plays nothing; only the stop test plays a real clip.

#include "researchbrowserplugin/editors/researchmultimediaviewereditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appframework/parts/partinitexception.h"
#include "fenksystem/sessionunit.h"
#include "librarywriter/contentblockwriter.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/navigationlocations.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "researchbrowserplugin/tests/testclip.h"
#include "researchbrowserplugin/tests/viewerfakes.h"
#include "testenvironment/temporaryfolder.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace researchbrowserplugin {
namespace {

using Entry = ureappframework::CMultipleMultimediaEditorInput::SEntry;

// The editor gets its data by a chain the fixture owns: the constructor fills the manager "set" of
// the fake research objects, Open wraps those objects and a list of entries in an input, and the
// editor is built over that input on the host's window. A test may add further items before it
// calls Open.
class MultimediaEditor : public plugintest::PluginTest {
 protected:
  MultimediaEditor() : session(fenksystem::kTestSessionName) {
    // The last argument replaces a value already in the environment, and this runs before any
    // editor exists.
    setenv("SG_WAVE_OUT", "null", 1);
    const std::string missing = folder.Native("missing").string();
    const std::u16string url = u"file://" + std::u16string(missing.begin(), missing.end());
    // Items 0-3: one of each media type, in the order audio, picture,
    // video, document; item 4: a video with two clips.
    auto& items = objects->Manager(u"set").data->items;
    // The type doubles as the item's position and as the last character of its file name: item 2
    // is a video at ".../missing2". The start test depends on this order, so new items belong at
    // the end.
    for (uint8_t type = 0; type < 4; ++type) {
      items.push_back({2, type, 1, editorfakes::Fenk(u"Item"),
                       url + std::u16string(1, char16_t(u'0' + type)), ""});
    }
    using namespace librarywriter;
    const uint32_t clipValues[4] = {1, 0, 0, 0};
    // The last field is the item's tagged block, which ReadItemTaggedData hands out. It holds two
    // sub-entries, so the playlist test can ask for one of them or for both.
    items.push_back(
        {3, 2, 3, editorfakes::Fenk(u"Film"), url + u"film.mp4",
         ContentBlock(0, {{0, ItemList({ExtendedTimedItem(u"Opening", u"", 0, 0, 20'000'000,
                                                          clipValues, NumberTarget(0)),
                                        ExtendedTimedItem(u"Ending", u"", 0, 20'000'000, 10'000'000,
                                                          clipValues, NumberTarget(0))})}})});
  }
  // The editor goes before the host, because its windows were created on the host's composite.
  // Several tests have already called Dispose by then, so Dispose must bear a second call.
  ~MultimediaEditor() override {
    if (editor != nullptr) editor->Dispose();
    editor.reset();
    host.reset();
  }

  // May be called again in the same test. The new editor is constructed before the assignment
  // destroys the old one, so tests dispose the old one first. The order is fixed: Init supplies
  // the site and the input, CreatePartControl builds the windows, and only then is there something
  // to size.
  void Open(std::vector<Entry> entries, const std::u16string& name = u"Medien") {
    editor = std::make_unique<CResearchMultimediaViewerEditor>();
    editor->Init(host->Site(), sgutil::TMngPointer<appframework::IEditorInput>(
                                   new ureappframework::CMultipleMultimediaEditorInput(
                                       objects.DynamicCast<ureapputil::IResearchObjectsProvider>(),
                                       std::move(entries), name)));
    editor->CreatePartControl(&host->composite);
    editor->Size(sggui::CSize(640, 480));
  }
  // An empty media list names no sub-entry; a manager other than "set" makes an entry that leads
  // to no data.
  static Entry Item(int32_t item, std::vector<int32_t> media = {},
                    std::u16string manager = u"set") {
    return Entry{u"mm", std::move(manager), item, std::move(media)};
  }
  // Asks the tree's window rather than the editor, so that the flag behind IsPlaylistShown is
  // checked against what is really on the screen.
  bool PlaylistVisible() {
    return platform::IsWindowVisible(editor->GetPlayer()->GetTree().GetHandle());
  }

  // Members are destroyed from the last to the first, so the session outlives the objects, the
  // host and the editor.
  printfixture::CPrintSession session;
  testenvironment::CTemporaryFolder folder;
  sgutil::TMngPointer<viewerfakes::CObjects> objects{new viewerfakes::CObjects()};
  std::unique_ptr<editorfakes::CEditorHost> host = std::make_unique<editorfakes::CEditorHost>();
  std::unique_ptr<CResearchMultimediaViewerEditor> editor;
};

TEST_F(MultimediaEditor, OneItemWithOneSubEntryOpensWithoutThePlaylistUnlessItIsAskedFor) {
  struct SRow {
    const char* name;
    bool showPlaylist;
    std::vector<Entry> entries;
    bool shown;
  };
  // The playlist stays hidden in one case only: the preference is off, there is one entry, and it
  // names one sub-entry. Each later row changes one of these conditions and expects the playlist.
  const SRow rows[] = {
      {"one item, one clip", false, {Item(4, {1})}, false},
      {"the playlist asked for", true, {Item(4, {1})}, true},
      {"two clips", false, {Item(4, {0, 1})}, true},
      {"two items", false, {Item(4, {1}), Item(2)}, true},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Set before Open and for each row, since the value of the row before would otherwise still
    // stand.
    Put(u"ShowMultimediaPlaylist", row.showPlaylist);
    Open(row.entries);
    EXPECT_EQ(editor->IsPlaylistShown(), row.shown);
    EXPECT_EQ(PlaylistVisible(), row.shown);
    // The command is tried from both starting states: it shows a hidden playlist and hides a shown
    // one.
    editor->TogglePlaylist();
    EXPECT_EQ(PlaylistVisible(), !row.shown) << "the playlist command turns it over";
    editor->Dispose();
  }
}

TEST_F(MultimediaEditor, ThePreferredMediaKindStartsItsFirstItemAndOtherValuesTheFirstItem) {
  const std::vector<Entry> all = {Item(0), Item(1), Item(2), Item(3)};
  // Values 2 to 4 lead to the item whose media type is one less: 3 looks for type 2, the video,
  // which is item 2. The value 1 gives item 0 either way, as the audio item is also the first one;
  // 0, -1 and 5 match no kind and fall back to it.
  const struct {
    int32_t preferred;
    int32_t started;
  } rows[] = {{2, 1}, {3, 2}, {4, 3}, {1, 0}, {0, 0}, {-1, 0}, {5, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.preferred);
    Put(u"PreferredMultimedia", row.preferred);
    Open(all);
    EXPECT_EQ(editor->GetPlayer()->GetCurrentIndex(), row.started);
    editor->Dispose();
  }
}

TEST_F(MultimediaEditor, ItemsThatCannotBeReadAreLeftOutAndTheOthersPlay) {
  // Three of the five entries fail: 999 and -4 lie outside the five items, and no manager has the
  // key "gone". Items 0 and 2 remain, and the player counts positions among those two.
  Open({Item(0), Item(999), Item(1, {}, u"gone"), Item(2), Item(-4)});
  EXPECT_EQ(editor->GetPlayer()->GetItemCount(), 2);
  EXPECT_EQ(editor->GetPlayer()->GetCurrentIndex(), 0);
  editor->Dispose();

  // Nothing readable leaves the player empty; the commands do nothing.
  Open({Item(999, {}, u"gone")});
  EXPECT_EQ(editor->GetPlayer()->GetItemCount(), 0);
  // An index of -1 stands for no current item, here and after Stop.
  EXPECT_EQ(editor->GetPlayer()->GetCurrentIndex(), -1);
  editor->PlayPause();
  editor->Next();
  editor->Previous();
  editor->Stop();
  EXPECT_EQ(editor->GetPlayer()->GetCurrentIndex(), -1);
}

TEST_F(MultimediaEditor, PlayPauseStartsTheSelectedItemAndNextNeedsAPlayingItem) {
  Open({Item(0), Item(2), Item(3)});
  ASSERT_EQ(editor->GetPlayer()->GetCurrentIndex(), 0);
  editor->Stop();
  EXPECT_EQ(editor->GetPlayer()->GetCurrentIndex(), -1);
  editor->Next();  // nothing plays: nothing moves
  EXPECT_EQ(editor->GetPlayer()->GetCurrentIndex(), -1);
  // Another item selected than the one current: it starts.
  editor->GetPlayer()->PlayItemAt(1, false);
  // The selection is moved in the tree itself, so it differs from the current item: 1 is current,
  // 2 is selected. PlayPause must then start item 2 instead of pausing item 1.
  editor->GetPlayer()->GetTree().GetTreeCtrl().SelectItem(
      editor->GetPlayer()->GetTree().GetTreeCtrl().GetRootItems()[2]);
  editor->PlayPause();
  EXPECT_EQ(editor->GetPlayer()->GetCurrentIndex(), 2);
  EXPECT_FALSE(editor->GetSynchronizeAction()->IsEnabled());
}

TEST_F(MultimediaEditor, LocationsDoubleAmpersandsAndNeverMergeAndTheInputMustBeAList) {
  Open({Item(0)}, u"A&B");
  const auto present = editor->CreateNavigationLocation();
  // A menu takes a single ampersand as the mark of an access key, so the text carries two to show
  // one.
  EXPECT_EQ(present->GetText(), u"A&&B");
  EXPECT_NE(dynamic_cast<CMultimediaViewerNavigationLocation*>(present.Get()), nullptr);
  // Even a second location of the same editor and input is not merged, so each stays an entry of
  // its own.
  EXPECT_FALSE(present->MergeInto(editor->CreateNavigationLocation().Get()));
  EXPECT_EQ(editor->CreateEmptyNavigationLocation()->GetText(), u"");
  present->Dispose();

  // This editor never gets past Init, so it has no windows, and it is destroyed without Dispose.
  CResearchMultimediaViewerEditor refusing;
  EXPECT_THROW(refusing.Init(host->Site(), sgutil::TMngPointer<appframework::IEditorInput>(
                                               new editorfakes::CInputBase())),
               appframework::CPartInitException);
}

TEST_F(MultimediaEditor, DisposeLeavesThePageAndTheParentWithoutTheEditor) {
  Open({Item(2)});
  // The page keeps pointers of the listener interface, so the editor is cast to that base before
  // it is compared.
  auto* listener = static_cast<appframework::IPartListener*>(editor.get());
  EXPECT_EQ(std::count(host->page.listeners.begin(), host->page.listeners.end(), listener), 1);
  editor->Dispose();
  EXPECT_EQ(std::count(host->page.listeners.begin(), host->page.listeners.end(), listener), 0);
  editor.reset();
  // With the editor destroyed, a size or paint message that still led to it would touch freed
  // memory.
  platform::MoveWindow(host->composite.GetHWND(), 0, 0, 10, 10, true);
  platform::UpdateWindow(host->composite.GetHWND());
}

// Two items of the test clip, which really plays: once stopped, the video's
// player still reports that it was started, and the commands must not take
// that for playing.
TEST_F(MultimediaEditor, AfterStopPlayPauseStartsAgainAndNextDoesNothing) {
  // Without the clip nothing would really play, and the checks below would test nothing.
  ASSERT_FALSE(viewerfakes::TestClipUrl().empty()) << "the media pipeline made no clip";
  auto& items = objects->Manager(u"set").data->items;
  // The constructor made items 0 to 4, so these two become 5 and 6, while the player counts them
  // as 0 and 1.
  items.push_back({2, 2, 3, editorfakes::Fenk(u"Eins"), viewerfakes::TestClipUrl(), ""});
  items.push_back({2, 2, 3, editorfakes::Fenk(u"Zwei"), viewerfakes::TestClipUrl(), ""});
  Open({Item(5), Item(6)});
  ASSERT_EQ(editor->GetPlayer()->GetCurrentIndex(), 0);
  ASSERT_TRUE(editor->GetPlayer()->IsStarted());

  editor->Stop();
  ASSERT_EQ(editor->GetPlayer()->GetCurrentIndex(), -1);
  const int32_t selected = editor->GetPlayer()->GetSelectedIndex();
  editor->Next();
  EXPECT_EQ(editor->GetPlayer()->GetCurrentIndex(), -1);
  EXPECT_EQ(editor->GetPlayer()->GetSelectedIndex(), selected) << "stopped: next moves nothing";

  editor->PlayPause();
  // Stop may or may not leave an item selected. With a selection that item starts again; without
  // one (-1) the first item does.
  EXPECT_EQ(editor->GetPlayer()->GetCurrentIndex(), selected == -1 ? 0 : selected);
  EXPECT_TRUE(editor->GetPlayer()->IsStarted());
  EXPECT_FALSE(editor->GetPlayer()->IsNotPlaying());
  editor->PlayPause();  // pause
  EXPECT_TRUE(editor->GetPlayer()->IsNotPlaying());
}

}  // namespace
}  // namespace researchbrowserplugin
