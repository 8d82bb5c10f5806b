#pragma once
// What the program does for a window of the research area before it makes
// one, for code that makes one without the program: registers the
// program's resources (texts, menus, tool-bar pictures) and, when no
// product is registered yet, a test product whose preferences live under
// "Software\T". Once per process; any later call does nothing.

namespace researcharea {

void PrepareResearchArea();

}  // namespace researcharea
