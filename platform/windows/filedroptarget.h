#pragma once
// Dropping files of other programs onto a window: a top-level window with a
// file drop target takes drops of file lists (from a file manager). While
// the files are dragged over it the target is asked, at each position,
// which effect a drop would have; on the drop it is given the files and the
// effect it last answered. The X11 backend takes XDND drops of
// "text/uri-list"; without a display a test drops a file list with
// SimulateFileDrop. Targets are called on the thread that runs the
// display's loop (the user-interface thread); they are not owned.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/windows/dragdrop.h"
#include "platform/windows/message.h"

namespace platform {

class IFileDropTarget {
 public:
  virtual ~IFileDropTarget() = default;
  // The effect a drop of the files at the screen point would have, within
  // the allowed effects; kDropEffectNone refuses it. An entry that is not a
  // local file is an empty path.
  virtual uint32_t FileDragOver(const std::vector<std::u16string>& files, Point screen,
                                uint32_t allowedEffects) = 0;
  // The drag left the window or was given up.
  virtual void FileDragLeave() {}
  // The files were dropped with the effect last answered; whether the drop
  // was taken.
  virtual bool FileDrop(const std::vector<std::u16string>& files, Point screen,
                        uint32_t effect) = 0;

 protected:
  IFileDropTarget() = default;
};

// Makes the target the file drop target of the top-level window (replacing
// another); false for a window that is not a top-level one. The target must
// be revoked before it goes; a destroyed window's target is forgotten.
bool RegisterFileDropTarget(WindowHandle topLevel, IFileDropTarget* target);
void RevokeFileDropTarget(WindowHandle topLevel);
// The window's target; null when it has none.
IFileDropTarget* GetFileDropTarget(WindowHandle topLevel);

// Drops the files on the window as a file manager would: the position is
// asked first, then, when the target answered an effect that the allowed
// effects hold, the drop. The effect of the drop, kDropEffectNone when the
// window has no target or refused it.
uint32_t SimulateFileDrop(WindowHandle topLevel, const std::vector<std::u16string>& files,
                          Point screen, uint32_t allowedEffects);

// How long a window waits for the file list of a program that drags over
// it before it refuses the drag; 5 s. Tests that play a program answering
// late shorten it, tests that play a prompt one lengthen it (a loaded
// machine may be slow to run the program). Answers the wait before.
std::chrono::milliseconds SetFileListWait(std::chrono::milliseconds wait);
std::chrono::milliseconds GetFileListWait();

// The entries of a "text/uri-list" block: one URI a line (CR LF or LF),
// lines starting with "#" skipped. A "file:" URI of this machine (no host
// or "localhost") gives its decoded path in the Windows form of
// FromNativePath; any other entry, and a file URI
// whose path decodes to a zero byte or to text that is not UTF-8, gives an
// empty path. At most kMaxUriListEntries entries are read; the rest are
// dropped.
inline constexpr size_t kMaxUriListEntries = 4096;
std::vector<std::u16string> ParseUriList(std::string_view bytes);

}  // namespace platform
