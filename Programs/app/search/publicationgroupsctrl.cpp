/*
 * Draws and runs a child window whose rows are groups of publications, each with an icon, a label
 * and a count, and reads the same groups aloud. SetResearchObjects decides which groups exist,
 * SetGroups replaces them with the caller's counts, states and descriptions, and LayoutRows gives
 * each shown group its place. Painting, hit testing and repainting all rest on that place, where
 * -1 means hidden. The selected row and the hot row are separate indexes into the same list: mouse
 * and arrow keys move the hot one, and SelectGroup turns a row into the selection and notifies the
 * parent.
 */
#include "app/search/publicationgroupsctrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/controls/applicationdisplaysettings.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/shell/activeworkbenchpage.h"
#include "fenkboimp/languages/suggestedlinebreakinfo.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/fenktooltip.h"
#include "fenkctls/fenktooltiplistener.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/screen.h"
#include "platform/windows/waitcursor.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/publication/ipublication.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "urectls/iconresources.h"
#include "ureformats/publication/publicationlocationinfo.h"

namespace {

using sgctls::controls::FillSolid;
using sgctls::controls::FrameRect;
using sgctls::controls::GetControlColor;
namespace controls = sgctls::controls;

constexpr uint16_t kLabelFormat = 32125;
constexpr uint16_t kControlName = 32130;
constexpr uint16_t kNameSuffix = 32025;
// Label string, normal and dimmed icon per key.
struct SKeyResources {
  uint16_t label;
  uint16_t normalIcon;
  uint16_t dimmedIcon;
  const char16_t* fallback;
  const char16_t* spoken;
};
// The group key is the index into this table, so its rows must stay in the order of the key
// values.
constexpr SKeyResources kKeys[5] = {
    {32128, 1457, 1456, u"Suchergebnisse", u"search occurrences"},
    {32127, 1453, 1452, u"Bibelstellen", u"scriptures"},
    {32126, 1455, 1454, u"Quellenangaben", u"references"},
    {32129, 1459, 1458, u"Nachschlagewerke", u"topics"},
    {32124, 1451, 1450, u"Alle Publikationen", u"all publications"},
};
// The ellipsis appended to a cut description, three times.
constexpr char16_t kEllipsisCode = 2115;
// The tool-tip font's size without a setting.
constexpr int32_t kDefaultToolTipPoints = 10;
// Red is the lowest byte of a colour here and blue the highest, so the two low bytes full give
// yellow.
constexpr uint32_t kYellow = 0x00FFFF;

// Guards the table of five: a key outside 0 to 4 gets no label and no icon.
bool IsKey(int32_t key) { return key >= 0 && key < 5; }

std::u16string String(uint16_t id, const char16_t* fallback) {
  return sgutil::LoadApplicationString(id).value_or(fallback);
}

std::u16string LabelOf(int32_t key) {
  return IsKey(key) ? String(kKeys[key].label, kKeys[key].fallback) : std::u16string();
}

// Raises each colour channel, scaled to 0 to 1, to the exponent. Below 1 the result is lighter,
// and the smaller the exponent the lighter: a channel of 64 with 0.2 becomes 193. Channels of 0
// and 255 stay as they are, so a pure colour does not change.
uint32_t Lighten(uint32_t color, double exponent) {
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double c = static_cast<double>((color >> shift) & 0xFF) / 255.0;
    result |= static_cast<uint32_t>(255.0 * std::pow(c, exponent)) << shift;
  }
  return result;
}

