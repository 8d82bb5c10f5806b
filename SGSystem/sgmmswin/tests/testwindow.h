#pragma once
// What the player tests share: a toolkit window over a platform window of
// the test thread, whose procedure hands the graph notification to a video
// player and runs a callback for a message of the test's own; the media
// samples, made once per test program with GStreamer's test sources; and a
// loop that pumps the thread's messages until a condition holds.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "guiwindow/nullwindow.h"
#include "platform/media/mediapipeline.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sggui/nativewindow/iwin32platformwindow.h"
#include "sgmms/ivideoplayer.h"
#include "testenvironment/temporaryfolder.h"

namespace sgmmswin::tests {

// A message the tests post to run their callback inside a message loop.
inline constexpr uint32_t kRunCallbackMessage = platform::kWmApp + 1;

class CTestWindow : public testsupport::CNullWindow, public sggui::win32::IWin32PlatformWindow {
 public:
  explicit CTestWindow(sggui::CRect client = {0, 0, 160, 120}) : m_client(client) {
    static const uint16_t atom = [] {
      platform::WindowClass windowClass;
      windowClass.procedure = &Procedure;
      windowClass.className = u"SgMediaTestWindow";
      return platform::RegisterClass(windowClass);
    }();
    EXPECT_NE(atom, 0);
    m_handle = platform::CreateWindowEx(0, u"SgMediaTestWindow", u"", 0, 0, 0, client.width,
                                        client.height, platform::kNoWindow, 0, 0, nullptr);
    platform::SetWindowLongPtr(m_handle, platform::kGwlpUserData, reinterpret_cast<intptr_t>(this));
  }
  ~CTestWindow() override { platform::DestroyWindow(m_handle); }

  // The client area given, with the shown scroll bars around it.
  sggui::CRect GetBounds() const override {
    const sggui::CInsets insets = GetInsets();
    return {0, 0, m_client.width + insets.right, m_client.height + insets.bottom};
  }
  sggui::CInsets GetInsets() const override {
    return {0, 0, m_horizontalBar ? platform::GetSystemMetrics(platform::kSmCyHScroll) : 0,
            m_verticalBar ? platform::GetSystemMetrics(platform::kSmCxVScroll) : 0};
  }
  bool HasVerticalScrollBar() const override { return m_verticalBar; }
  bool HasHorizontalScrollBar() const override { return m_horizontalBar; }
  platform::WindowHandle GetHWND() const override { return m_handle; }
  sggui::CInsets GetFrameInsets() const override { return {}; }
  platform::WindowHandle GetHandle() const { return m_handle; }

  // The player whose notifications the window takes.
  sgmms::IVideoPlayer* player = nullptr;
  std::function<void()> callback;
  bool m_verticalBar = false;
  bool m_horizontalBar = false;
  int notifications = 0;

 private:
  static platform::LResult Procedure(platform::WindowHandle window, uint32_t message,
                                     platform::WParam wParam, platform::LParam lParam) {
    auto* self =
        reinterpret_cast<CTestWindow*>(platform::GetWindowLongPtr(window, platform::kGwlpUserData));
    if (self != nullptr && message == 0x400) {
      ++self->notifications;
      if (self->player != nullptr) self->player->HandleEvent(message);
      return 0;
    }
    if (self != nullptr && message == kRunCallbackMessage && self->callback) {
      self->callback();
      return 0;
    }
    return platform::DefWindowProc(window, message, wParam, lParam);
  }

  sggui::CRect m_client;
  platform::WindowHandle m_handle = platform::kNoWindow;
};

// Hands the thread's messages to their windows until done() holds.
inline void PumpUntil(const std::function<bool()>& done) {
  platform::Message message;
  while (!done() && platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0) {
    platform::DispatchMessage(message);
  }
}

// A 2-second clip of 160 × 120 at 25 frames per second in one colour
// (0x2060A0) as H.264 in MP4, and half a second of a tone as WAV; made once.
class CMediaSamples {
 public:
  static const CMediaSamples& Get() {
    static const CMediaSamples samples;
    return samples;
  }
  std::u16string Clip() const { return Wide(m_folder.Native("clip.mp4")); }
  std::u16string Tone() const { return Wide(m_folder.Native("tone.wav")); }
  std::u16string Jpeg() const { return Wide(m_folder.Native("picture.jpg")); }
  std::filesystem::path Folder() const { return m_folder.Root(); }

  static std::u16string Wide(const std::filesystem::path& path) {
    const std::string text = path.string();
    return std::u16string(text.begin(), text.end());
  }

 private:
  CMediaSamples() {
    setenv("SG_WAVE_OUT", "null", 1);
    Make(
        "videotestsrc num-buffers=50 pattern=solid-color foreground-color=0xFF2060A0 ! "
        "video/x-raw,width=160,height=120,framerate=25/1 ! x264enc ! mp4mux ! filesink location=" +
        m_folder.Native("clip.mp4").string());
    Make(
        "audiotestsrc num-buffers=4 samplesperbuffer=1000 ! "
        "audio/x-raw,format=S16LE,rate=8000,channels=1 ! wavenc ! filesink location=" +
        m_folder.Native("tone.wav").string());
    Make(
        "videotestsrc num-buffers=1 pattern=solid-color foreground-color=0xFFC04020 ! "
        "video/x-raw,width=40,height=30 ! jpegenc quality=100 ! filesink location=" +
        m_folder.Native("picture.jpg").string());
  }
  static void Make(const std::string& description) {
    if (!platform::RunMediaPipeline(description)) {
      ADD_FAILURE() << description << ": " << platform::ToUtf8(platform::GetLastErrorCause());
    }
  }

  testenvironment::CTemporaryFolder m_folder;
};

}  // namespace sgmmswin::tests
