#pragma once
// The places the navigation history keeps for the viewer editors of the
// plug-in. A video or multimedia location stands only for its editor: it
// keeps the text the history shows, restores nothing and never merges, so
// that every place marked in those editors is an entry of its own. An
// HTML location also keeps only its text; it merges into a location of an
// equal input, so that a page marked again adds no entry. None of them
// writes anything into the history's memento. User-interface thread only.

#include <string>

#include "appframework/parts/navigationlocation.h"

namespace researchbrowserplugin {

// The text and whether the history holds the location's state; what the
// three kinds share.
class CViewerNavigationLocation : public appframework::CNavigationLocation {
 public:
  CViewerNavigationLocation(appframework::IEditorPart* editor, std::u16string text)
      : CNavigationLocation(editor), m_text(std::move(text)) {}

  std::u16string GetText() override { return m_text; }
  // Drops the input, as the base does.
  void ReleaseState() override;
  void RestoreLocation() override {}
  void RestoreState(appframework::IMemento* memento) override;
  void SaveState(appframework::IMemento* /*memento*/) override {}
  void Update() override {}

  bool IsStatePresent() const { return m_statePresent; }

 private:
  std::u16string m_text;
  bool m_statePresent = true;
};

class CVideoViewerNavigationLocation : public CViewerNavigationLocation {
 public:
  using CViewerNavigationLocation::CViewerNavigationLocation;
  bool MergeInto(appframework::INavigationLocation* /*other*/) override { return false; }
};

class CMultimediaViewerNavigationLocation : public CViewerNavigationLocation {
 public:
  using CViewerNavigationLocation::CViewerNavigationLocation;
  bool MergeInto(appframework::INavigationLocation* /*other*/) override { return false; }
};

class CHTMLBrowserNavigationLocation : public CViewerNavigationLocation {
 public:
  using CViewerNavigationLocation::CViewerNavigationLocation;
  // True when both have inputs and they are equal.
  bool MergeInto(appframework::INavigationLocation* other) override;
};

// The text of a place for the history's menus: every "&" doubled, so that
// none is taken for a mnemonic.
std::u16string MenuSafeText(const std::u16string& text);

}  // namespace researchbrowserplugin
