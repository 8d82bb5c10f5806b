#pragma once
// CBrowserNavigationLocation: a place in an accessible browser that the
// page's navigation history keeps: the selection (anchor and caret, -1 when
// none was recorded) and the id of the editor it was made in, so that going
// back or forward opens that editor again, selects the place and, with
// automatic reading on, reads from the caret. The selection goes into the
// history's memento under "AnchorPosition" and "SelectionPosition".
//
// Saved state outlives the document's text: restored places are clamped
// into the text of the document they are restored into. The editor is
// reached through its adapters (the browser view, the browser model, the
// read-aloud view); an editor that answers none is opened and left alone.
// User-interface thread only.

#include <cstdint>
#include <string>

#include "appframework/parts/navigationlocation.h"

namespace researchaccplugin {

class CBrowserNavigationLocation : public appframework::CNavigationLocation {
 public:
  // The text before the editor's title in the announcement of a reading
  // that a restored place starts.
  static constexpr char16_t kOpenedPrelude[] = u"Opened: ";

  // With position the editor's present selection is recorded; without,
  // the location has no place (anchor -1).
  CBrowserNavigationLocation(appframework::IEditorPart* editor, bool withPosition);

  // True for another location of an equal input; this one's place (when it
  // has one) goes over into it.
  bool MergeInto(appframework::INavigationLocation* other) override;
  void ReleaseState() override;
  // Opens the input in the recorded editor id (in the editor's page, else
  // the active page), selects the place and, with automatic reading on,
  // reads from the caret to the end of the text.
  void RestoreLocation() override;
  void RestoreState(appframework::IMemento* memento) override;
  void SaveState(appframework::IMemento* memento) override;
  // Records the editor's present selection and forgets the editor (the
  // base finds it again through the page when needed).
  void Update() override;
  appframework::IEditorPart* GetEditorPart() override;

  // The recorded place within a text of the given length in bytes: both
  // ends at or after 0 and before the text's end code. False without a
  // recorded place.
  bool GetPlaceIn(int64_t textLength, int32_t& anchor, int32_t& caret) const;

  int32_t GetAnchor() const { return m_anchor; }
  int32_t GetSelection() const { return m_selection; }
  const std::u16string& GetEditorId() const { return m_editorId; }
  bool IsValid() const { return m_valid; }

 private:
  void ReadPosition(appframework::IEditorPart* editor);

  std::u16string m_editorId;
  appframework::IEditorPart* m_editor = nullptr;
  int32_t m_anchor = -1;
  int32_t m_selection = -1;
  bool m_valid = true;
};

}  // namespace researchaccplugin
