#pragma once
// CVideoViewer: a child window in which a video item of the library's
// multimedia data, or a video file, plays through a video player of the
// multimedia services, rendered into this window. The player is chosen by
// the item's format code (0 avi, 1 mpg, 2 wmv, 3 mp4, 4 m4v) or the file's
// lower-cased extension; anything else has no player.
//
// Times are 100-ns counts (unit 0) unless frames (unit 1) are named. The
// player's end-of-media notification reaches the window and, through the
// player, its listener (the owner registers one on GetPlayer()), on the
// window's thread. Queries answer 0, false or an empty text without a
// player; a duration that is not known yet (0) gives 0 per cent.
//
// The window's destruction always stops the player and takes it off the
// window, so that a player someone else still holds never reaches a window
// that is gone. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "sgctls/controls/control.h"
#include "sgutil/core/mngpointer.h"
#include "urectls/win32abstractwindow.h"

namespace sgmms {
class IVideoPlayer;
}
namespace ure {
class IMultimediaData;
class CMultimediaDataToStreamAdapter;
}  // namespace ure

namespace urectls {

class CVideoViewer : public sgctls::controls::CControl {
 public:
  CVideoViewer();
  ~CVideoViewer() override;

  bool Create(uint32_t style, platform::WindowHandle parent, int32_t id);

  // Opens the item (nothing plays yet); every failure reports false.
  bool LoadItem(ure::IMultimediaData* data, uint32_t item, const std::u16string& basePath);
  // False for a missing file or one without a player (state unchanged for a
  // missing file); true at once for the file that is already open. The
  // conductor's CMMConductorCreatorNotFoundException passes through.
  bool OpenFile(const std::u16string& path);
  // Opens and plays [start, start + length − 1] (100 ns), everything when
  // either is −1.
  bool OpenFileAndPlay(const std::u16string& path, int64_t start, int64_t length);
  // The same in frames.
  bool OpenFileAndPlayFrames(const std::u16string& path, int32_t start, int32_t count);

  void TogglePause();
  void PlayRange(int64_t start, int64_t stop, int32_t unit, bool play);
  // Plays from the per cent (held to 0 … 100) of the duration to its end.
  void PlayFromPercent(int32_t percent, bool play);
  // 0 slower, 1 faster.
  void ChangeRate(int32_t value);
  double GetRate() const;
  bool IsPlaying() const;
  int64_t GetPosition() const;
  bool GetDurationMinutesSeconds(int64_t& minutes, int64_t& seconds) const;
  int32_t GetProgressPercent() const;
  // "m:ss"; the position is prefixed "(r.hhx) " at any rate other than 1.
  std::u16string FormatDuration() const;
  std::u16string FormatPosition() const;
  void Stop();
  void Close();
  void RefreshVideo();

  std::u16string GetTitle() const { return m_title; }
  std::u16string GetSecondText() const { return m_secondText; }
  const sgutil::TMngPointer<sgmms::IVideoPlayer>& GetPlayer() const { return m_player; }
  sggui::IWindow& GetWindowAdapter() { return m_adapter; }

  // "m:ss" of a count of 100 ns (negative counts as 0).
  static std::u16string FormatMinutesSeconds(int64_t time);
  // The rate prefix "(1.50x) ", empty at exactly 1.
  static std::u16string FormatRatePrefix(double rate);

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  void DetachPlayer();

  // Declared first, released last: the player goes before the adapter it
  // renders into.
  CWin32AbstractWindow m_adapter;
  std::unique_ptr<ure::CMultimediaDataToStreamAdapter> m_stream;
  sgutil::TMngPointer<sgmms::IVideoPlayer> m_player;
  platform::WindowHandle m_owner = platform::kNoWindow;
  uint32_t m_storageKind = 0;
  std::u16string m_currentPath;
  std::u16string m_title;
  std::u16string m_secondText;
  uint32_t m_item = 0xFFFFFFFF;
  bool m_loaded = false;
};

}  // namespace urectls