platform::Rect Grown(const platform::Rect& rect, int32_t by) {
  return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

bool IsEmpty(const platform::Rect& rect) {
  return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Whether the publication gives a location range (first or second).
bool HasLocationRange(ure::IPublication& publication) {
  const ure::CPublicationLocationInfo& info = publication.GetLocationInfo();
  uint32_t first = 0;
  uint32_t last = 0;
  constexpr uint32_t kRange = ure::CPublicationLocationInfo::kFirstLocationRange;
  return info.GetPair(kRange, first, last) || info.GetPair(kRange + 1, first, last);
}

}  // namespace

CPublicationGroupsCtrl::CPublicationGroupsCtrl() = default;

CPublicationGroupsCtrl::~CPublicationGroupsCtrl() {
  // The listener was made with a plain pointer to the tool tip and so has to go first; OnDestroy
  // and MakeToolTip keep the same order.
  m_toolTipListener.reset();
  m_toolTip.reset();
  // Still set only when OnDestroy has not run since the registration; the flag keeps the removal
  // from happening twice.
  if (m_listening) CApplicationPreferencesFacade::GetInstance()->RemovePropertyChangeListener(this);
}

bool CPublicationGroupsCtrl::Create(uint32_t exStyle, uint32_t style, const platform::Rect& rect,
                                    platform::WindowHandle parent, int32_t id) {
  if (!CreateControl(exStyle, style | platform::kWsChild, rect, parent, id)) return false;
  LoadIcons();
  return true;
}

void CPublicationGroupsCtrl::LoadIcons() {
  for (int32_t key = 0; key < 5; ++key) {
    // Each key owns two neighbouring places, the normal icon at 2 * key and the dimmed one after
    // it: key 3 has 6 and 7. OnPaint picks by the same sum.
    m_icons[static_cast<size_t>(2 * key)] = urectls::LoadSharedIcon(kKeys[key].normalIcon);
    m_icons[static_cast<size_t>(2 * key + 1)] = urectls::LoadSharedIcon(kKeys[key].dimmedIcon);
  }
}

void CPublicationGroupsCtrl::LoadFonts() {
  m_regularFont = CApplicationDisplaySettings::CreateUIFont();
  m_boldFont = CApplicationDisplaySettings::CreateBoldUIFont();
  m_underlinedFont = CApplicationDisplaySettings::CreateUnderlinedUIFont();
}

void CPublicationGroupsCtrl::OnCreate() {
  LoadFonts();
  CApplicationPreferencesFacade::GetInstance()->AddPropertyChangeListener(this);
  m_listening = true;
  m_flatMenus = false;
}

void CPublicationGroupsCtrl::OnDestroy() {
  m_toolTipListener.reset();
  m_toolTip.reset();
  if (m_listening) CApplicationPreferencesFacade::GetInstance()->RemovePropertyChangeListener(this);
  m_listening = false;
}

bool CPublicationGroupsCtrl::IsHighVisibility() {
  return CApplicationPreferencesFacade::GetInstance()
      ->GetAccessibilityHighVisibilityPubGroupsDisplay();
}

bool CPublicationGroupsCtrl::HasHelpPublication() {
  return IsHelpPublicationAvailable(m_researchObjects);
}

void CPublicationGroupsCtrl::PropertyChange(const appframework::CPropertyChangeEvent& event) {
  // The background colour is read from the preferences at every paint, so a repaint is all that a
  // change needs.
  if (event.GetProperty() == u"Accessibility") Redraw();
}

// Paints before it returns, where invalidating alone would leave the work to the next paint
// message.
void CPublicationGroupsCtrl::Redraw() {
  if (GetHandle() == platform::kNoWindow) return;
  platform::InvalidateRect(GetHandle(), nullptr, true);
  platform::UpdateWindow(GetHandle());
}

void CPublicationGroupsCtrl::SetResearchObjects(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider) {
  m_researchObjects = provider;
  // 0xFFFF stands for no language. SetLanguage never takes it as unchanged, so the tool tip is
  // then made anew each time.
  uint16_t language = 0xFFFF;
  if (provider.Get() != nullptr) {
    if (const auto library = provider->GetLibrary(); library.Get() != nullptr)
      language = library->GetLanguage();
  }
  SetLanguage(language);
  RebuildGroups();
}

void CPublicationGroupsCtrl::SetLanguage(uint16_t language) {
  if (language != 0xFFFF && language == m_language) return;
  m_language = language;
  MakeToolTip();
}

void CPublicationGroupsCtrl::MakeToolTip() {
  m_toolTipListener.reset();
  m_toolTip.reset();
  if (GetHandle() == platform::kNoWindow) return;
  try {
    // The research browser's tool-tip values: the size, the width and the
    // greatest height in layout units, centred, one block. The size is the
    // tool-tip font's point size, as the research browser's tips take it
    // (the display's pixels per inch in its place made a 96-point card that
    // showed little more than the ellipsis of a longer description).
    const auto& facade = CApplicationPreferencesFacade::GetInstance();
    int32_t points = facade != nullptr ? facade->GetTextSettings().toolTipPointSize : 0;
    if (points <= 0) points = kDefaultToolTipPoints;
    // A point is 1/72 inch: the default of 10 points gives 10 / 72 * 723, about 100.4 layout
    // units.
    const double size = static_cast<double>(points) / 72.0 * 723.0;
    auto tip = std::make_unique<fenkctls::CFENKToolTip>(
        sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CPrintTextPresentation()),
        CApplicationDisplaySettings::GetInstance().GetToolTipFontInfoDeciderFactory(),
        sgutil::TMngPointer<fenk::ISuggestedLineBreakInfoFactory>(
            new fenk::CSuggestedLineBreakInfoFactory()),
        sgutil::TMngPointer<fenk::CFENKPreparedText::IAttributeChange>(), size, 2892.0, 1928.0, 2,
        true);
    // A tip whose window cannot be made is dropped with the local pointer, and both members stay
    // empty; the mouse code therefore checks the listener for null.
    if (!tip->Create(GetHandle(), fenkctls::kTtsAlwaysTip)) return;
    m_toolTip = std::move(tip);
    m_toolTipListener =
        std::make_unique<fenkctls::CFENKToolTipListener>(m_toolTip.get(), GetHandle());
  } catch (const sgutil::CException&) {
    // Without fonts for the language the groups show no descriptions.
    m_toolTipListener.reset();
    m_toolTip.reset();
  }
}

