#pragma once
// What the tests' multimedia modules share with the tests.

#include <atomic>

namespace sgmms::tests {

// When set, "sgtestmms" also offers a second video link creator for "avi",
// which the conductor refuses.
inline std::atomic<bool> g_offerDuplicate = false;
// Players made by the creators of "sgtestmms" (which make none: they count).
inline std::atomic<int> g_playersMade = 0;

}  // namespace sgmms::tests
