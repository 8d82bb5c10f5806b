/*
 * Records speech events in three flags and only then relays them to the listener, if there is one;
 * a bookmark changes no flag and is simply passed on.
 */
#include "sgctls/accessibility/sapi51texttospeechlistener.h"

#include "sgctls/accessibility/itexttospeechlistener.h"

namespace sgctls::accessibility {

void CSAPI51TextToSpeechListener::SpeakingPaused() {
  m_paused = true;
  if (m_listener) m_listener->SpeakingPaused();
}

void CSAPI51TextToSpeechListener::SpeakingResumed() {
  m_paused = false;
  if (m_listener) m_listener->SpeakingResumed();
}

void CSAPI51TextToSpeechListener::SpeakRequested() {
  m_speakRequested = true;
  if (m_listener) m_listener->SpeakRequested();
}

// The start uses up the waiting request: that flag falls as the speaking flag rises, and an
// earlier pause is forgotten.
void CSAPI51TextToSpeechListener::SpeakingStarted() {
  m_speaking = true;
  m_speakRequested = false;
  m_paused = false;
  if (m_listener) m_listener->SpeakingStarted();
}

void CSAPI51TextToSpeechListener::SpeakingEnded() {
  m_speaking = false;
  m_paused = false;
  if (m_listener) m_listener->SpeakingEnded();
}

void CSAPI51TextToSpeechListener::BookmarkReached(int32_t value, const std::u16string& name) {
  if (m_listener) m_listener->BookmarkReached(value, name);
}

}  // namespace sgctls::accessibility