// Builds the groups that the library can offer, in index order from top to bottom. All but the
// last begin disabled, until SetGroups brings other states. The selection falls back to the last
// group, all publications, and the parent gets no notification of it.
void CPublicationGroupsCtrl::RebuildGroups() {
  m_groups.clear();
  m_hasBibleCitations = false;
  m_hasTopics = false;
  const auto add = [this](int32_t key) {
    SGroup group;
    group.key = key;
    group.state = kDisabled;
    group.label = LabelOf(key);
    m_groups.push_back(std::move(group));
  };
  add(kSearchResults);
  ureapputil::IResearchObjectsProvider* provider = m_researchObjects.Get();
  sgutil::TMngPointer<ure::ILibrary> library;
  if (provider != nullptr) library = provider->GetLibrary();
  if (provider != nullptr && library.Get() != nullptr) {
    if (provider->GetPreferredBible().Get() != nullptr) {
      add(kBibleCitations);
      m_hasBibleCitations = true;
    }
    bool references = false;
    const uint32_t entries = library->GetEntryCount();
    // Stops at the first publication with a location range, since one is enough for the group; a
    // library without such a publication is read to its end.
    for (uint32_t entry = 0; entry < entries && !references; ++entry) {
      if (!library->IsEntryAvailable(entry)) continue;
      sgutil::TMngPointer<ure::IPublication> publication;
      // A publication that cannot be had (missing or damaged) is passed
      // over.
      try {
        library->GetPublication(publication, entry);
      } catch (const sgutil::CException&) {
        continue;
      }
      references = publication.Get() != nullptr && HasLocationRange(*publication);
    }
    if (references) add(kReferences);
    const auto works = provider->GetReferenceWorkCollection();
    // A help publication is enough for the topics group, also when there are no reference works.
    if ((works.Get() != nullptr && works->GetEntryCount() > 0) || HasHelpPublication()) {
      add(kTopics);
      m_hasTopics = true;
    }
  }
  SGroup all;
  all.key = kAllPublications;
  all.state = kNormal;
  all.label = LabelOf(kAllPublications);
  // This method does not run LayoutRows, so the one row that is shown in every case gets its place
  // here.
  all.top = m_topMargin;
  all.count = 1;
  m_groups.push_back(std::move(all));
  m_selected = GetGroupCount() - 1;
  m_hot = -1;
  if (GetHandle() != platform::kNoWindow) {
    // The window text carries the spoken name of the selected group, so it is renewed with the
    // selection.
    platform::SetWindowText(GetHandle(), GetAccessibleText());
    Invalidate();
  }
}

void CPublicationGroupsCtrl::SetGroups(const std::vector<SGroup>& groups) {
  const bool sameCount = groups.size() == m_groups.size();
  // Selection and hot row are kept by index, not by key, so new groups in another order put
  // another group under them.
  m_groups = groups;
  for (size_t i = 0; i < m_groups.size() && i < 5; ++i) {
    fenk::CFENKString& description = m_groups[i].description;
    // A description of exactly the limit stays whole; a longer one ends up three codes over the
    // limit because of the ellipsis.
    if (description.size() > kDescriptionLimit) {
      description.resize(kDescriptionLimit);
      description.append(3, kEllipsisCode);
    }
  }
  // With no groups at all this gives -1, which the users of the index test for.
  if (m_selected >= GetGroupCount()) m_selected = GetGroupCount() - 1;
  if (m_hot >= GetGroupCount()) m_hot = -1;
  // The rows' places hold at once: the parent sizes the control by them
  // before it next paints.
  LayoutRows();
  if (GetHandle() == platform::kNoWindow) return;
  // Paints at once when the number of groups is unchanged; otherwise the paint waits for the
  // parent's sizing.
  if (sameCount) {
    Redraw();
  } else {
    platform::InvalidateRect(GetHandle(), nullptr, true);
  }
}

