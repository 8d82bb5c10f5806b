// The picture editor over a picture in memory (a JPEG of cjpeg's with a
// map of two regions): its zoom commands, the history location it makes
// and restores, what it publishes, the context-menu request, inputs it
// refuses, pictures that do not decode, what it leaves behind, and Back
// and Forward between it and a document editor on a workbench page.

#include "researchbrowserplugin/editors/researchimageviewereditor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "appframework/nativewindow/mfcimagelistimage.h"
#include "appframework/parts/partinitexception.h"
#include "appframework/tests/workbenchfixture.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "librarywriter/picturewriter.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"
#include "researchbrowserplugin/imageviewernavigationlocation.h"
#include "researchbrowserplugin/tests/editorfakes.h"
#include "researchbrowserplugin/tests/picturefakes.h"
#include "researchbrowserplugin/tests/pluginfixture.h"
#include "sgctls/accessibility/accessibleobject.h"
#include "sgctls/controls/popupmenu.h"
#include "speechfakes/fakevoice.h"
#include "surfacecheck/surfacecheck.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/content/researchimageviewerselection.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappshare/tests/synchronizertesting.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace researchbrowserplugin {
namespace {

using picturefakes::CMapMemento;
using picturefakes::CPictureObjects;
using sgutil::TMngPointer;
using ureappframework::CMultimediaEditorInput;

// Travels from the item data into the published event, where the synchronize test compares it with
// GetFirstItemId().
constexpr uint32_t kGoodId = 7001;
constexpr uint32_t kBrokenId = 7002;

// Shared ground for the picture tests. Item 0 of the fake data decodes and item 1 does not; a test
// picks one with Input() and hands it to Open(), which leaves a laid-out editor behind. Members
// are built in the order declared and destroyed in reverse, so the synchronizer finds its options
// ready and the editor goes before the host it sits in.
class ImageEditorTest : public plugintest::PluginTest {
 protected:
  ImageEditorTest() : session(fenksystem::kTestSessionName) {
    // 200 by 150 pixels. The longer side decides where zooming out stops, and both regions of the
    // map lie inside these bounds.
    jpeg = librarywriter::GreyGridJpeg(200, 150);
    // Two regions: a gate at the top left, a tower to the right.
    const std::string map =
        librarywriter::PictureMap({{u"Gate", u"Gate tip", 20, 20, 60, 60, 0},
                                   {u"Tower", u"Tower tip", 110, 40, 170, 120, 0}});
    // The position in this list is the item number that Input() takes. Titles are stored in the
    // data's own encoding, made by Fenk(), while the editor and the input are expected to hand
    // back plain text such as A&B.
    objects->manager->data->items = {
        {jpeg, map, editorfakes::Fenk(u"A&B"), kGoodId},
        {"no picture at all", map, editorfakes::Fenk(u"Broken"), kBrokenId}};
  }
  // Runs while the host and synchronizer members still exist, so Dispose() can reach them. A test
  // that closes its editor itself must also reset the pointer, or Dispose() would run a second
  // time here.
  ~ImageEditorTest() override {
    if (editor != nullptr) editor->Dispose();
    editor.reset();
    // The shower is static and so outlives the test; left set, it would keep a lambda that refers
    // to a finished test's locals.
    CResearchImageViewerEditor::SetContextMenuShower({});
  }

  // Makes a new input at each call, which lets tests compare two inputs by value rather than by
  // address. Map -1 asks for no region; 0 is the gate and 1 the tower.
  TMngPointer<CMultimediaEditorInput> Input(
      int32_t item, int32_t map = -1,
      const std::u16string& collection = CPictureObjects::kCollection) {
    return TMngPointer<CMultimediaEditorInput>(
        new CMultimediaEditorInput(objects.DynamicCast<ureapputil::IResearchObjectsProvider>(),
                                   collection, CPictureObjects::kKey, item, map, true));
  }

  // Brings an editor up in the order its life cycle needs: services, Init, controls, size. The
  // host passed in must outlive the editor, so a test with a host of its own disposes and resets
  // the editor before that host leaves scope.
  void Open(const TMngPointer<CMultimediaEditorInput>& input, editorfakes::CEditorHost& where) {
    // The engine is made once, when the lambda is created, and shared by each voice the editor
    // asks for. The voices are fakes, so nothing is spoken aloud.
    editor = std::make_unique<CResearchImageViewerEditor>(
        [engine = std::make_shared<sgctls::accessibility::testkit::SFakeEngine>()] {
          return std::make_unique<sgctls::accessibility::testkit::CFakeVoice>(engine);
        });
    // Set before Init so that the editor has the test's own synchronizer, with its unique options,
    // from the start.
    editor->SetSynchronizationServices(&synchronizer);
    editor->Init(where.Site(), input.DynamicCast<appframework::IEditorInput>());
    editor->CreatePartControl(&where.composite);
    editor->Size(sggui::CSize(640, 480));
  }
  void Open(const TMngPointer<CMultimediaEditorInput>& input) { Open(input, host); }

  // Reads the picture window and not the editor, so the tests see what is really shown. Valid only
  // after Open(), which creates that window.
  float Zoom() const { return editor->GetImageViewer()->GetZoom(); }

