/*
 * Runs a viewer window that joins a tree of entries, a media area shared by picture, video and
 * document views, and a band with slider, time text and rate buttons. AddItem fills the tree and
 * m_entries in step, each tree item holding its entry's index. Keys, double clicks, menu commands
 * and the end of a medium lead to PlayEntry, which resets the playback state and calls the entry's
 * Play; that comes back to one of the show or play methods. A timer then drives RefreshTick, which
 * writes time and slider and moves on at the end. Times count 10,000,000 units to the second, and
 * all parts share m_current, m_started, m_notPlaying, the clip range and m_audioPlayer.
 */
#include "urectls/multimediaviewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/fenktooltip.h"
#include "fenkctls/fenktooltiplistener.h"
#include "platform/system/utf.h"
#include "platform/windows/messagebox.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/dataproviderhandler.h"
#include "sgctls/subclasswnd.h"
#include "sggui/stringdataprovider.h"
#include "sgmms/iaudioplayer.h"
#include "sgmms/mmconductor.h"
#include "sgmms/sgmms.h"
#include "sgmmutil/waveoutdevice.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/fileurl.h"
#include "sgutil/files/path.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/sessions/sessionmanager.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/multimediadatatostreamadapter.h"
#include "ure/multimedia/multimediamanager.h"
#include "ure/multimedia/wavedecoder.h"
#include "urectls/htmlviewer.h"
#include "urectls/iconresources.h"
#include "urectls/mediaparameters.h"
#include "ureformats/multimedia/multimediadata.h"

// The function lives in the global namespace, so it must be declared before urectls opens; inside,
// the same line would name another function.
void RegisterUrectlsResources();

namespace urectls {

using sgctls::controls::TreeItem;

namespace {

constexpr uint16_t kBitmapKind = 2;
// Ids for BandElement and HitBand. They must differ from 0, which HitBand and m_hotElement use for
// no element.
constexpr int32_t kSlowerElement = 5;
constexpr int32_t kFasterElement = 6;
constexpr int32_t kTimeElement = 7;
// The band takes 2 * kBandMargin + kBandInner = 21 pixels at the bottom of the client area.
// MediaArea, BandElement and Layout each work that out for themselves, so a change must reach all
// three.
constexpr int32_t kBandMargin = 2;
constexpr int32_t kBandInner = 17;

// Gives an empty image when the resource is missing or does not decode. PaintViewer tests the
// width before it draws a button, so a missing picture just leaves a gap there.
platform::Image PlaylistBitmap(uint16_t id) {
  RegisterUrectlsResources();
  if (const auto bytes = sgutil::FindApplicationResource(kBitmapKind, sgutil::CResourceName(id))) {
    if (std::optional<platform::Image> image = platform::DecodeImage(*bytes))
      return std::move(*image);
  }
  return {};
}

// Titles, texts and names of the data are FENK text: an item's title is
// read in the first language, the texts of its records in the default one
// unless the caller names the data's own.
constexpr uint16_t kTitleLanguage = 0;
std::u16string PlaylistText(const fenk::CFENKString& text,
                            uint16_t language = fenk::kNoLanguageIndex) {
  return fenk::FENKToWString(text, language, 0);
}

std::u16string PlaylistMinutesSeconds(int64_t time) {
  return CVideoViewer::FormatMinutesSeconds(time);
}

// std::to_string gives plain digits here, so widening character by character is a correct
// conversion to UTF-16.
std::u16string PlaylistDecimal(uint64_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// The local path of a "file://" location, without its query; empty for
// another text.
// An item's location as a URL: the data keeps it as FENK text.
std::u16string ItemUrl(ure::IMultimediaData& data, uint32_t item) {
  return fenk::FENKToWString(data.GetItemLocation(item), 0xFFFF, 0);
}

std::u16string PlaylistFilePath(const std::u16string& location) {
  const size_t scheme = location.find(u"file://");
  if (scheme == std::u16string::npos) return u"";
  std::u16string rest = location.substr(scheme + 7);
  // The query is cut before decoding, so an escaped question mark inside a file name is not yet a
  // '?' here and does not end the path.
  const size_t query = rest.find(u'?');
  if (query != std::u16string::npos) rest.erase(query);
  std::u16string path = sgutil::UrlDecode(rest);
  return path;
}

// rfind with position 0 compares at the start only, so this is a prefix test that does not search
// the whole text.
bool PlaylistIsLink(const std::u16string& location) { return location.rfind(u"mmlink:", 0) == 0; }

// As AddItem and Play use it, kind says where the content is: kinds 2 and 3 have a location, kinds
// 1 and 3 have records, and kind 0 has neither. The meaning of format depends on mediaType; for
// audio, 0 is wav, 3 is mp3 and 4 is wma.
struct SItemHeader {
  uint32_t kind = 0;
  uint8_t mediaType = 0;
  uint8_t format = 0;
  std::u16string title;
  std::u16string secondText;
};

// The call also fills a third byte and an id, which the viewer has no use for and drops.
SItemHeader PlaylistHeader(ure::IMultimediaData& data, uint32_t item) {
  SItemHeader header;
  uint8_t third = 0;
  uint32_t id = 0;
  data.GetItemHeader(item, header.kind, header.mediaType, header.format, third, header.title,
                     header.secondText, id);
  return header;
}

// Reads the item's tagged data in one piece. An item without any gives an empty vector, and the
// readers built on it are then handed size 0.
std::vector<char> PlaylistContent(ure::IMultimediaData& data, uint32_t item) {
  std::vector<char> bytes(data.GetItemTaggedDataSize(item));
  if (!bytes.empty()) {
    // The vector shrinks to the count really read, so a short read does not leave zero bytes at
    // the end that would be parsed as data.
    bytes.resize(
        data.ReadItemTaggedData(item, 0, static_cast<uint32_t>(bytes.size()), bytes.data()));
  }
  return bytes;
}

}  // namespace

// --- Entries ---

class CMultimediaViewer::CMMDataPlaylistItem : public IPlaylistItem {
 public:
  // A record of -1 stands for the whole item, with no content of its own; from 0 on it is the
  // record's index in the item's data. The viewer pointer is not owned, so an entry must not be
  // played after its viewer is gone.
  CMMDataPlaylistItem(sgutil::TMngPointer<ure::IMultimediaManager> manager, uint32_t item,
                      ure::CMultimediaLink link, uint8_t mediaType, int32_t record,
                      CMultimediaViewer* viewer, fenk::CFENKString title, MediaRecord content)
      : m_manager(std::move(manager)),
        m_item(item),
        m_link(std::move(link)),
        m_mediaType(mediaType),
        m_record(record),
        m_viewer(viewer),
        m_title(std::move(title)),
        m_content(std::move(content)) {}

  // Called by PlayEntry, which has already made this entry the current one. Works out where the
  // medium is, then hands over to the viewer method that fits the record's type. The item header
  // is read anew on each call and not kept in the entry.
  void Play() override {
    const sgutil::TMngPointer<ure::IMultimediaData> data = m_manager->GetData();
    if (data == nullptr) return;
    if (m_record < 0) {
      m_viewer->PlayWholeItem(data.Get(), m_item);
      return;
    }
    const SItemHeader header = PlaylistHeader(*data, m_item);
    std::u16string path;
    // Kinds 2 and 3 point to a file or to a link. Other kinds leave the path empty, which tells
    // ShowImage and ShowDocument to take the content from the data set.
    if (header.kind == 2 || header.kind == 3) {
      const std::u16string location = ItemUrl(*data, m_item);
      // A link names an item of another set. PlayLink opens that set and plays the item named
      // there as a whole.
      if (PlaylistIsLink(location)) {
        m_viewer->PlayLink(location);
        return;
      }
      path = PlaylistFilePath(location);
      // With no usable file nothing is opened, though PlayEntry has already selected the entry and
      // marked it as started.
      if (path.empty() || !sgutil::FileExists(path)) return;
      // Sound and video clips in files end here with their range. Picture regions and document
      // sections fall through with the path set and are handled below for files and embedded data
      // alike.
      if (const auto* segment = std::get_if<SAudioSegmentRecord>(&m_content)) {
        m_viewer->PlayAudioFile(path, header.format, segment->start, segment->duration);
        return;
      }
      if (const auto* clip = std::get_if<SVideoClipRecord>(&m_content)) {
        m_viewer->PlayVideoFile(path, clip->segmentFormat, clip->start, clip->duration,
                                clip->firstFrame, clip->frameCount);
        return;
      }
    }
    if (std::holds_alternative<SPictureRegionRecord>(m_content)) {
      m_viewer->ShowImage(data.Get(), m_item, path, m_record);
    } else if (const auto* section = std::get_if<SDocumentSectionRecord>(&m_content)) {
      // The destination name is read in the data's own language, as AddItem does for the section's
      // tree text, so both show the same name.
      m_viewer->ShowDocument(data.Get(), m_item, path, section->page,
                             PlaylistText(section->namedDestination, data->GetLanguage()));
    } else if (const auto* segment = std::get_if<SAudioSegmentRecord>(&m_content)) {
      // A segment of sound kept in the set: the viewer starts on the first
      // segment of a list, which would otherwise be silent.
      m_viewer->PlayEmbeddedAudio(data.Get(), m_item, segment->start, segment->duration);
    }
    // Clips of video kept in the set have no way to play a range.
  }
  fenk::CFENKString GetTitle() const override { return m_title; }
  ure::CMultimediaLink GetLink() const override { return m_link; }
  uint8_t GetMediaType() const override { return m_mediaType; }
  // On false the two output arguments keep their old values, so callers must test the result
  // before using them.
  bool GetMultimediaData(sgutil::TMngPointer<ure::IMultimediaManager>& manager,
                         uint32_t& item) const override {
    if (m_manager == nullptr) return false;
    manager = m_manager;
    item = m_item;
    return true;
  }
  int32_t GetRecordIndex() const override { return m_record; }

 private:
  sgutil::TMngPointer<ure::IMultimediaManager> m_manager;
  uint32_t m_item;
  ure::CMultimediaLink m_link;
  uint8_t m_mediaType;
  int32_t m_record;
  CMultimediaViewer* m_viewer;
  fenk::CFENKString m_title;
  MediaRecord m_content;
};

// --- Creation and layout ---

// Sees the tree's messages first, as a message filter of the viewer would:
// the viewer's keys work while the tree has the focus, and the pointer over
// the tree drives the playlist's tooltip.
class CMultimediaViewer::CTreeHook : public sgctls::CSubclassWnd {
 public:
  explicit CTreeHook(CMultimediaViewer& viewer) : m_viewer(viewer) {}
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    switch (message) {
      case platform::kWmKeyDown:
        m_viewer.HideToolTip();
        // A key the viewer has used ends here, so the tree does not act on it a second time. A key
        // that KeyDown turns down goes on to the tree as usual.
        if (m_viewer.KeyDown(static_cast<int32_t>(wParam), true)) return 0;
        break;
      case platform::kWmMouseMove:
        // The move still reaches the tree afterwards; the hook only watches it for the tooltip.
        m_viewer.TreeMouseMoved(sgctls::controls::PointFromLParam(lParam));
        break;
      case platform::kWmLButtonDown:
      case platform::kWmLButtonUp:
      case platform::kWmRButtonDown:
      case platform::kWmRButtonUp:
      case platform::kWmMButtonDown:
      case platform::kWmMButtonUp:
        // A press or release of a mouse button takes the tooltip away, and the click itself goes
        // on to the tree.
        m_viewer.HideToolTip();
        break;
      default:
        break;
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
  }

