#pragma once
// CPublicationGroupsCtrl: the result groups at the top of the research
// area's navigation pane: "all publications" and, after a search, the
// groups of search results, Bible citations, references and topics, each
// with its count. The user picks the group the pane shows; the parent hears
// of the chosen group (kSelectedCode) and of the group the arrow keys move
// to (kHotMovedCode), with the group's key, and of the lost focus
// (NM_KILLFOCUS).
//
// Group keys: 0 search results, 1 Bible citations, 2 references, 3 topics,
// 4 all publications (also the answer for an empty group list). A group is
// shown when its key is 4, its count is above 0, or it is the search-result
// group in another state than disabled; the others are hidden and have the
// top -1.
//
// Lifecycle: construct -> Create -> SetResearchObjects (groups rebuilt) ->
// SetGroups after each search -> destroyed. The control listens to the
// application's preferences while its window exists. User-interface thread
// only.
//
// CPublicationGroupsSpeakableItemIterator reads the groups aloud once
// through, from the current group on, wrapping past the last.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/propertychange.h"
#include "fenkbase/strings/fenkstring.h"
#include "platform/graphics/image.h"
#include "sgctls/controls/control.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/accessibility/itexttospeechitemiterator.h"

namespace fenkctls {
class CFENKToolTip;
class CFENKToolTipListener;
}  // namespace fenkctls
namespace ureapputil {
class IResearchObjectsProvider;
}

