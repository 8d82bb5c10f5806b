#pragma once
// CMessageBox: the platform's message box, asked with the framework's
// style bits and answering with them. The message functions ask and inform
// over a given parent, over the active workbench window, or without any
// owner. User-interface thread only.
//
// Style bits: one icon of 1 error, 2 information, 4 question, 8 warning;
// buttons 32 OK, 64 YES, 128 NO, 256 CANCEL, 512 ABORT, 1024 RETRY, 2048
// IGNORE, shown as one of the combinations YES|NO, OK|CANCEL,
// YES|NO|CANCEL, RETRY|CANCEL, ABORT|RETRY|IGNORE; any other value shows OK
// alone. Open answers the bit of the button pressed, 0 when none.

#include <cstdint>
#include <string>

#include "platform/windows/message.h"

namespace appframework {

inline constexpr uint32_t kIconError = 0x1;
inline constexpr uint32_t kIconInformation = 0x2;
inline constexpr uint32_t kIconQuestion = 0x4;
inline constexpr uint32_t kIconWarning = 0x8;
inline constexpr uint32_t kButtonOk = 0x20;
inline constexpr uint32_t kButtonYes = 0x40;
inline constexpr uint32_t kButtonNo = 0x80;
inline constexpr uint32_t kButtonCancel = 0x100;
inline constexpr uint32_t kButtonAbort = 0x200;
inline constexpr uint32_t kButtonRetry = 0x400;
inline constexpr uint32_t kButtonIgnore = 0x800;

// Orientations of the user interface.
inline constexpr uint32_t kLeftToRight = 0x2000000;
inline constexpr uint32_t kRightToLeft = 0x4000000;

class CMessageBox {
 public:
  // sgutil::CException (source messagebox) without a parent shell.
  CMessageBox(platform::WindowHandle parentShell, uint32_t style);
  virtual ~CMessageBox() = default;
  CMessageBox(const CMessageBox&) = delete;
  CMessageBox& operator=(const CMessageBox&) = delete;

  // The title.
  virtual std::u16string GetText() const { return m_text; }
  virtual void SetText(const std::u16string& text) { m_text = text; }
  virtual std::u16string GetMessage() const { return m_message; }
  // Shows the box modally over the parent, right to left when the parent's
  // window is laid out so; the style bit of the button pressed.
  virtual int32_t Open();
  virtual void SetMessage(const std::u16string& message) { m_message = message; }

  // The platform's flags for the style bits (icon and buttons).
  static uint32_t PlatformType(uint32_t style);

 private:
  platform::WindowHandle m_parentShell;
  uint32_t m_style;
  std::u16string m_text;
  std::u16string m_message;
};

// Over the parent, else over the active workbench window, else without an
// owner. Kinds of OpenMessage: 1 error, 2 information, 3 question, 4
// warning, 5 confirm, 6 question with Yes, No and Cancel.
void OpenError(platform::WindowHandle parent, const std::u16string& title,
               const std::u16string& message);
void OpenInformation(platform::WindowHandle parent, const std::u16string& title,
                     const std::u16string& message);
void OpenWarning(platform::WindowHandle parent, const std::u16string& title,
                 const std::u16string& message);
// True for Yes.
bool OpenQuestion(platform::WindowHandle parent, const std::u16string& title,
                  const std::u16string& message);
// True for OK.
bool OpenConfirm(platform::WindowHandle parent, const std::u16string& title,
                 const std::u16string& message);
// Kinds 1, 2 and 4 answer true; 3, 5 and 6 whether Yes or OK was pressed;
// any other kind shows nothing and answers false.
bool OpenMessage(int32_t kind, platform::WindowHandle parent, const std::u16string& title,
                 const std::u16string& message);

// The shell of the active workbench window; kNoWindow without one. The
// workbench names its source of the active window; none is named until then.
platform::WindowHandle GetDefaultParentShell();
using DefaultParentShellSource = platform::WindowHandle (*)();
void SetDefaultParentShellSource(DefaultParentShellSource source);

// The process-wide orientation, kLeftToRight until the application sets it.
uint32_t GetDefaultOrientation();
void SetDefaultOrientation(uint32_t orientation);

}  // namespace appframework
