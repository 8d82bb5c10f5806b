#pragma once
// A text-to-speech listener that writes down what it is told, one word per
// call, and may act inside a call.

#include <functional>
#include <string>
#include <vector>

#include "platform/system/utf.h"
#include "sgctls/accessibility/itexttospeechlistener.h"

namespace sgctls::accessibility::testkit {

class CRecordingListener : public ITextToSpeechListener {
 public:
  void SpeakingStarted() override { Note("started"); }
  void SpeakingEnded() override { Note("ended"); }
  void SpeakingPaused() override { Note("paused"); }
  void SpeakingResumed() override { Note("resumed"); }
  void TextRangeReached(int32_t, int32_t) override { Note("range"); }
  void SpeakRequested() override { Note("requested"); }
  void BookmarkReached(int32_t value, const std::u16string& name) override {
    Note("bookmark(" + std::to_string(value) + "," + platform::ToUtf8(name) + ")");
  }

  std::string Calls() const {
    std::string text;
    for (const std::string& call : m_calls) text += (text.empty() ? "" : " ") + call;
    return text;
  }
  bool Saw(const std::string& call) const {
    return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
  }
  void Clear() { m_calls.clear(); }

  // Runs inside the call named, after it was written down.
  std::function<void(const std::string&)> onCall;

 private:
  void Note(const std::string& call) {
    m_calls.push_back(call);
    if (onCall) onCall(call);
  }

  std::vector<std::string> m_calls;
};

}  // namespace sgctls::accessibility::testkit
