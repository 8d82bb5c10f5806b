#pragma once
// Hands every message waiting in the calling thread's queue to its window
// once, as a nested message loop does. A WM_QUIT it takes is posted again, so
// that the loop around it ends too.

namespace sgmmswin::internal {

void DispatchWaitingMessages();

}  // namespace sgmmswin::internal
