#pragma once
// The flags of a speaker's engine and the relay of its events to the
// speaker's listener (not owned). The speaker owns it and feeds it the
// engine's start, end and bookmark events.

#include <cstdint>
#include <string>

#include "sgctls/accessibility/itexttospeechlistenerimpl.h"

namespace sgctls::accessibility {

class ITextToSpeechListener;

class CSAPI51TextToSpeechListener : public ITextToSpeechListenerImpl {
 public:
  explicit CSAPI51TextToSpeechListener(ITextToSpeechListener* listener) : m_listener(listener) {}
  CSAPI51TextToSpeechListener(const CSAPI51TextToSpeechListener&) = delete;
  CSAPI51TextToSpeechListener& operator=(const CSAPI51TextToSpeechListener&) = delete;

  bool IsPaused() override { return m_paused; }
  bool IsSpeaking() override { return m_speaking; }
  bool IsSpeakRequested() override { return m_speakRequested; }
  void SpeakingPaused() override;
  void SpeakingResumed() override;
  void SpeakRequested() override;
  void SpeakRequestCleared() override { m_speakRequested = false; }

  // The flags change before the listener is told, so that a listener that
  // deletes the speaker (and this object) touches nothing afterwards.
  void SpeakingStarted();
  void SpeakingEnded();
  void BookmarkReached(int32_t value, const std::u16string& name);

 private:
  bool m_speaking = false;
  bool m_speakRequested = false;
  ITextToSpeechListener* m_listener;
  bool m_paused = false;
};

}  // namespace sgctls::accessibility
