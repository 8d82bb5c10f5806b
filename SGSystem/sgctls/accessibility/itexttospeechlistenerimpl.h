#pragma once
// The engine-side state of a speaker: whether a request waits for the engine,
// whether the engine speaks, whether it is paused. The speaker derives its
// own state from these flags; the events that change them reach it on the
// user-interface thread, so nothing is locked.

namespace sgctls::accessibility {

class ITextToSpeechListenerImpl {
 public:
  virtual ~ITextToSpeechListenerImpl() = default;
  virtual bool IsPaused() = 0;
  virtual bool IsSpeaking() = 0;
  virtual bool IsSpeakRequested() = 0;
  virtual void SpeakingPaused() = 0;
  virtual void SpeakingResumed() = 0;
  // Marks a request handed over, then tells the listener.
  virtual void SpeakRequested() = 0;
  // The request was stopped or refused before the engine started it.
  virtual void SpeakRequestCleared() = 0;
};

}  // namespace sgctls::accessibility
