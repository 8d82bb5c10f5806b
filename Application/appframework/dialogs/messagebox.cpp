/*
 * Translates the framework's style bits into platform message box flags and the pressed button
 * back into a style bit. The Open functions first settle the parent, taking the default shell if
 * none is given. With a parent they go through CMessageBox; without one OpenMessage calls the
 * platform directly, because CMessageBox refuses to be made without a parent. The default shell
 * source and the orientation are process-wide settings read at the time of each call.
 */
#include "appframework/dialogs/messagebox.h"

#include <atomic>

#include "platform/windows/messagebox.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"

namespace appframework {

namespace {

std::atomic<uint32_t> s_defaultOrientation{kLeftToRight};
std::atomic<DefaultParentShellSource> s_parentShellSource{nullptr};

constexpr uint32_t kMessageBoxRightToLeft = platform::kMbRtlReading | platform::kMbRight;

// Indexed directly by the kind passed to OpenMessage, 1 to 6; entry 0 only fills the place. The
// order must stay in step with those kinds, as the functions below use fixed indexes.
constexpr uint32_t kStyleOfKind[] = {
    0,
    kIconError | kButtonOk,
    kIconInformation | kButtonOk,
    kIconQuestion | kButtonYes | kButtonNo,
    kIconWarning | kButtonOk,
    kIconQuestion | kButtonOk | kButtonCancel,
    kIconQuestion | kButtonYes | kButtonNo | kButtonCancel,
};

// A result that is none of these buttons, such as the 0 of a box that could not be shown, becomes
// 0 and so matches no button bit.
int32_t StyleOfResult(int32_t result) {
  switch (result) {
    case platform::kIdOk:
      return kButtonOk;
    case platform::kIdCancel:
      return kButtonCancel;
    case platform::kIdAbort:
      return kButtonAbort;
    case platform::kIdRetry:
      return kButtonRetry;
    case platform::kIdIgnore:
      return kButtonIgnore;
    case platform::kIdYes:
      return kButtonYes;
    case platform::kIdNo:
      return kButtonNo;
    default:
      return 0;
  }
}

// Shows the box over the parent (given or default) with the style; the
// pressed button's bit.
int32_t OpenStyled(platform::WindowHandle parent, uint32_t style, const std::u16string& title,
                   const std::u16string& message) {
  CMessageBox box(parent, style);
  box.SetText(title);
  box.SetMessage(message);
  return box.Open();
}

platform::WindowHandle ParentOrDefault(platform::WindowHandle parent) {
  return parent != platform::kNoWindow ? parent : GetDefaultParentShell();
}

}  // namespace

CMessageBox::CMessageBox(platform::WindowHandle parentShell, uint32_t style)
    : m_parentShell(parentShell), m_style(style) {
  if (parentShell == platform::kNoWindow) SG_THROW(sgutil::CException);
}

// The low five bits choose the icon and bits 5 to 15 the buttons, each group compared as a whole.
// YES|NO|CANCEL with the question icon is 0x1C4, which splits into 0x4 and 0x1C0. Two icons
// together match no case and show none, and a lone YES falls to the OK box. The orientation bits
// lie outside both masks and have no effect here.
uint32_t CMessageBox::PlatformType(uint32_t style) {
  uint32_t type = 0;
  switch (style & 0x1F) {
    case kIconError:
      type |= platform::kMbIconError;
      break;
    case kIconInformation:
      type |= platform::kMbIconInformation;
      break;
    case kIconQuestion:
      type |= platform::kMbIconQuestion;
      break;
    case kIconWarning:
      type |= platform::kMbIconWarning;
      break;
    default:
      break;
  }
  switch (style & 0xFFE0) {
    case kButtonYes | kButtonNo:
      type |= platform::kMbYesNo;
      break;
    case kButtonOk | kButtonCancel:
      type |= platform::kMbOkCancel;
      break;
    case kButtonYes | kButtonNo | kButtonCancel:
      type |= platform::kMbYesNoCancel;
      break;
    case kButtonRetry | kButtonCancel:
      type |= platform::kMbRetryCancel;
      break;
    case kButtonAbort | kButtonRetry | kButtonIgnore:
      type |= platform::kMbAbortRetryIgnore;
      break;
    default:
      type |= platform::kMbOk;
      break;
  }
  return type;
}

// The parent's layout style is read on each call, so a parent that changes direction is followed
// by the next box.
int32_t CMessageBox::Open() {
  uint32_t type = PlatformType(m_style);
  if ((platform::GetWindowLongPtr(m_parentShell, platform::kGwlExStyle) &
       platform::kWsExLayoutRtl) != 0) {
    type |= kMessageBoxRightToLeft;
  }
  return StyleOfResult(platform::MessageBox(m_parentShell, m_message, m_text, type));
}

// Without any window this hands over to OpenMessage, which in turn calls back here only with a
// real window. That keeps the two from calling each other endlessly, and the same holds for the
// four functions that follow.
void OpenError(platform::WindowHandle parent, const std::u16string& title,
               const std::u16string& message) {
  parent = ParentOrDefault(parent);
  if (parent == platform::kNoWindow) {
    OpenMessage(1, parent, title, message);
    return;
  }
  OpenStyled(parent, kStyleOfKind[1], title, message);
}

void OpenInformation(platform::WindowHandle parent, const std::u16string& title,
                     const std::u16string& message) {
  parent = ParentOrDefault(parent);
  if (parent == platform::kNoWindow) {
    OpenMessage(2, parent, title, message);
    return;
  }
  OpenStyled(parent, kStyleOfKind[2], title, message);
}

void OpenWarning(platform::WindowHandle parent, const std::u16string& title,
                 const std::u16string& message) {
  parent = ParentOrDefault(parent);
  if (parent == platform::kNoWindow) {
    OpenMessage(4, parent, title, message);
    return;
  }
  OpenStyled(parent, kStyleOfKind[4], title, message);
}

// Only the Yes bit counts as agreement; No and a box that failed to show both give false.
bool OpenQuestion(platform::WindowHandle parent, const std::u16string& title,
                  const std::u16string& message) {
  parent = ParentOrDefault(parent);
  if (parent == platform::kNoWindow) return OpenMessage(3, parent, title, message);
  return OpenStyled(parent, kStyleOfKind[3], title, message) == kButtonYes;
}

bool OpenConfirm(platform::WindowHandle parent, const std::u16string& title,
                 const std::u16string& message) {
  parent = ParentOrDefault(parent);
  if (parent == platform::kNoWindow) return OpenMessage(5, parent, title, message);
  return OpenStyled(parent, kStyleOfKind[5], title, message) == kButtonOk;
}

bool OpenMessage(int32_t kind, platform::WindowHandle parent, const std::u16string& title,
                 const std::u16string& message) {
  // Also guards the lookup in kStyleOfKind, which has no entry beyond 6.
  if (kind < 1 || kind > 6) return false;
  parent = ParentOrDefault(parent);
  if (parent == platform::kNoWindow) {
    uint32_t type = CMessageBox::PlatformType(kStyleOfKind[kind]);
    // With no parent whose style could be read, the process-wide orientation decides the
    // direction.
    if (GetDefaultOrientation() == kRightToLeft) type |= kMessageBoxRightToLeft;
    const int32_t result = platform::MessageBox(platform::kNoWindow, message, title, type);
    // OK and Yes can share one test because no kind shows both buttons.
    return result == platform::kIdOk || result == platform::kIdYes;
  }
  switch (kind) {
    case 1:
      OpenError(parent, title, message);
      return true;
    case 2:
      OpenInformation(parent, title, message);
      return true;
    case 3:
      return OpenQuestion(parent, title, message);
    case 4:
      OpenWarning(parent, title, message);
      return true;
    case 5:
      return OpenConfirm(parent, title, message);
    // The range check leaves only kind 6 for this case; No and Cancel both answer false, so a
    // caller cannot tell them apart.
    default:
      return OpenStyled(parent, kStyleOfKind[6], title, message) == kButtonYes;
  }
}

// The source is loaded once into a local, so the null test and the call use the same pointer even
// if another one is stored in between.
platform::WindowHandle GetDefaultParentShell() {
  const DefaultParentShellSource source = s_parentShellSource.load();
  return source != nullptr ? source() : platform::kNoWindow;
}

void SetDefaultParentShellSource(DefaultParentShellSource source) {
  s_parentShellSource.store(source);
}

uint32_t GetDefaultOrientation() { return s_defaultOrientation.load(); }

// Here the value affects only boxes shown without an owner; a box with a parent follows that
// window's own style.
void SetDefaultOrientation(uint32_t orientation) { s_defaultOrientation.store(orientation); }

}  // namespace appframework
