/*
 * Exercises CMultimediaViewer, the window that joins a playlist tree with video, audio, picture
 * and document display. Items are pushed into a fake data set, which a fake manager hands to
 * AddItem, and PlayItemAt then starts them by flat index: the position in the tree when each root
 * is followed by its children. Outcomes are read from the command codes the viewer sends to its
 * owner window, from a recording document view, from the state of the viewer's child controls, and
 * for sound from the file a test device writes. The session must be open before a viewer is made,
 * and the owner and the recorded calls must outlive the viewer.
 */
#include "urectls/multimediaviewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkctls/fenktooltip.h"
#include "fenkctls/fenktooltiplistener.h"
#include "guiwindow/testdisplay.h"
#include "librarywriter/contentblockwriter.h"
#include "platform/media/mediapipeline.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "platform/windows/clipboard.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/scopedwaveoutsetting.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/multimedia/imultimediamanager.h"
#include "urectls/htmlviewer.h"
#include "urectls/tests/documentfixtures.h"
#include "urectls/tests/fenksession.h"
#include "urectls/tests/picturefixtures.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace urectls {
namespace multimediaviewer_test {

using tests::CFakeMultimediaData;
using tests::SFakeItem;

// A text as the FENK text that data files hold.
std::u16string Fenk(const std::u16string& text) { return fenk::WStringToFENK(text, 0xFFFF, 0); }

// The fake data with a title per item.
// Locations and titles are given here as Unicode and answered as the FENK
// text that the data file holds.
class CTitledData : public CFakeMultimediaData {
 public:
  // Runs parallel to the items, so both have to grow together, which Push takes care of.
  std::vector<std::u16string> titles;
  std::u16string GetItemLocation(uint32_t index) override {
    return Fenk(CFakeMultimediaData::GetItemLocation(index));
  }
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    // The base call fills every output first, and the title then replaces the first text. In the
    // other order the base would overwrite the title.
    CFakeMultimediaData::GetItemHeader(index, storageKind, majorType, minorType, thirdType,
                                       firstText, secondText, id);
    if (index < titles.size()) firstText = Fenk(titles[index]);
  }
  void Push(SFakeItem item, std::u16string title) {
    items.push_back(std::move(item));
    titles.push_back(std::move(title));
  }
};

// Shares ownership of the data, which keeps a test's raw pointer to it valid for as long as the
// manager lives. There is no index or dictionary, since the viewer tests name items by number.
class CFakeManager : public ure::IMultimediaManager {
 public:
  explicit CFakeManager(sgutil::TMngPointer<ure::IMultimediaData> data) : m_data(std::move(data)) {}
  int32_t GetKind() override { return 0; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t& year) override { year = 0; }
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return {}; }
  bool HasData() override { return true; }
  bool HasIndex() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return {}; }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return m_data; }

 private:
  sgutil::TMngPointer<ure::IMultimediaData> m_data;
};

// The document view's calls, as text.
class CRecordingDocumentView : public IDocumentView {
 public:
  CRecordingDocumentView(platform::WindowHandle parent, int32_t id,
                         std::vector<std::u16string>* calls)
      : m_calls(calls) {
    m_window.CreateControl(0, platform::kWsChild, {0, 0, 10, 10}, parent, id);
  }
  platform::WindowHandle GetWindow() const override { return m_window.GetHandle(); }
  void ShowBlank() override { m_calls->push_back(u"blank"); }
  // Left out of the log on purpose of the count: the tests compare the number of calls, and those
  // should be the ones that show something.
  void StopNavigation() override {}
  void NavigateFile(const std::u16string& url, uint32_t flags) override {
    // The flags are written as their last decimal digit, so 12 would appear as 2.
    m_calls->push_back(u"file " + url + u" " + std::u16string(1, char16_t(u'0' + flags % 10)));
  }
  void ShowMultimediaItem(ure::IMultimediaData*, uint32_t item, const std::u16string& fragment,
                          uint32_t) override {
    // The item number becomes a single character, which is right for 0 to 9. Item 1 with page 1 is
    // logged as "item 1 #page=1".
    m_calls->push_back(u"item " + std::u16string(1, char16_t(u'0' + item)) + u" " + fragment);
  }

 private:
  sgctls::controls::CControl m_window;
  std::vector<std::u16string>* m_calls;
};

