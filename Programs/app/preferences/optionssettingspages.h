#pragma once
// The pages of the options dialog: text (fonts, sizes and colours of the
// browser, printed text and tool tips, with a sample), Bible citations (how
// quoted Bible texts are formatted), synchronization, and accessibility.
// Each reads its values through the preferences facade when first shown
// and writes them in OnApply, which the sheet calls on OK for pages that
// were shown. The citation page writes only when a value changed; the
// others always write. User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/preferences/optionspropertysheet.h"
#include "sggui/color.h"
#include "sgutil/core/mngpointer.h"

namespace fenkctls {
class CBrowserWnd;
class CFENKOwnerDrawnStatic;
}  // namespace fenkctls
namespace ureapputil {
class IResearchObjectsProvider;
}
namespace sgctls {
class CSGColorBtn;
class CSGFontComboBox;
}  // namespace sgctls
namespace sgctls::controls {
class CComboBox;
}

class COptionsDialog;

class CTextSettingsPage : public CPropertyPage {
 public:
  static constexpr int32_t kTemplateId = 1408;
  static constexpr int32_t kSample = 1165;
  static constexpr int32_t kArea = 1139;
  static constexpr int32_t kReset = 1108;
  static constexpr int32_t kFaceLabel = 1163;
  static constexpr int32_t kFace = 1138;
  static constexpr int32_t kSizeLabel = 1164;
  static constexpr int32_t kSize = 1140;
  static constexpr int32_t kColorLabel = 1162;
  static constexpr int32_t kColor = 1107;
  static constexpr int32_t kUseBrowserToolTips = 1136;
  static constexpr int32_t kScreenReaderSupport = 1174;

  // Area codes, the item data of the area list.
  enum EArea : int32_t {
    kBrowserText = 0,
    kPrinterText = 1,
    kSearchTextBackground = 2,
    kBibleTextInContext = 3,
    kHoverLink = 4,
    kVisitedLink = 5,
    kUnvisitedLink = 6,
    kHighlightedTextBackground = 7,
    kToolTipText = 8,
    kHighContrastHoverLink = 9,
    kHighContrastVisitedLink = 10,
    kHighContrastUnvisitedLink = 11,
  };

  explicit CTextSettingsPage(COptionsDialog& dialog);
  ~CTextSettingsPage() override;

  // The code of the selected area.
  int32_t GetSelectedArea() const;
  const std::vector<int32_t>& GetAreaCodes() const { return m_areaCodes; }
  // A typed or chosen size that the page takes: 6 … 72.
  static bool IsAcceptedSize(int32_t size) { return size >= 6 && size <= 72; }
  fenkctls::CFENKOwnerDrawnStatic* GetSample() const { return m_sample; }

  bool OnSetActive() override;
  bool OnApply() override;
  void OnSysColorChange() override { Refresh(); }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int32_t id, uint32_t code) override;
  bool OnControlMessage(uint32_t message, platform::WParam wParam,
                        platform::LParam lParam) override;
  std::unique_ptr<sgctls::controls::CControl> MakeItem(
      const sgctls::controls::SDialogItem& item) override;

 private:
  enum EColor : size_t {
    kSearchBackground,
    kInContext,
    kHover,
    kVisited,
    kUnvisited,
    kHighlighted,
    kHighlightedCopy,
    kHighContrastHover,
    kHighContrastVisited,
    kHighContrastUnvisited,
    kColorCount
  };
  bool ScriptBasedFonts() const;
  sgctls::controls::CComboBox* Combo(int32_t id) const;
  int32_t SizeFieldValue() const;
  void TakeSize(int32_t size);
  void Refresh();
  void RefreshSample(int32_t area);
  void ResetArea(int32_t area);
  // The area's colour slot, or kColorCount for an area without colour.
  static size_t ColorSlot(int32_t area);

  COptionsDialog& m_dialog;
  sgctls::CSGFontComboBox* m_face = nullptr;
  sgctls::CSGColorBtn* m_color = nullptr;
  fenkctls::CFENKOwnerDrawnStatic* m_sample = nullptr;
  bool m_highContrast = false;
  std::vector<int32_t> m_areaCodes;
  std::u16string m_browserFace;
  std::u16string m_printerFace;
  std::u16string m_toolTipFace;
  int32_t m_browserSize = -1;
  int32_t m_printerSize = -1;
  int32_t m_toolTipSize = -1;
  sggui::CColor m_colors[kColorCount];
  int32_t m_relativeTextSize = 2;
  // The area's size and the relative size when the field last showed them.
  int32_t m_sizeBeforeTyping = -1;
  int32_t m_relativeBeforeTyping = 2;
  bool m_initialised = false;
};