 private:
  CMultimediaViewer& m_viewer;
};

CMultimediaViewer::CMultimediaViewer(bool showPlaylist) : m_showPlaylist(showPlaylist) {
  // The document view is made on first use: ShowDocument calls this factory and copes with a null
  // result. The id and the parent come from there.
  m_documentFactory = [](platform::WindowHandle parent,
                         int32_t id) -> std::unique_ptr<IDocumentView> {
    auto viewer = std::make_unique<CHTMLViewer>();
    if (!viewer->Create(platform::kWsVisible | platform::kWsTabStop, parent, id)) return nullptr;
    return viewer;
  };
}

// The order matters. The timer stops first, then the listener is taken off while the video player
// still exists, since that player holds a plain pointer to this object. The window goes last, so
// that the handling of its destroy message still finds the members it uses; HideToolTip tests for
// the listener already being gone.
CMultimediaViewer::~CMultimediaViewer() {
  KillRefreshTimer();
  if (m_videoListening && m_videoViewer.GetPlayer() != nullptr) {
    m_videoViewer.GetPlayer()->RemoveListener(this);
  }
  if (m_audioPlayer != nullptr) m_audioPlayer->Close();
  // An embedded sound's player reads m_audioStream through a plain pointer. It is released here,
  // while the stream lives on until the members are destroyed.
  m_audioPlayer.Reset();
  m_documentView.reset();
  m_treeHook.reset();
  m_toolTipListener.reset();
  DestroyControl();
}

// Children are made with empty rectangles, and the closing Layout gives them their places, so it
// must come after all of them exist. The first child that cannot be made ends the call with false.
bool CMultimediaViewer::Create(platform::WindowHandle parent, uint32_t style, int32_t id) {
  if (!CreateControl(0, style | platform::kWsChild, {0, 0, 0, 0}, parent, id)) return false;
  const platform::WindowHandle self = GetHandle();
  if (!m_tree.Create(platform::kWsChild | platform::kWsVisible, {0, 0, 0, 0}, self, kTreeId))
    return false;
  if (!m_sash.Create(self, kSashId)) return false;
  // A bar that moves sideways; the playlist keeps its width when the
  // viewer is resized.
  m_sash.Configure(false, 100, 100, sgctls::CSGSplitterWnd::kAdjustKeepAfter);
  m_tree.GetTreeCtrl().SetTreeStyle(sgctls::controls::kTvsLinesAtRoot |
                                    sgctls::controls::kTvsFullRowSelect);
  // Image 1 + media type is the icon of an entry.
  std::vector<platform::Image> icons;
  // Five pictures fill the indexes 0 to 4, which with the offset of 1 serves the media types 0 to
  // 3.
  for (const uint16_t id : {1221, 1203, 1209, 1211, 1223}) {
    const std::shared_ptr<const platform::Image> icon = LoadSharedIcon(id);
    // A missing icon is replaced by a clear one of 16 x 16 = 256 pixels. Leaving it out would
    // shift the later icons to the wrong media type.
    icons.push_back(icon != nullptr ? *icon
                                    : platform::Image{16, 16, std::vector<uint32_t>(256, 0)});
  }
  m_tree.GetTreeCtrl().SetImageList(std::move(icons));
  m_tree.GetTreeCtrl().SetBkColor(
      sgctls::controls::GetControlColor(sgctls::controls::kColor3DDkShadow));
  m_tree.GetTreeCtrl().SetTextColor(
      sgctls::controls::GetControlColor(sgctls::controls::kColorBtnHighlight));
  // Two columns for the two halves of an entry's text, which AddItem and SetCurrentTreeText join
  // with a tab: the title, then a duration or page number. The widths here are only a start;
  // FitColumns replaces them.
  m_tree.GetHeaderCtrl().InsertItem(0, u"", 200);
  m_tree.GetHeaderCtrl().InsertItem(1, u"", 100);
  m_tree.UpdateColumns();
  const sgutil::TMngPointer<fenk::IFontScriptMap> scripts(new fenk::CDefaultFontScriptMap());
  m_toolTip = std::make_unique<fenkctls::CFENKToolTip>(
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()),
      sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>(
          new fenk::CFontInfoDeciderFactory(scripts)),
      sgutil::TMngPointer<fenk::ISuggestedLineBreakInfoFactory>(
          new fenk::CSuggestedLineBreakInfoFactory()),
      sgutil::TMngPointer<fenk::CFENKPreparedText::IAttributeChange>(), 100.0, 2892.0, 2892.0, 0,
      true);
  if (!m_toolTip->Create(self, fenkctls::kTtsAlwaysTip)) return false;
  m_toolTipListener = std::make_unique<fenkctls::CFENKToolTipListener>(m_toolTip.get(), self);
  m_treeHook = std::make_unique<CTreeHook>(*this);
  // The hook sits on the inner tree control, not on the window around it, because that is the
  // window that gets the keys and mouse messages.
  m_treeHook->HookWindow(m_tree.GetTreeCtrl().GetHandle());
  if (!m_imageViewer.Create(0, self, kImageViewerId)) return false;
  if (!m_videoViewer.Create(0, self, kVideoViewerId)) return false;
  // A disabled window takes neither mouse nor keyboard input, so a click on the video cannot pull
  // the focus away from the viewer's own keys.
  platform::EnableWindow(m_videoViewer.GetHandle(), false);
  // The time area holds the widest text: a rate prefix and minutes.
  platform::DeviceContext measure(1, 1);
  // Measured with the font that PaintViewer selects later; another font here would make the time
  // area too narrow or too wide for its text.
  measure.SelectFont(GetFont());
  measure.GetTextExtentPoint(u"(XXXXX.XX) XX:XX", m_timeWidth, m_timeHeight);
  if (!m_slider.Create(self, kSliderId, {0, 0, 0, 0}, false)) return false;
  const platform::Image channel = PlaylistBitmap(1233);
  const platform::Image channelActive = PlaylistBitmap(1234);
  const platform::Image thumb = PlaylistBitmap(1235);
  const platform::Image thumbActive = PlaylistBitmap(1236);
  m_slider.SetBitmapChannel(&channel, &channelActive, false, 0);
  m_slider.SetBitmapThumb(&thumb, &thumbActive, true, sgctls::kTransparentFromPixel);
  m_slider.SetMargin(2, 2, 2, 2);
  // Nothing is playing yet. The disabled state also counts in Layout, which reserves room for the
  // time text only while the slider is enabled.
  m_slider.Enable(false);
  // Device creation is tried only when one is present and may still throw. Either way m_waveOut
  // can stay null, so its users test it.
  if (sgmmutil::CWaveOutDevice::IsDevicePresent()) {
    try {
      m_waveOut = std::make_unique<sgmmutil::CWaveOutDevice>();
    } catch (const sgutil::CException&) {
      // The viewer works without one; embedded wave items stay silent.
    }
  }
  // Three strips for three states: 0 while nothing is started, 1 for normal and 2 for the button
  // under the pointer. Each strip holds both buttons side by side.
  m_buttons[0] = PlaylistBitmap(1226);
  m_buttons[1] = PlaylistBitmap(1229);
  m_buttons[2] = PlaylistBitmap(1232);
  Layout();
  return true;
}

void CMultimediaViewer::NotifyOwner(uint32_t code) { SendCommand(code); }

// The space left of the sash and above the band. In a client of 800 x 600 the band starts at 600 -
// 21 = 579, and before the sash is placed the area ends at 800 - 200 = 600. The maximum keeps the
// height from going negative in a very low window.
platform::Rect CMultimediaViewer::MediaArea() const {
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  const int32_t bandTop = client.bottom - 2 * kBandMargin - kBandInner;
  platform::Rect area{client.left, client.top, client.right, std::max(client.top, bandTop)};
  if (m_showPlaylist) {
    // Until Layout has placed the sash its rectangle says nothing, so the same quarter is used
    // that Layout will give the playlist.
    area.right = m_sashPlaced ? m_sash.GetRectBefore().right
                              : client.right - (client.right - client.left) / 4;
  }
  return area;
}

// Serves both drawing and hit testing, so the two cannot drift apart. With a client of 800 x 600
// the slower button spans x 2 to 18 and the faster one 782 to 798, both y 581 to 597; the time
// text ends at x 782. An unknown element gives an empty rectangle.
platform::Rect CMultimediaViewer::BandElement(int32_t element) const {
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  const int32_t bandTop = client.bottom - 2 * kBandMargin - kBandInner;
  const int32_t width = client.right - client.left;
  const int32_t fasterX = width - 16 - 2;
  switch (element) {
    case kSlowerElement:
      return {2, bandTop + 2, 18, bandTop + 18};
    case kFasterElement:
      return {fasterX, bandTop + 2, fasterX + 16, bandTop + 18};
    case kTimeElement:
      return {fasterX - m_timeWidth, client.bottom - 17, fasterX, client.bottom - 1};
    default:
      return {};
  }
}

// Only the two buttons can be hit; the time text is not tested. 0 means neither.
int32_t CMultimediaViewer::HitBand(platform::Point point) const {
  for (const int32_t element : {kSlowerElement, kFasterElement}) {
    if (sgctls::controls::RectContains(BandElement(element), point)) return element;
  }
  return 0;
}

// Places everything from the current client size, sash position and slider state. It runs on
// resizing, on sash moves and after media methods that enable or disable the slider. It moves the
// media views but leaves their visibility alone.
void CMultimediaViewer::Layout() {
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  // A minimized or not yet sized window has no area. Placing the sash now would fix its first
  // position at a useless spot.
  if (client.right <= client.left || client.bottom <= client.top) return;
  const int32_t bandTop = client.bottom - 2 * kBandMargin - kBandInner;
  const int32_t width = client.right - client.left;
  // 48 is the 24 pixels on each side that the buttons need. At width 800 the slider gets 752, or
  // 662 when it is enabled and the time text measures 90.
  const int32_t sliderWidth =
      std::max(0, width - 48 - (platform::IsWindowEnabled(m_slider.GetHandle()) ? m_timeWidth : 0));
  platform::MoveWindow(m_slider.GetHandle(), 24, bandTop + 2, sliderWidth, kBandInner, true);
  if (m_showPlaylist) {
    // The container must be set before the position, since the sash can only be placed within
    // known bounds.
    m_sash.SetContainerRect({client.left, client.top, client.right, std::max(client.top, bandTop)});
    // The playlist takes the right quarter at first.
    if (!m_sashPlaced) m_sash.SetPosition(client.right - (client.right - client.left) / 4);
    // Set once and kept, so later calls leave the sash where the user dragged it.
    m_sashPlaced = true;
    const platform::Rect pane = m_sash.GetRectAfter();
    platform::MoveWindow(m_tree.GetHandle(), pane.left, pane.top, pane.right - pane.left,
                         pane.bottom - pane.top, true);
    FitColumns();
  }
  // Read after the sash was placed, because MediaArea takes the right edge from the sash's
  // rectangle.
  const platform::Rect media = MediaArea();
  platform::ShowWindow(m_tree.GetHandle(), m_showPlaylist ? platform::kSwShow : platform::kSwHide);
  platform::ShowWindow(m_sash.GetHandle(), m_showPlaylist ? platform::kSwShow : platform::kSwHide);
  const auto place = [&](platform::WindowHandle window) {
    platform::MoveWindow(window, media.left, media.top, media.right - media.left,
                         std::max(0, media.bottom - media.top), true);
  };
  // All media views share one rectangle. Which of them is seen is decided by HideMediaViewers and
  // the show calls of the media methods.
  place(m_imageViewer.GetHandle());
  place(m_videoViewer.GetHandle());
  if (m_documentView != nullptr) place(m_documentView->GetWindow());
  platform::InvalidateRect(GetHandle(), nullptr, false);
}

// The second column gets its widest text plus 20 pixels and the first one the rest less 4. In a
// tree 200 wide with a widest text of 40, that makes 60 and 136. Only items the tree counts as
// visible are measured, so changed texts need a new call.
void CMultimediaViewer::FitColumns() {
  int32_t widest = 0;
  for (TreeItem item = m_tree.GetTreeCtrl().GetFirstVisibleItem(); item != 0;
       item = m_tree.GetTreeCtrl().GetNextVisibleItem(item)) {
    widest = std::max(widest, m_tree.GetItemTextWidth(item, 1, 0, false));
  }
  platform::Rect tree{};
  platform::GetClientRect(m_tree.GetHandle(), tree);
  const int32_t second = widest + 20;
  m_tree.SetColumnWidth(1, second);
  m_tree.SetColumnWidth(0, std::max(0, tree.right - tree.left - second - 4));
  m_tree.UpdateColumns();
}

// --- Playlist ---

int32_t CMultimediaViewer::AddItem(const sgutil::TMngPointer<ure::IMultimediaManager>& manager,
                                   uint32_t item, const ure::CMultimediaLink& link,
                                   const std::vector<int32_t>& filter) {
  // Returns the flat index of the new top entry, or -1 when there is no manager or no data. Below
  // the top entry it adds one child for each record the filter lets through.
  if (manager == nullptr) return -1;
  const sgutil::TMngPointer<ure::IMultimediaData> data = manager->GetData();
  if (data == nullptr) return -1;
  const SItemHeader header = PlaylistHeader(*data, item);
  const fenk::CFENKString title(header.title.begin(), header.title.end());
  sgctls::controls::CTreeCtrl& tree = m_tree.GetTreeCtrl();
  // The item data is the index that the push_back below will fill. Nothing may be added to
  // m_entries between the two, or EntryOf would find the wrong entry.
  const TreeItem top = tree.InsertItem(PlaylistText(title, kTitleLanguage), 0,
                                       static_cast<intptr_t>(m_entries.size()));
  tree.SetItemImage(top, 1 + header.mediaType);
  m_entries.push_back(sgutil::TMngPointer<IPlaylistItem>(
      new CMMDataPlaylistItem(manager, item, link, header.mediaType, -1, this, title, {})));
  // Taken before the children are added, and still right afterwards: they are numbered behind
  // their parent.
  const int32_t flat = FlatIndexOf(top);

  const bool records = header.kind == 1 || header.kind == 3;
  enum class ESub { kNone, kClips, kRegions, kSegments, kSections } sub = ESub::kNone;
  // The order of the tests decides. Audio of format 2 with records counts as regions, so that test
  // must stand before the one for audio segments. A picture of format 2 can have regions even in
  // the kinds without tagged records.
  if (records && header.mediaType == kVideo)
    sub = ESub::kClips;
  else if (records && (header.mediaType == kAudio || header.mediaType == kPicture) &&
           header.format == 2)
    sub = ESub::kRegions;
  else if (records && header.mediaType == kAudio)
    sub = ESub::kSegments;
  else if (records && header.mediaType == kDocument && header.format == 2)
    sub = ESub::kSections;
  else if (!records && header.mediaType == kPicture && header.format == 2)
    sub = ESub::kRegions;
  if (sub == ESub::kNone) return flat;
  // The expand buttons are switched on only once an item comes that may have children, so a plain
  // list stays without them.
  tree.SetTreeStyle(tree.GetTreeStyle() | sgctls::controls::kTvsHasButtons);

  const std::vector<char> content = PlaylistContent(*data, item);
  ure::CTaggedDataReader reader(content.data(), static_cast<uint32_t>(content.size()));
  const bool tagged = header.kind == 1 || sub != ESub::kRegions;
  // An empty filter lets every record through. With the filter {0, 2} only the records 0 and 2
  // become entries, and they keep those numbers.
  const auto wanted = [&](uint32_t index) {
    return filter.empty() ||
           std::find(filter.begin(), filter.end(), static_cast<int32_t>(index)) != filter.end();
  };
  const auto addSub = [&](uint32_t index, const fenk::CFENKString& subTitle,
                          const std::u16string& text, MediaRecord record) {
    // Each child has its own copy of the link, narrowed to its record. The copy-link command of
    // the menu thus names the record and not just the item.
    ure::CMultimediaLink subLink = link;
    subLink.SetMapIndexes({static_cast<int32_t>(index)});
    tree.SetItemImage(tree.InsertItem(text, top, static_cast<intptr_t>(m_entries.size())),
                      1 + header.mediaType);
    m_entries.push_back(sgutil::TMngPointer<IPlaylistItem>(
        new CMMDataPlaylistItem(manager, item, subLink, header.mediaType,
                                static_cast<int32_t>(index), this, subTitle, std::move(record))));
    // With a filter the caller asked for certain records, so the parent is opened to show them;
    // otherwise the children stay folded.
    if (!filter.empty()) tree.Expand(top, sgctls::controls::ETreeExpand::kExpand);
  };
  // Without a positive duration the text has no tab, and the second column stays empty.
  const auto timed = [](const fenk::CFENKString& name, int64_t duration) {
    std::u16string text = PlaylistText(name);
    if (duration > 0) text += u"\t" + PlaylistMinutesSeconds(duration);
    return text;
  };
  if (sub == ESub::kClips) {
    const auto list = tagged && reader.FindDataEntry()
                          ? reader.GetExtendedTimedItems()
                          : sgutil::TMngPointer<ure::CExtendedTimedItemList>();
    for (uint32_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
      if (!wanted(i)) continue;
      const ure::CExtendedTimedItem record = list->GetItem(i);
      // The fields are filled by position: the first value becomes the segment format, the others
      // the first frame and the frame count that Play hands to PlayVideoFile. Reordering the
      // record's fields would mix them up without an error.
      SVideoClipRecord clip{record.title,
                            static_cast<int32_t>(record.values[0]),
                            record.startTime,
                            record.secondTime,
                            static_cast<int32_t>(record.values[1]),
                            static_cast<int32_t>(record.values[2])};
      addSub(i, record.title, timed(record.title, record.secondTime), clip);
    }
  } else if (sub == ESub::kSegments) {
    const auto list = reader.FindDataEntry() ? reader.GetTimedItems()
                                             : sgutil::TMngPointer<ure::CTimedItemList>();
    for (uint32_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
      if (!wanted(i)) continue;
      const ure::CTimedItem record = list->GetItem(i);
      addSub(i, record.title, timed(record.title, record.secondTime),
             SAudioSegmentRecord{record.title, record.startTime, record.secondTime});
    }
  } else if (sub == ESub::kRegions) {
    sgutil::TMngPointer<ure::CMultipleLinkItemList> list;
    // Kind 1 wraps the region list in tagged data that must be searched first; for the other kinds
    // the content is the list itself.
    if (header.kind == 1) {
      if (reader.FindDataEntry()) list = reader.GetMultipleLinkItems();
    } else {
      list = sgutil::TMngPointer<ure::CMultipleLinkItemList>(
          new ure::CMultipleLinkItemList(content.data(), static_cast<uint32_t>(content.size())));
    }
    for (uint32_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
      if (!wanted(i)) continue;
      const ure::CMultipleLinkItem record = list->GetItem(i);
      // The label stands in only for the text shown in the tree; the entry keeps the record's
      // title as it is, even when empty.
      const fenk::CFENKString& shown = record.title.empty() ? record.label : record.title;
      addSub(i, record.title, PlaylistText(shown),
             SPictureRegionRecord{record.title, record.label});
    }
  } else if (sub == ESub::kSections) {
    sgutil::TMngPointer<ure::CStyledTextFieldsReader> list;
    if (reader.FindDataEntry()) reader.ReadNestedReader(list);
    for (uint32_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
      if (!wanted(i)) continue;
      ure::CStyledTextFields record;
      list->GetAt(record, i);
      // The section's number fills the second column and is also the page that Play passes on.
      addSub(i, record.firstText,
             PlaylistText(record.firstText, data->GetLanguage()) + u"\t" +
                 PlaylistDecimal(record.number),
             SDocumentSectionRecord{record.firstText, record.number, record.thirdText});
    }
  }
  // Measured last, when the texts of the new children are in the tree.
  FitColumns();
  return flat;
}

// Counts each top item and then its children, folded or not. With A having two children and B
// following, A is 0, the children are 1 and 2, and B is 3. The tree has just these two levels, so
// no deeper walk is needed. Returns 0 when the index is out of range.
TreeItem CMultimediaViewer::ItemAtFlatIndex(int32_t index) const {
  if (index < 0) return 0;
  int32_t at = 0;
  const sgctls::controls::CTreeCtrl& tree =
      const_cast<CMultimediaViewer*>(this)->m_tree.GetTreeCtrl();
  for (const TreeItem root : tree.GetRootItems()) {
    if (at++ == index) return root;
    for (TreeItem child = tree.GetChildItem(root); child != 0;
         child = tree.GetNextSiblingItem(child)) {
      if (at++ == index) return child;
    }
  }
  return 0;
}

// The inverse of ItemAtFlatIndex; both must walk in the same order. Returns -1 for no item or one
// that is not in the tree. Indexes shift when an entry before them is removed, so they should not
// be kept.
int32_t CMultimediaViewer::FlatIndexOf(TreeItem item) const {
  if (item == 0) return -1;
  int32_t at = 0;
  const sgctls::controls::CTreeCtrl& tree =
      const_cast<CMultimediaViewer*>(this)->m_tree.GetTreeCtrl();
  for (const TreeItem root : tree.GetRootItems()) {
    if (root == item) return at;
    ++at;
    for (TreeItem child = tree.GetChildItem(root); child != 0;
         child = tree.GetNextSiblingItem(child)) {
      if (child == item) return at;
      ++at;
    }
  }
  return -1;
}

// Counts by the same walk, so valid flat indexes run from 0 to one less than this.
int32_t CMultimediaViewer::GetItemCount() const {
  int32_t count = 0;
  const sgctls::controls::CTreeCtrl& tree =
      const_cast<CMultimediaViewer*>(this)->m_tree.GetTreeCtrl();
  for (const TreeItem root : tree.GetRootItems()) {
    ++count;
    for (TreeItem child = tree.GetChildItem(root); child != 0;
         child = tree.GetNextSiblingItem(child))
      ++count;
  }
  return count;
}

int32_t CMultimediaViewer::GetSelectedIndex() const {
  return FlatIndexOf(const_cast<CMultimediaViewer*>(this)->m_tree.GetTreeCtrl().GetSelectedItem());
}

int32_t CMultimediaViewer::GetCurrentIndex() const { return FlatIndexOf(m_current); }

// Goes from a tree item to its entry through the index kept as item data. Removing an item from
// the tree leaves its entry in m_entries, so the other items' indexes stay valid. The pointer
// returned is not owned.
CMultimediaViewer::IPlaylistItem* CMultimediaViewer::EntryOf(TreeItem item) const {
  if (item == 0) return nullptr;
  const intptr_t at = const_cast<CMultimediaViewer*>(this)->m_tree.GetTreeCtrl().GetItemData(item);
  if (at < 0 || static_cast<size_t>(at) >= m_entries.size()) return nullptr;
  return m_entries[static_cast<size_t>(at)].Get();
}

// Builds the text anew from the entry's title, so repeated calls replace the second column and do
// not pile up suffixes.
void CMultimediaViewer::SetCurrentTreeText(const std::u16string& suffix) {
  IPlaylistItem* entry = EntryOf(m_current);
  if (entry == nullptr) return;
  // The same choice of language as in AddItem: a whole item's title is read in the first language,
  // a record's title in the default one.
  const uint16_t language = entry->GetRecordIndex() < 0 ? kTitleLanguage : fenk::kNoLanguageIndex;
  m_tree.GetTreeCtrl().SetItemText(m_current,
                                   PlaylistText(entry->GetTitle(), language) + u"\t" + suffix);
  FitColumns();
}

// Plays the first top item of the type. When there is none it takes the very first item, so a
// filled list does play something. With descend it starts at the item's first child.
void CMultimediaViewer::PlayFirstOfType(uint8_t mediaType, bool descend) {
  sgctls::controls::CTreeCtrl& tree = m_tree.GetTreeCtrl();
  const std::vector<TreeItem> roots = tree.GetRootItems();
  if (roots.empty()) return;
  TreeItem chosen = roots.front();
  for (const TreeItem root : roots) {
    const IPlaylistItem* entry = EntryOf(root);
    if (entry != nullptr && entry->GetMediaType() == mediaType) {
      chosen = root;
      break;
    }
  }
  if (descend && tree.GetChildItem(chosen) != 0) chosen = tree.GetChildItem(chosen);
  PlayEntry(chosen);
  // PlayEntry does not tell the owner itself; callers that start an entry on request do so after
  // it.
  NotifyOwner(kEntryStarted);
}

void CMultimediaViewer::PlayItemAt(int32_t index, bool descend) {
  TreeItem item = ItemAtFlatIndex(index);
  if (item == 0) return;
  if (descend && m_tree.GetTreeCtrl().GetChildItem(item) != 0)
    item = m_tree.GetTreeCtrl().GetChildItem(item);
  PlayEntry(item);
  NotifyOwner(kEntryStarted);
}

// Deletes the item from the tree only. Its entry stays in m_entries, because taking it out would
// shift the indexes that the other items hold.
void CMultimediaViewer::RemoveSelectedEntry() {
  sgctls::controls::CTreeCtrl& tree = m_tree.GetTreeCtrl();
  const TreeItem selected = tree.GetSelectedItem();
  if (selected == 0) return;
  // Stopped before the deletion, as m_current would otherwise name an item that is gone. Removing
  // a top item takes its playing child along, hence the second test.
  if (selected == m_current || selected == tree.GetParentItem(m_current)) Stop();
  // The item shown above it takes the selection.
  TreeItem previous = 0;
  for (TreeItem item = tree.GetFirstVisibleItem(); item != 0 && item != selected;
       item = tree.GetNextVisibleItem(item)) {
    previous = item;
  }
  tree.DeleteItem(selected);
  if (GetItemCount() == 0) {
    m_started = false;
    return;
  }
  // The topmost item was removed, so the new first one is selected.
  if (previous == 0) previous = tree.GetFirstVisibleItem();
  tree.SelectItem(previous);
}

// --- Transport ---

bool CMultimediaViewer::VideoShown() const {
  // The viewer's own choice, whether or not its parents are on the screen.
  const platform::WindowHandle video =
      const_cast<CMultimediaViewer*>(this)->m_videoViewer.GetHandle();
  return (platform::GetWindowLongPtr(video, platform::kGwlStyle) & platform::kWsVisible) != 0;
}

// Tells whether a medium is in play, not whether it is running at this moment; the paused state is
// kept in m_notPlaying, which PlayEntry tests in addition.
bool CMultimediaViewer::IsPlaying() const {
  return m_videoViewer.IsPlaying() || (m_audioPlayer != nullptr && m_audioPlayer->HasStarted());
}

void CMultimediaViewer::TogglePlayPause() {
  if (m_videoViewer.IsPlaying()) {
    m_videoViewer.TogglePause();
  } else if (m_audioPlayer == nullptr) {
    // With neither video nor sound in play the command starts the selected entry. PlayEntry sets
    // m_notPlaying itself, so the return skips the flip below.
    const TreeItem selected = m_tree.GetTreeCtrl().GetSelectedItem();
    if (selected != 0) PlayEntry(selected);
    return;
  } else if (m_audioPlayer->HasStarted()) {
    m_audioPlayer->PlayPause();
  }
  m_notPlaying = !m_notPlaying;
}

// Brings the viewer back to its idle state: views hidden, players closed, timer off, no current
// entry. It serves the end of the list, the removal of the playing entry and the window's
// destruction. The owner hears of it last, when the state is already consistent.
void CMultimediaViewer::Stop() {
  m_started = false;
  m_notPlaying = true;
  m_slider.SetPos(0);
  HideMediaViewers(true, true, true);
  if (m_videoViewer.IsPlaying()) m_videoViewer.Close();
  if (m_videoListening && m_videoViewer.GetPlayer() != nullptr)
    m_videoViewer.GetPlayer()->RemoveListener(this);
  // Cleared so that PlayVideoFile registers again with the next video it opens.
  m_videoListening = false;
  if (m_audioPlayer != nullptr) m_audioPlayer->Close();
  m_audioPlayer.Reset();
  // The stream goes after the player that reads from it through a plain pointer.
  m_audioStream.reset();
  KillRefreshTimer();
  m_current = 0;
  m_markers.clear();
  SetTimeText(m_videoViewer.FormatPosition());
  NotifyOwner(kPlaybackStopped);
}

// While something is started this plays the entry above it; otherwise it only moves the selection.
// It goes by the tree's visible order, and at the top it does nothing.
void CMultimediaViewer::PlayPrevious() {
  sgctls::controls::CTreeCtrl& tree = m_tree.GetTreeCtrl();
  const TreeItem from = m_started ? m_current : tree.GetSelectedItem();
  if (from == 0) return;
  TreeItem previous = 0;
  for (TreeItem item = tree.GetFirstVisibleItem(); item != 0 && item != from;
       item = tree.GetNextVisibleItem(item)) {
    previous = item;
  }
  if (previous == 0) return;
  if (m_started)
    PlayEntry(previous);
  else
    tree.SelectItem(previous);
}

void CMultimediaViewer::PlayNext() {
  sgctls::controls::CTreeCtrl& tree = m_tree.GetTreeCtrl();
  const TreeItem from = m_started ? m_current : tree.GetSelectedItem();
  if (from == 0) return;
  const TreeItem next = tree.GetNextVisibleItem(from);
  if (next == 0) return;
  if (m_started)
    PlayEntry(next);
  else
    tree.SelectItem(next);
}

// Automatic advance. If the next item has children, its first child is played and not the whole
// item: after the last clip of A comes the first clip of B, not B itself. After the last item
// playback stops.
void CMultimediaViewer::PlayNextAfterEnd() {
  if (m_current == 0) return;
  sgctls::controls::CTreeCtrl& tree = m_tree.GetTreeCtrl();
  const TreeItem next = tree.GetNextVisibleItem(m_current);
  if (next == 0) {
    Stop();
    return;
  }
  const TreeItem child = tree.GetChildItem(next);
  PlayEntry(child != 0 ? child : next);
}

// Callback of the video player, with which PlayVideoFile registers this object. It takes the same
// step as RefreshTick does at 100 percent.
void CMultimediaViewer::OnPlaybackFinished() { PlayNextAfterEnd(); }

// The common way into playback. It silences what is running, resets the per-entry state and only
// then lets the entry play.
void CMultimediaViewer::PlayEntry(TreeItem item) {
  if (m_videoViewer.IsPlaying() && !m_notPlaying) m_videoViewer.TogglePause();
  if (m_audioPlayer != nullptr && m_audioPlayer->HasStarted()) m_audioPlayer->Close();
  // Start 0 with length 0 means from the beginning to the end of the medium; RefreshTick works out
  // the length later. Embedded whole items keep this value, while the other media methods set
  // their own.
  SetClip(0, 0);
  m_durationFilled = false;
  m_current = item;
  // The markers belong to the former entry; SkipToMarker collects them again when it finds the
  // list empty.
  m_markers.clear();
  m_tree.GetTreeCtrl().SelectItem(item);
  m_notPlaying = false;
  m_started = true;
  // This must come last. Play may write the duration into m_current's text, or may call Stop,
  // whose cleared flags would otherwise be set again.
  if (IPlaylistItem* entry = EntryOf(item)) entry->Play();
}

void CMultimediaViewer::Slower() {
  if (m_videoViewer.IsPlaying())
    m_videoViewer.ChangeRate(0);
  else if (m_audioPlayer != nullptr && m_audioPlayer->HasStarted())
    m_audioPlayer->ChangeRate(false);
}

void CMultimediaViewer::Faster() {
  if (m_videoViewer.IsPlaying())
    m_videoViewer.ChangeRate(1);
  else if (m_audioPlayer != nullptr && m_audioPlayer->HasStarted())
    m_audioPlayer->ChangeRate(true);
}

void CMultimediaViewer::ShowPlaylist(bool show) {
  m_showPlaylist = show;
  Layout();
}

// --- Media ---

void CMultimediaViewer::SetClip(int64_t start, int64_t length) {
  // A start of -1 means no clip. A length of 0 with another start means up to the medium's end.
  // Otherwise the clip covers length units from start.
  m_clipStart = start;
  m_clipLength = length;
}

void CMultimediaViewer::KillRefreshTimer() {
  // The handle is tested because the destructor may run for a viewer whose window was not made.
  if (m_timerRunning && GetHandle() != platform::kNoWindow)
    platform::KillTimer(GetHandle(), kRefreshTimer);
  m_timerRunning = false;
}

void CMultimediaViewer::StartRefreshTimer(uint32_t period) {
  if (GetHandle() == platform::kNoWindow) return;
  // Setting a timer with an id already in use replaces the old one, so a second call only changes
  // the period.
  platform::SetTimer(GetHandle(), kRefreshTimer, period, nullptr);
  m_timerRunning = true;
}

// A true flag hides that view; false leaves it as it is and does not show it. Callers show the
// view they need themselves.
void CMultimediaViewer::HideMediaViewers(bool video, bool image, bool document) {
  if (video) platform::ShowWindow(m_videoViewer.GetHandle(), platform::kSwHide);
  if (image) platform::ShowWindow(m_imageViewer.GetHandle(), platform::kSwHide);
  if (document && m_documentView != nullptr)
    platform::ShowWindow(m_documentView->GetWindow(), platform::kSwHide);
}

void CMultimediaViewer::SetTimeText(const std::u16string& text) {
  // RefreshTick calls this on every timer message; without this test the time area would be
  // repainted even when its text is the same.
  if (text == m_timeText) return;
  m_timeText = text;
  const platform::Rect area = BandElement(kTimeElement);
  if (GetHandle() != platform::kNoWindow) platform::InvalidateRect(GetHandle(), &area, false);
}

// Plays an item without a clip range, both for top entries and for the target of a link. Kinds 2
// and 3 go by their location, the others by the data kept in the set. The data pointer must not be
// null.
void CMultimediaViewer::PlayWholeItem(ure::IMultimediaData* data, uint32_t item) {
  const SItemHeader header = PlaylistHeader(*data, item);
  if (header.kind == 2 || header.kind == 3) {
    const std::u16string location = ItemUrl(*data, item);
    if (PlaylistIsLink(location)) {
      PlayLink(location);
      return;
    }
    const std::u16string path = PlaylistFilePath(location);
    if (path.empty()) return;
    if (!sgutil::FileExists(path)) {
      HideMediaViewers(true, true, true);
      return;
    }
    switch (header.mediaType) {
      case kDocument:
        ShowDocument(data, item, path, 0, u"");
        break;
      case kPicture:
        // Only kind 2 hands the file path to the image viewer; for kind 3 the path stays empty and
        // the viewer gets just the data and the item.
        ShowImage(data, item, header.kind == 2 ? path : u"", -1);
        break;
      case kAudio:
        PlayAudioFile(path, header.format, -1, -1);
        break;
      case kVideo: {
        // A video's range can stand in the location's query. The path has lost that part, so the
        // query is parsed from the whole location.
        const SVideoQuery query = ParseVideoQuery(location);
        PlayVideoFile(path, query.segmentFormat, query.start, query.duration, query.startFrame,
                      query.frames);
        break;
      }
      default:
        break;
    }
    return;
  }
  switch (header.mediaType) {
    case kPicture:
      ShowImage(data, item, u"", -1);
      break;
    case kDocument:
      if (header.format <= 2) ShowDocument(data, item, u"", 0, u"");
      break;
    case kVideo:
      KillRefreshTimer();
      m_videoViewer.Close();
      SetTimeText(u"");
      HideMediaViewers(false, true, true);
      m_slider.Enable(true);
      m_slider.SetRange(0, 100);
      platform::ShowWindow(m_videoViewer.GetHandle(), platform::kSwShow);
      if (m_videoViewer.LoadItem(data, item, u"")) {
        m_started = true;
        m_notPlaying = false;
        StartRefreshTimer();
        // A loaded item waits; this toggle sets it going, which fits m_notPlaying having just been
        // cleared.
        m_videoViewer.TogglePause();
      }
      break;
    case kAudio:
      if (header.format == 3 && header.kind == 0) {
        KillRefreshTimer();
        m_videoViewer.Close();
        SetTimeText(u"");
        HideMediaViewers(true, true, true);
        m_slider.Enable(true);
        m_slider.SetRange(0, 100);
        sgmms::CMMConductor* conductor =
            sgmms::GetMMConductor(sgutil::CSessionManager::GetInstance().GetDefaultSession());
        // Without a player for mp3 the switch is left, and the Layout at the end still runs.
        if (conductor == nullptr || !conductor->HasAudioStreamPlayerCreator(u"mp3")) break;
        const sgutil::TMngPointer<sgmms::IAudioStreamPlayer> player =
            conductor->CreateAudioStreamPlayer(u"mp3");
        const uint32_t length = data->GetItemDataSize(item);
        auto stream = std::make_unique<ure::CMultimediaDataToStreamAdapter>(data, item, 0, length);
        // Playing only once the stream opened: a stream that does not open
        // leaves the transport idle.
        if (player != nullptr && player->Open(stream.get(), 0, length)) {
          // The new player is stored before the new stream. This releases the old player first,
          // while the stream it reads from still exists.
          m_audioPlayer = sgutil::TMngPointer<sgmms::IAudioPlayer>(player);
          m_audioStream = std::move(stream);
          m_started = true;
          m_notPlaying = false;
          StartRefreshTimer();
          m_audioPlayer->PlayPause();
        } else {
          Stop();
        }
      } else if (header.format == 3) {
        Stop();
      } else {
        // An embedded wave sound leaves an open document in view. It goes straight to the wave
        // device and uses neither the refresh timer nor the slider.
        HideMediaViewers(true, true, false);
        if (m_waveOut != nullptr) {
          try {
            ure::CWAVDecoder sound(data, item);
            m_waveOut->Play(sound);
          } catch (const sgutil::CException&) {
            // A sound the device cannot play stays silent.
          }
        }
      }
      break;
    default:
      break;
  }
  Layout();
}

void CMultimediaViewer::ShowImage(ure::IMultimediaData* data, uint32_t item,
                                  const std::u16string& path, int32_t region) {
  // A still picture has no end, so the timer must not run on and advance the list.
  KillRefreshTimer();
  SetTimeText(u"");
  m_slider.Enable(false);
  SetClip(-1, -1);
  HideMediaViewers(true, false, true);
  platform::ShowWindow(m_imageViewer.GetHandle(), platform::kSwShow);
  // The slider was just disabled, which frees the room of the time text, and the view should have
  // its size before the picture is set.
  Layout();
  m_imageViewer.SetImage(path, data, item, {}, 1.0f, 0, 0, true, true, true);
  // The region belongs to the picture just set, so it is highlighted after that; -1 means the
  // whole picture without a mark.
  if (region != -1) m_imageViewer.HighlightLink(region, sggui::CColor(14), true);
}

void CMultimediaViewer::ShowDocument(ure::IMultimediaData* data, uint32_t item,
                                     const std::u16string& path, uint32_t page,
                                     const std::u16string& namedDestination) {
  KillRefreshTimer();
  SetTimeText(u"");
  m_slider.Enable(false);
  SetClip(-1, -1);
  HideMediaViewers(true, true, false);
  // The view is made once and kept. For a later document it is blanked first, so the former one
  // does not stay in sight while the new one loads.
  if (m_documentView == nullptr) {
    if (!m_documentFactory) return;
    m_documentView = m_documentFactory(GetHandle(), kDocumentViewId);
    if (m_documentView == nullptr) return;
  } else {
    m_documentView->ShowBlank();
  }
  Layout();
  platform::ShowWindow(m_documentView->GetWindow(), platform::kSwShow);
  if (!path.empty()) {
    if (!sgutil::FileExists(path)) return;
    m_documentView->StopNavigation();
    // A file gets page and destination as part of its URL; an item of the set gets them below as a
    // text that starts with '#'.
    m_documentView->NavigateFile(DocumentFileUrl(path, m_showDocumentPanes, page, namedDestination),
                                 kNavigationFlags);
  } else {
    m_documentView->StopNavigation();
    m_documentView->ShowMultimediaItem(
        data, item, u"#" + DocumentOpenParameters(page, namedDestination), kNavigationFlags);
  }
  Layout();
}

namespace {

// Clip times come from library data: a range that is negative or whose end
// passes 64 bits plays the whole file instead.
void PlaylistWholeUnlessRange(int64_t& start, int64_t& duration) {
  // The sum is tested by subtraction, which cannot overflow because start is known to be at least
  // 0 by then. With start 5 below the maximum and duration 10, 10 > 5 holds and both become -1.
  if (start < 0 || duration < 0 || duration > std::numeric_limits<int64_t>::max() - start) {
    start = -1;
    duration = -1;
  }
}

}  // namespace

void CMultimediaViewer::PlayVideoFile(const std::u16string& path, int32_t segmentFormat,
                                      int64_t start, int64_t duration, int32_t firstFrame,
                                      int32_t frameCount) {
  // A clip without a usable time range keeps -1 in both, which the code below and RefreshTick read
  // as the whole file.
  PlaylistWholeUnlessRange(start, duration);
  KillRefreshTimer();
  SetTimeText(u"");
  m_slider.Enable(true);
  m_slider.SetRange(0, 100);
  SetClip(-1, -1);
  HideMediaViewers(false, true, true);
  if (!sgutil::FileExists(path)) {
    HideMediaViewers(true, false, false);
    return;
  }
  platform::ShowWindow(m_videoViewer.GetHandle(), platform::kSwShow);
  Layout();
  StartRefreshTimer();
  if (start >= 0 && duration >= 0) {
    SetCurrentTreeText(PlaylistMinutesSeconds(duration));
    SetClip(start, duration);
    // The clip's own duration is now in the tree. The flag keeps RefreshTick from writing the
    // whole file's duration over it.
    m_durationFilled = true;
  }
  bool opened = false;
  // The format picks the unit of the range: times for one, first frame and frame count for the
  // other. Any other value opens nothing.
  if (segmentFormat == kSegmentTime) {
    opened = m_videoViewer.OpenFileAndPlay(path, start, duration);
  } else if (segmentFormat == kSegmentFrame) {
    opened = m_videoViewer.OpenFileAndPlayFrames(path, firstFrame, frameCount);
  } else {
    return;
  }
  if (!opened) return;
  // Registered only after a file has opened, when the player can be expected to exist, and once
  // only, or the end of a clip would be reported twice.
  if (!m_videoListening && m_videoViewer.GetPlayer() != nullptr) {
    m_videoViewer.GetPlayer()->AddListener(this);
    m_videoListening = true;
  }
}

// The format picks the file extension, and the extension picks the player. A format other than 0,
// 3 or 4, or one without a player on this system, stays silent.
void CMultimediaViewer::PlayAudioFile(const std::u16string& path, uint8_t format, int64_t start,
                                      int64_t duration) {
  PlaylistWholeUnlessRange(start, duration);
  KillRefreshTimer();
  SetTimeText(u"");
  m_videoViewer.Close();
  m_slider.Enable(true);
  m_slider.SetRange(0, 100);
  SetClip(-1, -1);
  HideMediaViewers(true, true, true);
  const char16_t* extension = format == 0   ? u"wav"
                              : format == 3 ? u"mp3"
                              : format == 4 ? u"wma"
                                            : nullptr;
  if (extension == nullptr) return;
  sgmms::CMMConductor* conductor =
      sgmms::GetMMConductor(sgutil::CSessionManager::GetInstance().GetDefaultSession());
  if (conductor == nullptr || !conductor->HasAudioLinkPlayerCreator(extension)) return;
  const sgutil::TMngPointer<sgmms::IAudioLinkPlayer> player =
      conductor->CreateAudioLinkPlayer(extension);
  if (player == nullptr) return;
  m_audioPlayer = sgutil::TMngPointer<sgmms::IAudioPlayer>(player);
  // The old stream goes only after the line above has released the player that read from it.
  m_audioStream.reset();
  if (!player->Open(path)) {
    // A player that failed to open must not stay: slider, seeking and the pause key take a set
    // m_audioPlayer as the medium to act on.
    m_audioPlayer.Reset();
    return;
  }
  StartRefreshTimer();
  // A range without a length plays the whole file as well, and the clip then stays at -1.
  if (start < 0 || duration <= 0) {
    m_audioPlayer->PlayPause();
  } else {
    SetClip(start, duration);
    // The sum cannot overflow, since PlaylistWholeUnlessRange has already turned such ranges into
    // -1.
    m_audioPlayer->SetPositions(start, start + duration, true);
  }
  Layout();
}

namespace {

// The samples of a wave source from one time to another, cut at whole
// sample frames; the format record is the source's. Times come from the
// library's data: a start past the sound gives no samples, an end past it
// ends with the sound.
class CWaveStretch : public sgmmutil::CWaveOutDevice::IWaveSource {
 public:
  // Turns the two times into byte offsets with 0 <= m_from <= m_to <= total, so the size m_to -
  // m_from cannot wrap around. The source is held by reference and must outlive this object.
  CWaveStretch(IWaveSource& source, int64_t start, int64_t duration) : m_source(source) {
    m_format.resize(source.GetFormatSize());
    source.GetFormat(m_format.data(), static_cast<uint32_t>(m_format.size()));
    // Reads a little-endian number from the format record. For a record too short to hold the
    // field the loop does not run, and the value is 0.
    const auto field = [this](size_t at, size_t width) {
      uint32_t value = 0;
      for (size_t i = width; i > 0 && at + width <= m_format.size(); --i)
        value = (value << 8) | m_format[at + i - 1];
      return value;
    };
    // In a WAVEFORMATEX record the average bytes per second stand at offset 8 and the size of a
    // sample frame at offset 12. The frame is raised to at least 1, because it is used as a
    // divisor.
    const uint32_t bytesPerSecond = field(8, 4);
    const uint32_t frame = std::max<uint32_t>(field(12, 2), 1);
    const uint32_t total = source.GetDataSize();
    // At 176,400 bytes per second and frames of 4 bytes, time 10,000,100 gives 176,400 + 1 =
    // 176,401 bytes, cut back to 176,400. Starting inside a frame would mix up channels and sample
    // bytes.
    const auto offset = [&](int64_t time) -> uint64_t {
      if (time <= 0 || bytesPerSecond == 0) return 0;
      const auto units = static_cast<uint64_t>(time);
      const uint64_t seconds = units / 10'000'000;
      // Tested before the multiplication, so that seconds * bytesPerSecond stays within total and
      // a huge time cannot overflow.
      if (seconds > total / bytesPerSecond) return total;
      uint64_t bytes = seconds * bytesPerSecond + units % 10'000'000 * bytesPerSecond / 10'000'000;
      bytes -= bytes % frame;
      return std::min<uint64_t>(bytes, total);
    };
    m_from = static_cast<uint32_t>(offset(start));
    // Worked out before start + duration is formed below; where that sum would pass 64 bits, the
    // stretch runs to the end of the sound.
    const bool toEnd =
        duration <= 0 || start < 0 || duration > std::numeric_limits<int64_t>::max() - start;
    m_to = toEnd ? total : std::max(m_from, static_cast<uint32_t>(offset(start + duration)));
  }
  uint32_t GetFormatSize() override { return static_cast<uint32_t>(m_format.size()); }
  void GetFormat(void* buffer, uint32_t size) override {
    std::copy_n(m_format.data(), std::min<size_t>(size, m_format.size()),
                static_cast<uint8_t*>(buffer));
  }
  uint32_t GetDataSize() override { return m_to - m_from; }
  void GetData(void* buffer, uint32_t size) override {
    // The source gives its samples whole (compressed sound is decoded from
    // its start); the stretch lies inside them.
    std::vector<uint8_t> all(m_source.GetDataSize());
    m_source.GetData(all.data(), static_cast<uint32_t>(all.size()));
    // If the source now reports fewer bytes than it did in the constructor, nothing is copied and
    // the buffer stays as the caller gave it.
    if (m_to > all.size()) return;
    std::copy_n(all.data() + m_from, std::min(size, m_to - m_from), static_cast<uint8_t*>(buffer));
  }