// The parent window of the viewers. It collects the notification codes they send, in order, so
// that a test can compare the whole sequence.
class Owner : public sgctls::controls::CControl {
 public:
  Owner() { CreateControl(0, platform::kWsPopup, {0, 0, 640, 400}, platform::kNoWindow, 0); }
  std::vector<uint32_t> codes;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // The low word of wParam is the id of the sending control and the high word its code. Only id
    // 9 is collected, so each viewer has to be created with that id. A wParam of 0x00020009 would
    // add code 2.
    if (message == platform::kWmCommand && (wParam & 0xFFFF) == 9) {
      codes.push_back(static_cast<uint32_t>(wParam >> 16));
      return 0;
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

// Clips of 3 s and 0.5 s, made once.
class CClips {
 public:
  static const CClips& Get() {
    // A local static is made at the first call and once per process, so the encoding is paid for
    // once and skipped when no test needs a clip. The folder lives until the process ends.
    static const CClips clips;
    return clips;
  }
  std::string Folder() const { return m_folder.Root().string(); }
  std::string Long() const { return m_folder.Native("clip.mp4").string(); }
  std::string Short() const { return m_folder.Native("short.mp4").string(); }

 private:
  CClips() {
    // The environment belongs to the whole process, so the null device stays set after the
    // constructor has returned.
    setenv("SG_WAVE_OUT", "null", 1);
    // At 25 frames a second, 75 frames last 3 s and 12 frames 0.48 s.
    Make(75, "clip.mp4");
    Make(12, "short.mp4");
  }
  void Make(int frames, const char* name) const {
    const std::string description =
        "videotestsrc num-buffers=" + std::to_string(frames) +
        " pattern=ball ! video/x-raw,width=160,height=120,framerate=25/1 ! "
        "x264enc ! mp4mux ! filesink location=" +
        m_folder.Native(name).string();
    // A failure is recorded and does not end the constructor, so the other clip is still made and
    // the message names the pipeline that failed.
    if (!platform::RunMediaPipeline(description)) {
      ADD_FAILURE() << description << ": " << platform::ToUtf8(platform::GetLastErrorCause());
    }
  }
  testenvironment::CTemporaryFolder m_folder;
};

// Widens byte by byte without decoding UTF-8, which is right for ASCII text such as the paths used
// here.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string ReadBytes(const std::string& path) {
  // Binary mode keeps the bytes as they are. A file that cannot be opened yields an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MultimediaViewerTest : public testing::Test {
 protected:
  // The comma expression opens the session before the viewer's constructor runs; the body of this
  // constructor would be too late. Its value, true, is the viewer's argument.
  MultimediaViewerTest() : m_viewer((tests::OpenFenkSession(), true)) {
    // The raw pointer is for filling the data later. The managed pointer made from it in the next
    // statement takes the ownership, so the fixture must not delete it.
    m_data = new CTitledData;
    m_manager = sgutil::TMngPointer<ure::IMultimediaManager>(
        new CFakeManager(sgutil::TMngPointer<ure::IMultimediaData>(m_data)));
    // The id 9 is the one Owner listens for.
    EXPECT_TRUE(m_viewer.Create(m_owner.GetHandle(), platform::kWsVisible, 9));
    platform::MoveWindow(m_viewer.GetHandle(), 0, 0, 640, 400, true);
    // Replaces the real document view, so that opening a page is logged as text and no page has to
    // be rendered. The view writes into the fixture's list through a plain pointer.
    m_viewer.SetDocumentViewFactory([this](platform::WindowHandle parent, int32_t id) {
      return std::make_unique<CRecordingDocumentView>(parent, id, &m_documentCalls);
    });
  }
  int32_t Add(SFakeItem item, std::u16string title, const std::vector<int32_t>& filter = {}) {
    m_data->Push(std::move(item), std::move(title));
    // The item number is the size after the push minus 1. The result is the flat index of the new
    // root: after a first item with two children, the next one gets 3.
    return m_viewer.AddItem(m_manager, static_cast<uint32_t>(m_data->items.size() - 1), {}, filter);
  }
  void Tick(int times) {
    for (int i = 0; i < times; ++i) {
      // Sends the timer message straight to the window and returns once it is handled, so tests
      // can move the refresh on without waiting for real time.
      platform::SendMessage(m_viewer.GetHandle(), platform::kWmTimer,
                            CMultimediaViewer::kRefreshTimer, 0);
    }
  }
  std::u16string TreeText(int32_t flat) {
    sgctls::controls::CTreeCtrl& tree = m_viewer.GetTree().GetTreeCtrl();
    int32_t at = 0;
    for (const auto root : tree.GetRootItems()) {
      if (at++ == flat) return tree.GetItemText(root);
      for (auto child = tree.GetChildItem(root); child != 0;
           child = tree.GetNextSiblingItem(child)) {
        if (at++ == flat) return tree.GetItemText(child);
      }
    }
    return u"<none>";
  }

  Owner m_owner;
  CTitledData* m_data = nullptr;
  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
  std::vector<std::u16string> m_documentCalls;
  // Declared last, so it is destroyed first, while its owner window, its data and the list of
  // recorded calls still exist.
  CMultimediaViewer m_viewer;
};

TEST_F(MultimediaViewerTest, AClipOfAVideoFilePlaysItsRangeAndStopTellsTheOwner) {
  // The range is part of the location itself: it starts at 1 s and lasts 2 s, which lies within
  // the 3 s clip.
  const std::u16string location = u"file://" + Wide(CClips::Get().Long()) +
                                  u"?SegmentFormat=time&StartTime=0:00:01.000&Duration=0:00:02.000";
  EXPECT_EQ(Add({2, CMultimediaViewer::kVideo, 3, "", "", location}, u"Clip"), 0);
  m_viewer.PlayItemAt(0, false);
  EXPECT_EQ(m_owner.codes, std::vector<uint32_t>{CMultimediaViewer::kEntryStarted});
  // Times count in units of 100 ns, so 1 s is 10,000,000. The length of 20,000,000 appears in the
  // tree as 0:02.
  EXPECT_EQ(m_viewer.GetClipStart(), 10'000'000);
  EXPECT_EQ(m_viewer.GetClipLength(), 20'000'000);
  EXPECT_EQ(TreeText(0), u"Clip\t0:02");
  EXPECT_TRUE(m_viewer.IsStarted());
  EXPECT_TRUE(m_viewer.GetVideoViewer().IsPlaying());
  EXPECT_EQ(m_viewer.GetCurrentIndex(), 0);
  Tick(3);
  // The slider shows a share of the clip in percent, so it must stay within 0 to 100 wherever
  // playback happens to be after the ticks.
  EXPECT_GE(m_viewer.GetSlider().GetPos(), 0);
  EXPECT_LE(m_viewer.GetSlider().GetPos(), 100);
  m_viewer.Stop();
  EXPECT_EQ(m_owner.codes.back(), CMultimediaViewer::kPlaybackStopped);
  EXPECT_FALSE(m_viewer.IsStarted());
  EXPECT_TRUE(m_viewer.IsNotPlaying());
  // Stopping also clears the current entry, which is what -1 stands for.
  EXPECT_EQ(m_viewer.GetCurrentIndex(), -1);
}

TEST_F(MultimediaViewerTest, AnEmbeddedVideoOfUnknownRangeLengthNeverDividesByIt) {
  // The bytes of the clip are stored in the item and there is no location that could name a range,
  // so start and length both stay 0.
  Add({0, CMultimediaViewer::kVideo, 3, ReadBytes(CClips::Get().Short()), "", u""}, u"Short");
  m_viewer.PlayItemAt(0, false);
  EXPECT_EQ(m_viewer.GetClipStart(), 0);
  EXPECT_EQ(m_viewer.GetClipLength(), 0);
  // Each refresh sets the slider from position and length, and the length is 0 here. The ticks are
  // repeated so that refreshes both early and later in the short clip are covered.
  for (int i = 0; i < 100; ++i) {
    Tick(1);
    ASSERT_GE(m_viewer.GetSlider().GetPos(), 0);
    ASSERT_LE(m_viewer.GetSlider().GetPos(), 100);
  }
  m_viewer.Stop();
}

TEST_F(MultimediaViewerTest, ClipRangesOfTheDataThatPassSixtyFourBitsPlayTheWholeFile) {
  using namespace librarywriter;
  const uint32_t clipValues[4] = {1, 0, 0, 0};
  // The first clip starts 10 below the largest 64-bit value and is 1000 long, so its end cannot be
  // represented. The second starts at -5. Neither is a usable range.
  const std::string clips =
      ContentBlock(0, {{0, ItemList({ExtendedTimedItem(Fenk(u"Far"), u"", 0,
                                                       std::numeric_limits<int64_t>::max() - 10,
                                                       1000, clipValues, NumberTarget(0)),
                                     ExtendedTimedItem(Fenk(u"Before"), u"", 0, -5, 10'000'000,
                                                       clipValues, NumberTarget(0))})}});
  Add({3, CMultimediaViewer::kVideo, 3, "", clips, u"file://" + Wide(CClips::Get().Long())},
      u"Film");
  // Flat index 0 is the film itself, so 1 and 2 are its clips.
  for (const int32_t flat : {1, 2}) {
    SCOPED_TRACE(flat);
    m_viewer.PlayItemAt(flat, false);
    // A start of -1 marks that no range is in force. The video must play all the same, from the
    // file named by the film.
    EXPECT_EQ(m_viewer.GetClipStart(), -1);
    EXPECT_TRUE(m_viewer.GetVideoViewer().IsPlaying());
    Tick(2);
    EXPECT_LE(m_viewer.GetSlider().GetPos(), 100);
  }
  m_viewer.Stop();
}

TEST_F(MultimediaViewerTest, SubEntriesShowTheirTextsAndASectionOpensItsPage) {
  using namespace librarywriter;
  const uint32_t clipValues[4] = {1, 0, 0, 0};
  // A clip with a length shows it after a tab: 20,000,000 units are 2 s, hence "0:02". The clip of
  // length 0 shows its title alone.
  const std::string clips =
      ContentBlock(0, {{0, ItemList({ExtendedTimedItem(Fenk(u"Opening"), u"", 0, 0, 20'000'000,
                                                       clipValues, NumberTarget(0)),
                                     ExtendedTimedItem(Fenk(u"Empty"), u"", 0, 30'000'000, 0,
                                                       clipValues, NumberTarget(0))})}});
  const std::string sections = ContentBlock(
      0,
      {{0, ItemList({StyledTextFields(Fenk(u"Intro"), u"", 0, u"", NumberTarget(0)),
                     StyledTextFields(Fenk(u"Second"), u"", 2, Fenk(u"d2"), NumberTarget(0))})}});
  EXPECT_EQ(Add({1, CMultimediaViewer::kVideo, 3, "", clips, u""}, u"Film"), 0);
  EXPECT_EQ(TreeText(1), u"Opening\t0:02");
  EXPECT_EQ(TreeText(2), u"Empty");
  // The film and its two clips hold the flat indexes 0 to 2, so the document is added at 3 and its
  // sections follow at 4 and 5.
  EXPECT_EQ(Add({1, CMultimediaViewer::kDocument, 2, "%PDF", sections, u""}, u"Paper"), 3);
  EXPECT_EQ(TreeText(4), u"Intro\t0");
  EXPECT_EQ(TreeText(5), u"Second\t2");
  EXPECT_EQ(m_viewer.GetItemCount(), 6);
  // Every item shows the icon of its media type, sub-entries too.
  sgctls::controls::CTreeCtrl& tree = m_viewer.GetTree().GetTreeCtrl();
  const auto film = tree.GetRootItems()[0];
  const auto paper = tree.GetRootItems()[1];
  // The image index is the media type plus 1. Children take the type of their root, so a clip
  // shows the video icon and a section the document icon.
  EXPECT_EQ(tree.GetItemImage(film), 1 + CMultimediaViewer::kVideo);
  EXPECT_EQ(tree.GetItemImage(tree.GetChildItem(film)), 1 + CMultimediaViewer::kVideo);
  EXPECT_EQ(tree.GetItemImage(tree.GetChildItem(paper)), 1 + CMultimediaViewer::kDocument);
  EXPECT_EQ(tree.GetImageSlotWidth(), 19);

  // Only record 1 with a filter.
  EXPECT_EQ(Add({1, CMultimediaViewer::kDocument, 2, "%PDF", sections, u""}, u"Filtered", {1}), 6);
  EXPECT_EQ(TreeText(7), u"Second\t2");
  EXPECT_EQ(m_viewer.GetItemCount(), 8);

  m_viewer.PlayItemAt(5, false);
  ASSERT_NE(m_viewer.GetDocumentView(), nullptr);
  ASSERT_EQ(m_documentCalls.size(), 1u);
  // Flat index 5 is "Second". The call names data item 1, the document's place in the data set,
  // and not the flat index. The fragment holds both the named destination d2 and page 2.
  EXPECT_EQ(m_documentCalls[0], u"item 1 #nameddest=d2&page=2");
  m_viewer.PlayItemAt(3, false);  // the whole document: page 1
  EXPECT_EQ(m_documentCalls.back(), u"item 1 #page=1");
}

TEST_F(MultimediaViewerTest, RemovingTheOnlyEntryLeavesAnEmptyIdleList) {
  Add({0, CMultimediaViewer::kPicture, 2, tests::MakeJpeg(40, 30).bytes, "", u""}, u"Picture");
  m_viewer.PlayItemAt(0, false);
  EXPECT_TRUE(m_viewer.IsStarted());
  // Reads the style bit of the picture window itself, so the check covers the switch to the
  // picture area and not merely the playing state.
  EXPECT_NE(platform::GetWindowLongPtr(m_viewer.GetImageViewer().GetHandle(), platform::kGwlStyle) &
                platform::kWsVisible,
            0);
  // The removal works on the tree's selection, and playing an entry is not relied on to set it.
  m_viewer.GetTree().GetTreeCtrl().SelectItem(
      m_viewer.GetTree().GetTreeCtrl().GetFirstVisibleItem());
  m_viewer.RemoveSelectedEntry();
  EXPECT_EQ(m_viewer.GetItemCount(), 0);
  EXPECT_FALSE(m_viewer.IsStarted());
  // Removing the entry that is being shown has to stop it as well, and the owner hears of that
  // like any other stop.
  EXPECT_EQ(m_owner.codes.back(), CMultimediaViewer::kPlaybackStopped);
  // Play/pause with nothing selected changes nothing.
  m_viewer.TogglePlayPause();
  EXPECT_FALSE(m_viewer.IsStarted());
}

TEST_F(MultimediaViewerTest, EnterAndDeleteInTheTreeReachTheViewerAndPlainArrowsStayTheTrees) {
  using namespace librarywriter;
  const std::string sections = ContentBlock(
      0, {{0, ItemList({StyledTextFields(Fenk(u"Intro"), u"", 0, u"", NumberTarget(0))})}});
  Add({0, CMultimediaViewer::kPicture, 2, tests::MakeJpeg(40, 30).bytes, "", u""}, u"Picture");
  Add({1, CMultimediaViewer::kDocument, 2, "%PDF", sections, u""}, u"Paper");
  sgctls::controls::CTreeCtrl& tree = m_viewer.GetTree().GetTreeCtrl();
  // Sends a key straight to one window, so the test decides which window gets it, whatever has the
  // focus.
  const auto press = [](platform::WindowHandle window, int32_t key) {
    platform::SendMessage(window, platform::kWmKeyDown, static_cast<platform::WParam>(key), 0);
  };
  const sgctls::controls::TreeItem picture = tree.GetRootItems()[0];
  const sgctls::controls::TreeItem paper = tree.GetRootItems()[1];
  tree.SelectItem(picture);

  // Keys the viewer's own window gets leave the playlist alone.
  press(m_viewer.GetHandle(), sgctls::controls::kVkReturn);
  press(m_viewer.GetHandle(), sgctls::controls::kVkDelete);
  EXPECT_FALSE(m_viewer.IsStarted());
  // Three entries: the picture, the document and its section.
  EXPECT_EQ(m_viewer.GetItemCount(), 3);

  press(tree.GetHandle(), sgctls::controls::kVkReturn);
  EXPECT_TRUE(m_viewer.IsStarted());
  EXPECT_EQ(m_viewer.GetCurrentIndex(), 0);
  // Exactly one start was reported, so the Return sent to the viewer's own window before caused
  // none.
  EXPECT_EQ(m_owner.codes, std::vector<uint32_t>{CMultimediaViewer::kEntryStarted});

  tree.SelectItem(paper);
  press(tree.GetHandle(), sgctls::controls::kVkRight);
  // The Right key keeps its ordinary meaning in the tree, which is to expand the selected item.
  EXPECT_TRUE(tree.IsExpanded(paper));
  press(tree.GetHandle(), sgctls::controls::kVkDelete);
  // Deleting the document takes its section along, so the count falls from 3 to 1.
  EXPECT_EQ(m_viewer.GetItemCount(), 1);
  EXPECT_EQ(TreeText(0), u"Picture");
  m_viewer.Stop();
}

TEST_F(MultimediaViewerTest, ThePlaylistTooltipShowsTheWholeTextOfTheItemUnderThePointer) {
  using namespace librarywriter;
  const std::string sections = ContentBlock(
      0,
      {{0, ItemList({StyledTextFields(Fenk(u"Second"), u"", 2, Fenk(u"d2"), NumberTarget(0))})}});
  Add({1, CMultimediaViewer::kDocument, 2, "%PDF", sections, u""}, u"Paper");
  sgctls::controls::CTreeCtrl& tree = m_viewer.GetTree().GetTreeCtrl();
  const sgctls::controls::TreeItem paper = tree.GetRootItems()[0];
  // The section needs a visible row, or GetItemRect below would have no rectangle to give.
  tree.Expand(paper, sgctls::controls::ETreeExpand::kExpand);
  const sgctls::controls::TreeItem second = tree.GetChildItem(paper);
  // The tree separates title and page with a tab, and the tooltip shows a space in its place.
  EXPECT_EQ(m_viewer.GetToolTipText(second), u"Second 2");
  platform::Rect row{};
  ASSERT_TRUE(tree.GetItemRect(second, row, true));
  const auto move = [&](int32_t x, int32_t y) {
    // A mouse message packs y into the high word and x into the low one, so x = 5 and y = 20 give
    // 0x00140005. The cast to 16 bits keeps a negative x from spilling into y.
    platform::SendMessage(
        tree.GetHandle(), platform::kWmMouseMove, 0,
        static_cast<platform::LParam>((static_cast<uint32_t>(y) << 16) | static_cast<uint16_t>(x)));
  };
  fenkctls::CFENKToolTipListener& listener = *m_viewer.GetToolTipListener();
  move(row.left + 2, (row.top + row.bottom) / 2);
  EXPECT_TRUE(listener.m_timer.IsRunning());
  listener.TimerExpired();  // the delay has passed
  EXPECT_TRUE(m_viewer.GetToolTip()->IsTipVisible());
  // Below the last item the tip goes; a click hides it too.
  move(row.left + 2, row.bottom + 40);
  EXPECT_FALSE(m_viewer.GetToolTip()->IsTipVisible());
  EXPECT_FALSE(listener.m_timer.IsRunning());
  move(row.left + 2, (row.top + row.bottom) / 2);
  listener.TimerExpired();
  ASSERT_TRUE(m_viewer.GetToolTip()->IsTipVisible());
  platform::SendMessage(tree.GetHandle(), platform::kWmLButtonDown, 0, 0);
  EXPECT_FALSE(m_viewer.GetToolTip()->IsTipVisible());
}

TEST_F(MultimediaViewerTest, AnEmbeddedPdfSectionShowsItsPageInTheDocumentViewer) {
  using namespace librarywriter;
  // A viewer of its own, without the recording factory of the fixture, so the real document viewer
  // is created and renders the page.
  CMultimediaViewer viewer(true);
  ASSERT_TRUE(viewer.Create(m_owner.GetHandle(), platform::kWsVisible, 9));
  platform::MoveWindow(viewer.GetHandle(), 0, 0, 640, 400, true);
  const std::string sections = ContentBlock(
      0,
      {{0, ItemList({StyledTextFields(Fenk(u"Second"), u"", 2, Fenk(u"d2"), NumberTarget(0))})}});
  m_data->Push({1, CMultimediaViewer::kDocument, 2, tests::TwoPagePdf(), sections, u""}, u"Paper");
  viewer.AddItem(m_manager, 0, {}, {});
  viewer.PlayItemAt(1, false);
  // The cast gives null for any other kind of view, which the assertion after it turns into a
  // clear failure.
  auto* document = dynamic_cast<CHTMLViewer*>(viewer.GetDocumentView());
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetShownPage(), 2);
  const platform::Image page = document->Render(200, 200);
  // The middle of the rendered page is compared, with the top byte masked off so that just the
  // colour counts.
  EXPECT_EQ(page.At(100, 100) & 0xFFFFFF, 0xFF0000u) << "page 2's mark";
  viewer.Stop();
}