CPublicationGroupsCtrl::SGroup CPublicationGroupsCtrl::GetGroupAt(int32_t index) const {
  if (index < 0 || index >= GetGroupCount()) return {};
  return m_groups[static_cast<size_t>(index)];
}

int32_t CPublicationGroupsCtrl::FindGroupIndex(int32_t key) const {
  for (int32_t i = 0; i < GetGroupCount(); ++i) {
    if (m_groups[static_cast<size_t>(i)].key == key) return i;
  }
  return -1;
}

int32_t CPublicationGroupsCtrl::GetSelectedGroupKey() const {
  if (m_selected < 0 || m_selected >= GetGroupCount()) return kAllPublications;
  return m_groups[static_cast<size_t>(m_selected)].key;
}

int32_t CPublicationGroupsCtrl::GetCurrentGroupKey() const {
  // The hot group goes before the selected one, so reading aloud starts where the arrows or the
  // mouse stand.
  if (m_hot >= 0 && m_hot < GetGroupCount()) return m_groups[static_cast<size_t>(m_hot)].key;
  return GetSelectedGroupKey();
}

std::u16string CPublicationGroupsCtrl::GetSelectedLabel() const {
  if (m_selected < 0 || m_selected >= GetGroupCount()) return {};
  return m_groups[static_cast<size_t>(m_selected)].label;
}

// The new index and window text are in place before the parent is notified, so a handler that asks
// the control sees the new group. The handler may also replace the groups; RepaintRow tests the
// index again for that reason. Choosing the group that is already selected notifies the parent
// once more, and an index outside the list does nothing.
void CPublicationGroupsCtrl::SelectGroup(int32_t index) {
  if (index < 0 || index >= GetGroupCount()) return;
  platform::CWaitCursor wait;
  RepaintRow(m_selected);
  m_selected = index;
  platform::SetWindowText(GetHandle(), GetAccessibleText());
  Notify(kSelectedCode, m_groups[static_cast<size_t>(index)].key);
  RepaintRow(index);
  Update();
}

bool CPublicationGroupsCtrl::SelectGroupByKey(int32_t key) {
  const int32_t index = FindGroupIndex(key);
  if (index < 0) return false;
  SelectGroup(index);
  return true;
}

// Places the shown groups one below the other and marks the others with -1. Say the top margin is
// 4, the spacing 6 and the row height 16: the first row is at 4, the second at 4 + 6 + 16 = 26,
// and all publications after it at 26 + 22 + 1 + 6 = 55. Hidden groups take no room.
void CPublicationGroupsCtrl::LayoutRows() {
  int32_t y = m_topMargin;
  bool first = true;
  for (SGroup& group : m_groups) {
    if (!IsShown(group)) {
      group.top = -1;
      continue;
    }
    if (!first) {
      // A separator line and a spacing more before "all publications".
      y += m_rowSpacing + kRowHeight + (group.key == kAllPublications ? 1 + m_rowSpacing : 0);
    }
    first = false;
    group.top = y;
  }
}

// Takes the place of the lowest shown row, so LayoutRows must have run for the current groups.
// With the last row at 55, a spacing of 6 and a row height of 16 the height is 77.
int32_t CPublicationGroupsCtrl::GetPreferredHeight() const {
  if (m_groups.empty()) return 0;
  int32_t top = -1;
  for (const SGroup& group : m_groups) {
    if (group.top != -1) top = group.top;
  }
  return m_rowSpacing + kRowHeight + top;
}

// Copies the format and puts in the values where the marks stand, so "Topics" with a count of 12
// becomes "Topics [12]". The label goes straight to the result and is not searched for marks
// itself. A negative count means that there is none to show, and the label stands alone.
std::u16string CPublicationGroupsCtrl::FormatLabel(const SGroup& group) {
  if (group.key == kAllPublications || group.count < 0) return group.label;
  // "%1 [%2!d!]": the label, then the count.
  const std::u16string format = String(kLabelFormat, u"%1 [%2!d!]");
  std::u16string text;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 2, u"%1") == 0) {
      text += group.label;
      ++i;
    } else if (format.compare(i, 5, u"%2!d!") == 0) {
      for (const char c : std::to_string(group.count)) text.push_back(static_cast<char16_t>(c));
      // Together with the loop's own step this passes the five characters of the mark.
      i += 4;
    } else {
      text.push_back(format[i]);
    }
  }
  return text;
}

