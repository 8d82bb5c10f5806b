#pragma once
// CCustomPrintDialog: the print dialog: the printer (a print queue, or the
// file printer, which writes a PDF file the user names), the range (all
// pages, the selection, or pages from and to), the number of copies and
// whether copies are collated. The file name edit takes input only while
// the file printer is chosen. The from and to edits take input only while Pages
// is chosen. After OK the choices are read back here; the printer, copies
// and collation also as a CDevMode. Cancel leaves them as they were.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/message.h"
#include "sgappshare/devmode.h"

namespace sgappshare {

class CCustomPrintDialog {
 public:
  static constexpr int32_t kAllRadio = 1056;
  static constexpr int32_t kSelectionRadio = 1057;
  static constexpr int32_t kPagesRadio = 1058;
  static constexpr int32_t kFromEdit = 1152;
  static constexpr int32_t kToEdit = 1153;
  static constexpr int32_t kCopiesEdit = 1154;
  static constexpr int32_t kCollateCheck = 1041;
  static constexpr int32_t kPrinterCombo = 1139;
  static constexpr int32_t kFileEdit = 1160;

  enum class ERange { kAll, kSelection, kPages };

  // Starts from the printer, copies and collation of the settings given
  // (copies default to 1, collation on).
  explicit CCustomPrintDialog(CDevMode devMode = {});
  virtual ~CCustomPrintDialog() = default;

  // Before DoModal: the Selection choice offered and chosen, or disabled
  // (it is offered, not chosen, otherwise).
  void OfferSelection(bool offered);
  // Before DoModal: the document's pages; the page edits start at them.
  void SetPageLimits(int32_t minPage, int32_t maxPage);

  // Modal over parent: kIdOk, kIdCancel, or -1 when the window cannot be
  // made. OK with Pages chosen and a last page before the first, or a page
  // outside the limits set, keeps the window open with that page selected
  // and tells the user why (ShowRefusal).
  intptr_t DoModal(platform::WindowHandle parent);

  int32_t GetCopies() const { return m_copies; }
  bool IsCollate() const { return m_collate == 1; }
  ERange GetRange() const { return m_range; }
  // 1-based; the last page -1 means to the end of the document.
  int32_t GetFromPage() const { return m_fromPage; }
  int32_t GetToPage() const { return m_toPage; }
  // The printer chosen (for the file printer, its file), with the copies
  // and collation.
  const CDevMode& GetDevMode() const { return m_devMode; }

 protected:
  // The window's controls are made and filled, before it shows.
  virtual void OnInitDialog(platform::WindowHandle /*dialog*/) {}
  // The print queues offered, the default one first.
  virtual std::vector<std::string> ListPrinters() const;
  // Says why a field was refused: a message box over the dialog.
  virtual void ShowRefusal(platform::WindowHandle dialog, const std::u16string& text);

 private:
  class CWindow;
  friend class CWindow;

  CDevMode m_devMode;
  int32_t m_copies = 1;
  int32_t m_collate = 1;
  ERange m_range = ERange::kAll;
  int32_t m_fromPage = 1;
  int32_t m_toPage = -1;
  bool m_selectionEnabled = true;
  int32_t m_minPage = 1;
  int32_t m_maxPage = -1;  // no limit
};

}  // namespace sgappshare
