/*
 * Puts a category combo box into a publication navigation toolbar and tells the bar's owner when
 * another category is chosen. Creating the window makes the child controls; FillCombo lists the
 * categories with a publication in the view, and Layout fits the combo between the bar's buttons.
 * FillCombo measures the widths Layout uses, so it runs first. The combo's entries and m_keys run
 * in parallel, with entry 0 standing for all categories under an empty key. Closing the list leads
 * through WindowProc to OnCloseUp, which compares the choice with m_selection and sends the
 * notification.
 */
#include "app/search/mostoccurrencesnavigationtoolbar.h"

#include <algorithm>

#include "app/controls/applicationdisplaysettings.h"
#include "platform/graphics/devicecontext.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "sgctls/controls/combobox.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ipublicationcard.h"
#include "ure/views/ilibraryview.h"

namespace {

constexpr uint32_t kComboStyle = 0x50210043;
constexpr int32_t kComboHeight = 22;

// The fallback serves when the string cannot be loaded from the resources.
std::u16string BarText(uint16_t id, const char16_t* fallback) {
  return sgutil::LoadApplicationString(id).value_or(std::u16string(fallback));
}

// Whether some publication of the category is in the view.
bool CategoryShown(ure::ILibrary& library, ure::ILibraryView* view, const fenk::CFENKString& key) {
  // Walks the cards until one of the category is found in the view; this runs once for each
  // category while the combo is filled. Without a catalogue or view no category counts as shown,
  // which leaves only the entry for all.
  ure::ICardCatalog* catalogue = library.GetCardCatalog();
  if (catalogue == nullptr || view == nullptr) return false;
  const uint32_t cards = catalogue->GetCardCount();
  for (uint32_t index = 0; index < cards; ++index) {
    ure::IPublicationCard* card = catalogue->GetCard(index);
    if (card == nullptr || !card->HasCategory(key)) continue;
    int32_t item = -1;
    if (view->FindPublicationItem(static_cast<int32_t>(card->GetEntry()), item, false)) return true;
  }
  return false;
}

}  // namespace

sgctls::accessibility::HRESULT
CMostOccurrencesNavigationToolBar::CAccessibleCategoryComboBox::GetAccessibleDescription(
    int32_t childId, std::u16string& description) {
  // Only the control itself, child 0, has a description. In accessibility mode the call succeeds
  // with an empty text.
  if (childId != 0) return sgctls::accessibility::E_INVALIDARG;
  description.clear();
  if (CApplicationDisplaySettings::GetInstance().IsAccessibilityMode())
    return sgctls::accessibility::S_OK;
  // The description's own text is empty: a blank and the chosen category.
  description = sgutil::LoadApplicationString(32024).value_or(std::u16string()) + u" " + GetText();
  return sgctls::accessibility::S_OK;
}

// The window is destroyed while this class's members and overrides still exist; during a base
// destructor virtual calls no longer reach them.
CMostOccurrencesNavigationToolBar::~CMostOccurrencesNavigationToolBar() { DestroyControl(); }

// False makes WindowProc fail the creation of the whole bar. Only the label and the combo are
// required; a tooltip that cannot be made is simply left out.
bool CMostOccurrencesNavigationToolBar::CreateChildren() {
  if (!m_label.CreateControl(0, platform::kWsChild, {0, 0, 0, 0}, GetHandle(), kLabelId,
                             BarText(32096, u"Ergebnisse nach Kategorien:"))) {
    return false;
  }
  if (!m_combo.Create(kComboStyle, {0, 0, 0, 0}, GetHandle(), kComboId)) return false;
  // The font is set before FillCombo, because the entries are measured with it.
  m_comboFont = CApplicationDisplaySettings::CreateUIFont();
  if (m_comboFont) m_combo.SetFont(m_comboFont, false);
  if (m_library.Get() != nullptr) FillCombo();
  if (m_toolTip.Create(GetHandle(), 0)) {
    m_toolTip.AddTool(static_cast<uint32_t>(kComboId),
                      BarText(32103, u"Ergebnisse nach Kategorien").c_str());
  }
  // The children were created with empty rectangles and get their real size here.
  Layout();
  return true;
}