  printfixture::CPrintSession session;
  std::string jpeg;
  TMngPointer<CPictureObjects> objects{new CPictureObjects()};
  // Must stay above the synchronizer, which is constructed from it.
  ureappshare::CSynchronizer::SOptions options = ureappshare::synctest::UniqueOptions();
  ureappshare::CSynchronizer synchronizer{options};
  editorfakes::CEditorHost host;
  std::unique_ptr<CResearchImageViewerEditor> editor;
};

TEST_F(ImageEditorTest, ZoomStepsAndTheCommandsTheyEnable) {
  ASSERT_FALSE(jpeg.empty()) << "cjpeg made no picture";
  Open(Input(0));
  EXPECT_EQ(editor->GetPartName(), u"A&B");
  EXPECT_FLOAT_EQ(Zoom(), 1.0f);
  EXPECT_FALSE(editor->CanShowActualSize()) << "at 1.0 and not fitted";
  EXPECT_TRUE(editor->CanFitToWidth());
  editor->ZoomIn();
  editor->ZoomIn();
  // Steps add 0.15 and do not multiply: 1.0 + 0.15 + 0.15 = 1.3, where two factors of 1.15 would
  // give 1.3225.
  EXPECT_NEAR(Zoom(), 1.3f, 1e-5f);
  EXPECT_TRUE(editor->CanShowActualSize());
  editor->ActualSize();
  EXPECT_FLOAT_EQ(Zoom(), 1.0f);

  // The first two fields go into ShowImage; the other three are the command states expected
  // afterwards.
  struct SRow {
    float zoom;
    bool fit;
    bool zoomOut;
    bool actualSize;
    bool fitWidth;
  };
  // Above the editor's floor (0.15) a picture still shrinks only down to
  // one inch along its longer side: far above 0.16 for these 200 pixels.
  const SRow rows[] = {
      {0.15f, false, false, true, true},
      {0.16f, false, false, true, true},
      {1.0f, false, true, false, true},
      {1.0f, true, true, true, false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.zoom << (row.fit ? " fitted" : ""));
    // ShowImage accepts a zoom below the one-inch limit that stops zooming out. That is how the
    // first two rows reach a state in which zooming out is off: at 0.16 the picture is just 32
    // pixels wide.
    editor->ShowImage(row.zoom, 0, 0, row.fit, true);
    EXPECT_EQ(editor->CanZoomOut(), row.zoomOut);
    // The last two rows differ only in the fit. At 1.0 unfitted there is nothing to go back to; at
    // 1.0 fitted the command is on, because it also ends the fit.
    EXPECT_EQ(editor->CanShowActualSize(), row.actualSize);
    EXPECT_EQ(editor->CanFitToWidth(), row.fitWidth);
    EXPECT_TRUE(editor->CanZoomIn());
    // The action must agree with the editor's own answer after each ShowImage, or a button or menu
    // entry would show a stale state.
    EXPECT_EQ(editor->GetAction(u"sg.ui.ureappframework.zoomOut")->IsEnabled(), row.zoomOut);
  }
  // Fitted, actual size goes back to 1.0 unfitted.
  editor->ActualSize();
  // The last row left the picture fitted, so this checks that ActualSize() clears the fit as well
  // as setting the zoom.
  EXPECT_FALSE(editor->GetImageViewer()->IsFitToWindow());
  EXPECT_FLOAT_EQ(Zoom(), 1.0f);
}

// The picture window tells a screen reader its name; its children have
// none to tell.
TEST_F(ImageEditorTest, ThePictureWindowAnswersItsAccessibleName) {
  ASSERT_FALSE(jpeg.empty());
  Open(Input(0));
  editor->GetImageViewer()->SetAccessibleName(u"Bild A&B");
  std::shared_ptr<sgctls::accessibility::IAccessibleObject> object;
  // The object is fetched through the window handle, the way a screen reader gets it, and not from
  // the viewer directly.
  ASSERT_EQ(sgctls::accessibility::AccessibleObjectFromWindow(editor->GetImageViewer()->GetHandle(),
                                                              platform::kObjIdClient, object),
            sgctls::accessibility::S_OK);
  ASSERT_NE(object, nullptr);
  std::u16string name;
  EXPECT_EQ(object->GetName(0, name), sgctls::accessibility::S_OK);
  EXPECT_EQ(name, u"Bild A&B");
  // Id 0 is the window itself and 1 would be its first child. The string still holds the window's
  // name from the call before, so finding it empty proves that the failing call cleared it.
  EXPECT_EQ(object->GetName(1, name), sgctls::accessibility::E_INVALIDARG);
  EXPECT_TRUE(name.empty());
}

// Zooming out stops where the player stops (one inch along the picture's
// longer side), and the command with it.
TEST_F(ImageEditorTest, ZoomOutEndsWhereThePlayerCannotShrinkThePicture) {
  ASSERT_FALSE(jpeg.empty());
  Open(Input(0));
  // The cap of 20 ends the loop even if the command stays enabled; the check after the loop then
  // fails instead of the test hanging.
  for (int step = 0; step < 20 && editor->CanZoomOut(); ++step) {
    const float before = Zoom();
    editor->ZoomOut();
    EXPECT_LT(Zoom(), before) << "an enabled zoom-out shrinks the picture";
  }
  EXPECT_FALSE(editor->CanZoomOut());
  EXPECT_FALSE(editor->GetAction(u"sg.ui.ureappframework.zoomOut")->IsEnabled());
  const float floor = Zoom();
  // Called directly, past the disabled action: the method itself has to hold the limit, since
  // callers are not bound to ask CanZoomOut() first.
  editor->ZoomOut();
  EXPECT_FLOAT_EQ(Zoom(), floor);
}

// Saves a zoom through a memento and brings it back. The memento holds integers, so the zoom is
// stored in steps of 1/1024 and returns slightly rounded.
TEST_F(ImageEditorTest, TheLocationKeepsZoomInThousandTwentyFourthsAndRestoresIt) {
  ASSERT_FALSE(jpeg.empty());
  Open(Input(0));
  editor->ZoomIn();
  editor->ZoomIn();
  const auto location =
      editor->CreateNavigationLocation().DynamicCast<CImageViewerNavigationLocation>();
  ASSERT_NE(location.Get(), nullptr);
  EXPECT_EQ(location->GetText(), u"A&&B") << "menus show a single ampersand";
  CMapMemento memento;
  location->SaveState(&memento);
  // 1.3 × 1024 = 1331.2, stored as 1331.
  EXPECT_EQ(memento.values[u"ZoomFactor"], 1331);
  EXPECT_EQ(memento.values[u"FitToWidthMode"], 0);

  const auto restored =
      editor->CreateEmptyNavigationLocation().DynamicCast<CImageViewerNavigationLocation>();
  EXPECT_EQ(restored->GetText(), u"");
  // Drops the state first, so that the state reported after RestoreState can only have come from
  // the memento.
  restored->ReleaseState();
  EXPECT_FALSE(restored->IsStatePresent());
  restored->RestoreState(&memento);
  EXPECT_TRUE(restored->IsStatePresent());
  // 1331 / 1024 is exactly 1.2998046875 and a float holds it without error, hence the exact
  // comparison here and after RestoreLocation.
  EXPECT_EQ(restored->GetZoom(), 1.2998046875f);
  // Moves the picture away from the saved zoom, so that RestoreLocation has something to change.
  editor->ActualSize();
  restored->RestoreLocation();
  EXPECT_EQ(Zoom(), 1.2998046875f);

  // Fitted to the width, the location keeps 1.0 and the fit.
  editor->FitToWidth();
  // Update() reads the editor's present state into a location that already exists; until then it
  // still holds the 1.3 it was made with.
  location->Update();
  EXPECT_TRUE(location->IsFitToWidth());
  EXPECT_EQ(location->GetZoom(), 1.0f);
  // Locations made by the editor are disposed here, before the fixture takes the editor down.
  location->Dispose();
  restored->Dispose();
}

// Stored values may be anything an integer can hold. Each row feeds one memento to an empty
// location, checks what the location made of it, then checks that the picture follows.
TEST_F(ImageEditorTest, MementosFromTheUsersStoreAreKeptInRange) {
  ASSERT_FALSE(jpeg.empty());
  Open(Input(0));
  // The map is what the memento holds, with absent keys left out; zoom, x and y are what the
  // location must report after reading it.
  struct SRow {
    const char* name;
    std::map<std::u16string, int32_t> values;
    float zoom;
    int32_t x;
    int32_t y;
  };
  const int32_t far = CImageViewerNavigationLocation::kMaximumPosition;
  // Zero and negative zooms count as no zoom and give 1.0, while positive ones are clamped: 1 /
  // 1024 is about 0.001 and rises to the minimum, and INT32_MAX / 1024, about two million, falls
  // to the maximum. 1536 / 1024 is 1.5 and passes unchanged. Positions are clamped to the same
  // distance on both sides of zero, since a centred picture has negative ones.
  const SRow rows[] = {
      {"no zoom: the location's own", {{u"XPos", 5}}, 1.0f, 5, 0},
      {"negative zoom", {{u"ZoomFactor", -512}}, 1.0f, 0, 0},
      {"zoom 0", {{u"ZoomFactor", 0}}, 1.0f, 0, 0},
      {"zoom beyond the window's",
       {{u"ZoomFactor", INT32_MAX}},
       urectls::CImageViewer::kMaximumZoom,
       0,
       0},
      {"zoom below the floor",
       {{u"ZoomFactor", 1}},
       CResearchImageViewerEditor::kMinimumZoom,
       0,
       0},
      {"positions out of range", {{u"XPos", INT32_MIN}, {u"YPos", INT32_MAX}}, 1.0f, -far, far},
      {"a centred picture's", {{u"XPos", -40}, {u"YPos", -146}}, 1.0f, -40, -146},
      {"1.5", {{u"ZoomFactor", 1536}, {u"XPos", 30}, {u"YPos", 12}}, 1.5f, 30, 12},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The picture stands zoomed in: what a location restores is never
    // what happens to be shown.
    editor->ShowImage(2.0f, 0, 0, false, true);
    const auto location =
        editor->CreateEmptyNavigationLocation().DynamicCast<CImageViewerNavigationLocation>();
    CMapMemento memento;
    memento.values = row.values;
    location->RestoreState(&memento);
    EXPECT_EQ(location->GetZoom(), row.zoom);
    EXPECT_EQ(location->GetX(), row.x);
    EXPECT_EQ(location->GetY(), row.y);
    // Restoring shows the minimum zoom as given, although ZoomOut() would have stopped at a larger
    // picture. Limits on the command must not leak into this path.
    location->RestoreLocation();
    EXPECT_EQ(Zoom(), row.zoom);
    location->Dispose();
  }
}

// Merging copies the newer location's state into the older one and reports success, but only while
// both have equal inputs. A location with another input has to remain a step of its own.
TEST_F(ImageEditorTest, LocationsMergeOnlyForEqualInputs) {
  ASSERT_FALSE(jpeg.empty());
  Open(Input(0));
  editor->ZoomIn();
  const auto newer =
      editor->CreateNavigationLocation().DynamicCast<CImageViewerNavigationLocation>();
  const auto older =
      editor->CreateEmptyNavigationLocation().DynamicCast<CImageViewerNavigationLocation>();
  EXPECT_TRUE(newer->MergeInto(older.Get()));
  // One zoom step above 1.0, taken over from the newer location; the older one was created empty.
  EXPECT_NEAR(older->GetZoom(), 1.15f, 1e-5f);
  // The same item with another region is another input.
  older->SetInput(Input(0, 1).DynamicCast<appframework::IEditorInput>());
  EXPECT_FALSE(newer->MergeInto(older.Get()));
  newer->Dispose();
  older->Dispose();
}

TEST_F(ImageEditorTest, InputsNameTheirItemAndARegionMakesAnotherInput) {
  const TMngPointer<CMultimediaEditorInput> good = Input(0);
  EXPECT_EQ(good->GetName(), u"A&B");
  EXPECT_EQ(good->GetKind(), 1);
  // Two separate objects, so equality has to compare collection, item and region and not
  // addresses. The next three lines vary one of these at a time.
  EXPECT_TRUE(good->Equals(Input(0).Get()));
  EXPECT_FALSE(good->Equals(Input(0, 1).Get())) << "another region";
  EXPECT_FALSE(good->Equals(Input(1).Get()));
  EXPECT_FALSE(good->Equals(Input(0, -1, u"Other").Get()));
  // The title image shows the item's kind; kinds without an icon of their
  // own get the general one.
  for (const auto& [kind, entry] :
       std::vector<std::pair<uint8_t, int32_t>>{{0, 11}, {1, 12}, {2, 13}, {3, 14}, {7, 10}}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Changed in the shared data, which is why the next line makes a new input instead of reusing
    // one from above.
    objects->manager->data->items[0].kind = kind;
    const TMngPointer<appframework::CImageDescriptor> descriptor = Input(0)->GetImageDescriptor();
    ASSERT_NE(descriptor.Get(), nullptr);
    auto* image = dynamic_cast<appframework::ext::win32::CMFCImageListImage*>(
        descriptor->CreateImage().Get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetIndex(), entry);
  }
  // Back to the kind that item 0 had when the test began.
  objects->manager->data->items[0].kind = 1;

  // A collection that is not installed: the input is made, describes
  // nothing, and no editor opens for it.
  const TMngPointer<CMultimediaEditorInput> missing = Input(0, -1, u"Uninstalled");
  EXPECT_EQ(missing->GetName(), u"");
  EXPECT_EQ(missing->GetKind(), 0);
  EXPECT_FALSE(missing->HasManager());
  // Never given controls: Init must refuse before any window is needed. The same object is used
  // for both refusals, so a failed Init may not spoil the next one.
  CResearchImageViewerEditor refusing;
  EXPECT_THROW(refusing.Init(host.Site(), missing.DynamicCast<appframework::IEditorInput>()),
               appframework::CPartInitException);
  // An input of another kind is refused as well.
  EXPECT_THROW(refusing.Init(host.Site(), TMngPointer<appframework::IEditorInput>(
                                              new editorfakes::CPathInput(u"x"))),
               appframework::CPartInitException);
  // An item past the data: no title, no failure.
  EXPECT_EQ(Input(99)->GetName(), u"");
}

// Opening on undecodable bytes must leave a working editor: no exception, picture commands off,
// context menu registered. The same editor then shows the picture once its data can be decoded.
TEST_F(ImageEditorTest, APictureThatDoesNotDecodeLeavesNothingInTheWayOfTheNext) {
  ASSERT_FALSE(jpeg.empty());
  Open(Input(1));
  EXPECT_TRUE(editor->GetImageViewer()->IsContextMenuRegistered());
  // Nothing shows: nothing to zoom, size or fit.
  EXPECT_FALSE(editor->CanZoomIn());
  EXPECT_FALSE(editor->CanZoomOut());
  EXPECT_FALSE(editor->CanShowActualSize());
  EXPECT_FALSE(editor->CanFitToWidth());
  // The item's bytes are mended; showing it again (as a restored location
  // does) registers the menu once more without a complaint.
  objects->manager->data->items[1].media = jpeg;
  EXPECT_NO_THROW(editor->ShowImage(1.0f, 0, 0, false, true));
  // The first call went from no picture to a picture; this one replaces a picture already shown.
  // Both paths meet a menu that is registered already.
  EXPECT_NO_THROW(editor->ShowImage(1.0f, 0, 0, false, true));
  EXPECT_TRUE(editor->GetImageViewer()->HasImage());
  EXPECT_TRUE(editor->CanZoomIn());
  EXPECT_TRUE(editor->CanFitToWidth());
  EXPECT_TRUE(editor->GetImageViewer()->IsContextMenuRegistered());
  int menus = 0;
  // Counts the request instead of opening a real menu, which would wait for input. The lambda
  // refers to a local, so it must be gone before a later test; the fixture's destructor clears it.
  CResearchImageViewerEditor::SetContextMenuShower(
      [&menus](CResearchImageViewerEditor&, platform::Point) { ++menus; });
  // Both coordinates at -1 is the Windows convention for a menu asked for by keyboard.
  editor->GetImageViewer()->ContextMenu(sggui::CPoint(-1, -1));
  EXPECT_EQ(menus, 1) << "the keyboard's menu comes";
}

// The client point over the middle of the map's first region.
bool RegionCentre(CResearchImageViewerEditor::CPartSpecificImageViewer& viewer,
                  platform::Point& centre) {
  platform::Rect client{};
  platform::GetClientRect(viewer.GetHandle(), client);
  int64_t sumX = 0;
  int64_t sumY = 0;
  int64_t count = 0;
  // Samples the window every 4 pixels and averages the points that hit. The regions are
  // rectangles, so the mean lies in the middle, wherever the picture is placed. At zoom 1.0 the
  // gate's 40 by 40 pixels catch about a hundred samples.
  for (int32_t y = 0; y < client.bottom; y += 4) {
    for (int32_t x = 0; x < client.right; x += 4) {
      ureapputil::CMultimediaMapLinkInfo link;
      // Sent and not posted, so the window has handled the move before the hit test below asks
      // about the same point.
      platform::SendMessage(viewer.GetHandle(), platform::kWmMouseMove, 0,
                            sgctls::controls::LParamFromPoint({x, y}));
      // Map value 0 is the gate; hits on the tower carry another value and are left out of the
      // mean.
      if (viewer.GetLinkAtPoint(sggui::CPoint(x, y), link) && link.GetMapValue() == 0) {
        sumX += x;
        sumY += y;
        ++count;
      }
    }
  }
  // Without a hit there is no mean to take: this avoids dividing by zero and leaves the caller's
  // point untouched.
  if (count == 0) return false;
  centre = {static_cast<int32_t>(sumX / count), static_cast<int32_t>(sumY / count)};
  return true;
}

// Negative screen coordinates are ordinary on a monitor left of or above the primary one. Only the
// exact pair (-1, -1) means the keyboard; a check for any negative value would skip the hit test
// for the click made here.
TEST_F(ImageEditorTest, OnlyTheKeyboardsRequestSkipsTheHitTest) {
  ASSERT_FALSE(jpeg.empty());
  Open(Input(0));
  auto& viewer = *editor->GetImageViewer();
  platform::Point centre{0, 0};
  ASSERT_TRUE(RegionCentre(viewer, centre)) << "the first region is on the window";

  // The shell goes where the region's middle is at (-200, -150) on the
  // screen: a screen left of and above the primary one.
  platform::Point screen = centre;
  platform::ClientToScreen(viewer.GetHandle(), screen);
  platform::Rect shell{};
  platform::GetWindowRect(host.shell.GetHandle(), shell);
  // Shifts the shell by the distance between the region's middle and the target. With the middle
  // at (140, 90) and the shell at (100, 50), the shell goes to (-240, -190), which carries the
  // middle to (-200, -150). Width and height stay as they were.
  platform::MoveWindow(host.shell.GetHandle(), shell.left - 200 - screen.x,
                       shell.top - 150 - screen.y, shell.right - shell.left,
                       shell.bottom - shell.top, true);
  platform::Point menuPoint{0, 0};
  ASSERT_TRUE(viewer.PrepareContextMenu({-200, -150}, menuPoint));
  EXPECT_EQ(menuPoint.x, -200);
  EXPECT_EQ(menuPoint.y, -150);
  EXPECT_TRUE(viewer.HasLink()) << "a click on the region hit-tests it";
  fenk::CFENKString text;
  EXPECT_TRUE(viewer.GetLinkText(text));
  EXPECT_FALSE(text.empty());
  EXPECT_FALSE(editor->GetSelection()
                   .DynamicCast<ureappframework::IResearchImageViewerSelection>()
                   ->IsEmpty());
  // The open-link action follows the hit test, as do the link text and the selection checked
  // above.
  EXPECT_TRUE(editor->GetAction(u"sg.ui.ureappframework.openLink")->IsEnabled());

  // The keyboard's request with the pointer away from the window: the
  // window's centre, and no hot spot however the picture lies. The window
  // moves away from the pointer (the pointer is the display's, not the
  // test's).
  platform::Point pointer{0, 0};
  platform::GetCursorPos(pointer);
  // Puts the shell's top left corner 50 pixels right of and below the pointer, so that the pointer
  // lies outside the window.
  platform::MoveWindow(host.shell.GetHandle(), pointer.x + 50, pointer.y + 50,
                       shell.right - shell.left, shell.bottom - shell.top, true);
  platform::Rect client{};
  platform::GetClientRect(viewer.GetHandle(), client);
  platform::Point middle{client.right / 2, client.bottom / 2};
  platform::ClientToScreen(viewer.GetHandle(), middle);
  ASSERT_TRUE(viewer.PrepareContextMenu({-1, -1}, menuPoint));
  EXPECT_EQ(menuPoint.x, middle.x);
  EXPECT_EQ(menuPoint.y, middle.y);
  // The click above left a link behind. The keyboard's request has to clear it, together with the
  // selection and the action, or the menu would offer a region that was not asked for.
  EXPECT_FALSE(viewer.HasLink());
  EXPECT_FALSE(editor->GetAction(u"sg.ui.ureappframework.openLink")->IsEnabled());
  EXPECT_TRUE(editor->GetSelection()
                  .DynamicCast<ureappframework::IResearchImageViewerSelection>()
                  ->IsEmpty());

  // A point beyond the window shows no menu.
  EXPECT_FALSE(viewer.PrepareContextMenu({middle.x + 5000, middle.y}, menuPoint));
}

// Follows one explicit Synchronize() from the editor through the synchronizer to a listening
// window, then looks up the event that was announced.
TEST_F(ImageEditorTest, SynchronizePublishesTheItemsIdTitleAndLanguage) {
  ASSERT_FALSE(jpeg.empty());
  // Set before Open(), so the item already has this language when the editor reads it.
  objects->manager->data->language = 3;
  Open(Input(0));
  // A bare window whose one task is to receive the posted message.
  const platform::WindowHandle listener = platform::CreateWindowEx(
      0, u"Static", u"", 0, 0, 0, 10, 10, platform::kNoWindow, 0, 0, nullptr);
  const TMngPointer<ureapputil::ISynchronizable> listening(
      new ureappshare::CWin32MessagePostingSynchronizable(listener));
  // Joins after the editor has opened, so what it receives comes from the Synchronize() call below
  // and not from opening.
  synchronizer.AddListener(listening);
  editor->Synchronize(0);
  platform::Message message;
  ASSERT_TRUE(ureappshare::synctest::TakeSynchronizeMessage(message));
  // The message carries just a sequence number in lParam; the event stays with the synchronizer
  // and is fetched by that number.
  const TMngPointer<ureapputil::CSynchronizationEvent> event =
      synchronizer.GetEventForSequence(static_cast<int32_t>(message.lParam));
  ASSERT_NE(event.Get(), nullptr);
  EXPECT_EQ(event->GetFirstItemId(), static_cast<int32_t>(kGoodId));
  // The event keeps the title in the data's encoding, unlike the plain text shown in the status
  // line.
  EXPECT_EQ(event->GetTitle(), editorfakes::Fenk(u"A&B"));
  EXPECT_EQ(event->GetLanguage(), 3);
  EXPECT_FALSE(event->IsAutomatic());
  // The listener leaves before its window is destroyed, so nothing is posted to a dead handle.
  synchronizer.RemoveListener(listening);
  platform::DestroyWindow(listener);
}

TEST_F(ImageEditorTest, TheDescriptionAndTheStatusLineNameThePicture) {
  ASSERT_FALSE(jpeg.empty());
  Open(Input(0));
  const std::u16string description = editor->GetDescription();
  // Searching backwards from position 0 can match only at the start, so this tests the prefix. The
  // empty places between commas are part of the expected text.
  EXPECT_EQ(description.rfind(u", Publication, , Document, ", 0), 0u);
  EXPECT_NE(description.find(u"A&B"), std::u16string::npos);
  // The status line shows the title as text, not as the data's codes.
  EXPECT_EQ(host.bars->Message(), u"A&B");
  editor->SetFocus();
  EXPECT_EQ(host.bars->Message(), u"A&B");
}

TEST_F(ImageEditorTest, TwoWindowsAndAnEditorClosedWhileTheOtherIsActive) {
  ASSERT_FALSE(jpeg.empty());
  editorfakes::CEditorHost second;
  Open(Input(0), host);
  // The page stores listeners by their interface address, which may differ from the editor's own;
  // the cast gives the value to look for in the list.
  const auto* listener = static_cast<appframework::IPartListener*>(editor.get());
  ASSERT_EQ(std::count(host.page.listeners.begin(), host.page.listeners.end(), listener), 1);
  EXPECT_TRUE(second.page.listeners.empty()) << "the other window's page is not the editor's";
  // The second window's page is active now; the editor closes.
  editor->Dispose();
  editor.reset();
  EXPECT_EQ(std::count(host.page.listeners.begin(), host.page.listeners.end(), listener), 0);
  // Hook and hook data must both be gone: the composite outlives the editor, and a leftover would
  // send its messages to a deleted object.
  EXPECT_EQ(host.composite.GetHookData(), 0u);
  EXPECT_EQ(host.composite.GetMessageHook(), nullptr);
  // The parent keeps living: its size, paint and command messages reach
  // no editor.
  platform::MoveWindow(host.composite.GetHWND(), 0, 0, 320, 200, true);
  // One of the command ids that the context-menu test finds in the editor's menu, so a hook left
  // in place would act on it.
  platform::SendMessage(host.composite.GetHWND(), platform::kWmCommand, 32839, 0);
  platform::InvalidateRect(host.composite.GetHWND(), nullptr, true);
  platform::UpdateWindow(host.composite.GetHWND());
  // Walks a copy, since a listener may add or remove entries while it is being called.
  for (appframework::IPartListener* each :
       std::vector<appframework::IPartListener*>(host.page.listeners)) {
    each->PartActivated(nullptr);
  }
}

TEST_F(ImageEditorTest, ASqueezedParentGivesThePictureNoNegativeSize) {
  ASSERT_FALSE(jpeg.empty());
  Open(Input(0));
  // Ten pixels hold neither the strip (30) nor the margins (2 × 4).
  editor->Size(sggui::CSize(10, 10));
  platform::Rect rect{};
  platform::GetWindowRect(editor->GetImageViewer()->GetHandle(), rect);
  EXPECT_EQ(rect.right - rect.left, 10);
  // A strip of 30 in a height of 10 leaves 10 - 30 = -20, which has to become 0 and not reach the
  // window as a negative size.
  EXPECT_EQ(rect.bottom - rect.top, 0);
  ASSERT_NE(editor->GetReBar(), nullptr);
  platform::GetWindowRect(editor->GetReBar()->GetHandle(), rect);
  EXPECT_GE(rect.right - rect.left, 0);
  editor->Size(sggui::CSize(0, 0));
  platform::GetWindowRect(editor->GetImageViewer()->GetHandle(), rect);
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_EQ(rect.bottom - rect.top, 0);
}

// Pixels in the pure magenta the region is framed in.
int MagentaPixels(const platform::Image& image) {
  int count = 0;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t pixel = image.At(x, y);
      // The outer two channels must be high and the middle one low, with some room for blended
      // edges. Grey pixels have equal channels and cannot match, so the picture itself adds
      // nothing to the count.
      if (((pixel >> 16) & 0xFF) > 230 && ((pixel >> 8) & 0xFF) < 30 && (pixel & 0xFF) > 230)
        ++count;
    }
  }
  return count;
}