TEST_F(MultimediaViewerTest, TheSashStartsAtAQuarterAndMovingItTellsTheOwner) {
  const platform::Rect media = m_viewer.GetSash().GetRectBefore();
  // The viewer is 640 wide and the playlist takes a quarter, 160, so the media area ends at 480.
  EXPECT_EQ(media.right, 640 - 640 / 4);
  // Plays the part of the sash, which reports to the viewer under its own id. The viewer has to
  // pass this on to the owner as its own code.
  platform::SendMessage(
      m_viewer.GetHandle(), platform::kWmCommand,
      sgctls::controls::MakeCommandWParam(CMultimediaViewer::kSashId, sgctls::kSplitterMoved), 0);
  EXPECT_EQ(m_owner.codes, std::vector<uint32_t>{CMultimediaViewer::kSashMoved});
  m_viewer.ShowPlaylist(false);
  EXPECT_FALSE(platform::GetWindowLongPtr(m_viewer.GetTree().GetHandle(), platform::kGwlStyle) &
               platform::kWsVisible);
}

// The context menu's choice made by the test.
class CMenuChoosingViewer : public CMultimediaViewer {
 public:
  CMenuChoosingViewer() : CMultimediaViewer(true) {}
  // Has to be set before the menu is asked for, because it is returned as the user's choice as
  // soon as the menu would open. The override also keeps a real menu from waiting for input.
  uint32_t choice = 0;
  std::vector<sgctls::controls::MenuEntry> shown;

