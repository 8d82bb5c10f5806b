#pragma once
// A text-to-speech listener that ignores everything, so that a listener
// overrides only what it needs.

#include "sgctls/accessibility/itexttospeechlistener.h"

namespace sgctls::accessibility {

class CTextToSpeechAdapter : public ITextToSpeechListener {
 public:
  void SpeakingStarted() override {}
  void SpeakingEnded() override {}
  void SpeakingPaused() override {}
  void SpeakingResumed() override {}
  void TextRangeReached(int32_t, int32_t) override {}
  void SpeakRequested() override {}
  void BookmarkReached(int32_t, const std::u16string&) override {}
};

}  // namespace sgctls::accessibility
