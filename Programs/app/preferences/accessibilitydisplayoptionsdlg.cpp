/*
 * Shows four check boxes, a colour button and a slider for display options, working on copies of
 * the values given to the constructor. DoModal leads to OnInitDialog, which makes the two controls
 * the template lacks and fills everything from the members. Ticking or clearing the caret frame's
 * box enables or disables the controls that belong to it. Only OnOK writes to the members, so
 * after a cancelled dialog GetOptions returns the values as they were given.
 */
#include "app/preferences/accessibilitydisplayoptionsdlg.h"

#include <algorithm>

#include "app/preferences/optionspropertysheet.h"
#include "platform/graphics/image.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/bitmapslider.h"
#include "sgctls/colorbtn.h"
#include "sgctls/controls/simplecontrols.h"

namespace controls = sgctls::controls;

namespace {

using Kind = controls::EDialogItemKind;
using Dlg = CAccessibilityDisplayOptionsDlg;

// Places of the colour button and the slider, which are no template items and are made in
// OnInitDialog. They stand to the right of their labels in Template, so a label that moves there
// needs its rectangle moved here.
constexpr platform::Rect kColorRect{150, 176, 210, 198};
constexpr platform::Rect kSliderRect{150, 210, 330, 232};

controls::SDialogTemplate Template() {
  controls::SDialogTemplate result;
  result.title = u"Anzeigeoptionen";
  result.width = 380;
  result.height = 310;
  result.items = {
      {Kind::kCheckBox,
       Dlg::kHighVisibilityPubGroups,
       {16, 16, 360, 36},
       u"&Publikationsgruppen gut sichtbar anzeigen"},
      {Kind::kCheckBox,
       Dlg::kHighVisibilitySplitter,
       {16, 44, 360, 64},
       u"&Fensterteiler gut sichtbar anzeigen"},
      {Kind::kCheckBox,
       Dlg::kHighContrastBrowser,
       {16, 72, 360, 92},
       u"&Hoher Kontrast im Browser"},
      {Kind::kCheckBox,
       Dlg::kCaretFrame,
       {16, 140, 360, 160},
       u"&Rahmen um die Einfügemarke anzeigen"},
      {Kind::kStaticText, Dlg::kColorLabel, {36, 178, 140, 196}, u"Rahmen&farbe:"},
      {Kind::kStaticText, Dlg::kTransparencyLabel, {36, 212, 140, 230}, u"&Transparenz:"},
      {Kind::kStaticText, Dlg::kOpaqueLabel, {150, 236, 230, 252}, u"Deckend"},
      {Kind::kStaticText, Dlg::kClearLabel, {270, 236, 340, 252}, u"Durchsichtig"},
      {Kind::kDefaultButton, controls::kIdOk, {184, 268, 272, 294}, u"OK"},
      {Kind::kButton, controls::kIdCancel, {280, 268, 368, 294}, u"Abbrechen"},
  };
  // The texts are written with their & marks and lose them here, in one pass over all items, so an
  // item added above needs no call of its own.
  for (controls::SDialogItem& item : result.items)
    item.text = CPropertyPage::WithoutMnemonics(item.text);
  return result;
}

platform::Image Solid(uint32_t width, uint32_t height, uint32_t color) {
  platform::Image image;
  image.width = width;
  image.height = height;
  // The width is widened to size_t before multiplying, so the pixel count is not cut to 32 bits.
  image.pixels.assign(size_t{width} * height, color);
  return image;
}

}  // namespace

CAccessibilityDisplayOptionsDlg::CAccessibilityDisplayOptionsDlg(
    bool highVisibilityPubGroups, bool highVisibilitySplitter, bool highContrastBrowser,
    bool caretFrame, const sggui::CColor& caretFrameColor, int32_t caretFrameTransparency,
    platform::WindowHandle parent)
    : controls::CDialog(Template()),
      m_highVisibilityPubGroups(highVisibilityPubGroups),
      m_highVisibilitySplitter(highVisibilitySplitter),
      m_highContrastBrowser(highContrastBrowser),
      m_caretFrame(caretFrame),
      m_caretFrameColor(caretFrameColor),
      m_caretFrameTransparency(caretFrameTransparency),
      m_parent(parent) {}

// Members are destroyed after this body but before the base class, so leaving the window to the
// base destructor would let the button and slider objects go while their parent window still
// stands.
CAccessibilityDisplayOptionsDlg::~CAccessibilityDisplayOptionsDlg() {
  // The window goes before the controls it holds.
  DestroyControl();
}

intptr_t CAccessibilityDisplayOptionsDlg::DoModal() { return controls::CDialog::DoModal(m_parent); }