 protected:
  uint32_t ChooseMenuCommand(const std::vector<sgctls::controls::MenuEntry>& entries,
                             platform::Point) override {
    // Keeps the entries that were offered, so that the test can look at their ids and flags
    // afterwards.
    shown = entries;
    return choice;
  }
};

TEST_F(MultimediaViewerTest,
       TheContextMenuCopiesTheEntrysLinkAndOffersSeekingOnlyForTheCurrentItem) {
  using namespace librarywriter;
  CMenuChoosingViewer viewer;
  ASSERT_TRUE(viewer.Create(m_owner.GetHandle(), platform::kWsVisible, 9));
  platform::MoveWindow(viewer.GetHandle(), 0, 0, 640, 400, true);
  const uint32_t values[4] = {1, 0, 0, 0};
  m_data->Push(
      {1, CMultimediaViewer::kVideo, 3, "",
       ContentBlock(0, {{0, ItemList({ExtendedTimedItem(Fenk(u"Opening"), u"", 0, 0, 20'000'000,
                                                        values, NumberTarget(0))})}}),
       u""},
      u"Film");
  // The link given to AddItem is what the copy command should later place on the clipboard, in its
  // formatted form.
  ure::CMultimediaLink link;
  link.SetMultimediaSymbol(u"mm");
  link.SetMultimediaIndex(0);
  viewer.AddItem(m_manager, 0, link, {});
  sgctls::controls::CTreeCtrl& tree = viewer.GetTree().GetTreeCtrl();
  platform::Rect row{};
  ASSERT_TRUE(tree.GetItemRect(tree.GetFirstVisibleItem(), row, true));
  platform::Point screen{row.left + 2, row.top + 2};
  // The context menu message carries screen coordinates, while the row's rectangle is relative to
  // the tree, so the point is converted first.
  platform::ClientToScreen(tree.GetHandle(), screen);

  viewer.choice = CMultimediaViewer::kCopyMultimediaHyperlink;
  platform::SendMessage(viewer.GetHandle(), platform::kWmContextMenu,
                        static_cast<platform::WParam>(tree.GetHandle()),
                        sgctls::controls::LParamFromPoint(screen));
  // Nothing has been played, so there is no current item and the entry for seeking has to be
  // greyed.
  ASSERT_EQ(viewer.shown.size(), 3u);
  EXPECT_EQ(viewer.shown[2].id, CMultimediaViewer::kSeekToCurrentPosition);
  EXPECT_NE(viewer.shown[2].flags & sgctls::controls::kMfGrayed, 0u) << "not the current item";
  ASSERT_TRUE(platform::OpenClipboard(m_owner.GetHandle()));
  const auto copied = platform::GetClipboardData(1);
  // Closed before the result is examined, since a failed assertion leaves the test at once and
  // would otherwise leave the clipboard open.
  platform::CloseClipboard();
  ASSERT_TRUE(copied.has_value());
  const std::string text(copied->begin(), copied->end());
  // Taking the text as a C string ends it at the first zero, so a terminator in the clipboard
  // bytes does not spoil the comparison.
  EXPECT_EQ(text.c_str(), platform::ToUtf8(ure::FormatMultimediaLink(link)));
}

