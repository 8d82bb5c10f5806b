#pragma once
// CAccessibilityDisplayOptionsDlg: the modal dialog of the high-visibility
// and high-contrast display options: larger publication groups and
// splitters, the high-contrast browser, and the frame around the caret with
// its stock colour and transparency. It is given the six values and hands
// them back (GetOptions) after OK; it reads and writes no preference. The
// caret frame's colour and transparency are taken only while its box is
// ticked; otherwise they keep the values the dialog was given. A colour
// that is none of the twenty stock colours shows, and comes back, as black.

#include <cstdint>
#include <memory>

#include "sgctls/controls/dialog.h"
#include "sggui/color.h"

namespace sgctls {
class CBitmapSlider;
class CSGColorBtn;
}  // namespace sgctls

class CAccessibilityDisplayOptionsDlg : public sgctls::controls::CDialog {
 public:
  static constexpr int32_t kTemplateId = 1401;
  static constexpr int32_t kHighVisibilityPubGroups = 1124;
  static constexpr int32_t kHighVisibilitySplitter = 1129;
  static constexpr int32_t kHighContrastBrowser = 1114;
  static constexpr int32_t kCaretFrame = 1134;
  static constexpr int32_t kCaretFrameColor = 1109;
  static constexpr int32_t kCaretFrameTransparency = 1157;
  // The labels of the caret frame's controls.
  static constexpr int32_t kColorLabel = 1167;
  static constexpr int32_t kTransparencyLabel = 1169;
  static constexpr int32_t kOpaqueLabel = 1166;
  static constexpr int32_t kClearLabel = 1168;

  CAccessibilityDisplayOptionsDlg(bool highVisibilityPubGroups, bool highVisibilitySplitter,
                                  bool highContrastBrowser, bool caretFrame,
                                  const sggui::CColor& caretFrameColor,
                                  int32_t caretFrameTransparency, platform::WindowHandle parent);
  ~CAccessibilityDisplayOptionsDlg() override;

  // Shows the dialog over the parent given at construction.
  intptr_t DoModal();
  void GetOptions(bool& highVisibilityPubGroups, bool& highVisibilitySplitter,
                  bool& highContrastBrowser, bool& caretFrame, sggui::CColor& caretFrameColor,
                  int32_t& caretFrameTransparency) const;

  sgctls::CSGColorBtn* GetColorButton() const { return m_colorButton.get(); }
  sgctls::CBitmapSlider* GetSlider() const { return m_slider.get(); }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(int32_t id, uint32_t code) override;

 private:
  bool IsChecked(int32_t id) const;
  void EnableCaretFrameGroup(bool enable);

  bool m_highVisibilityPubGroups;
  bool m_highVisibilitySplitter;
  bool m_highContrastBrowser;
  bool m_caretFrame;
  sggui::CColor m_caretFrameColor;
  int32_t m_caretFrameTransparency;
  platform::WindowHandle m_parent;
  std::unique_ptr<sgctls::CSGColorBtn> m_colorButton;
  std::unique_ptr<sgctls::CBitmapSlider> m_slider;
};