// The entries of the menu that waits for input, then Escape.
std::vector<std::pair<uint32_t, std::u16string>>* g_entries = nullptr;
// Hooked into the shell, this runs when an open menu falls idle and lParam names the menu's
// window. It copies ids and texts, then clears g_entries, which both makes it act once and tells
// the test that a menu appeared. Returning false leaves the message to its normal handling.
bool ReadTheMenu(uint32_t, platform::WindowHandle window, uint32_t message, platform::WParam,
                 platform::LParam lParam, platform::LResult*) {
  if (message != sgctls::controls::kWmEnterIdle || g_entries == nullptr) return false;
  const auto shown = static_cast<platform::WindowHandle>(lParam);
  const auto menu = static_cast<platform::MenuHandle>(
      static_cast<uint32_t>(platform::SendMessage(shown, sgctls::controls::kMnGetHMenu, 0, 0)));
  for (int32_t i = 0; menu != platform::kNoMenu && i < platform::GetMenuItemCount(menu); ++i) {
    g_entries->emplace_back(platform::GetMenuItemID(menu, i), platform::GetMenuString(menu, i));
  }
  g_entries = nullptr;
  // Escape is posted so that the menu's own loop picks it up and closes. Without it the
  // SendMessage in the test would not return.
  platform::PostMessage(window, platform::kWmKeyDown, 0x1B, 0);
  return false;
}

