#pragma once
// CMultimediaViewer: the player window of the multimedia viewer editor. A
// playlist of multimedia items (audio, pictures, video, documents, each
// with its sub-entries: clips, segments, regions, sections) in a column
// tree on the right, a media area on the left in which the current entry
// plays or shows (image, video and document viewers), and a band below
// with a seek slider, the slower and faster buttons and the time text.
//
// The owner (the parent) hears WM_COMMAND with the viewer's id and the
// codes kSashMoved (the sash between media and playlist was moved),
// kEntryStarted (an entry started by the user or the owner) and
// kPlaybackStopped (Stop). Times are 100-ns counts. A clip range whose
// length is not known (embedded media, a duration not read yet) takes the
// media's own percentage, so the refresh never divides by a length of 0.
//
// Entries stay in the viewer's vector for its life; removing a tree item
// only detaches it. The document view is made on first use, a CHTMLViewer
// unless the owner sets another factory. User-interface thread
// only; the video player tells the viewer of the end of playback on that
// thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/image.h"
#include "sgctls/bitmapslider.h"
#include "sgctls/columntree.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/splitterwnd.h"
#include "sgmms/ivideoplayer.h"
#include "sgutil/core/mngpointer.h"
#include "ure/multimedia/contentdata.h"
#include "ure/references/multimedialink.h"
#include "urectls/idocumentview.h"
#include "urectls/imageviewer.h"
#include "urectls/videoviewer.h"

namespace fenkctls {
class CFENKToolTip;
class CFENKToolTipListener;
}  // namespace fenkctls
namespace sgmms {
class IAudioPlayer;
}
namespace sgmmutil {
class CWaveOutDevice;
}
namespace ure {
class IMultimediaData;
class IMultimediaManager;
}  // namespace ure

namespace urectls {

// A clip of a video item: its segment format and range (time or frames).
struct SVideoClipRecord {
  fenk::CFENKString title;
  int32_t segmentFormat = 0;
  int64_t start = -1;
  int64_t duration = -1;
  int32_t firstFrame = -1;
  int32_t frameCount = -1;
};
struct SAudioSegmentRecord {
  fenk::CFENKString title;
  int64_t start = -1;
  int64_t duration = -1;
};
struct SPictureRegionRecord {
  fenk::CFENKString title;
  fenk::CFENKString secondText;
};
struct SDocumentSectionRecord {
  fenk::CFENKString title;
  uint32_t page = 0;
  fenk::CFENKString namedDestination;
};
using MediaRecord = std::variant<std::monostate, SVideoClipRecord, SAudioSegmentRecord,
                                 SPictureRegionRecord, SDocumentSectionRecord>;

class CMultimediaViewer : public sgctls::controls::CControl, public sgmms::IVideoPlayerListener {
 public:
  static constexpr int32_t kTreeId = 5500;
  static constexpr int32_t kSashId = 5501;
  static constexpr int32_t kSliderId = 5502;
  static constexpr int32_t kImageViewerId = 5503;
  static constexpr int32_t kVideoViewerId = 5504;
  static constexpr uintptr_t kRefreshTimer = 5505;
  static constexpr int32_t kDocumentViewId = 5506;
  static constexpr uint32_t kSashMoved = 0x590;
  static constexpr uint32_t kEntryStarted = 0x591;
  static constexpr uint32_t kPlaybackStopped = 0x592;
  // Commands of the playlist's context menu.
  static constexpr uint32_t kCopyMultimediaHyperlink = 1238;
  static constexpr uint32_t kSeekToCurrentPosition = 1239;
  // Media types of items.
  static constexpr uint8_t kAudio = 0;
  static constexpr uint8_t kPicture = 1;
  static constexpr uint8_t kVideo = 2;
  static constexpr uint8_t kDocument = 3;
  // The band below the media area: 17 pixels and 2 above and below.
  static constexpr int32_t kBandHeight = 21;
  // The navigation flags of document views.
  static constexpr uint32_t kNavigationFlags = 14;

  class IPlaylistItem {
   public:
    virtual ~IPlaylistItem() = default;
    virtual void Play() = 0;
    virtual fenk::CFENKString GetTitle() const = 0;
    virtual ure::CMultimediaLink GetLink() const = 0;
    virtual uint8_t GetMediaType() const = 0;
    virtual bool GetMultimediaData(sgutil::TMngPointer<ure::IMultimediaManager>& manager,
                                   uint32_t& item) const = 0;
    // -1 for a top-level entry.
    virtual int32_t GetRecordIndex() const = 0;
  };
  class CMMDataPlaylistItem;