int32_t CMostOccurrencesNavigationToolBar::TextWidth(const std::u16string& text) const {
  platform::DeviceContext measure(1, 1);
  // Measures with the font the combo draws in: the bar's own if it could be made, else the one the
  // combo reports.
  measure.SelectFont(m_comboFont ? m_comboFont : m_combo.GetFont());
  int32_t width = 0;
  int32_t height = 0;
  measure.GetTextExtentPoint(text, width, height);
  return width;
}

void CMostOccurrencesNavigationToolBar::FillCombo() {
  // SetLibrary may come before the window exists; CreateChildren fills the combo then.
  if (m_combo.GetHandle() == platform::kNoWindow) return;
  m_widest = 0;
  m_narrowest = 0;
  m_combo.ResetContent();
  m_keys.clear();
  // Adds to the combo and to m_keys together, so an entry's index finds its key. A narrowest width
  // of 0 means nothing has been measured yet.
  const auto add = [&](const std::u16string& text, const fenk::CFENKString& key) {
    const int32_t width = TextWidth(text);
    m_widest = std::max(m_widest, width);
    if (m_narrowest == 0 || width < m_narrowest) m_narrowest = width;
    m_combo.AddString(text);
    m_keys.push_back(key);
  };
  add(BarText(32102, u"Alle"), {});
  if (m_library.Get() != nullptr) {
    const uint32_t categories = m_library->GetGroupCount();
    for (uint32_t category = 0; category < categories; ++category) {
      const fenk::CFENKString key = m_library->GetCategoryName(category);
      if (!CategoryShown(*m_library, m_libraryView.Get(), key)) continue;
      add(m_library->GetGroupText(category), key);
    }
  }
  // Room for the drop-down button and the frame around the text. With a scroll bar of 17, an edge
  // of 2 and a border of 1 this adds 17 + 3 * 3 = 26 pixels.
  const int32_t margins = platform::GetSystemMetrics(platform::kSmCxVScroll) +
                          3 * (platform::GetSystemMetrics(platform::kSmCxEdge) +
                               platform::GetSystemMetrics(platform::kSmCxBorder));
  m_widest += margins;
  m_narrowest += margins;
  // Refilling goes back to the entry for all categories without sending a notification.
  m_selection = 0;
  m_combo.SetCurSel(0);
}

void CMostOccurrencesNavigationToolBar::Layout() {
  if (m_combo.GetHandle() == platform::kNoWindow) return;
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  int32_t free = client.right - client.left - 4 * platform::GetSystemMetrics(platform::kSmCxBorder);
  // With buttons the combo takes the place of button 30043 and leaves the
  // others theirs; a bar without buttons is the combo's alone.
  const int32_t place = CommandToIndex(kCategoryPlaceCommand);
  if (place >= 0) {
    // The number field's width first: it is one of the others.
    LayoutEdit();
    int32_t buttons = 0;
    for (int32_t i = 0; i < GetButtonCount(); ++i) {
      const platform::Rect rect = GetItemRect(i);
      if (i != place) buttons += rect.right - rect.left;
    }
    // The bar's margins and the room the place keeps beside the combo.
    free -= buttons + 2 * kBorder + 2 * platform::GetSystemMetrics(platform::kSmCxEdge);
  }
  // A stretching combo takes the free room but not less than its narrowest entry: with 80 as
  // narrowest, 200 free gives 200 and 60 free gives 80. Otherwise the widest entry decides.
  const int32_t width = std::max(0, m_stretch ? std::max(m_narrowest, free) : m_widest);
  if (place >= 0) {
    sgctls::TbButton button = GetButton(place);
    const int32_t placeWidth = width + 2 * platform::GetSystemMetrics(platform::kSmCxEdge);
    // For a separator the image field holds its width. The button is set only when something
    // differs, so a repeated layout leaves the toolbar alone.
    if (button.style != sgctls::kTbStyleSep || button.image != placeWidth) {
      button.style = sgctls::kTbStyleSep;
      button.image = placeWidth;
      SetButton(place, button);
    }
  }
  const int32_t height = std::min(kComboHeight, std::max(0, client.bottom - client.top));
  // Centred, then raised by one border: a bar 30 high with a combo of 22 gives 4 - 1 = 3.
  const int32_t y = std::max(0, (client.bottom - client.top - height) / 2 -
                                    platform::GetSystemMetrics(platform::kSmCyBorder));
  platform::MoveWindow(m_combo.GetHandle(), 0, y, width, height, true);
  platform::MoveWindow(m_label.GetHandle(), 0, y, width, height, true);
  // The place's new width can shift the buttons after it, so the number field is laid out again.
  if (place >= 0) LayoutEdit();
}