class CCitationSettingsPage : public CPropertyPage {
 public:
  static constexpr int32_t kTemplateId = 1406;
  static constexpr int32_t kSamplePlace = 1161;
  static constexpr int32_t kBefore = 1152;
  static constexpr int32_t kAfter = 1153;
  static constexpr int32_t kAbove = 1154;
  static constexpr int32_t kFullName = 1150;
  static constexpr int32_t kAbbreviation = 1151;
  static constexpr int32_t kAllCapitals = 1110;
  static constexpr int32_t kParentheses = 1123;
  static constexpr int32_t kQuotationMarks = 1126;
  static constexpr int32_t kLineBetween = 1120;
  static constexpr int32_t kVerseNumbers = 1128;
  static constexpr int32_t kBold = 1113;

  // The sample browser's control id.
  static constexpr int32_t kSampleBrowser = 3000;

  CCitationSettingsPage();
  ~CCitationSettingsPage() override;

  // The library whose preferred Bible shows the sample passages.
  void SetResearchObjects(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider);

  // The format word of the sample for these choices.
  static uint32_t CitationFlags(int32_t placement, int32_t bookNameForm, bool allCapitals,
                                bool parentheses, bool quotationMarks, bool lineBetween,
                                bool verseNumbers, bool bold);
  uint32_t GetCitationFlags() const;
  int32_t GetPlacement() const { return m_placement; }
  int32_t GetBookNameForm() const { return m_bookNameForm; }

  bool OnApply() override;
  bool OnSetActive() override;
  void OnSysColorChange() override;

  // Lays the two sample passages out in the chosen format in the sample
  // browser: Matthew 24:14 and Revelation 21:3-4 unless the string table
  // names others. Nothing without a sample browser or a Bible; a Bible that
  // cannot give the passages leaves the sample as it was.
  void RebuildSample();
  // None before the page is made, and when it could not be made.
  fenkctls::CBrowserWnd* GetSampleBrowser() const { return m_sampleBrowser.get(); }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int32_t id, uint32_t code) override;
  // Makes the sample browser over the placeholder's place; false when its
  // window cannot be made.
  virtual bool CreateSampleBrowser();

 private:
  int32_t m_placement = 0;
  int32_t m_bookNameForm = 0;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  std::unique_ptr<fenkctls::CBrowserWnd> m_sampleBrowser;
};

class CSynchronizeSettingsPage : public CPropertyPage {
 public:
  static constexpr int32_t kTemplateId = 1407;
  static constexpr int32_t kAccept = 1130;
  static constexpr int32_t kAutomatic = 1131;
  static constexpr int32_t kHighlight = 1132;
  static constexpr int32_t kProximity = 1133;

  CSynchronizeSettingsPage();
  bool OnApply() override;

 protected:
  bool OnInitDialog() override;
};

class CAccessibilitySettingsPage : public CPropertyPage {
 public:
  static constexpr int32_t kTemplateId = 1405;
  static constexpr int32_t kEnabled = 1115;
  static constexpr int32_t kReadingAutomatically = 1127;
  static constexpr int32_t kDocumentNavigation = 1116;
  static constexpr int32_t kReadingInBackground = 1111;
  static constexpr int32_t kDescriptiveAudio = 1118;
  static constexpr int32_t kDisplay = 1135;
  static constexpr int32_t kParagraphNumbers = 1122;
  static constexpr int32_t kVerseNumbers = 1137;
  static constexpr int32_t kQuestions = 1125;
  static constexpr int32_t kFootnotes = 1119;
  static constexpr int32_t kBibleCitations = 1112;
  static constexpr int32_t kMarginals = 1121;
  static constexpr int32_t kDisplayOptions = 1106;

  explicit CAccessibilitySettingsPage(COptionsDialog& dialog);

  bool OnKillActive() override;
  bool OnApply() override;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int32_t id, uint32_t code) override;

 private:
  void EnableDependents(bool enabled);
  void RunDisplayOptions();

  COptionsDialog& m_dialog;
  bool m_browserNewerThan4 = true;
  bool m_highVisibilityPubGroups = false;
  bool m_highVisibilitySplitter = false;
  bool m_highContrastBrowser = false;
  bool m_caretFrame = false;
  sggui::CColor m_caretFrameColor{0};
  int32_t m_caretFrameTransparency = 0;
  bool m_displayOptionsChanged = false;
};