std::u16string CPublicationGroupsCtrl::GetAccessibleText() const {
  std::u16string text = String(kControlName, u"suchoptionen-steuerung") + u", ";
  const int32_t key = GetSelectedGroupKey();
  if (IsKey(key)) {
    text +=
        LabelOf(key) + u" " + sgutil::LoadApplicationString(kNameSuffix).value_or(std::u16string());
  }
  return text;
}

// Child 0 is the control itself and child n is the group at index n - 1, hidden groups included.
// For a number beyond the groups the name is left untouched and the error code comes back.
int32_t CPublicationGroupsCtrl::GetAccessibleName(int32_t childId, std::u16string& name) const {
  if (childId == 0) {
    name = GetAccessibleText();
    return 0;
  }
  if (childId < 1 || childId > GetGroupCount()) return kEInvalidArg;
  name = m_groups[static_cast<size_t>(childId - 1)].label;
  return 0;
}

// A group without results is hidden, with two exceptions: all publications is shown in every
// state, and the search results stay with a count of 0 as long as they are not disabled.
bool CPublicationGroupsCtrl::IsShown(const SGroup& group) {
  return group.key == kAllPublications || group.count > 0 ||
         (group.key == kSearchResults && group.state != kDisabled);
}

// Grows the row by 2 on each side because OnPaint draws the frame 1 pixel outside the row; a
// smaller rectangle would leave parts of an old frame behind after RepaintRow. Four times -1
// stands for a hidden or unknown row.
platform::Rect CPublicationGroupsCtrl::GetRowRect(int32_t index) const {
  if (index < 0 || index >= GetGroupCount() || m_groups[static_cast<size_t>(index)].top == -1) {
    return {-1, -1, -1, -1};
  }
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  const int32_t top = m_groups[static_cast<size_t>(index)].top;
  return Grown({client.left + m_leftMargin, top, client.right - m_rightMargin, top + kRowHeight},
               2);
}

int32_t CPublicationGroupsCtrl::HitTest(platform::Point point) const {
  for (int32_t i = 0; i < GetGroupCount(); ++i) {
    if (m_groups[static_cast<size_t>(i)].top == -1) continue;
    if (controls::RectContains(GetRowRect(i), point)) return i;
  }
  return -1;
}

void CPublicationGroupsCtrl::RepaintRow(int32_t index) {
  if (index < 0 || index >= GetGroupCount() || GetHandle() == platform::kNoWindow) return;
  const platform::Rect rect = GetRowRect(index);
  if (rect.left == -1 && rect.right == -1) return;
  // The background need not be erased, as OnPaint fills the whole client area itself.
  platform::InvalidateRect(GetHandle(), &rect, false);
}

// The record lives only for this call, so the parent must read the key while it handles the
// notification.
void CPublicationGroupsCtrl::Notify(int32_t code, int32_t key) {
  SNotify record;
  record.hdr.code = code;
  record.key = key;
  SendNotify(record.hdr);
}

// Repaints only the new row; the caller must have the old one repainted before, while its index is
// still known. For the mouse the cursor's place is kept in client coordinates, and OnMouse
// measures later moves from there. Keyboard moves leave that place alone.
void CPublicationGroupsCtrl::SetHot(int32_t index, bool fromMouse) {
  m_hot = index;
  RepaintRow(index);
  Update();
  if (fromMouse) {
    platform::Point cursor;
    platform::GetCursorPos(cursor);
    platform::ScreenToClient(GetHandle(), cursor);
    m_lastMousePoint = cursor;
  }
}

// The index is reset before the repaint, so the row is drawn without its frame. A press under way
// is given up as well, and a later release then selects nothing.
void CPublicationGroupsCtrl::ClearHot() {
  if (m_hot < 0) return;
  const int32_t old = m_hot;
  m_pressed = false;
  m_lastMousePoint = {0, 0};
  m_hot = -1;
  RepaintRow(old);
  Update();
}