TEST_F(MultimediaViewerTest, AudioThatCannotPlayLeavesTheTransportIdle) {
  Add({0, CMultimediaViewer::kAudio, 3, "not an mp3 stream", "", u""}, u"Stream");
  Add({1, CMultimediaViewer::kAudio, 3, "ID3", "", u""}, u"Kind one");
  Add({0, CMultimediaViewer::kAudio, 0, "RIFF?", "", u""}, u"Damaged wave");
  // Neither item holds sound that can be played: one has bytes that are no MP3 stream, the other
  // just the start of a tag. The viewer must return to idle and keep no player behind.
  for (const int32_t index : {0, 1}) {
    SCOPED_TRACE(index);
    m_viewer.PlayItemAt(index, false);
    EXPECT_FALSE(m_viewer.IsStarted());
    EXPECT_TRUE(m_viewer.IsNotPlaying());
    EXPECT_EQ(m_viewer.GetAudioPlayer(), nullptr);
  }
  m_viewer.PlayItemAt(2, false);  // silent, and nothing leaves the viewer
  m_viewer.Stop();
}

// Links whose set cannot be opened, or that name no item, play nothing and
// raise nothing (the test session has no file redirection for sets).
TEST_F(MultimediaViewerTest, AMultimediaLinkThatCannotBeFollowedPlaysNothing) {
  ure::CMultimediaLink link;
  link.SetPath(u"/nonexistent/other.mmdb");
  link.SetMultimediaIndex(0);
  link.SetMultimediaSymbol(u"other");
  Add({2, CMultimediaViewer::kPicture, 2, "", "", ure::FormatMultimediaLink(link)}, u"Missing set");
  // This location looks like a link but names no set and no item, so it fails at an earlier point
  // than the missing set does.
  Add({2, CMultimediaViewer::kPicture, 2, "", "", u"mmlink:?garbage"}, u"Damaged link");
  for (const int32_t index : {0, 1}) {
    m_viewer.PlayItemAt(index, false);
    // No picture may appear, and an exception from PlayItemAt would fail the test by itself.
    EXPECT_FALSE(m_viewer.GetImageViewer().HasImage()) << index;
  }
}

