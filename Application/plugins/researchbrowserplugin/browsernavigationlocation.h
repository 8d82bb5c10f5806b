#pragma once
// CBrowserNavigationLocation: a place in a research document editor that
// the page's navigation history keeps: the selection (anchor and moving
// end; -1 when the location was made without one) and, while the location
// object lives, the citation mark the editor showed. The selection goes
// into the history's memento under "AnchorPosition" and
// "SelectionPosition"; the citation mark does not.
//
// The editor is reached through its adapters (the browser view and the
// annotation model); an editor that answers neither gives a location
// without a place. User-interface thread only.

#include <cstdint>
#include <string>

#include "appframework/parts/navigationlocation.h"

namespace researchbrowserplugin {

class CBrowserNavigationLocation : public appframework::CNavigationLocation {
 public:
  static constexpr char16_t kAnchorKey[] = u"AnchorPosition";
  static constexpr char16_t kSelectionKey[] = u"SelectionPosition";

  // With takeSelection the editor's present selection is taken; without,
  // the location has no place (anchor -1).
  CBrowserNavigationLocation(appframework::IEditorPart* editor, std::u16string text,
                             bool takeSelection);

  std::u16string GetText() override { return m_text; }
  // Another location of an equal input takes this one's place when this
  // one has none, or when their selections touch; it then gets this one's
  // place.
  bool MergeInto(appframework::INavigationLocation* other) override;
  void ReleaseState() override;
  // Selects the place again (clamped into the text) and puts the citation
  // mark back.
  void RestoreLocation() override;
  void RestoreState(appframework::IMemento* memento) override;
  void SaveState(appframework::IMemento* memento) override;
  void Update() override;

  int32_t GetAnchor() const { return m_anchor; }
  int32_t GetSelection() const { return m_selection; }
  bool HasCitationRange() const { return m_hasCitationRange; }
  bool IsStatePresent() const { return m_statePresent; }

 private:
  void ReadSelection();
  void UpdateCitationRange();

  std::u16string m_text;
  int32_t m_anchor = -1;
  int32_t m_selection = -1;
  bool m_hasCitationRange = false;
  int32_t m_citationStart = -1;
  int32_t m_citationEnd = -1;
  bool m_statePresent = true;
};

}  // namespace researchbrowserplugin
