// The video editor over a clip made with the media pipeline: it plays as it
// opens, Stop follows the playing, an item that cannot be opened leaves
// nothing to play or pause, and the editor leaves its page and parent as
// it found them.

#include "researchbrowserplugin/editors/researchvideoviewereditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appframework/parts/partinitexception.h"
#include "fenksystem/sessionunit.h"
#include "platform/windows/window.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/editors/viewereditorframe.h"
#include "researchbrowserplugin/navigationlocations.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "researchbrowserplugin/tests/testclip.h"
#include "researchbrowserplugin/tests/viewerfakes.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace researchbrowserplugin {
namespace {

// Items 0 and 1 of the set "vid": the test clip, and a file that is not
// there.
class VideoEditor : public plugintest::PluginTest {
 protected:
  // The clip is checked with EXPECT because a fatal ASSERT returns from its function, which a
  // constructor does not allow. A missing clip therefore fails the test but does not end it here.
  VideoEditor() : session(fenksystem::kTestSessionName) {
    auto& items = objects->Manager(u"vid").data->items;
    EXPECT_FALSE(viewerfakes::TestClipUrl().empty()) << "the media pipeline made no clip";
    items.push_back(
        {2, 2, 3, editorfakes::Fenk(u"Sch\u00F6pfung"), viewerfakes::TestClipUrl(), ""});
    // The clip's folder exists but no file of this name does, so the input is accepted and only
    // the opening of the video fails.
    items.push_back(
        {2, 2, 3, editorfakes::Fenk(u"Verloren"), viewerfakes::TestClipUrl() + u".missing", ""});
  }
  // Dispose runs while the host and its page still exist, since the editor takes itself off the
  // page's listeners there.
  ~VideoEditor() override {
    if (editor != nullptr) editor->Dispose();
    editor.reset();
    host.reset();
  }