 private:
  IWaveSource& m_source;
  std::vector<uint8_t> m_format;
  uint32_t m_from = 0;
  uint32_t m_to = 0;
};

}  // namespace

void CMultimediaViewer::PlayEmbeddedAudio(ure::IMultimediaData* data, uint32_t item, int64_t start,
                                          int64_t duration) {
  const SItemHeader header = PlaylistHeader(*data, item);
  // Only sounds that the wave decoder can take are played here; format 3 is mp3 and needs a stream
  // player.
  if (header.mediaType != kAudio || header.format == 3) return;
  HideMediaViewers(true, true, false);
  if (m_waveOut != nullptr) {
    try {
      ure::CWAVDecoder sound(data, item);
      CWaveStretch stretch(sound, start, duration);
      // A range that starts behind the end of the sound has no samples, and the device is then not
      // called.
      if (stretch.GetDataSize() > 0) m_waveOut->Play(stretch);
    } catch (const sgutil::CException&) {
      // A sound the device cannot play stays silent.
    }
  }
  Layout();
}

// Opens the set that the link names and plays one of its items. A text that cannot be parsed, by
// result or by exception, a set without data and an index out of range each end the call before
// the views change.
void CMultimediaViewer::PlayLink(const std::u16string& text) {
  ure::CMultimediaLink link;
  try {
    if (!ure::ParseMultimediaLink(text, link)) return;
  } catch (const sgutil::CException&) {
    return;
  }
  const std::u16string path = link.GetPath();
  if (path.empty() || link.GetMultimediaIndex() < 0) return;
  const std::u16string base =
      sgutil::CPath::Combine(sgutil::CPath::GetFolder(path), sgutil::CPath::GetFileTitle(path));
  const sgutil::TMngPointer<ure::IMultimediaManager> manager(new ure::CMultimediaManager(
      sgutil::CSessionManager::GetInstance().GetDefaultSession(), u"", base));
  if (!manager->HasData()) return;
  const sgutil::TMngPointer<ure::IMultimediaData> data = manager->GetData();
  // The index was found to be at least 0 above, so the cast keeps its value.
  if (data == nullptr || static_cast<uint32_t>(link.GetMultimediaIndex()) >= data->GetItemCount())
    return;
  // Keeps the opened set alive after this method returns, as a stream made for the item goes on
  // reading its data. It is replaced only when the new link has passed every check.
  m_linkedManager = manager;
  PlayWholeItem(data.Get(), static_cast<uint32_t>(link.GetMultimediaIndex()));
}

// --- Refresh, slider and seeking ---

std::u16string CMultimediaViewer::TimeText(double rate, int64_t position) {
  return CVideoViewer::FormatRatePrefix(rate) + CVideoViewer::FormatMinutesSeconds(position);
}

namespace {

// relative × 100 / length, rounded up when the next decimal digit reaches
// roundFrom; in 64 bits without overflowing.
int32_t PlaylistPercent(int64_t relative, int64_t length, int64_t roundFrom) {
  // An unknown length counts as 0 percent, so it cannot end an entry.
  if (length <= 0) return 0;
  relative = std::clamp<int64_t>(relative, 0, length);
  // Despite its name this is a value in thousandths. For 996 of 1000 it is 996: with roundFrom 5
  // the result is 99 + 1 = 100, with 9 it stays 99. The callers thus take sound as finished from
  // 99.5 percent and a video clip from 99.9 percent.
  const int64_t tenths = relative / length * 1000 + relative % length * 1000 / length;
  return static_cast<int32_t>(tenths / 10 + (tenths % 10 >= roundFrom ? 1 : 0));
}

}  // namespace

// One step of the display. Video comes first, then sound; with neither in play it does nothing.
// The advance to the next entry stands last in each branch, since it changes the current entry,
// the clip and maybe the players.
void CMultimediaViewer::RefreshTick() {
  if (m_videoViewer.IsPlaying()) {
    // Children got their text, with their own duration, from AddItem. Only a top entry has the
    // medium's duration filled in, and only once.
    const bool subEntry = m_tree.GetTreeCtrl().GetParentItem(m_current) != 0;
    if (!m_durationFilled && !subEntry) {
      SetCurrentTreeText(m_videoViewer.FormatDuration());
      m_durationFilled = true;
    }
    std::u16string text;
    int32_t percent = 0;
    int64_t length = m_clipLength;
    // The clip runs to the end of the medium, so its length is the rest behind its start. A video
    // of 3:20 has 200 seconds, or 2,000,000,000 units, less m_clipStart.
    if (m_clipStart != -1 && length == 0) {
      int64_t minutes = 0, seconds = 0;
      m_videoViewer.GetDurationMinutesSeconds(minutes, seconds);
      length = (minutes * 60 + seconds) * 10'000'000 - m_clipStart;
    }
    // A range whose length is not known takes the video's own percentage.
    if (m_clipStart == -1 || length <= 0) {
      text = m_videoViewer.FormatPosition();
      percent = m_videoViewer.GetProgressPercent();
    } else {
      // After a seek the player may still report a place before the clip; it is shown as 0 and not
      // as a negative time.
      const int64_t relative = std::max<int64_t>(0, m_videoViewer.GetPosition() - m_clipStart);
      text = TimeText(m_videoViewer.GetRate(), relative);
      percent = PlaylistPercent(relative, length, 9);
    }
    SetTimeText(text);
    m_slider.SetPos(std::clamp(percent, 0, 100));
    if (percent >= 100) PlayNextAfterEnd();
    return;
  }
  if (m_audioPlayer == nullptr || !m_audioPlayer->HasStarted()) return;
  const int64_t duration = std::max<int64_t>(0, m_audioPlayer->GetDuration());
  const int64_t position = std::max<int64_t>(0, m_audioPlayer->GetPosition());
  const std::u16string durationText = PlaylistMinutesSeconds(duration);
  const bool subEntry = m_tree.GetTreeCtrl().GetParentItem(m_current) != 0;
  if (!m_durationFilled && !subEntry) {
    SetCurrentTreeText(durationText);
    m_durationFilled = true;
  }
  int64_t length = m_clipLength;
  if (m_clipStart != -1 && length == 0) length = duration - m_clipStart;
  std::u16string text;
  int32_t percent = 0;
  if (m_clipStart == -1 || length <= 0) {
    // Without a clip the text shows position and full duration; within a clip it shows only the
    // time since the clip's start.
    text = TimeText(m_audioPlayer->GetRate(), position) + u" / " + durationText;
    percent = PlaylistPercent(position, duration, 5);
  } else {
    const int64_t relative = std::max<int64_t>(0, position - m_clipStart);
    text = TimeText(m_audioPlayer->GetRate(), relative);
    percent = PlaylistPercent(relative, length, 5);
  }
  SetTimeText(text);
  m_slider.SetPos(std::clamp(percent, 0, 100));
  // A player that gives no duration does not end the entry, even if the clip's length alone would
  // make 100 percent.
  if (percent >= 100 && duration > 0) PlayNextAfterEnd();
}

void CMultimediaViewer::SliderMoving(int32_t percent) {
  // While the thumb is dragged, a refresh would pull it back to the playing position. SliderMoved
  // starts the timer again.
  KillRefreshTimer();
  if (!VideoShown()) return;
  percent = std::clamp(percent, 0, 100);
  if (ClipActive()) {
    const int64_t target =
        m_clipStart + m_clipLength / 100 * percent + m_clipLength % 100 * percent / 100;
    // Start and end are the same and play is false, so the video only goes to the place under the
    // thumb.
    m_videoViewer.PlayRange(target, target, sgmms::kUnitMediaTime, false);
    SetTimeText(TimeText(m_videoViewer.GetRate(), target - m_clipStart));
  } else {
    m_videoViewer.PlayFromPercent(percent, false);
    SetTimeText(m_videoViewer.FormatPosition());
  }
}

void CMultimediaViewer::SliderMoved(int32_t percent) {
  StartRefreshTimer(static_cast<uint32_t>(std::clamp(percent, 0, 100)));
  percent = std::clamp(percent, 0, 100);
  // The seek keeps the state: a paused medium stays paused at its new place.
  const bool play = !m_notPlaying;
  if (m_audioPlayer != nullptr) {
    if (ClipActive()) {
      const int64_t from =
          m_clipStart + m_clipLength / 100 * percent + m_clipLength % 100 * percent / 100;
      // The seek ends with the clip and not with the medium, so playback does not run on into the
      // next clip.
      m_audioPlayer->SetPositions(from, m_clipStart + m_clipLength - 1, play);
    } else {
      const int64_t duration = std::max<int64_t>(0, m_audioPlayer->GetDuration());
      m_audioPlayer->SetPositions(duration / 100 * percent + duration % 100 * percent / 100, -1,
                                  play);
    }
  } else if (VideoShown()) {
    if (ClipActive()) {
      const int64_t from =
          m_clipStart + m_clipLength / 100 * percent + m_clipLength % 100 * percent / 100;
      m_videoViewer.PlayRange(from, m_clipStart + m_clipLength - 1, sgmms::kUnitMediaTime, play);
    } else {
      m_videoViewer.PlayFromPercent(percent, play);
    }
  }
}

// A jump past the end counts as the end and moves to the next entry; a jump before the beginning
// stops at the beginning.
void CMultimediaViewer::SeekRelative(int64_t delta) {
  const bool play = !m_notPlaying;
  if (m_audioPlayer != nullptr) {
    int64_t target = m_audioPlayer->GetPosition() + delta;
    if (target < 0) target = 0;
    if (target >= m_audioPlayer->GetDuration()) {
      PlayNextAfterEnd();
      return;
    }
    m_audioPlayer->SetPositions(target, -1, play);
    return;
  }
  if (!VideoShown()) return;
  int64_t target = m_videoViewer.GetPosition() + delta;
  if (ClipActive()) {
    // For a clip the beginning is the clip's start. In a clip that starts at 10 seconds, a jump of
    // 5 back from 12 goes to 10, not to 7.
    if (target < m_clipStart) target = m_clipStart;
    if (target >= m_clipStart + m_clipLength) {
      PlayNextAfterEnd();
      return;
    }
    m_videoViewer.PlayRange(target, m_clipStart + m_clipLength - 1, sgmms::kUnitMediaTime, play);
  } else {
    m_videoViewer.PlayRange(std::max<int64_t>(0, target), -1, sgmms::kUnitMediaTime, play);
  }
}

void CMultimediaViewer::SkipToMarker(bool forward) {
  // The markers are the start times of the item's records, collected at the first skip and kept
  // until PlayEntry or Stop clears them. Only video and audio items with records have any.
  if (m_markers.empty()) {
    IPlaylistItem* entry = EntryOf(m_current);
    sgutil::TMngPointer<ure::IMultimediaManager> manager;
    uint32_t item = 0;
    if (entry == nullptr || !entry->GetMultimediaData(manager, item)) return;
    const sgutil::TMngPointer<ure::IMultimediaData> data = manager->GetData();
    if (data == nullptr) return;
    const SItemHeader header = PlaylistHeader(*data, item);
    if (header.kind != 1 && header.kind != 3) return;
    const std::vector<char> content = PlaylistContent(*data, item);
    ure::CTaggedDataReader reader(content.data(), static_cast<uint32_t>(content.size()));
    if (!reader.FindDataEntry()) return;
    if (header.mediaType == kVideo) {
      const auto list = reader.GetExtendedTimedItems();
      for (uint32_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
        // A record that starts at 0 gives no marker.
        if (list->GetItem(i).startTime != 0) m_markers.push_back(list->GetItem(i).startTime);
      }
    } else if (header.mediaType == kAudio) {
      const auto list = reader.GetTimedItems();
      for (uint32_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
        if (list->GetItem(i).startTime != 0) m_markers.push_back(list->GetItem(i).startTime);
      }
    }
    // The search below with lower_bound needs them in ascending order.
    std::sort(m_markers.begin(), m_markers.end());
    if (m_markers.empty()) return;
  }
  int64_t position = -1;
  if (m_audioPlayer != nullptr)
    position = m_audioPlayer->GetPosition();
  else if (VideoShown())
    position = m_videoViewer.GetPosition();
  if (position < 0) return;
  // Forward looks from 0.1 second ahead, so the marker just reached is not found again. Backward
  // looks from 1.5 seconds behind. With markers at 10 and 20 seconds, going back from 22 searches
  // below 20.5 and finds 20; from 20.5 it searches below 19 and finds 10.
  const int64_t target =
      forward ? position + 1'000'000 : std::max<int64_t>(0, position - 15'000'000);
  const auto first = std::lower_bound(m_markers.begin(), m_markers.end(), target);
  int64_t marker = 0;
  if (forward) {
    if (first == m_markers.end()) return;
    marker = *first;
  } else {
    // No marker lies before the searched place, so the position stays as it is.
    if (first == m_markers.begin()) return;
    marker = *(first - 1);
  }
  const bool play = !m_notPlaying;
  if (m_audioPlayer != nullptr)
    m_audioPlayer->SetPositions(marker, -1, play);
  else
    m_videoViewer.PlayRange(marker, -1, sgmms::kUnitMediaTime, play);
}

void CMultimediaViewer::StepFrame(int64_t count) {
  if (!VideoShown() || m_videoViewer.GetPlayer() == nullptr) return;
  // Single frames make sense only on a paused video. The flag is set along with the pause, so the
  // next space key resumes playback.
  if (!m_notPlaying) {
    m_videoViewer.TogglePause();
    m_notPlaying = true;
  }
  m_videoViewer.GetPlayer()->StepFrames(count);
}

std::u16string CMultimediaViewer::GetToolTipText(TreeItem item) {
  std::u16string text = m_tree.GetTreeCtrl().GetItemText(item);
  // The tab divides the columns in the tree only; in the tooltip a space takes its place.
  std::replace(text.begin(), text.end(), u'\t', u' ');
  return text;
}

void CMultimediaViewer::TreeMouseMoved(platform::Point point) {
  if (m_toolTipListener == nullptr) return;
  uint32_t where = 0;
  const TreeItem item = m_tree.GetTreeCtrl().HitTest(point, where);
  // Moves within the same item are ignored; passing them on would start the listener's delay again
  // each time.
  if (item == m_tipItem) return;
  m_tipItem = item;
  // The listener waits its delay from the new item on, or hides for none.
  platform::Point at = point;
  // The listener was made for the viewer's window, so the point must leave the tree's coordinates.
  platform::MapWindowPoints(m_tree.GetTreeCtrl().GetHandle(), GetHandle(), &at, 1);
  m_toolTipListener->TextContextChanged(at.x, at.y, item, -1,
                                        item != 0 ? GetToolTipText(item) : u"", 0, true);
}

void CMultimediaViewer::HideToolTip() {
  // Forgetting the item lets the tooltip come back on the next move, even over the same item.
  m_tipItem = 0;
  if (m_toolTipListener != nullptr)
    m_toolTipListener->TextContextChanged(0, 0, -1, -1, u"", 0, true);
}

// Returns whether the key was used. On false the caller passes it on, so the tree keeps its own
// keys. fromTree limits Enter and Delete to the time when the tree has the focus.
bool CMultimediaViewer::KeyDown(int32_t key, bool fromTree) {
  // A negative state means the key is down; the low bit only tells the toggle state.
  const bool shift = platform::GetKeyState(platform::kVkShift) < 0;
  const bool control = platform::GetKeyState(platform::kVkControl) < 0;
  const bool alt = platform::GetKeyState(platform::kVkMenu) < 0;
  namespace keys = sgctls::controls;
  switch (key) {
    case keys::kVkReturn: {
      if (!fromTree) return false;
      const TreeItem selected = m_tree.GetTreeCtrl().GetSelectedItem();
      if (selected == 0) return false;
      PlayEntry(selected);
      NotifyOwner(kEntryStarted);
      return true;
    }
    case keys::kVkSpace:
      if (!m_started) return false;
      TogglePlayPause();
      return true;
    case keys::kVkRight:
    case keys::kVkLeft: {
      const int64_t sign = key == keys::kVkRight ? 1 : -1;
      // Shift jumps 5 seconds, Ctrl 15 and Alt 30, at 10,000,000 units to the second. Each asks
      // for its key alone, so combinations do not start two actions.
      if (shift && !control && !alt)
        SeekRelative(sign * 50'000'000);
      else if (control && !shift && !alt)
        SeekRelative(sign * 150'000'000);
      else if (alt && !shift && !control)
        SeekRelative(sign * 300'000'000);
      else if (control && shift && !alt) {
        // Markers belong to the whole item, so skipping works only while a top entry is current.
        if (m_current == 0 || m_tree.GetTreeCtrl().GetParentItem(m_current) != 0) return false;
        SkipToMarker(sign > 0);
      } else {
        // Without a video the plain arrows stay the tree's.
        if (!VideoShown()) return false;
        StepFrame(sign);
      }
      return true;
    }
    case keys::kVkUp:
      // Only Ctrl with the arrow changes the entry; the plain arrow stays with the tree for moving
      // the selection.
      if (!control || shift || alt) return false;
      PlayPrevious();
      return true;
    case keys::kVkDown:
      if (!control || shift || alt) return false;
      PlayNext();
      return true;
    case keys::kVkDelete:
      if (!fromTree) return false;
      RemoveSelectedEntry();
      return true;
    case 0x6B:  // numeric-pad plus
    case 0xBB:  // the plus key
      Faster();
      return true;
    case 0x6D:  // numeric-pad minus
    case 0xBD:  // the minus key
      Slower();
      return true;
    default:
      return false;
  }
}

// --- Context menu ---

namespace {

class CPlaylistLinkText : public sggui::IFlavoredDataProviderFactory {
 public:
  // Holds its own copy of the text, from which each data provider is made on request.
  explicit CPlaylistLinkText(std::string text) : m_text(std::move(text)) {}
  sgutil::TMngPointer<sggui::IFlavoredDataProvider> CreateDataProvider() override {
    return sgutil::TMngPointer<sggui::IFlavoredDataProvider>(
        new sggui::CStringDataProvider(m_text));
  }

