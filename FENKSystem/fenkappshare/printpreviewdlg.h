#pragma once
// CFENKPrintPreviewDlg: the modal print preview. A tool bar in a strip at
// the top (print, page setup, page-width and one-page views, text columns,
// larger and smaller fonts), the preview control in the middle and a status
// bar with the document's title and the page indicator. The dialog is the
// context provider of the prints it starts, so that they print with the
// preview's font scale and columns. User-interface thread only.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "fenkappshare/fenkdocumentprinting.h"
#include "fenkappshare/printpreviewctrl.h"
#include "fenkappshare/printpreviewpageview.h"
#include "fenkctls/fenkstatusbar.h"
#include "platform/graphics/geometry.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/rebar.h"
#include "sgctls/sgtoolbar.h"

namespace fenkappshare {

class CFENKPrintPreviewDlg : public sgctls::controls::CDialog,
                             public CPrintPreviewPageView::IPageChangeListener,
                             public IFENKDocumentPrinting::IContextProvider {
 public:
  // Commands of the tool bar.
  static constexpr uint32_t kChangeColumns = 53200;
  static constexpr uint32_t kLargerFont = 53201;
  static constexpr uint32_t kSmallerFont = 53202;
  static constexpr uint32_t kZoomPageWidth = 53204;
  static constexpr uint32_t kOnePage = 53205;
  static constexpr uint32_t kMultiplePages = 53206;
  static constexpr uint32_t kPageSetup = 53207;
  static constexpr uint32_t kPrint = 53210;
  // Window identifiers of the bars; panes of the status bar.
  static constexpr int32_t kToolBarId = 59392;
  static constexpr int32_t kStatusBarId = 59393;
  static constexpr int32_t kReBarId = 59396;
  static constexpr uint32_t kTitlePane = 1000;
  static constexpr uint32_t kPagePane = 1001;
  // The tool bar's resource and its high-colour images.
  static constexpr uint16_t kToolBarResource = 13005;
  static constexpr uint16_t kToolBarImages = 13034;
  // Font scales (percent) the preview takes, and the text columns.
  static constexpr int32_t kMinimumFontScale = 2;
  static constexpr int32_t kMaximumFontScale = 1000;
  static constexpr int32_t kMaximumColumns = 4;

  // Selection start and end are byte positions, -1 standing for the end of
  // the document; equal ones show the whole document. The bounds are the
  // window's rectangle on the screen.
  CFENKPrintPreviewDlg(int32_t language, IFENKDocumentPrinting::IContextProvider& provider,
                       const CPrintPageSetup& setup, const CPrintTexts& texts,
                       uint32_t currentPosition, int32_t selectionStart, int32_t selectionEnd,
                       int32_t rows, int32_t columns, bool fitWidth, bool zoomed,
                       const platform::Rect& bounds, platform::WindowHandle parent);
  ~CFENKPrintPreviewDlg() override;

  // Runs the preview. True when the user changed the page setup in it
  // (its page setup or its columns); the changed record is then in setup.
  // An exception of the caller's provider or the print engine while the
  // preview opens leaves it closed and reaches the caller; a window that
  // cannot be made throws sgutil::CException.
  bool Run(CPrintPageSetup& setup);

  // The caller's print context for the preview's page setup, its styles
  // scaled by the preview's font scale.
  void GetPrintContext(const CPrintPageSetup& setup,
                       sgutil::TMngPointer<fenk::IBrowserModel>& model,
                       sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
                       sgutil::TMngPointer<fenk::IFontScriptMap>& map, fenk::CFENKString& title,
                       double& footerBandHeight, double& footerFontSize) override;
  // The page indicator: the page among the preview's pages.
  void PageChanged(int32_t page) override;
  // The preview's keys, whichever of its windows has the focus.
  bool PreTranslateMessage(const platform::Message& message) override;

  const CPrintPageSetup& GetPageSetup() const { return m_setup; }
  bool IsPageSetupChanged() const { return m_changed; }
  int32_t GetFontScale() const { return m_fontScale; }
  int32_t GetRows() const { return m_rows; }
  int32_t GetPageColumns() const { return m_pageColumns; }
  bool IsFitWidth() const { return m_fitWidth; }
  sgctls::CSGToolBar& GetToolBar() { return m_toolBar; }
  sgctls::controls::CReBar& GetReBar() { return m_reBar; }
  fenkctls::CFENKStatusBar& GetStatusBar() { return m_statusBar; }
  CFENKPrintPreviewCtrl& GetPreviewCtrl() { return m_preview; }

  // The tool tip of a command: the texts' own, else the command's string.
  std::u16string GetToolTipText(uint32_t command) const;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int32_t id, uint32_t code) override;
  platform::LResult OnNotify(sgctls::controls::NmHdr& header) override;
  void OnSize(int32_t width, int32_t height) override;
  void OnSetFocus() override;

 private:
  bool CreateBars();
  void LayOut();
  // Shows the document anew at the page (0: the page of the current
  // position).
  void Refresh(int32_t page);
  int32_t FirstPageShown() const;
  void ChangeFontScale(int32_t delta);
  void SetTextColumns(int32_t columns);
  void Print(bool withDialog);
  void PageSetup();
  // The button's rectangle on the screen; nothing for a button not shown.
  std::optional<platform::Rect> ButtonRect(uint32_t command) const;
  // A command's failure, told to the user; the preview stays open.
  void ShowFailure(const std::u16string& message);

  std::unique_ptr<CFENKDocumentPrinting> m_printing;
  int32_t m_language;
  IFENKDocumentPrinting::IContextProvider& m_provider;
  CPrintPageSetup m_setup;
  bool m_changed = false;
  CPrintTexts m_texts;
  uint32_t m_currentPosition;
  int32_t m_selectionStart;
  int32_t m_selectionEnd;
  int32_t m_rows;
  int32_t m_pageColumns;
  bool m_fitWidth;
  bool m_zoomed;
  int32_t m_fontScale = 100;
  platform::Rect m_bounds;
  platform::WindowHandle m_parent;
  sgctls::CSGToolBar m_toolBar;
  sgctls::controls::CReBar m_reBar;
  fenkctls::CFENKStatusBar m_statusBar;
  CFENKPrintPreviewCtrl m_preview;
  sgutil::TMngPointer<fenk::IBrowserModel> m_model;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_styleInfo;
  sgutil::TMngPointer<fenk::IFontScriptMap> m_map;
  // What went wrong while the preview opened, for Run to throw.
  std::exception_ptr m_openingFailure;
};

}  // namespace fenkappshare
