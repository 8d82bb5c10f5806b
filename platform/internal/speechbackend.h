#pragma once
// The calls of the speech module (libsgspeech.so): the synthesiser's own
// procedures, which speech.cpp loads on first use (backendmodule.h). Only
// the synthesiser's types are used here; nothing links it but the module.

#include <espeak-ng/speak_lib.h>

namespace platform::internal {

struct SpeechEngineCalls {
  int (*initialize)(espeak_AUDIO_OUTPUT output, int bufferLength, const char* path, int options);
  void (*setSynthCallback)(t_espeak_callback* callback);
  espeak_ERROR (*setVoiceByName)(const char* name);
  espeak_ERROR (*setParameter)(espeak_PARAMETER parameter, int value, int relative);
  espeak_ERROR (*synth)(const void* text, size_t size, unsigned int position,
                        espeak_POSITION_TYPE type, unsigned int end, unsigned int flags,
                        unsigned int* identifier, void* userData);
};

inline constexpr const char* kSpeechModule = "libsgspeech.so";
inline constexpr const char* kSpeechEntry = "SgSpeechEngineCalls";

}  // namespace platform::internal