  using DocumentViewFactory =
      std::function<std::unique_ptr<IDocumentView>(platform::WindowHandle parent, int32_t id)>;

  explicit CMultimediaViewer(bool showPlaylist);
  ~CMultimediaViewer() override;

  bool Create(platform::WindowHandle parent, uint32_t style, int32_t id = 0);
  void SetDocumentViewFactory(DocumentViewFactory factory) {
    m_documentFactory = std::move(factory);
  }

  // Appends the item with its sub-entries (all records, or those of the
  // filter); the flat index of its tree item, -1 for an empty manager. The
  // manager's "Multimedia Data Not Available" passes to the caller.
  int32_t AddItem(const sgutil::TMngPointer<ure::IMultimediaManager>& manager, uint32_t item,
                  const ure::CMultimediaLink& link, const std::vector<int32_t>& filter);
  void PlayFirstOfType(uint8_t mediaType, bool descend);
  void PlayItemAt(int32_t index, bool descend);
  void TogglePlayPause();
  void Stop();
  void PlayPrevious();
  void PlayNext();
  bool IsPlaying() const;
  bool IsNotPlaying() const { return m_notPlaying; }
  bool IsStarted() const { return m_started; }
  int32_t GetSelectedIndex() const;
  int32_t GetCurrentIndex() const;
  int32_t GetItemCount() const;
  void ShowPlaylist(bool show);
  void SetShowDocumentPanes(bool show) { m_showDocumentPanes = show; }
  void Slower();
  void Faster();
  // The Delete key on the tree.
  void RemoveSelectedEntry();
  // What the playlist's tooltip shows for a tree item: all its columns, so
  // that a title or time cut off by a narrow pane can still be read.
  std::u16string GetToolTipText(sgctls::controls::TreeItem item);
  // The playlist's tooltip, null before Create.
  fenkctls::CFENKToolTip* GetToolTip() { return m_toolTip.get(); }
  fenkctls::CFENKToolTipListener* GetToolTipListener() { return m_toolTipListener.get(); }

  void OnPlaybackFinished() override;

  // What the band and the media area show, for the owner and for tests.
  const std::u16string& GetTimeText() const { return m_timeText; }
  int64_t GetClipStart() const { return m_clipStart; }
  int64_t GetClipLength() const { return m_clipLength; }
  sgctls::CColumnTreeWnd& GetTree() { return m_tree; }
  sgctls::CSGSplitterWnd& GetSash() { return m_sash; }
  sgctls::CBitmapSlider& GetSlider() { return m_slider; }
  CImageViewer& GetImageViewer() { return m_imageViewer; }
  CVideoViewer& GetVideoViewer() { return m_videoViewer; }
  IDocumentView* GetDocumentView() { return m_documentView.get(); }
  const sgutil::TMngPointer<sgmms::IAudioPlayer>& GetAudioPlayer() const { return m_audioPlayer; }

  // The media operations of the entries.
  void PlayWholeItem(ure::IMultimediaData* data, uint32_t item);
  void ShowImage(ure::IMultimediaData* data, uint32_t item, const std::u16string& path,
                 int32_t region);
  void ShowDocument(ure::IMultimediaData* data, uint32_t item, const std::u16string& path,
                    uint32_t page, const std::u16string& namedDestination);
  void PlayVideoFile(const std::u16string& path, int32_t segmentFormat, int64_t start,
                     int64_t duration, int32_t firstFrame, int32_t frameCount);
  void PlayAudioFile(const std::u16string& path, uint8_t format, int64_t start, int64_t duration);
  // Plays the stretch of an audio item kept in the set (a segment of it)
  // from `start` for `duration` (100-ns units; 0 or less: to the end) on
  // the wave-out device. MP3 sound has no stretch to play; a stretch
  // outside the sound, or sound the device cannot take, stays silent.
  void PlayEmbeddedAudio(ure::IMultimediaData* data, uint32_t item, int64_t start,
                         int64_t duration);
  // Plays the whole item that a multimedia link ("mmlink:…") names in its
  // own multimedia set; nothing for a link without a path or an item.
  void PlayLink(const std::u16string& text);
  // Plays a tree item's entry (the transport's common step).
  void PlayEntry(sgctls::controls::TreeItem item);