// The menu holds the picture's commands and the search, and is the site's
// to fill: the commands behind the entries are contributed to it.
TEST_F(ImageEditorTest, TheContextMenuOffersTheSearchAndIsTheSitesToFill) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  ASSERT_FALSE(jpeg.empty());
  std::vector<std::pair<uint32_t, std::u16string>> entries;
  {
    // A host of its own, because the fixture's was created before the display was opened.
    editorfakes::CEditorHost shown;
    shown.shell.SetMessageHook(&ReadTheMenu);
    Open(Input(0), shown);
    testsupport::ReadDisplayedWindowWhenPainted(shown.shell.GetHandle());
    const platform::WindowHandle viewer = editor->GetImageViewer()->GetHandle();
    platform::Rect client{};
    platform::GetClientRect(viewer, client);
    platform::Point centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    platform::ClientToScreen(viewer, centre);
    g_entries = &entries;
    // Returns once the menu has closed. The screen point is packed with y in the high word and x
    // in the low one: (100, 50) gives 50 × 65536 + 100 = 3276900. The mask keeps a negative x from
    // spilling into y.
    platform::SendMessage(
        viewer, platform::kWmContextMenu, static_cast<platform::WParam>(viewer),
        static_cast<platform::LParam>((static_cast<uint32_t>(centre.y) << 16) |
                                      (static_cast<uint32_t>(centre.x) & 0xFFFF)));
    EXPECT_EQ(g_entries, nullptr) << "the menu was shown";
    // If no menu came, the pointer would still refer to a local of this test.
    g_entries = nullptr;
    // The editor has to go while its host is alive; the block ends just below and takes the host
    // with it.
    editor->Dispose();
    editor.reset();
    shown.shell.SetMessageHook(nullptr);
  }
  std::vector<uint32_t> ids;
  for (const auto& [id, text] : entries) ids.push_back(id);
  // Ids in the order shown, with 0 for the separators. The order is part of what is checked.
  EXPECT_EQ(ids, (std::vector<uint32_t>{32841, 32842, 32839, 32840, 0, 32771, 0, 32796}));
  // Guards the index 5 on the next line, which belongs to the search entry, 32771.
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[5].second, u"&Suchen");
}