 private:
  std::string m_text;
};

}  // namespace

uint32_t CMultimediaViewer::ChooseMenuCommand(
    const std::vector<sgctls::controls::MenuEntry>& entries, platform::Point screen) {
  // With the return-command flag the choice comes back as the result and not as a message. A menu
  // closed without a choice gives 0, which matches neither command.
  return sgctls::controls::TrackPopupMenu(
      entries, sgctls::controls::kTpmReturnCmd | sgctls::controls::kTpmRightButton, screen,
      GetHandle(), nullptr);
}

void CMultimediaViewer::ContextMenu(platform::Point screen) {
  // Whatever fails while the menu is made or its command runs, the user is
  // told and the program goes on.
  try {
    ShowEntryMenu(screen);
  } catch (const sgutil::CException& failure) {
    std::fprintf(stderr, "The multimedia list's menu failed: %s\n",
                 platform::ToUtf8(failure.GetMessage()).c_str());
    platform::MessageBox(
        GetHandle(), u"Der Befehl kann nicht ausgef\u00FChrt werden.\n\n" + failure.GetMessage(),
        u"Sorrelgate Library", platform::kMbOk | platform::kMbIconError);
  }
}

void CMultimediaViewer::ShowEntryMenu(platform::Point screen) {
  sgctls::controls::CTreeCtrl& tree = m_tree.GetTreeCtrl();
  platform::Point at = screen;
  // The menu is placed in screen coordinates, but the tree tests for a hit in its own.
  platform::ScreenToClient(tree.GetHandle(), at);
  uint32_t where = 0;
  const TreeItem item = tree.HitTest(at, where);
  if (item == 0) return;
  tree.SelectItem(item);
  std::vector<sgctls::controls::MenuEntry> entries = {
      {kCopyMultimediaHyperlink, 0, u"Copy as Multimedia Hyperlink"}};
  const bool subEntry = tree.GetParentItem(item) != 0;
  if (!subEntry) {
    // While a clip plays, its parent counts as the current item, since that is the one whose video
    // can be continued in full.
    const TreeItem currentTop =
        tree.GetParentItem(m_current) != 0 ? tree.GetParentItem(m_current) : m_current;
    entries.push_back({0, platform::kMfSeparator, u""});
    entries.push_back({kSeekToCurrentPosition,
                       item == currentTop && m_current != 0 ? 0u : sgctls::controls::kMfGrayed,
                       u"Seek to Current Position"});
  }
  const uint32_t command = ChooseMenuCommand(entries, screen);
  if (command == kSeekToCurrentPosition && VideoShown()) {
    // From the clip to the whole video at the same place.
    const int64_t position = m_videoViewer.GetPosition();
    // Position and pause state are read before PlayEntry, which restarts the video and clears
    // m_notPlaying. Both are put back afterwards.
    const bool paused = m_notPlaying;
    PlayEntry(item);
    m_videoViewer.PlayRange(position, -1, sgmms::kUnitMediaTime, !paused);
    m_notPlaying = paused;
  } else if (command == kCopyMultimediaHyperlink) {
    const IPlaylistItem* entry = EntryOf(item);
    if (entry == nullptr) return;
    // For a child the link also names its record, because AddItem narrowed it.
    CPlaylistLinkText text(platform::ToUtf8(ure::FormatMultimediaLink(entry->GetLink())));
    sgctls::CDataProviderHandler(text, 1).CopyDataToClipboard();
  }
}

// --- Painting and messages ---

void CMultimediaViewer::PaintViewer() {
  platform::PaintStruct paint;
  platform::DeviceContext* target = platform::BeginPaint(GetHandle(), paint);
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  if (target != nullptr && client.right > 0 && client.bottom > 0) {
    // Everything is drawn into a buffer and copied over in one go. Together with the erase message
    // answered by 1, this keeps the white and black fills from flickering on the screen.
    platform::DeviceContext buffer(client.right, client.bottom);
    buffer.SelectFont(GetFont());
    const platform::Rect media = MediaArea();
    sgctls::controls::FillSolid(buffer, client, 0xFFFFFF);
    sgctls::controls::FillSolid(buffer, media, 0x000000);
    for (const int32_t element : {kSlowerElement, kFasterElement}) {
      // Until something is started, both buttons use the first strip, even under the pointer.
      const platform::Image& bitmap = !m_started                ? m_buttons[0]
                                      : m_hotElement == element ? m_buttons[2]
                                                                : m_buttons[1];
      const platform::Rect at = BandElement(element);
      // The strip holds the slower button in columns 0 to 15 and the faster one in 17 to 32. That
      // is why a strip narrower than 33 is not drawn.
      const int32_t sourceX = element == kSlowerElement ? 0 : 17;
      if (bitmap.width >= 33) {
        platform::DrawImage(buffer, bitmap, {sourceX, 0, 16, 16}, {at.left, at.top, 16, 16});
      }
    }
    if (!m_timeText.empty()) {
      sgctls::controls::DrawTextLine(buffer, BandElement(kTimeElement), m_timeText, 0x000000,
                                     sgctls::controls::ETextAlign::kCenter, false);
    }
    target->BitBlt(0, 0, client.right, client.bottom, &buffer, 0, 0, platform::kSrcCopy);
  }
  // Stands outside the test, because each BeginPaint needs its EndPaint; without it the area stays
  // marked and the paint message keeps coming back.
  platform::EndPaint(GetHandle(), paint);
}

platform::LResult CMultimediaViewer::WindowProc(uint32_t message, platform::WParam wParam,
                                                platform::LParam lParam) {
  switch (message) {
    case platform::kWmPaint:
      PaintViewer();
      return 0;
    case platform::kWmEraseBkgnd:
      // Says the background is done, although nothing was erased; PaintViewer covers the whole
      // client area.
      return 1;
    case platform::kWmSize:
      Layout();
      return 0;
    case platform::kWmTimer:
      if (wParam == kRefreshTimer) {
        RefreshTick();
        return 0;
      }
      return CControl::WindowProc(message, wParam, lParam);
    case sgctls::kSliderMoving:
      SliderMoving(static_cast<int32_t>(lParam));
      return 0;
    case sgctls::kSliderMoved:
      SliderMoved(static_cast<int32_t>(lParam));
      return 0;
    case platform::kWmKeyDown:
      if (KeyDown(static_cast<int32_t>(wParam), false)) return 0;
      return CControl::WindowProc(message, wParam, lParam);
    case platform::kWmMouseMove: {
      // The pointer is over the viewer itself, so it has left the tree, whose tooltip must go.
      if (m_tipItem != 0) HideToolTip();
      const int32_t hot = HitBand(sgctls::controls::PointFromLParam(lParam));
      if (hot != m_hotElement) {
        m_hotElement = hot;
        // Windows reports the leaving of the pointer only when asked, and once for each request.
        // Without it a button would stay lit when the pointer goes straight out of the window.
        if (hot != 0) TrackMouseLeave();
        platform::InvalidateRect(GetHandle(), nullptr, false);
      }
      return 0;
    }
    case platform::kWmMouseLeave:
      if (m_hotElement != 0) {
        m_hotElement = 0;
        platform::InvalidateRect(GetHandle(), nullptr, false);
      }
      return 0;
    case platform::kWmLButtonDown:
    // The second press of a quick pair arrives as a double click. Treated like a press, two fast
    // clicks change the rate twice.
    case platform::kWmLButtonDblClk: {
      const int32_t hit = HitBand(sgctls::controls::PointFromLParam(lParam));
      if (hit == kFasterElement)
        Faster();
      else if (hit == kSlowerElement)
        Slower();
      return 0;
    }
    case platform::kWmContextMenu:
      // The message may come from the window around the tree or from the inner control; both open
      // the entry menu.
      if (static_cast<platform::WindowHandle>(wParam) == m_tree.GetHandle() ||
          static_cast<platform::WindowHandle>(wParam) == m_tree.GetTreeCtrl().GetHandle()) {
        ContextMenu(sgctls::controls::PointFromLParam(lParam));
        return 0;
      }
      return CControl::WindowProc(message, wParam, lParam);
    case platform::kWmCommand:
      // The low word carries the control's id and the high word the notification code, so both
      // must match.
      if ((wParam & 0xFFFF) == kSashId && (wParam >> 16) == sgctls::kSplitterMoved) {
        Layout();
        // Paints at once, so the media area follows the sash while it is dragged.
        platform::UpdateWindow(GetHandle());
        NotifyOwner(kSashMoved);
        return 0;
      }
      return CControl::WindowProc(message, wParam, lParam);
    case platform::kWmNotify: {
      const auto* header = reinterpret_cast<const sgctls::controls::NmHdr*>(lParam);
      if (header != nullptr && header->code == sgctls::controls::kNmDblClk) {
        const TreeItem selected = m_tree.GetTreeCtrl().GetSelectedItem();
        if (selected != 0) {
          PlayEntry(selected);
          NotifyOwner(kEntryStarted);
        }
        return 0;
      }
      return CControl::WindowProc(message, wParam, lParam);
    }
    case platform::kWmDestroy:
      // The child windows still exist when the parent gets this message, so Stop can hide them and
      // close the players in the normal way.
      Stop();
      HideToolTip();
      if (m_documentView != nullptr) m_documentView.reset();
      return CControl::WindowProc(message, wParam, lParam);
    default:
      return CControl::WindowProc(message, wParam, lParam);
  }
}

}  // namespace urectls