  // "(1.50x) 1:15": the rate prefix at any rate but 1, then m:ss.
  static std::u16string TimeText(double rate, int64_t position);

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  // Shows the context menu at the screen point and answers the chosen
  // command, 0 for none.
  virtual uint32_t ChooseMenuCommand(const std::vector<sgctls::controls::MenuEntry>& entries,
                                     platform::Point screen);
  // A key pressed in the player or in its playlist (fromTree); true when it
  // was handled. Enter and Delete act only on keys that came from the tree.
  virtual bool KeyDown(int32_t key, bool fromTree);

 private:
  void NotifyOwner(uint32_t code);
  // The entry menu at the point; a failure is told to the user.
  void ContextMenu(platform::Point screen);
  void ShowEntryMenu(platform::Point screen);
  void Layout();
  void FitColumns();
  platform::Rect MediaArea() const;
  platform::Rect BandElement(int32_t element) const;
  int32_t HitBand(platform::Point point) const;
  void PaintViewer();
  void RefreshTick();
  void PlayNextAfterEnd();
  void SetTimeText(const std::u16string& text);
  void SetClip(int64_t start, int64_t length);
  bool ClipActive() const { return m_clipStart != -1 && m_clipLength > 0; }
  void KillRefreshTimer();
  void StartRefreshTimer(uint32_t period = 0);
  void HideMediaViewers(bool video, bool image, bool document);
  void SliderMoving(int32_t percent);
  void SliderMoved(int32_t percent);
  void SeekRelative(int64_t delta);
  void SkipToMarker(bool forward);
  void StepFrame(int64_t count);
  void TreeMouseMoved(platform::Point point);
  void HideToolTip();
  sgctls::controls::TreeItem ItemAtFlatIndex(int32_t index) const;
  int32_t FlatIndexOf(sgctls::controls::TreeItem item) const;
  IPlaylistItem* EntryOf(sgctls::controls::TreeItem item) const;
  void SetCurrentTreeText(const std::u16string& suffix);
  bool VideoShown() const;

  class CTreeHook;

  std::vector<sgutil::TMngPointer<IPlaylistItem>> m_entries;
  std::vector<int64_t> m_markers;
  sgctls::CSGSplitterWnd m_sash;
  sgctls::CColumnTreeWnd m_tree;
  CImageViewer m_imageViewer;
  CVideoViewer m_videoViewer;
  std::unique_ptr<IDocumentView> m_documentView;
  DocumentViewFactory m_documentFactory;
  sgutil::TMngPointer<sgmms::IAudioPlayer> m_audioPlayer;
  std::unique_ptr<sgutil::TIRStream<char>> m_audioStream;
  // The set a followed multimedia link opened, kept while its item shows.
  sgutil::TMngPointer<ure::IMultimediaManager> m_linkedManager;
  // Absent on a machine without a wave-out device.
  std::unique_ptr<sgmmutil::CWaveOutDevice> m_waveOut;
  sgctls::CBitmapSlider m_slider;
  platform::Image m_buttons[3];  // disabled, enabled, hot
  int32_t m_hotElement = 0;
  std::u16string m_timeText;
  sgctls::controls::TreeItem m_current = 0;
  bool m_timerRunning = false;
  int32_t m_timeWidth = 0;
  int32_t m_timeHeight = 0;
  bool m_durationFilled = false;
  bool m_sashPlaced = false;
  int64_t m_clipStart = -1;
  int64_t m_clipLength = -1;
  bool m_showPlaylist;
  bool m_showDocumentPanes = false;
  bool m_started = false;
  bool m_notPlaying = true;
  bool m_videoListening = false;
  // The tip before its listener, which borrows it.
  std::unique_ptr<fenkctls::CFENKToolTip> m_toolTip;
  std::unique_ptr<fenkctls::CFENKToolTipListener> m_toolTipListener;
  sgctls::controls::TreeItem m_tipItem = 0;
  // Keys and pointer moves of the tree reach the viewer before the tree.
  std::unique_ptr<CTreeHook> m_treeHook;
};

}  // namespace urectls