TEST_F(ImageEditorTest, OnTheDisplayThePictureWithItsToolBarAndTheRegionFramed) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  ASSERT_FALSE(jpeg.empty());
  // Pure magenta makes the frame countable in the grey picture. It is stored before the editors
  // open, so they find it when they paint.
  Put(u"SearchTextBackgroundColorRGB", 0xFF00FF);
  struct SRow {
    int32_t map;
    const char* name;
  };
  for (const SRow row :
       {SRow{1, "research-image-editor-region"}, SRow{-1, "research-image-editor-plain"}}) {
    SCOPED_TRACE(row.name);
    // Windows of the display, made once it is open.
    editorfakes::CEditorHost shown;
    // The same picture twice, first with the tower as its region and then with none, so that the
    // frame is the difference between the two shots.
    Open(Input(0, row.map), shown);
    const platform::Image shot =
        testsupport::ReadDisplayedWindowWhenPainted(shown.shell.GetHandle());
    std::cout << testsupport::SaveSurface(row.name, shot) << "\n";
    ASSERT_EQ(shot.width, 640u);
    const int framed = MagentaPixels(shot);
    std::cout << "framed pixels: " << framed << "\n";
    if (row.map == 1) {
      // The tower measures 60 by 80 pixels, so at zoom 1.0 its outline is about 280 pixels long;
      // 100 leaves room for parts that are blended or covered.
      EXPECT_GT(framed, 100) << "the second region's frame";
    } else {
      EXPECT_EQ(framed, 0);
    }
    // Each round has its own host, which dies at the end of the loop body; the editor must be gone
    // by then.
    editor->Dispose();
    editor.reset();
  }
}