void CAccessibilityDisplayOptionsDlg::GetOptions(bool& highVisibilityPubGroups,
                                                 bool& highVisibilitySplitter,
                                                 bool& highContrastBrowser, bool& caretFrame,
                                                 sggui::CColor& caretFrameColor,
                                                 int32_t& caretFrameTransparency) const {
  highVisibilityPubGroups = m_highVisibilityPubGroups;
  highVisibilitySplitter = m_highVisibilitySplitter;
  highContrastBrowser = m_highContrastBrowser;
  caretFrame = m_caretFrame;
  caretFrameColor = m_caretFrameColor;
  caretFrameTransparency = m_caretFrameTransparency;
}

// An id without an item, or with an item that is no check box, counts as not ticked.
bool CAccessibilityDisplayOptionsDlg::IsChecked(int32_t id) const {
  const auto* box = dynamic_cast<const controls::CCheckBox*>(GetItem(id));
  return box != nullptr && box->GetCheck() == controls::kBstChecked;
}

// Needs the dialog window, which is the parent of both new controls. They are made before any
// value is set, and the enabling comes last because it reaches all controls of the caret frame.
bool CAccessibilityDisplayOptionsDlg::OnInitDialog() {
  m_colorButton = std::make_unique<sgctls::CSGColorBtn>(true);
  m_colorButton->Create(GetHandle(), kCaretFrameColor, kColorRect);
  m_slider = std::make_unique<sgctls::CBitmapSlider>();
  if (m_slider->Create(GetHandle(), kCaretFrameTransparency, kSliderRect, false)) {
    const platform::Image channel = Solid(8, 4, 0xFF808080);
    const platform::Image thumb = Solid(10, 20, 0xFF404040);
    m_slider->SetBitmapChannel(&channel, nullptr, false, 0);
    m_slider->SetBitmapThumb(&thumb, nullptr, false, 0);
  }
  m_slider->SetRange(0, 100, false);
  // A value outside the range moves to its nearer end, 130 to 100 and -5 to 0. The member keeps
  // the value given until OK is pressed with the frame's box ticked.
  m_slider->SetPos(std::clamp(m_caretFrameTransparency, 0, 100));
  m_slider->Invalidate();
  const std::pair<int32_t, bool> boxes[] = {{kHighVisibilityPubGroups, m_highVisibilityPubGroups},
                                            {kHighVisibilitySplitter, m_highVisibilitySplitter},
                                            {kHighContrastBrowser, m_highContrastBrowser},
                                            {kCaretFrame, m_caretFrame}};
  for (const auto& [id, value] : boxes) {
    if (auto* box = dynamic_cast<controls::CCheckBox*>(GetItem(id))) {
      box->SetCheck(value ? controls::kBstChecked : controls::kBstUnchecked);
    }
  }
  // The first stock colour of that value, black when it is none of them.
  m_colorButton->SetColorIndex(m_caretFrameColor.GetStockIndex());
  // The group starts out matching the tick just set; later clicks keep it so through OnCommand.
  EnableCaretFrameGroup(m_caretFrame);
  return true;
}

// Switches all that depends on the caret frame, labels included. The button and slider are null
// until OnInitDialog has made them, hence the checks.
void CAccessibilityDisplayOptionsDlg::EnableCaretFrameGroup(bool enable) {
  for (const int32_t id : {kColorLabel, kTransparencyLabel, kOpaqueLabel, kClearLabel}) {
    platform::EnableWindow(GetDlgItem(id), enable);
  }
  if (m_colorButton != nullptr) platform::EnableWindow(m_colorButton->GetHandle(), enable);
  if (m_slider != nullptr) {
    // The slider is told through its own Enable as well as through its window; keep the two
    // together so that its state and its window agree.
    m_slider->Enable(enable);
    platform::EnableWindow(m_slider->GetHandle(), enable);
  }
}

bool CAccessibilityDisplayOptionsDlg::OnCommand(int32_t id, uint32_t code) {
  if (id == kCaretFrame && code == controls::kBnClicked) {
    // The box is read again at each click instead of toggling a stored state, so the group cannot
    // drift from what the box shows. m_caretFrame itself waits for OnOK.
    EnableCaretFrameGroup(IsChecked(kCaretFrame));
    return true;
  }
  return controls::CDialog::OnCommand(id, code);
}

// Everything is read before the base class ends the dialog, while the controls can still be asked.
void CAccessibilityDisplayOptionsDlg::OnOK() {
  m_highVisibilityPubGroups = IsChecked(kHighVisibilityPubGroups);
  m_highVisibilitySplitter = IsChecked(kHighVisibilitySplitter);
  m_highContrastBrowser = IsChecked(kHighContrastBrowser);
  m_caretFrame = IsChecked(kCaretFrame);
  if (m_caretFrame) {
    // The button knows only a stock index, so the colour is built anew from it, the reverse of
    // GetStockIndex in OnInitDialog. Even an untouched button therefore replaces a colour that is
    // not a stock one.
    m_caretFrameColor = sggui::CColor(m_colorButton->GetColorIndex());
    m_caretFrameTransparency = m_slider->GetPos();
  }
  controls::CDialog::OnOK();
}
