#pragma once
// CExtractDialog: the two-page wizard of the extract command. The first
// page lets the user choose the kinds to extract from the selected text
// (Bible citations, publication references and, when offered, questions
// and footnotes) and whether the extract shows paragraph numbers; Next or
// Finish runs the extraction through the item provider. The second page
// lists the found items with a check box each and Up and Down buttons to
// reorder them; Finish keeps the checked items in the order shown.
//
// DoModal answers kIdFinish when the user finished (the item vector then
// holds the items chosen; it is empty when Finish on the first page found
// nothing), kIdCancel otherwise. The owner window is
// disabled while the wizard shows and enabled again on every way out. While
// an extraction runs, the wizard's buttons are disabled; they are restored
// also when the provider throws, whose failure is then shown in a box and
// the first page stays. User-interface thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/message.h"
#include "sgctls/controls/dialog.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/extraction/iextractionoptions.h"

namespace sgctls {
class CSGIconButton;
class CStlListCtrl;
}  // namespace sgctls

namespace ureappframework {

class CExtractDialog : public sgctls::controls::CDialog {
 public:
  class IExtractItemProvider {
   public:
    virtual ~IExtractItemProvider() = default;
    // Empties the items, then fills them with the chosen kinds; false, with
    // no items, when the user cancelled. `language` becomes the document's.
    virtual bool Extract(platform::WindowHandle parent, bool bibleCitations,
                         bool publicationReferences, bool questions, bool footnotes,
                         uint16_t& language,
                         std::vector<CExtractEditorInput::ItemPointer>& items) = 0;
  };

  static constexpr int32_t kIdBack = 12323;
  static constexpr int32_t kIdNext = 12324;
  static constexpr int32_t kIdFinish = 12325;
  static constexpr int32_t kKindsListId = 1141;
  static constexpr int32_t kParagraphNumbersId = 1142;
  static constexpr int32_t kItemsListId = 1144;
  static constexpr int32_t kUpId = 1145;
  static constexpr int32_t kDownId = 1143;

  // The caption, the four button texts and the four kind texts (Bible
  // citations, publication references, questions, footnotes).
  struct STexts {
    std::u16string caption;
    std::u16string back, next, finish, cancel;
    std::array<std::u16string, 4> kinds;
  };
  // The options as the dialog starts (from IExtractionOptions); after an
  // extraction they are those it was started with.
  struct SOptions {
    bool bibleCitations = true;
    bool publicationReferences = false;
    bool questions = false;
    bool footnotes = false;
    bool showParagraphNumbers = true;
  };

  // The provider is not owned and must outlive the dialog.
  CExtractDialog(IExtractItemProvider& provider, STexts texts, SOptions options,
                 bool questionsAndFootnotesOffered, bool paragraphNumbersOffered);
  ~CExtractDialog() override;

  intptr_t DoModalWizard(platform::WindowHandle owner);

  const SOptions& GetOptions() const { return m_options; }
  const std::vector<CExtractEditorInput::ItemPointer>& GetItems() const { return m_items; }
  uint16_t GetLanguage() const { return m_language; }
  // 0 or 1.
  int32_t GetPage() const { return m_page; }
  sgctls::CStlListCtrl& GetKindsList() const { return *m_kinds; }
  sgctls::CStlListCtrl& GetItemsList() const { return *m_itemsList; }

  // Stores the options, runs the provider and answers its result.
  bool RunExtraction(const SOptions& options);

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int32_t id, uint32_t code) override;
  platform::LResult OnNotify(sgctls::controls::NmHdr& header) override;
  // An extraction failed: an error box over the wizard.
  virtual void ReportFailure(const std::u16string& message);

 private:
  void ShowPage(int32_t page);
  void UpdateButtons();
  bool ExtractFromFirstPage();
  void Move(int32_t by);
  void FinishWithCheckedItems();
  void Enable(int32_t id, bool enable);

  IExtractItemProvider& m_provider;
  STexts m_texts;
  SOptions m_options;
  bool m_questionsAndFootnotesOffered;
  bool m_paragraphNumbersOffered;
  uint16_t m_language = 0xFFFF;
  std::vector<CExtractEditorInput::ItemPointer> m_items;
  int32_t m_page = 0;
  bool m_extracting = false;
  std::vector<std::u16string> m_kindRows;
  std::unique_ptr<sgctls::CStlListCtrl> m_kinds;
  std::unique_ptr<sgctls::CStlListCtrl> m_itemsList;
  std::unique_ptr<sgctls::CSGIconButton> m_up;
  std::unique_ptr<sgctls::CSGIconButton> m_down;
};

}  // namespace ureappframework
