#pragma once
// Reading the CLIPBOARD selection of another program on an X display: the
// Unicode text as UTF8_STRING (or, from an owner that offers only that,
// text/plain;charset=utf-8), the code-page text as STRING, each handed
// back as the clipboard block of its format (terminator included). Large
// data arrive in pieces (INCR). Bounded by a time limit for each answer of
// the owner and by a size limit for the whole text, because the owner is
// another program that may hang or send without end.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::internal {

inline constexpr std::chrono::milliseconds kForeignClipboardAnswerTime{3000};
inline constexpr size_t kForeignClipboardMaxBytes = size_t{64} << 20;
// A transfer in pieces ends after this many answer times at most.
inline constexpr int kForeignClipboardTransferAnswers = 10;

// Nothing when the display cannot be reached, no program or the window
// `ownWindow` (this process's owner, 0 for none) owns the selection, the
// format is neither text format, the owner refuses the target, or it does
// not answer within the limit (a transfer in pieces: within the limit for
// each piece and ten times the limit for all), or sends text of another
// type or not in 8-bit units. Any thread; uses a connection of its own.
std::optional<std::vector<uint8_t>> ReadForeignClipboard(
    const std::string& display, uint32_t ownWindow, uint32_t format,
    std::chrono::milliseconds answerTime = kForeignClipboardAnswerTime);

// The block of a format from the bytes of its target: UTF-8 as UTF-16
// units, STRING as they stand, each with its terminator; bytes after a
// first 0 are dropped.
std::vector<uint8_t> ForeignClipboardBlock(uint32_t format, const std::string& bytes);

}  // namespace platform::internal