// --- with the workbench's page and its history ---

class ImageEditorHistoryTest : public ImageEditorTest {
 protected:
  // Adds a real workbench whose page creates the editors itself. Parts and the content provider
  // have to be in place before the page opens anything, since it reaches both through global
  // registries and not through this fixture.
  ImageEditorHistoryTest() {
    // The page makes its editors without the test's synchronizer: nothing
    // may publish to the user's own instances.
    ureappframework::CSynchronizationManager::GetInstance().Suspend();
    appframework::workbenchtest::RegisterTestParts();
    auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
    // The module registers both editors in the program; the test registers
    // them once for itself.
    if (parts->GetName(kImageEditorId).empty()) {
      parts->RegisterPart(
          kImageEditorId, kImageEditorName, kPluginId,
          appframework::ext::CWorkbenchPartExtensions::Instantiator(
              new appframework::ext::TDynamicInstantiatorImpl<CResearchImageViewerEditor,
                                                              appframework::IWorkbenchPart>()));
    }
    if (parts->GetName(kDocumentEditorId).empty()) {
      parts->RegisterPart(
          kDocumentEditorId, kDocumentEditorName, kPluginId,
          appframework::ext::CWorkbenchPartExtensions::Instantiator(
              new appframework::ext::TDynamicInstantiatorImpl<CResearchDocumentBrowserEditor,
                                                              appframework::IWorkbenchPart>()));
    }
    // Twenty paragraphs of 30 characters, ample for the selection from 40 to 52 that the history
    // test marks.
    provider.Reset(
        new editorfakes::CFakeProvider(TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(
            std::vector<std::u16string>(20, u"In the beginning was the Word.")))));
    provider->styles.Reset(new printfixture::CStyleSource(std::vector<fenk::CDocumentStyle>{
        printfixture::MakeStyle(27, {}, session.Map().DynamicCast<fenk::CFontScriptMap>())}));
    // The maker is stored outside the fixture and holds its own reference to the provider; the
    // destructor replaces it with an empty one.
    SetExtractProviderMaker([content = provider](appframework::IWorkbenchPartSite*,
                                                 appframework::IEditorInput*,
                                                 appframework::IProgressMonitor&) {
      return content.DynamicCast<ureappframework::IResearchBrowserContentProvider>();
    });
    appframework::CPlatformUI::CreateWorkbench(nullptr, advisor);
    window = appframework::CPlatformUI::GetWorkbench()->GetActiveWorkbenchWindow();
    // A plain pointer into the window's page, null if the cast fails; the test asserts on it
    // before use.
    page = dynamic_cast<appframework::internal::CWorkbenchPage*>(window->GetActivePage().Get());
  }
  // Lets go of page and window before the workbench shuts down, and clears the global maker only
  // afterwards, when no page can ask for content any more. Publishing resumes last.
  ~ImageEditorHistoryTest() override {
    page = nullptr;
    window.Reset();
    if (appframework::CPlatformUI::GetWorkbench().Get() != nullptr)
      appframework::CPlatformUI::Shutdown(advisor);
    appframework::CPlatformUI::ReleaseForNextTest();
    SetExtractProviderMaker({});
    ureappframework::CSynchronizationManager::GetInstance().Resume();
  }

  TMngPointer<editorfakes::CFakeProvider> provider;
  TMngPointer<appframework::workbenchtest::CRecordingAdvisor> advisor{
      new appframework::workbenchtest::CRecordingAdvisor()};
  TMngPointer<appframework::IWorkbenchWindow> window;
  appframework::internal::CWorkbenchPage* page = nullptr;
};