// Runs this thread's messages until the wave-out device reports a sound
// played (the file device has then written its file).
void PumpUntilPlayed() {
  platform::Message message;
  // GetMessage gives 0 when the thread is asked to quit and a negative value on an error, and both
  // end the loop. Without any such message the call waits, so the function may be used only when a
  // sound has been started.
  while (platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0) {
    // Dispatched before the check, so the window has handled the end of the sound by the time the
    // function returns.
    platform::DispatchMessage(message);
    if (message.message == platform::kMmWomDone) return;
  }
}

// The data chunk of a WAV file the test device wrote; empty when there is
// none.
std::string WrittenSamples(const std::filesystem::path& path) {
  const std::string bytes = ReadBytes(path.string());
  const size_t data = bytes.find("data");
  // The tag takes 4 bytes and the chunk's size another 4, so the samples begin 8 bytes after the
  // tag: a tag at offset 36 puts them at 44. The subtraction cannot wrap, since a found tag lies
  // within the bytes.
  return data == std::string::npos || bytes.size() - data < 8 ? std::string()
                                                              : bytes.substr(data + 8);
}

// A segment of sound kept in the set plays its own stretch of the sound,
// cut at whole samples; one that starts past the sound plays nothing.
// The viewer starts a list on its first segment.
TEST(MultimediaViewerEmbeddedSound, ASegmentPlaysItsStretchOfTheSound) {
  using namespace librarywriter;
  testenvironment::CTemporaryFolder folder;
  const std::filesystem::path written = folder.Native("played.wav");
  // The device is chosen when the viewer is made.
  const testenvironment::CScopedWaveOutSetting device("file:" + written.string());
  tests::OpenFenkSession();
  Owner owner;
  CMultimediaViewer viewer(true);
  ASSERT_TRUE(viewer.Create(owner.GetHandle(), platform::kWsVisible, 9));
  // Two seconds of 8 kHz 16-bit mono: 16,000 bytes a second.
  const std::string format(
      "\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00\x00\x00", 18);
  std::string samples(32000, '\0');
  // The pattern repeats every 251 bytes, which does not fit evenly into the segments' offsets.
  // They therefore begin with different values, 0 at byte 0, 54 at 16000 and 81 at 24000, so a
  // stretch cut at a wrong place is noticed.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i * 7 % 251);
  // Writes a number as four bytes with the lowest first, so 32000, or 0x7D00, becomes 00 7D 00 00.
  const auto word = [](uint32_t value) {
    return std::string{static_cast<char>(value), static_cast<char>(value >> 8),
                       static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
  };
  // At 8000 samples a second, 10,000,625 units of 100 ns are sample 8000.5, which is cut to 8000,
  // or byte 16000. "Rest" starts at 1.5 s, byte 24000, and its length 0 means up to the end.
  // "Past" starts at 3 s, after the 2 s of sound.
  const std::string segments = ContentBlock(
      0, {{0, ItemList({TimedItem(Fenk(u"First"), u"", 0, 10'000'000, NumberTarget(0)),
                        // Its start falls inside a sample: the stretch starts at the sample.
                        TimedItem(Fenk(u"Second"), u"", 10'000'625, 5'000'000, NumberTarget(0)),
                        TimedItem(Fenk(u"Rest"), u"", 15'000'000, 0, NumberTarget(0)),
                        TimedItem(Fenk(u"Past"), u"", 30'000'000, 10'000'000, NumberTarget(0))})}});
  auto* data = new CTitledData;
  const sgutil::TMngPointer<ure::IMultimediaManager> manager(
      new CFakeManager(sgutil::TMngPointer<ure::IMultimediaData>(data)));
  // The content holds the format's length, the format, the samples' length and the samples, in
  // that order.
  data->Push(
      {1, CMultimediaViewer::kAudio, 0, word(18) + format + word(32000) + samples, segments, u""},
      u"Reading");
  viewer.AddItem(manager, 0, {}, {});
  // Flat index 0 is the reading itself, which stands for its first segment at 1, so the other rows
  // use 2 to 4. The last row expects no sound at all.
  const struct {
    int32_t flat;
    size_t from;
    size_t length;
  } rows[] = {{0, 0, 16000}, {2, 16000, 8000}, {3, 24000, 8000}, {4, 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.flat);
    // Takes away the file of the previous round, so that one found afterwards belongs to this
    // segment.
    std::filesystem::remove(written);
    // The list's first entry, descended into, is the first segment.
    viewer.PlayItemAt(row.flat, row.flat == 0);
    // The device makes its file when the sound starts, and finishes it on
    // its own thread by renaming it: the part is looked for first, so that
    // a rename between the two looks is not missed.
    const bool started =
        std::filesystem::exists(written.string() + ".partial") || std::filesystem::exists(written);
    EXPECT_EQ(started, row.length > 0);
    // When no sound was started, no message would ever report its end, and the pump would wait for
    // good.
    if (started) PumpUntilPlayed();
    const std::string played = WrittenSamples(written);
    EXPECT_EQ(played.size(), row.length);
    // Compared as a plain condition, so that a failure prints the short note and not thousands of
    // bytes.
    EXPECT_TRUE(played == samples.substr(row.from, row.length)) << "not the segment's samples";
  }
  viewer.Stop();
}

TEST(MultimediaViewerText, TimeTextsCarryTheRate) {
  // 75 s become 1:15, and a rate other than 1 is put in front with two decimals. At the normal
  // rate the time stands alone, with the seconds filled up to two digits.
  EXPECT_EQ(CMultimediaViewer::TimeText(1.5, 75 * 10'000'000LL), u"(1.50x) 1:15");
  EXPECT_EQ(CMultimediaViewer::TimeText(1.0, 5 * 10'000'000LL), u"0:05");
}

TEST(MultimediaViewerDisplay, ThePlaylistBandAndAPictureOnTheDisplay) {
  testsupport::CTestDisplay display;
  // The test needs a real display to read pixels from, so it is skipped where none is named. A
  // display that is named but cannot be opened counts as a failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  tests::OpenFenkSession();
  auto* data = new CTitledData;
  const sgutil::TMngPointer<ure::IMultimediaManager> manager(
      new CFakeManager(sgutil::TMngPointer<ure::IMultimediaData>(data)));
  data->Push({0, CMultimediaViewer::kPicture, 2, tests::MakeJpeg(300, 200).bytes, "", u""},
             u"Picture");
  data->Push({2, CMultimediaViewer::kVideo, 3, "", "",
              u"file://" + Wide(CClips::Get().Long()) +
                  u"?SegmentFormat=time&StartTime=0:00:01&Duration=0:00:02"},
             u"Clip");
  sgctls::controls::CControl frame;
  // The four numbers are edges and not sizes: 680 - 40 and 430 - 30 give the 640 by 400 that the
  // viewer fills.
  frame.CreateControl(0, platform::kWsPopup | platform::kWsVisible, {40, 30, 680, 430},
                      platform::kNoWindow, 0);
  CMultimediaViewer viewer(true);
  ASSERT_TRUE(viewer.Create(frame.GetHandle(), platform::kWsVisible, 9));
  platform::MoveWindow(viewer.GetHandle(), 0, 0, 640, 400, true);
  viewer.AddItem(manager, 0, {}, {});
  // The video is added but not played, so that the playlist has a second entry beside the picture
  // being shown.
  viewer.AddItem(manager, 1, {}, {});
  viewer.PlayItemAt(0, false);
  // Waits for the window to be painted before it reads the pixels, because an earlier look could
  // find an empty surface.
  const platform::Image shown = testsupport::ReadDisplayedWindowWhenPainted(frame.GetHandle());
  testsupport::SaveSurface("multimediaviewer-display", shown);
  ASSERT_EQ(shown.width, 640u);
  // The band is white; the picture fills the media area's width.
  EXPECT_EQ(shown.At(320, 395) & 0xFFFFFF, 0xFFFFFFu);
  // The media area is 480 wide, so x = 240 is its middle, where the picture must cover the white
  // background.
  EXPECT_NE(shown.At(240, 190) & 0xFFFFFF, 0xFFFFFFu);
  viewer.Stop();
}

}  // namespace multimediaviewer_test
}  // namespace urectls
