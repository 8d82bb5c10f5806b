#pragma once
// Dragging data out of a window: the source offers clipboard formats and
// renders each one when a drop target asks for it; the drag runs until the
// target accepts or refuses it and answers the effect it chose, within the
// effects the source allowed. A drag meets the drop target that the
// process installed (for tests) when there is one; else, with a display,
// the display's other programs (the X11 backend offers Unicode text and
// RTF by the clipboard's targets); else it ends refused.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

inline constexpr uint32_t kDropEffectNone = 0;
inline constexpr uint32_t kDropEffectCopy = 1;
inline constexpr uint32_t kDropEffectMove = 2;

class IDragSource {
 public:
  virtual ~IDragSource() = default;
  // The formats offered, in the order of preference.
  virtual std::vector<uint32_t> GetDragFormats() = 0;
  // Renders the format into the block: into the caller's block when one is
  // given (its size limits the data), else into a new one; false when the
  // format cannot be rendered.
  virtual bool RenderDragFormat(uint32_t format, std::optional<std::vector<uint8_t>>& block) = 0;

 protected:
  IDragSource() = default;
};

// Runs a drag of the source's data; the effect the drop target chose
// (masked with the allowed effects), kDropEffectNone when it was refused.
uint32_t DoDragDrop(IDragSource& source, uint32_t allowedEffects);

// The drop target that drags of this process meet: it is given the source
// and the allowed effects and answers the effect it chose. An empty
// function removes it.
using DropTarget = std::function<uint32_t(IDragSource& source, uint32_t allowedEffects)>;
void SetProcessDropTarget(DropTarget target);

}  // namespace platform
