#pragma once
// What a reader of text aloud is told of its speech. Every call comes on the
// user-interface thread that owns the speaker, from its message loop (or
// from inside Stop and the speak operations). A listener may stop, shut down
// or delete its speaker from inside any call.

#include <cstdint>
#include <string>

namespace sgctls::accessibility {

class ITextToSpeechListener {
 public:
  virtual ~ITextToSpeechListener() = default;
  // The engine began speaking a request.
  virtual void SpeakingStarted() = 0;
  // The engine finished or purged a request.
  virtual void SpeakingEnded() = 0;
  virtual void SpeakingPaused() = 0;
  virtual void SpeakingResumed() = 0;
  // Never told by the speaker itself.
  virtual void TextRangeReached(int32_t start, int32_t end) = 0;
  // A request is about to be handed to the engine.
  virtual void SpeakRequested() = 0;
  // A bookmark of the markup was reached: its leading number (0 when none)
  // and its name.
  virtual void BookmarkReached(int32_t value, const std::u16string& name) = 0;
};

}  // namespace sgctls::accessibility