void CMostOccurrencesNavigationToolBar::SetLibrary(
    const sgutil::TMngPointer<ure::ILibrary>& library,
    const sgutil::TMngPointer<ure::ILibraryView>& libraryView) {
  m_library = library;
  m_libraryView = libraryView;
  FillCombo();
  Layout();
}

// An empty key means either entry 0, all categories, or an entry out of range.
fenk::CFENKString CMostOccurrencesNavigationToolBar::GetCategoryKey(int32_t entry) const {
  if (entry < 0 || entry >= GetEntryCount()) return {};
  return m_keys[static_cast<size_t>(entry)];
}

// Sends no notification. As m_selection follows, closing the list on this entry later does not
// count as a new choice.
void CMostOccurrencesNavigationToolBar::SelectCategory(int32_t entry) {
  m_selection = entry;
  if (m_combo.GetHandle() != platform::kNoWindow) m_combo.SetCurSel(entry);
}

void CMostOccurrencesNavigationToolBar::FocusCategories() {
  if (m_combo.GetHandle() != platform::kNoWindow) platform::SetFocus(m_combo.GetHandle());
}

void CMostOccurrencesNavigationToolBar::OnCloseUp() {
  const int32_t chosen = m_combo.GetCurSel();
  if (chosen < 0 || chosen >= m_combo.GetCount()) {
    // Nothing valid chosen: the remembered entry shows again.
    m_combo.SetCurSel(m_selection);
  } else {
    if (m_combo.GetDroppedState()) m_combo.ShowDropDown(false);
    if (chosen != m_selection) {
      // Stored before the notification goes out, so a handler that asks the bar already finds the
      // new entry.
      m_selection = chosen;
      SCategoryChosen record;
      record.hdr.code = kCategoryChosenCode;
      record.entry = chosen;
      SendNotify(record.hdr);
    }
  }
  m_toolTip.Hide();
}

void CMostOccurrencesNavigationToolBar::OnSize(int32_t width, int32_t height) {
  CPublicationNavigationToolBar::OnSize(width, height);
  Layout();
}

platform::LResult CMostOccurrencesNavigationToolBar::WindowProc(uint32_t message,
                                                                platform::WParam wParam,
                                                                platform::LParam lParam) {
  switch (message) {
    case platform::kWmCreate: {
      // The base class handles creation first and its failure is passed on; a -1 from this message
      // makes the window's creation fail.
      const platform::LResult result =
          CPublicationNavigationToolBar::WindowProc(message, wParam, lParam);
      if (result == -1) return -1;
      return CreateChildren() ? result : -1;
    }
    case platform::kWmCommand:
      // The low word carries the control's id, the high word its notification code. Other commands
      // go on to the base class.
      if ((wParam & 0xFFFF) == static_cast<platform::WParam>(kComboId) &&
          ((wParam >> 16) & 0xFFFF) == sgctls::controls::kCbnCloseUp) {
        OnCloseUp();
        return 0;
      }
      break;
    case sgctls::controls::kWmSettingChange: {
      const platform::LResult result =
          CPublicationNavigationToolBar::WindowProc(message, wParam, lParam);
      m_comboFont = CApplicationDisplaySettings::CreateUIFont();
      if (m_comboFont) m_combo.SetFont(m_comboFont, true);
      Layout();
      Invalidate();
      return result;
    }
    default:
      break;
  }
  return CPublicationNavigationToolBar::WindowProc(message, wParam, lParam);
}
