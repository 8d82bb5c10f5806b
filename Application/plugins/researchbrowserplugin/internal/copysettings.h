#pragma once
// The copy setting of the FENK system that the document editor's copies
// follow: whether the visible markup codes are copied as the preview shows
// them ("Include Visible FENK Markup" under the system's copy settings; the
// machine's value, replaced by the user's when the user has one; any value
// but 0 means yes). Read on the first copy and kept for the rest of the
// process, so a change takes effect at the next start. User-interface
// thread only.

namespace researchbrowserplugin::internal {

// The kept answer, read now when there is none yet.
bool IncludeVisibleMarkupInCopies();

// Drops the kept answer: the next copy reads the setting again (tests,
// which give each case a registry of its own).
void ForgetCopySettings();

}  // namespace researchbrowserplugin::internal
