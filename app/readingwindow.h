#pragma once
// The reading window that stands in for the application shell until the
// shell exists: the first Bible of the research configuration, from its
// first document's start (Genesis 1), in a browser window on the display,
// until the user closes the window.

#include <cstdio>

namespace sgutil {
class CSession;
}

namespace ure {
class IResearchConfiguration;
}

// Shows the window and runs the thread's messages until it is closed;
// true then. False, with the reason written to `err`, when the
// configuration offers no Bible or it cannot be shown; nothing is shown
// then. Needs an open display.
bool RunReadingWindow(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                      std::FILE* out, std::FILE* err);