  // Makes a new input at each call. The manager key is a parameter so that a test can name a set
  // the research objects do not hold.
  sgutil::TMngPointer<appframework::IEditorInput> Input(int32_t item,
                                                        const std::u16string& manager = u"vid") {
    return sgutil::TMngPointer<appframework::IEditorInput>(
        new ureappframework::CMultimediaEditorInput(
            objects.DynamicCast<ureapputil::IResearchObjectsProvider>(), u"Film", manager, item,
            -1));
  }
  // Gives the editor no size; a test that measures windows calls Size itself.
  void Open(int32_t item) {
    editor = std::make_unique<CResearchVideoViewerEditor>();
    editor->Init(host->Site(), Input(item));
    editor->CreatePartControl(&host->composite);
  }
  // Reads the action's own state, so that tests can compare it with IsPlaying and notice when the
  // two drift apart.
  bool StopEnabled() { return editor->GetStopAction()->IsEnabled(); }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<viewerfakes::CObjects> objects{new viewerfakes::CObjects()};
  std::unique_ptr<editorfakes::CEditorHost> host = std::make_unique<editorfakes::CEditorHost>();
  std::unique_ptr<CResearchVideoViewerEditor> editor;
};

TEST_F(VideoEditor, PlaysAsItOpensAndStopIsEnabledExactlyWhilePlaying) {
  Open(0);
  EXPECT_EQ(editor->GetPartName(), u"Sch\u00F6pfung");
  EXPECT_TRUE(editor->IsPlaying());
  EXPECT_TRUE(StopEnabled());

  editor->PlayPause();  // pause
  EXPECT_FALSE(editor->IsPlaying());
  EXPECT_FALSE(StopEnabled());
  // Stop while paused does nothing: the paused video goes on on play.
  const sgmms::IVideoPlayer* paused = editor->GetVideoViewer()->GetPlayer().Get();
  // Called directly, because the action is disabled while paused and a user could not reach it.
  editor->StopPlayback();
  EXPECT_EQ(editor->GetVideoViewer()->GetPlayer().Get(), paused);
  EXPECT_FALSE(StopEnabled());

  editor->PlayPause();  // on from where it was paused
  EXPECT_EQ(editor->GetVideoViewer()->GetPlayer().Get(), paused);
  EXPECT_TRUE(editor->IsPlaying());
  EXPECT_TRUE(StopEnabled());
  // This time Stop goes through the action, as the tool bar would send it, and meets a playing
  // video.
  editor->GetStopAction()->Run();
  EXPECT_FALSE(editor->IsPlaying());
  EXPECT_FALSE(StopEnabled());
  editor->PlayPause();  // stopped: the item again, from its start
  EXPECT_TRUE(editor->IsPlaying());
  EXPECT_TRUE(StopEnabled());

  // The synchronize command is there and publishes nothing.
  EXPECT_TRUE(editor->GetSynchronizeAction()->IsEnabled());
  // Running it must not disturb the playback commands, which the next line checks.
  editor->GetSynchronizeAction()->Run();
  EXPECT_TRUE(editor->GetPlayPauseAction()->IsEnabled());
}

TEST_F(VideoEditor, AnItemThatCannotBeOpenedLeavesNothingToPlayOrPause) {
  Open(1);
  EXPECT_FALSE(editor->IsPlaying());
  EXPECT_FALSE(StopEnabled());
  // Two runs, because a command that merely flipped a state could look right after the first and
  // report playing after the second.
  for (int i = 0; i < 2; ++i) {
    editor->GetPlayPauseAction()->Run();
    EXPECT_FALSE(editor->IsPlaying());
    EXPECT_FALSE(StopEnabled());
  }
  editor->StopPlayback();
  EXPECT_FALSE(editor->IsPlaying());
}

TEST_F(VideoEditor, InputsWithoutAPlayableSetAreRefused) {
  struct SRow {
    const char* name;
    sgutil::TMngPointer<appframework::IEditorInput> input;
  };
  // Each row fails for a different reason: a key with no manager behind it, an input of another
  // class, and an empty pointer. All three must end in the same exception.
  const SRow rows[] = {
      {"a set the research objects do not hold", Input(0, u"gone")},
      {"no multimedia item",
       sgutil::TMngPointer<appframework::IEditorInput>(new editorfakes::CInputBase())},
      {"no input", {}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    CResearchVideoViewerEditor refusing;
    EXPECT_THROW(refusing.Init(host->Site(), row.input), appframework::CPartInitException);
  }
}

TEST_F(VideoEditor, TheVideoSitsBelowTheReservedStripAndNeverGetsANegativeSize) {
  struct SRow {
    bool strip;
    int32_t width, height;
    platform::Rect place;
  };
  // The video starts 4 below the top, or 34 with the strip, and ends 4 above the bottom: 480 - 4 =
  // 476. It takes the full width. At 10 x 10 with the strip the bottom would be 6, above the top
  // at 34, so it is raised to 34 and the height is 0.
  const SRow rows[] = {
      {true, 640, 480, {0, 34, 640, 476}},
      {false, 640, 480, {0, 4, 640, 476}},
      {true, 10, 10, {0, 34, 10, 34}},
      {false, 0, 0, {0, 4, 0, 4}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.strip << " " << row.width << "x" << row.height);
    const platform::Rect place = CViewerEditorFrame::ContentRect(row.width, row.height, row.strip);
    EXPECT_EQ(place.left, row.place.left);
    EXPECT_EQ(place.top, row.place.top);
    EXPECT_EQ(place.right, row.place.right);
    EXPECT_EQ(place.bottom, row.place.bottom);
  }
  // The preference is set before Open so that the editor is laid out without the strip. The
  // missing file will do, as only the place of the window matters.
  Put(u"ToolbarVisible", false);
  Open(1);
  editor->Size(sggui::CSize(300, 200));
  platform::Rect client{};
  // Both rectangles are in screen coordinates, so only their difference gives the place inside the
  // frame. The height follows as 200 - 4 - 4 = 192.
  platform::GetWindowRect(editor->GetVideoViewer()->GetHandle(), client);
  platform::Rect frame{};
  platform::GetWindowRect(editor->GetFrameWindow(), frame);
  EXPECT_EQ(client.top - frame.top, 4);
  EXPECT_EQ(client.bottom - client.top, 192);
  // A height of 5 puts the bottom edge at 1, above the top edge at 4, so this reaches the clamp
  // through the real windows too.
  editor->Size(sggui::CSize(10, 5));
  platform::GetWindowRect(editor->GetVideoViewer()->GetHandle(), client);
  EXPECT_GE(client.bottom - client.top, 0);
}

TEST_F(VideoEditor, DisposeLeavesThePageAndTheParentWithoutTheEditor) {
  Open(0);
  // Looks the editor up anew at each call, so it must not be called after editor.reset(), when it
  // would search for a null pointer.
  const auto listens = [this] {
    return std::find(host->page.listeners.begin(), host->page.listeners.end(),
                     static_cast<appframework::IPartListener*>(editor.get())) !=
           host->page.listeners.end();
  };
  EXPECT_TRUE(listens()) << "the page of the editor's own site";
  editor->Dispose();
  EXPECT_FALSE(listens());
  editor.reset();
  // The parent lives on: its size and paint reach no editor (ASan).
  platform::MoveWindow(host->composite.GetHWND(), 0, 0, 500, 300, true);
  platform::InvalidateRect(host->composite.GetHWND(), nullptr, true);
  platform::UpdateWindow(host->composite.GetHWND());
}

TEST_F(VideoEditor, LocationsCarryThePartNameForMenusAndNeverMerge) {
  // Added before Open, as item 2 behind the constructor's two. Its file need not exist: the
  // location takes its text from the part name, not from the video.
  objects->Manager(u"vid").data->items.push_back(
      {2, 2, 3, editorfakes::Fenk(u"A&B"), viewerfakes::TestClipUrl() + u".missing", ""});
  Open(2);
  const auto present = editor->CreateNavigationLocation();
  EXPECT_EQ(present->GetText(), u"A&&B");
  EXPECT_NE(dynamic_cast<CVideoViewerNavigationLocation*>(present.Get()), nullptr);
  const auto empty = editor->CreateEmptyNavigationLocation();
  EXPECT_EQ(empty->GetText(), u"");
  // Merging is refused both between an empty and a filled location and between two locations of
  // the same place.
  EXPECT_FALSE(empty->MergeInto(present.Get()));
  EXPECT_FALSE(present->MergeInto(editor->CreateNavigationLocation().Get()));
  present->Dispose();
  empty->Dispose();
}

}  // namespace
}  // namespace researchbrowserplugin