void CPublicationGroupsCtrl::PlaceCaret(int32_t index) {
  const platform::Rect row = GetRowRect(index);
  platform::SetCaretPos(m_leftMargin + kIconSize + row.left, (row.top + row.bottom) / 2);
}

// Hidden groups are passed over. Above the first shown group the walk goes on at all publications,
// the bottom row.
int32_t CPublicationGroupsCtrl::TargetBefore(int32_t from) const {
  for (int32_t i = from - 1; i >= 0; --i) {
    if (IsShown(m_groups[static_cast<size_t>(i)])) return i;
  }
  return FindGroupIndex(kAllPublications);
}

// Below the last shown group the walk goes on at index 0; -1 comes back only for an empty list.
int32_t CPublicationGroupsCtrl::TargetAfter(int32_t from) const {
  for (int32_t i = from + 1; i < GetGroupCount(); ++i) {
    if (IsShown(m_groups[static_cast<size_t>(i)])) return i;
  }
  return GetGroupCount() > 0 ? 0 : -1;
}

// The arrows move only the hot row and tell the parent so; the selection changes with Return,
// which takes the hot row, or the selected one when no row is hot. Only Return counts as handled.
bool CPublicationGroupsCtrl::OnKeyDown(int32_t key) {
  int32_t target = -1;
  switch (key) {
    case controls::kVkReturn: {
      const int32_t index = m_hot >= 0 ? m_hot : m_selected;
      if (index < 0 || index >= GetGroupCount()) return false;
      SelectGroup(index);
      ClearHot();
      return true;
    }
    case controls::kVkLeft:
    case controls::kVkUp:
      if (m_hot >= 0) {
        target = TargetBefore(m_hot);
      } else if (m_selected >= 0) {
        // From the first group an upward arrow makes that group itself hot instead of wrapping to
        // the bottom.
        target = m_selected == 0 ? m_selected : TargetBefore(m_selected);
      }
      break;
    case controls::kVkRight:
    case controls::kVkDown:
      if (m_hot >= 0) {
        target = TargetAfter(m_hot);
      } else if (m_selected >= 0) {
        target = TargetAfter(m_selected);
      }
      break;
    default:
      return false;
  }
  if (target != m_hot && target >= 0 && target < GetGroupCount()) {
    RepaintRow(m_hot);
    // Set before SetHot, whose update can paint the row: OnPaint frames a disabled row only while
    // this flag stands and clears it on the way.
    m_keyboardHot = true;
    SetHot(target, false);
    PlaceCaret(target);
    Notify(kHotMovedCode, m_groups[static_cast<size_t>(target)].key);
  }
  // The arrows go on to the default handling.
  return false;
}

void CPublicationGroupsCtrl::OnMouse(uint32_t message, platform::Point point, platform::WParam) {
  switch (message) {
    case platform::kWmMouseMove: {
      const int32_t index = HitTest(point);
      if (index < 0 || index == m_hot) break;
      // Small movements do not change the hot row, so a mouse that is merely nudged does not take
      // it from the arrow keys. With the last place at (50, 20) a move to (53, 23) is ignored,
      // while (55, 20) counts.
      if (std::abs(point.x - m_lastMousePoint.x) <= 4 && std::abs(point.y - m_lastMousePoint.y) < 5)
        break;
      m_pressed = false;
      RepaintRow(m_hot);
      SetHot(index, true);
      if (m_toolTipListener != nullptr) {
        m_toolTipListener->TextContextChanged(point.x, point.y, index, -1,
                                              m_groups[static_cast<size_t>(index)].description,
                                              m_language, true);
      }
      // Asks for the leave message, on which WindowProc clears the hot row and tells the tool tip
      // that no row is meant.
      TrackMouseLeave();
      break;
    }
    case platform::kWmLButtonDown:
    case platform::kWmLButtonDblClk: {
      const int32_t index = HitTest(point);
      if (index >= 0) {
        // Clears the old row first, because ClearHot also resets the pressed flag; the flag is set
        // only after it.
        if (m_hot != index) ClearHot();
        SetHot(index, true);
        m_pressed = true;
      }
      platform::SetFocus(GetHandle());
      break;
    }
    case platform::kWmLButtonUp:
      if (m_hot >= 0 && m_pressed) {
        m_pressed = false;
        // A click counts only when the button is released on the row where it was pressed, and a
        // disabled group cannot be chosen with the mouse.
        if (HitTest(point) == m_hot && m_groups[static_cast<size_t>(m_hot)].state != kDisabled)
          SelectGroup(m_hot);
      }
      break;
    default:
      break;
  }
}

