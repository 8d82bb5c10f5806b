// The speech module's table (internal/speechbackend.h).

#include "platform/internal/speechbackend.h"

namespace {

// Filled by position, in the member order of SpeechEngineCalls.
const platform::internal::SpeechEngineCalls kSgSpeechEngineCalls{
    &espeak_Initialize, &espeak_SetSynthCallback, &espeak_SetVoiceByName, &espeak_SetParameter,
    &espeak_Synth,
};

}  // namespace

// The table has static storage, so a caller must not free it.
extern "C" __attribute__((visibility("default"))) const void* SgSpeechEngineCalls() {
  return &kSgSpeechEngineCalls;
}
