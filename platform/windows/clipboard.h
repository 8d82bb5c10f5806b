#pragma once
// The clipboard: blocks of bytes by format number, with the Windows calls'
// rules. The clipboard is opened by one thread at a time (another thread's
// open fails with 5); EmptyClipboard makes the opener's window (possibly
// none) the owner and drops the previous owner's data, telling that owner
// with WM_DESTROYCLIPBOARD. Data set without bytes is rendered late: the
// first request for it sends WM_RENDERFORMAT (wParam the format) to the
// owner, whose procedure then sets the bytes with SetClipboardData while the
// requester holds the clipboard open.
//
// Formats: 1 code-page text, 13 UTF-16 text, 16 a locale (a 32-bit LCID),
// each as the program wrote it (NUL included); registered formats 0xC000 …
// 0xFFFF by name. The headless backend keeps the data in this process;
// another backend shares them with other programs behind the same calls.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/message.h"

namespace platform {

inline constexpr uint32_t kCfText = 1;
inline constexpr uint32_t kCfUnicodeText = 13;
inline constexpr uint32_t kCfLocale = 16;

inline constexpr uint32_t kWmRenderFormat = 0x0305;
inline constexpr uint32_t kWmDestroyClipboard = 0x0307;

inline constexpr uint32_t kErrorClipboardNotOpen = 1418;

// False (5) when another thread holds it open.
bool OpenClipboard(WindowHandle owner);
// False (1418) when the calling thread has not opened it.
bool CloseClipboard();
// False (1418) when the calling thread has not opened it.
bool EmptyClipboard();
// Replaces the format's data; no bytes (nullopt) announces data rendered
// late by the owner. Needs the clipboard open by the calling thread, or a
// request for the format being rendered; false (1418) otherwise, or (87)
// for format 0.
bool SetClipboardData(uint32_t format, std::optional<std::vector<uint8_t>> data);
// The format's bytes, rendered first when late; nothing when absent, not
// rendered, or the clipboard not opened by the calling thread (1418).
std::optional<std::vector<uint8_t>> GetClipboardData(uint32_t format);
// Any thread, open or not.
bool IsClipboardFormatAvailable(uint32_t format);
int32_t CountClipboardFormats();
// The formats in the order they were first set: 0 gives the first, a format
// the next one; 0 after the last.
uint32_t EnumClipboardFormats(uint32_t format);
// The number of a named format, shared with registered window messages: the
// same in every process of the user. 0 on failure.
uint32_t RegisterClipboardFormat(std::u16string_view name);
// The name a registered format (0xC000 and above) was registered under in
// this process, as it was spelt the first time; false for a predefined
// format or one this process did not register.
bool GetClipboardFormatName(uint32_t format, std::u16string& name);

}  // namespace platform