void CPublicationGroupsCtrl::OnSetFocus() {
  // A thread's windows share one caret, so it is made when the focus comes and destroyed when the
  // focus goes.
  if (platform::CreateCaret(GetHandle(), false, 0, 0) && m_selected >= 0) PlaceCaret(m_selected);
  m_hasFocus = true;
  Redraw();
}

void CPublicationGroupsCtrl::OnKillFocus() {
  // Reset before the repaints that follow, so that the selected row is drawn without the focus
  // colours.
  m_hasFocus = false;
  Invalidate();
  ClearHot();
  platform::DestroyCaret();
  controls::NmHdr header;
  header.code = controls::kNmKillFocus;
  SendNotify(header);
}

platform::LResult CPublicationGroupsCtrl::WindowProc(uint32_t message, platform::WParam wParam,
                                                     platform::LParam lParam) {
  switch (message) {
    case platform::kWmGetDlgCode:
      return 0x1;  // the arrow keys
    case platform::kWmContextMenu:
      // The message ends here and does not reach the base class.
      return 0;
    case platform::kWmMouseLeave:
      ClearHot();
      if (m_toolTipListener != nullptr) {
        m_toolTipListener->TextContextChanged(0, 0, -1, -1, fenk::CFENKString(), 0, false);
      }
      return 0;
    case controls::kWmSettingChange:
      // The user interface font may have changed with the settings, so the fonts are made anew
      // before the repaint.
      LoadFonts();
      m_flatMenus = false;
      Redraw();
      return 0;
    default:
      return CControl::WindowProc(message, wParam, lParam);
  }
}

void CPublicationGroupsCtrl::OnPaint(platform::DeviceContext& context,
                                     const platform::Rect& client) {
  const uint32_t face = GetControlColor(controls::kColorBtnFace);
  const uint32_t shadow = GetControlColor(controls::kColorBtnShadow);
  FillSolid(context, client,
            IsHighVisibility() ? kYellow : GetControlColor(controls::kColorBtnHighlight));
  // The grey icon column is drawn only when the control is taller than two rows.
  if (client.bottom - client.top > 2 * kRowHeight) {
    FillSolid(context,
              {client.left, client.top, client.left + kIconSize + 2 * m_leftMargin, client.bottom},
              face);
  }
  // The band behind all publications is one row high with a spacing above and below. For a height
  // of 77, a row height of 16 and a spacing of 6 it begins at 77 - 28 = 49, right under the
  // separator line.
  FillSolid(
      context,
      {client.left, client.bottom - (kRowHeight + 2 * m_rowSpacing), client.right, client.bottom},
      face);
  FrameRect(context, client, shadow);
  // Keeps the rows off the right and bottom edges of the frame just drawn.
  context.IntersectClipRect({client.left, client.top, client.right - 1, client.bottom - 1});

  const uint32_t highlight =
      GetControlColor(m_flatMenus ? controls::kColorMenuHilight : controls::kColorHighlight);
  std::shared_ptr<const platform::Font> previous;
  if (m_boldFont) previous = context.SelectFont(m_boldFont);
  // Needed here too, as RebuildGroups changes the groups without laying them out.
  LayoutRows();
  bool first = true;
  for (int32_t index = 0; index < GetGroupCount(); ++index) {
    const SGroup& group = m_groups[static_cast<size_t>(index)];
    if (group.top == -1) continue;
    const int32_t y = group.top;
    // "All publications" below the others, under a line of its own.
    if (!first && group.key == kAllPublications) {
      // The line lies in the extra pixel that LayoutRows leaves: with the row at 55 and a spacing
      // of 6 it is drawn at 48.
      const int32_t line = y - m_rowSpacing - 1;
      FillSolid(context, {client.left, line, client.right, line + 1}, shadow);
    }
    first = false;
    const platform::Rect text{2 * m_leftMargin + kIconSize, y, client.right - m_rightMargin,
                              y + kRowHeight};
    const platform::Rect row{m_leftMargin, y, text.right, y + kRowHeight};

    const bool hot = index == m_hot;
    const bool selected = index == m_selected;
    if (hot && group.state != kSelected && !selected) {
      const bool framed = (group.state != kDisabled || m_keyboardHot) && !IsEmpty(text);
      // Cleared by this one paint, so a disabled row reached with the arrows loses its frame at
      // the next repaint.
      m_keyboardHot = false;
      if (framed) {
        if (m_flatMenus) FillSolid(context, row, Lighten(highlight, 0.07));
        FrameRect(context, Grown(row, 1), highlight);
      }
    }
    int32_t state = group.state;
    // The selection shows only on a group whose state is normal or 0; with another state the group
    // keeps the look of that state.
    if (selected && (state == 0 || state == kNormal)) state = kSelected;
    uint32_t textColor = GetControlColor(controls::kColorBtnText);
    bool dimmed = false;
    if (state == kSelected) {
      if (!IsEmpty(text)) {
        uint32_t fill = face;
        if (m_flatMenus) {
          // The lower the exponent the paler the fill: strongest with the focus, weaker under the
          // mouse, palest otherwise. Only the strong fill needs the highlight's own text colour.
          fill = Lighten(highlight, m_hasFocus ? 0.7 : (hot ? 0.4 : 0.2));
          if (m_hasFocus) textColor = GetControlColor(controls::kColorHighlightText);
        } else if (m_hasFocus) {
          fill = highlight;
          textColor = GetControlColor(controls::kColorHighlightText);
        }
        FillSolid(context, row, fill);
        FrameRect(context, Grown(row, 1), highlight);
      }
    } else if (state == kDisabled) {
      dimmed = true;
      textColor = GetControlColor(controls::kColorGrayText);
    } else if (state != kNormal) {
      // A state that is none of the three gets the dimmed icon but keeps the normal text colour.
      dimmed = true;
    }
    if (IsKey(group.key)) {
      const auto& icon = m_icons[static_cast<size_t>(2 * group.key + (dimmed ? 1 : 0))];
      if (icon != nullptr && icon->width > 0) {
        platform::DrawImage(
            context, *icon,
            {0, 0, static_cast<int32_t>(icon->width), static_cast<int32_t>(icon->height)},
            {m_leftMargin, y, kIconSize, kIconSize});
      }
    }
    controls::DrawTextLine(context, {text.left + m_leftMargin, text.top, text.right, text.bottom},
                           FormatLabel(group), textColor, controls::ETextAlign::kLeft, true);
  }
  // Puts the former font back, so the context does not keep a font that LoadFonts may replace.
  if (previous) context.SelectFont(previous);
}

