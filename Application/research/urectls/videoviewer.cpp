/*
 * Plays one video at a time in a child window, from a file on disk or from the bytes of a
 * multimedia item. The file name's extension or the item's format code is turned into a key, for
 * which the session's conductor makes a player that draws through the window adapter. Create
 * therefore has to run before anything is opened. The transport, position and formatting methods
 * work on the player held in m_player and have a neutral result without one. Window messages are
 * offered to that player first, apart from painting and destruction.
 */
#include "urectls/videoviewer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fenkbase/conversion/unicodeconversion.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgmms/ivideoplayer.h"
#include "sgmms/mmconductor.h"
#include "sgmms/sgmms.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/files/fileurl.h"
#include "sgutil/files/path.h"
#include "sgutil/sessions/sessionmanager.h"
#include "ure/multimedia/multimediadatatostreamadapter.h"
#include "ureformats/multimedia/multimediadata.h"

namespace urectls {

namespace {

// The conductor key of an item format code or a lower-cased extension;
// empty when there is no player for it.
std::u16string VideoKeyOfFormat(uint32_t format) {
  // The index is the format code stored with the item, so the order of this table must stay as it
  // is: code 3 gives mp4.
  static const char16_t* const keys[] = {u"avi", u"mpg", u"wmv", u"mp4", u"m4v"};
  return format < 5 ? keys[format] : u"";
}

// Expects the extension with its leading dot and folds only ASCII letters: ".MP4" becomes ".mp4",
// matches format 3 and returns "mp4".
std::u16string VideoKeyOfExtension(std::u16string extension) {
  for (char16_t& unit : extension) {
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
  }
  for (uint32_t format = 0; format < 5; ++format) {
    if (extension == u"." + VideoKeyOfFormat(format)) return VideoKeyOfFormat(format);
  }
  return u"";
}

// Widening char by char is enough because the digits and the minus sign are ASCII.
std::u16string VideoDecimal(int64_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

CVideoViewer::CVideoViewer() = default;

// The order matters: the player was opened on a raw pointer to m_stream, so it is closed and
// released before the stream goes. The window goes last, because the player draws into it.
CVideoViewer::~CVideoViewer() {
  DetachPlayer();
  m_player.Reset();
  m_stream.reset();
  DestroyControl();
}

// The control starts with an empty rectangle, so it shows nothing until it is sized. The adapter
// is attached last because it needs the finished window's handle and styles.
bool CVideoViewer::Create(uint32_t style, platform::WindowHandle parent, int32_t id) {
  if (!CreateControl(0, style | platform::kWsChild, {0, 0, 0, 0}, parent, id)) return false;
  m_owner = parent;
  const platform::WindowHandle window = GetHandle();
  m_adapter.Attach(window, false, false,
                   static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlStyle)),
                   static_cast<uint32_t>(platform::GetWindowLongPtr(window, platform::kGwlExStyle)),
                   false);
  return true;
}

// Closes the player and takes the window from it but keeps the reference; callers that want it
// gone reset or replace m_player themselves.
void CVideoViewer::DetachPlayer() {
  if (m_player == nullptr) return;
  m_player->Close();
  m_player->SetWindow(nullptr);
}

bool CVideoViewer::OpenFile(const std::u16string& path) {
  if (!sgutil::FileExists(path)) return false;
  // Opening the file that is already loaded is a no-op, so playback isn't disturbed.
  if (m_loaded && path == m_currentPath) return true;
  m_loaded = false;
  Stop();
  // Set after Stop, which may clear the path. As m_loaded is now false, a second try with the same
  // path after a failure does not take the early return above.
  m_currentPath = path;
  const std::u16string key = VideoKeyOfExtension(sgutil::CPath::GetExtension(path));
  if (key.empty()) return false;
  sgmms::CMMConductor* conductor =
      sgmms::GetMMConductor(sgutil::CSessionManager::GetInstance().GetDefaultSession());
  const sgutil::TMngPointer<sgmms::IVideoLinkPlayer> player = conductor->CreateVideoLinkPlayer(key);
  if (player == nullptr) return false;
  player->SetWindow(&m_adapter);
  // The new player has its window before it opens, and it replaces the old one only on success.
  m_loaded = player->Open(path);
  if (m_loaded) {
    DetachPlayer();
    m_player = sgutil::TMngPointer<sgmms::IVideoPlayer>(player);
    // The old player may have been reading from this stream, so it is freed only after m_player
    // has been replaced.
    m_stream.reset();
    m_storageKind = 2;
  } else {
    player->SetWindow(nullptr);
  }
  return m_loaded;
}

// Positions are inclusive, hence the minus one: start 100 and length 50 play 100 to 149. The
// overflow test subtracts start from the maximum, which is itself in range because a negative
// start has been ruled out before it.
bool CVideoViewer::OpenFileAndPlay(const std::u16string& path, int64_t start, int64_t length) {
  if (!OpenFile(path)) return false;
  // A range that is negative or passes 64 bits plays the whole file.
  if (start < 0 || length < 0 || length > std::numeric_limits<int64_t>::max() - start) {
    const int64_t duration = m_player->GetDuration(sgmms::kUnitMediaTime);
    m_player->SetPositions(0, duration - 1, sgmms::kUnitMediaTime, true);
  } else {
    m_player->SetPositions(start, start + length - 1, sgmms::kUnitMediaTime, true);
  }
  return m_loaded;
}

bool CVideoViewer::OpenFileAndPlayFrames(const std::u16string& path, int32_t start, int32_t count) {
  if (!OpenFile(path)) return false;
  // A -1 in either argument selects the whole file. Otherwise start 10 and count 5 play frames 10
  // to 14, summed in 64 bits so that large values cannot overflow.
  if (start == -1 || count == -1) {
    const int64_t duration = m_player->GetDuration(sgmms::kUnitFrames);
    m_player->SetPositions(0, duration - 1, sgmms::kUnitFrames, true);
  } else {
    m_player->SetPositions(start, int64_t{start} + count - 1, sgmms::kUnitFrames, true);
  }
  return m_loaded;
}

// Kind 0 plays the item's own bytes through a stream; kinds 2 and 3 name a file by URL and go
// through OpenFile. Other kinds load nothing and return false. data must not be null.
bool CVideoViewer::LoadItem(ure::IMultimediaData* data, uint32_t item,
                            const std::u16string& basePath) {
  try {
    m_item = item;
    m_currentPath.clear();
    m_storageKind = 0;
    m_loaded = false;
    m_title.clear();
    m_secondText.clear();
    uint8_t major = 0, format = 0, third = 0;
    uint32_t id = 0;
    data->GetItemHeader(item, m_storageKind, major, format, third, m_title, m_secondText, id);
    DetachPlayer();
    m_player.Reset();
    m_stream.reset();
    if (m_storageKind == 0) {
      const std::u16string key = VideoKeyOfFormat(format);
      if (key.empty()) return false;
      sgmms::CMMConductor* conductor =
          sgmms::GetMMConductor(sgutil::CSessionManager::GetInstance().GetDefaultSession());
      const sgutil::TMngPointer<sgmms::IVideoStreamPlayer> player =
          conductor->CreateVideoStreamPlayer(key);
      if (player == nullptr) return false;
      player->SetWindow(&m_adapter);
      const uint32_t length = data->GetItemDataSize(item);
      auto stream = std::make_unique<ure::CMultimediaDataToStreamAdapter>(data, item, 0, length);
      m_loaded = player->Open(stream.get(), 0, length);
      if (m_loaded) {
        m_player = sgutil::TMngPointer<sgmms::IVideoPlayer>(player);
        // The viewer keeps the stream alive as long as the player that was opened on it.
        m_stream = std::move(stream);
      } else {
        player->SetWindow(nullptr);
      }
    } else if (m_storageKind == 2 || m_storageKind == 3) {
      // The location is FENK text; the URL is read from its Unicode form.
      std::u16string location = fenk::FENKToWString(data->GetItemLocation(item), 0xFFFF, 0);
      const size_t scheme = location.find(u"file://");
      if (scheme == std::u16string::npos) return false;
      location.erase(scheme, 7);
      const size_t query = location.find(u'?');
      if (query != std::u16string::npos) location.erase(query);
      std::u16string path = sgutil::FileUrlToPath(location);
      // A relative path is taken from the folder of basePath, not from the process's current
      // directory.
      if (!basePath.empty() && sgutil::CPath::IsRelative(path)) {
        path = sgutil::CPath::Combine(sgutil::CPath::GetFolder(basePath), path);
      }
      // OpenFile sets the kind to 2 when it succeeds, so the item's own kind, which may be 3, is
      // put back.
      const uint32_t kind = m_storageKind;
      m_loaded = OpenFile(path);
      if (m_loaded) m_storageKind = kind;
    }
  } catch (const sgutil::CException&) {
    // Library exceptions become a false result; others pass on to the caller.
    m_loaded = false;
  }
  return m_loaded;
}

void CVideoViewer::TogglePause() {
  if (m_player != nullptr) m_player->PlayPause();
}

void CVideoViewer::PlayRange(int64_t start, int64_t stop, int32_t unit, bool play) {
  if (m_player != nullptr) m_player->SetPositions(start, stop, unit, play);
}

void CVideoViewer::PlayFromPercent(int32_t percent, bool play) {
  if (m_player == nullptr) return;
  const int64_t duration = std::max<int64_t>(0, m_player->GetDuration(sgmms::kUnitMediaTime));
  const int32_t held = std::clamp(percent, 0, 100);
  // d × percent / 100 without overflowing the product; the range keeps at
  // least its last unit.
  const int64_t start = std::min(duration / 100 * held + duration % 100 * held / 100,
                                 std::max<int64_t>(0, duration - 1));
  m_player->SetPositions(start, duration > 0 ? duration - 1 : -1, sgmms::kUnitMediaTime, play);
}

void CVideoViewer::ChangeRate(int32_t value) {
  if (m_player != nullptr) m_player->ChangeRate(value != 0);
}

double CVideoViewer::GetRate() const { return m_player != nullptr ? m_player->GetRate() : 0.0; }

bool CVideoViewer::IsPlaying() const { return m_player != nullptr && m_player->HasStarted(); }

int64_t CVideoViewer::GetPosition() const {
  return m_player != nullptr ? m_player->GetPosition(sgmms::kUnitMediaTime) : 0;
}

bool CVideoViewer::GetDurationMinutesSeconds(int64_t& minutes, int64_t& seconds) const {
  if (m_player == nullptr) return false;
  // Media time runs at ten million units a second, so 750,000,000 units are 75 seconds, giving 1
  // minute and 15 seconds. Without a player the outputs are left untouched.
  const int64_t total =
      std::max<int64_t>(0, m_player->GetDuration(sgmms::kUnitMediaTime)) / 10'000'000;
  minutes = total / 60;
  seconds = total % 60;
  return true;
}

int32_t CVideoViewer::GetProgressPercent() const {
  if (m_player == nullptr) return 0;
  const int64_t duration = m_player->GetDuration(sgmms::kUnitMediaTime);
  if (duration <= 0) return 0;
  const int64_t position =
      std::clamp<int64_t>(m_player->GetPosition(sgmms::kUnitMediaTime), 0, duration);
  // position × 100 / duration without overflowing the product.
  return static_cast<int32_t>(position / duration * 100 + position % duration * 100 / duration);
}

// Minutes are not carried into hours: 65 seconds give "1:05" and an hour gives "60:00". Negative
// times show as "0:00".
std::u16string CVideoViewer::FormatMinutesSeconds(int64_t time) {
  const int64_t total = std::max<int64_t>(0, time) / 10'000'000;
  const int64_t seconds = total % 60;
  return VideoDecimal(total / 60) + u":" + (seconds < 10 ? u"0" : u"") + VideoDecimal(seconds);
}

std::u16string CVideoViewer::FormatRatePrefix(double rate) {
  // Normal speed needs no prefix, and the upper limit keeps the cast to an integer in range. A
  // rate of 1.5 gives "(1.50x) ", with the trailing space separating it from the time.
  if (rate == 1.0 || !std::isfinite(rate) || rate < 0 || rate > 1e6) return u"";
  const double whole = std::trunc(rate);
  const int64_t hundredths = static_cast<int64_t>((rate - whole) * 100);
  return u"(" + VideoDecimal(static_cast<int64_t>(whole)) + u"." + (hundredths < 10 ? u"0" : u"") +
         VideoDecimal(hundredths) + u"x) ";
}

std::u16string CVideoViewer::FormatDuration() const {
  if (m_player == nullptr) return u"";
  return FormatMinutesSeconds(m_player->GetDuration(sgmms::kUnitMediaTime));
}

std::u16string CVideoViewer::FormatPosition() const {
  if (m_player == nullptr) return u"";
  return FormatRatePrefix(m_player->GetRate()) +
         FormatMinutesSeconds(m_player->GetPosition(sgmms::kUnitMediaTime));
}

void CVideoViewer::Stop() {
  if (m_player == nullptr) return;
  m_player->Close();
  // For a file, forgetting the path makes the next OpenFile of it open it afresh instead of
  // returning early.
  if (m_storageKind == 2 || m_storageKind == 3) m_currentPath.clear();
}

void CVideoViewer::Close() {
  if (m_player == nullptr) return;
  m_player->Close();
  m_currentPath.clear();
}

// Moves the picture to the window's present size, then has any pending paint done at once.
void CVideoViewer::RefreshVideo() {
  if (m_player != nullptr) m_player->UpdateVideoPosition();
  if (GetHandle() != platform::kNoWindow) platform::UpdateWindow(GetHandle());
}

platform::LResult CVideoViewer::WindowProc(uint32_t message, platform::WParam wParam,
                                           platform::LParam lParam) {
  // Paint and destroy are kept from the player's event handler because both must reach the switch:
  // one has to validate the window's update region, the other has to detach the player.
  if (m_player != nullptr && message != platform::kWmPaint && message != platform::kWmDestroy &&
      m_player->HandleEvent(message)) {
    return 0;
  }
  switch (message) {
    case platform::kWmKeyDown:
      // The owner's accelerators come first.
      if (m_owner != platform::kNoWindow)
        return platform::SendMessage(m_owner, message, wParam, lParam);
      return CControl::WindowProc(message, wParam, lParam);
    case platform::kWmSize: {
      // The base handles the new size first, so the video is fitted afterwards.
      const platform::LResult result = CControl::WindowProc(message, wParam, lParam);
      RefreshVideo();
      return result;
    }
    case platform::kWmPaint: {
      platform::PaintStruct paint;
      platform::DeviceContext* context = platform::BeginPaint(GetHandle(), paint);
      if (context != nullptr && m_player != nullptr) {
        sggui::win32::CWin32Graphics graphics(context);
        m_player->Repaint(&graphics);
      }
      // Runs even when nothing was drawn, so that each BeginPaint has its EndPaint.
      platform::EndPaint(GetHandle(), paint);
      return 0;
    }
    case platform::kWmEraseBkgnd:
      // Reports the background as erased, which stops Windows from filling it before each paint
      // and flickering under the video.
      return 1;
    case platform::kWmDestroy:
      // Whatever its state, the player lets go of this window now.
      DetachPlayer();
      m_currentPath.clear();
      return CControl::WindowProc(message, wParam, lParam);
    default:
      return CControl::WindowProc(message, wParam, lParam);
  }
}

}  // namespace urectls
