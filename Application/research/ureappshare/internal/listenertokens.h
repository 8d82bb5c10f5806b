#pragma once
// The process's side of listener tokens: which of its windows each ordinal
// stands for, and the one message port through which other processes reach
// them. Any thread; the port is watched by the loop of the thread that
// registered the process's first listener.

#include <cstdint>

#include "platform/windows/message.h"

namespace ureappshare::internal {

inline constexpr uint32_t kOrdinalBits = 10;
inline constexpr uint32_t kMaxOrdinals = 1u << kOrdinalBits;

// The window's token, given an ordinal on first use; 0 for kNoWindow.
// Throws sgutil::CTooManyListenersException when every ordinal names a
// live window.
uint32_t TokenOfWindow(platform::WindowHandle window);
// This process's live window behind the token, else kNoWindow.
platform::WindowHandle WindowOfToken(uint32_t token);
// Whether the token names a window of this process (live or not).
bool IsOwnToken(uint32_t token);
inline uint32_t ProcessOfToken(uint32_t token) { return token >> kOrdinalBits; }

// A listener of this process, by its token, was registered or
// unregistered: the process's port is open while it has listeners, so that
// publishers of other processes reach them. False when the port cannot be
// opened; the listener then hears only of this process's events. Each
// token counts its own registrations, so that a token dropped more often
// than it was registered (a block that lists it twice) never closes the
// port of the process's other listeners.
bool OpenListenerPort(uint32_t token);
void CloseListenerPort(uint32_t token);

// Whether the process behind a token of another process still listens.
bool IsProcessListening(uint32_t processId);
// Hands the message to the process behind the target token; false when that
// process no longer listens (its port is gone or refuses).
bool PostToProcess(uint32_t target, uint32_t sender, int32_t sequence);

}  // namespace ureappshare::internal