TEST_F(ImageEditorHistoryTest,
       BackLeavesThePictureForTheDocumentsSelectionAndForwardReturnsToItsZoom) {
  ASSERT_FALSE(jpeg.empty());
  ASSERT_NE(page, nullptr);
  auto& history = page->GetNavigationHistory();
  const TMngPointer<appframework::IEditorPart> document =
      page->OpenEditor(TMngPointer<appframework::IEditorInput>(
                           new ureappframework::CExtractEditorInput({}, {}, false)),
                       kDocumentEditorId);
  auto* reading = dynamic_cast<CResearchDocumentBrowserEditor*>(document.Get());
  ASSERT_NE(reading, nullptr);
  reading->GetBrowserView()->SetSelection(40, 52, false, false);
  // Records the selection as a history entry. It has to follow SetSelection, or Back would return
  // to an earlier position.
  history.MarkLocation(document.Get());

  const TMngPointer<appframework::IEditorPart> opened =
      page->OpenEditor(Input(0, 1).DynamicCast<appframework::IEditorInput>(), kImageEditorId);
  auto* picture = dynamic_cast<CResearchImageViewerEditor*>(opened.Get());
  ASSERT_NE(picture, nullptr);
  picture->ZoomIn();
  // Marked after the zoom for the same reason: Forward can restore only what the entry holds.
  history.MarkLocation(opened.Get());
  ASSERT_TRUE(history.CanBackward());

  // The page may have let the document's editor go for the picture's:
  // Back brings the document back at the marked selection, whichever
  // editor object shows it.
  history.Backward();
  // Looked up again from the page, because the pointer from the first opening may no longer be the
  // editor shown.
  auto* back = dynamic_cast<CResearchDocumentBrowserEditor*>(page->GetActiveEditor().Get());
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->GetBrowserView(), nullptr);
  // Values that the expected selection cannot have, so a call that sets nothing is noticed.
  int32_t anchor = -1;
  int32_t caret = -1;
  back->GetBrowserView()->GetSelection(anchor, caret);
  EXPECT_EQ(anchor, 40);
  EXPECT_EQ(caret, 52);

  ASSERT_TRUE(history.CanForward());
  history.Forward();
  auto* forward = dynamic_cast<CResearchImageViewerEditor*>(page->GetActiveEditor().Get());
  ASSERT_NE(forward, nullptr);
  // Wider than the tolerance elsewhere, to allow for a zoom kept in 1/1024 steps: 1.15 × 1024 =
  // 1177.6, and 1177 / 1024 is about 1.1494, off by 0.0006.
  EXPECT_NEAR(forward->GetImageViewer()->GetZoom(), 1.15f, 1e-3f);
}

}  // namespace
}  // namespace researchbrowserplugin