class CPublicationGroupsCtrl : public sgctls::controls::CControl,
                               public appframework::IPropertyChangeListener {
 public:
  static constexpr int32_t kSelectedCode = 1550;
  static constexpr int32_t kHotMovedCode = 1551;
  static constexpr int32_t kSearchResults = 0;
  static constexpr int32_t kBibleCitations = 1;
  static constexpr int32_t kReferences = 2;
  static constexpr int32_t kTopics = 3;
  static constexpr int32_t kAllPublications = 4;
  // Group states.
  static constexpr int32_t kNormal = 1;
  static constexpr int32_t kSelected = 2;
  static constexpr int32_t kDisabled = 3;
  static constexpr int32_t kRowHeight = 20;
  static constexpr int32_t kIconSize = 20;
  // Descriptions longer than this many characters are cut and end in an
  // ellipsis.
  static constexpr size_t kDescriptionLimit = 128;
  static constexpr int32_t kEInvalidArg = static_cast<int32_t>(0x80070057);

  struct SGroup {
    int32_t key = kAllPublications;
    int32_t state = kNormal;
    std::u16string label;
    // Written by painting; -1 while hidden.
    int32_t top = -1;
    int32_t count = 0;
    // The group's tool-tip text.
    fenk::CFENKString description;
  };

  // The record of kSelectedCode and kHotMovedCode.
  struct SNotify {
    sgctls::controls::NmHdr hdr;
    int32_t key = kAllPublications;
  };

  CPublicationGroupsCtrl();
  ~CPublicationGroupsCtrl() override;

  // A child window (kWsChild is added to the style) without text; false
  // when it cannot be made.
  bool Create(uint32_t exStyle, uint32_t style, const platform::Rect& rect,
              platform::WindowHandle parent, int32_t id);
  // Keeps the provider, takes its library's language and rebuilds the
  // groups.
  void SetResearchObjects(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider);
  // The groups the research objects offer, all disabled and without
  // counts, and "all publications", selected.
  void RebuildGroups();
  // The language of the descriptions, which the tool tip shows; 0xFFFF
  // while none is set. A tool tip that cannot be made leaves the control
  // without one.
  void SetLanguage(uint16_t language);
  uint16_t GetLanguage() const { return m_language; }

  std::vector<SGroup> GetGroups() const { return m_groups; }
  // Replaces the groups; descriptions past the limit are cut.
  void SetGroups(const std::vector<SGroup>& groups);
  int32_t GetGroupCount() const { return static_cast<int32_t>(m_groups.size()); }
  // A default group for an index outside the groups.
  SGroup GetGroupAt(int32_t index) const;
  // The first index of the key, or -1.
  int32_t FindGroupIndex(int32_t key) const;
  // kAllPublications when there are no groups.
  int32_t GetSelectedGroupKey() const;
  // The hot group's key, else the selected group's.
  int32_t GetCurrentGroupKey() const;
  std::u16string GetSelectedLabel() const;
  int32_t GetSelectedIndex() const { return m_selected; }
  int32_t GetHotIndex() const { return m_hot; }
  // An index outside the groups is ignored.
  void SelectGroup(int32_t index);
  // False, with nothing changed, when no group has the key.
  bool SelectGroupByKey(int32_t key);
  // 0 without groups; else room for the last shown group and its spacing.
  int32_t GetPreferredHeight() const;
  // The label of a group as shown: with its count in brackets, but for
  // "all publications".
  static std::u16string FormatLabel(const SGroup& group);
  // The window text: the control's name and the selected group's label.
  std::u16string GetAccessibleText() const;
  // Child 0 is the control, child k the group k - 1.
  int32_t GetAccessibleChildCount() const { return GetGroupCount() + 1; }
  int32_t GetAccessibleName(int32_t childId, std::u16string& name) const;
  // The rectangle of the group's row grown by 2 on every side; (-1, -1,
  // -1, -1) for a hidden group or an index outside.
  platform::Rect GetRowRect(int32_t index) const;
  // The first group whose row holds the point, or -1.
  int32_t HitTest(platform::Point point) const;

  // --- appframework::IPropertyChangeListener ---
  void PropertyChange(const appframework::CPropertyChangeEvent& event) override;

 protected:
  // Whether the high-visibility display of the groups is on.
  virtual bool IsHighVisibility();
  // Whether the library's help publication is there (the topics group
  // shows then even without reference works).
  virtual bool HasHelpPublication();

  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnCreate() override;
  void OnDestroy() override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;
  bool OnKeyDown(int32_t key) override;
  void OnSetFocus() override;
  void OnKillFocus() override;

 private:
  static bool IsShown(const SGroup& group);
  // The tops of the rows: -1 for a hidden group.
  void LayoutRows();
  void LoadIcons();
  void LoadFonts();
  void RepaintRow(int32_t index);
  void SetHot(int32_t index, bool fromMouse);
  void ClearHot();
  void Notify(int32_t code, int32_t key);
  void PlaceCaret(int32_t index);
  int32_t TargetBefore(int32_t from) const;
  int32_t TargetAfter(int32_t from) const;
  void Redraw();
  void MakeToolTip();

  std::vector<SGroup> m_groups;
  int32_t m_leftMargin = 4;
  int32_t m_topMargin = 4;
  int32_t m_rightMargin = 4;
  int32_t m_rowSpacing = 4;
  // Normal and dimmed icon per key.
  std::array<std::shared_ptr<const platform::Image>, 10> m_icons;
  std::shared_ptr<const platform::Font> m_regularFont;
  std::shared_ptr<const platform::Font> m_boldFont;
  std::shared_ptr<const platform::Font> m_underlinedFont;
  int32_t m_selected = -1;
  int32_t m_hot = -1;
  bool m_hasBibleCitations = false;
  bool m_hasTopics = false;
  bool m_pressed = false;
  bool m_flatMenus = false;
  bool m_keyboardHot = false;
  bool m_hasFocus = false;
  bool m_listening = false;
  platform::Point m_lastMousePoint{0, 0};
  // The listener goes before the tip it borrows.
  std::unique_ptr<fenkctls::CFENKToolTip> m_toolTip;
  std::unique_ptr<fenkctls::CFENKToolTipListener> m_toolTipListener;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  uint16_t m_language = 0xFFFF;
};

class CPublicationGroupsSpeakableItemIterator
    : public ureappframework::accessibility::ITextToSpeechItemIterator {
 public:
  // The control must outlive the iterator.
  explicit CPublicationGroupsSpeakableItemIterator(CPublicationGroupsCtrl& control);

  bool HasNext() override;
  bool HasPrevious() override { return false; }
  void Next() override;
  void Previous() override {}
  std::u16string GetCurrentItem() override;
  void MoveCursorToCurrentItem() override {}

 private:
  CPublicationGroupsCtrl& m_control;
  int32_t m_start = 0;
  int32_t m_current = -1;
  // Steps left: as many as there were groups when the walk began.
  int32_t m_remaining = 0;
};