// --- the groups read aloud ----------------------------------------------------

CPublicationGroupsSpeakableItemIterator::CPublicationGroupsSpeakableItemIterator(
    CPublicationGroupsCtrl& control)
    : m_control(control) {
  // A walk starts at the current group, or at the first one when no group
  // is selected or hot, and takes as many steps as there are groups.
  if (control.GetHotIndex() >= 0 || control.GetSelectedIndex() >= 0) {
    // FindGroupIndex gives -1 for a key that is not in the list, and the walk then starts at the
    // first group.
    m_start = std::max(0, control.FindGroupIndex(control.GetCurrentGroupKey()));
  }
  m_remaining = control.GetGroupCount();
}

bool CPublicationGroupsSpeakableItemIterator::HasNext() { return m_remaining > 0; }

// The first step lands on the start group and later ones wrap at the end: with 4 groups and a
// start at 2 the walk gives 2, 3, 0, 1. Hidden groups are visited too.
void CPublicationGroupsSpeakableItemIterator::Next() {
  if (m_remaining <= 0) return;
  --m_remaining;
  const int32_t count = m_control.GetGroupCount();
  if (m_current == -1) {
    m_current = m_start;
  } else {
    ++m_current;
  }
  // The groups may have changed since the walk began.
  if (m_current >= count) m_current = 0;
}

// Empty before the first step and when the groups have become fewer than the index needs.
// Otherwise the text is the spoken name with the count, such as "scriptures, 12 results".
std::u16string CPublicationGroupsSpeakableItemIterator::GetCurrentItem() {
  if (m_current < 0 || m_current >= m_control.GetGroupCount()) return {};
  const CPublicationGroupsCtrl::SGroup group = m_control.GetGroupAt(m_current);
  // All publications is spoken by name alone; its count is a fixed 1 from RebuildGroups and not a
  // number of results.
  if (group.key == CPublicationGroupsCtrl::kAllPublications) return kKeys[4].spoken;
  std::u16string text = IsKey(group.key) ? kKeys[group.key].spoken : u"";
  text += u", ";
  for (const char c : std::to_string(group.count)) text.push_back(static_cast<char16_t>(c));
  return text + u" results";
}
