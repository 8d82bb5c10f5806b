#pragma once
// A window class whose procedure records what its windows receive, as
// "label:MESSAGE" lines, for the tests of windows and message queues. A test
// may give the procedure a reaction to some messages; everything else goes
// to DefWindowProc.

#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/message.h"
#include "platform/windows/window.h"

namespace windowrecorder {

// Answers a message in place of the default, or nothing to leave it to
// DefWindowProc.
using Reaction = std::function<std::optional<platform::LResult>(
    platform::WindowHandle, uint32_t, platform::WParam, platform::LParam)>;

class Recorder {
 public:
  static Recorder& Get() {
    static Recorder recorder;
    return recorder;
  }

  void Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.clear();
    m_labels.clear();
    m_reaction = nullptr;
  }

  void SetReaction(Reaction reaction) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_reaction = std::move(reaction);
  }

  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_lines, {});
  }

  // The class "Recording", registered once.
  static const char16_t* ClassName() {
    static const bool registered = [] {
      platform::WindowClass windowClass;
      windowClass.procedure = Procedure;
      windowClass.windowExtraBytes = 2 * sizeof(intptr_t);
      windowClass.className = u"Recording";
      return platform::RegisterClass(windowClass) != 0;
    }();
    return registered ? u"Recording" : u"";
  }

  // A window of the class with a label for the record.
  platform::WindowHandle Create(const std::string& label,
                                platform::WindowHandle parent = platform::kNoWindow,
                                uint32_t style = 0, uint32_t exStyle = 0) {
    t_pendingLabel = label;
    return platform::CreateWindowEx(exStyle, ClassName(), u"", style, 0, 0, 0, 0, parent, 0, 0,
                                    nullptr);
  }

  static std::string Name(uint32_t message) {
    static const std::map<uint32_t, std::string> names = {
        {platform::kWmCreate, "CREATE"},
        {platform::kWmDestroy, "DESTROY"},
        {platform::kWmClose, "CLOSE"},
        {platform::kWmGetMinMaxInfo, "GETMINMAXINFO"},
        {platform::kWmNcCreate, "NCCREATE"},
        {platform::kWmNcDestroy, "NCDESTROY"},
        {platform::kWmNcCalcSize, "NCCALCSIZE"},
        {platform::kWmTimer, "TIMER"},
        {platform::kWmSetText, "SETTEXT"},
        {platform::kWmGetText, "GETTEXT"},
        {platform::kWmGetTextLength, "GETTEXTLENGTH"},
        {platform::kWmMove, "MOVE"},
        {platform::kWmSize, "SIZE"},
        {platform::kWmSetFocus, "SETFOCUS"},
        {platform::kWmKillFocus, "KILLFOCUS"},
        {platform::kWmEnable, "ENABLE"},
        {platform::kWmPaint, "PAINT"},
        {platform::kWmEraseBkgnd, "ERASEBKGND"},
        {platform::kWmCaptureChanged, "CAPTURECHANGED"},
        {platform::kWmActivate, "ACTIVATE"},
        {platform::kWmActivateApp, "ACTIVATEAPP"},
        {platform::kWmMouseActivate, "MOUSEACTIVATE"},
    };
    if (auto found = names.find(message); found != names.end()) return found->second;
    if (message >= platform::kWmUser && message < platform::kWmApp) {
      return "USER+" + std::to_string(message - platform::kWmUser);
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", message);
    return text;
  }

 private:
  static platform::LResult Procedure(platform::WindowHandle window, uint32_t message,
                                     platform::WParam wParam, platform::LParam lParam) {
    Recorder& self = Get();
    Reaction reaction;
    {
      std::lock_guard<std::mutex> guard(self.m_lock);
      // A window is labelled when it first hears of itself.
      if (!self.m_labels.contains(window)) self.m_labels[window] = t_pendingLabel;
      self.m_lines.push_back(self.m_labels[window] + ":" + Name(message));
      reaction = self.m_reaction;
    }
    if (reaction) {
      if (auto answer = reaction(window, message, wParam, lParam)) return *answer;
    }
    return platform::DefWindowProc(window, message, wParam, lParam);
  }

  std::mutex m_lock;
  std::vector<std::string> m_lines;
  std::map<platform::WindowHandle, std::string> m_labels;
  static inline thread_local std::string t_pendingLabel;
  Reaction m_reaction;
};

}  // namespace windowrecorder
