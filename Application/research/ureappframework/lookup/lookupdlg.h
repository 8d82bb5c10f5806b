#pragma once
// CLookupDlg: the subject index of the library. A bar of sources (one per
// reference work, listing its topics, then, after a separator, one per
// multimedia set of the library, listing its titles) beside a list of the
// current source's entries and a find field: typing selects the first
// entry that begins with the text and marks every source that holds the
// text as an entry. OK hands back the target of the selected rows: the
// documents the topics refer to, or the items the titles name, in row
// order. A double click chooses its row when the button is released; F7
// returns to the find field.
//
// CLookupDialog is the look-up dialog as the open handler asks for it.
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "platform/windows/message.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/virtuallistctrl.h"
#include "sgutil/core/mngpointer.h"
#include "ure/multimedia/multimedialookupsource.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationreference.h"
#include "ureappframework/browser/ilookupdialog.h"

namespace sgctls {
class CPublicationGroupsCtrl;
namespace controls {
class CEdit;
}
}  // namespace sgctls

namespace ure {
class IReferenceWorkPublication;
}

namespace ureapputil {
class IResearchObjectsProvider;
}

namespace ureappframework {

class CLookupDlg : public sgctls::controls::CDialog {
 public:
  static constexpr int32_t kFindFieldId = 15000;
  static constexpr int32_t kListId = 15001;
  static constexpr int32_t kSourcesPlaceId = 15002;
  static constexpr int32_t kSourcesBarId = 4001;

  struct LookupTarget {
    static constexpr int32_t kDocuments = 0;
    static constexpr int32_t kMultimedia = 1;
    int32_t kind = kDocuments;
    std::vector<ure::CDocumentTextReference> references;
    fenk::CFENKString title;
    // The values that name the multimedia source's manager (see
    // ure::CMultimediaLookupDescriptor) and the chosen items.
    uint8_t included = 0;
    fenk::CFENKString collectionName;
    int32_t managerIndex = -1;
    fenk::CFENKString text;
    int32_t number = 0;
    std::vector<ure::CMultimediaLookupEntry> entries;
  };

  class IDataSupplier : public sgctls::IVirtualListSupplier {
   public:
    virtual uint16_t GetLanguage() = 0;
    virtual fenk::CFENKString GetTitle() = 0;
    // Whether the text is exactly one of the entries.
    virtual bool IsEntry(const fenk::CFENKString& text) = 0;
    virtual int32_t GetKind() = 0;
    virtual LookupTarget GetTarget(int32_t row) = 0;
  };

  // The topics of one reference work, in the work's order. Finding and
  // matching go by the collation of the work's language, letter by letter
  // in their equivalent forms: a topic spelled otherwise but equal there
  // (in case or accents, as the language has it) is found.
  class CTopicListSupplier final : public IDataSupplier {
   public:
    CTopicListSupplier(fenk::CFENKString title, const ure::CPublicationReference& reference,
                       sgutil::TMngPointer<ure::IReferenceWorkPublication> work);
    void CacheHint(int32_t first, int32_t last) override;
    void GetDispInfo(sgctls::controls::LvItem& item) override;
    int32_t FindItem(int32_t start, const sgctls::controls::LvFindInfo& find) override;
    int32_t GetItemCount() override;
    uint16_t GetLanguage() override { return m_language; }
    fenk::CFENKString GetTitle() override { return m_title; }
    bool IsEntry(const fenk::CFENKString& text) override;
    int32_t GetKind() override { return LookupTarget::kDocuments; }
    LookupTarget GetTarget(int32_t row) override;

   private:
    // The topics as shown and as stored, read once.
    void ReadTopics();

    fenk::CFENKString m_title;
    ure::CPublicationReference m_reference;
    sgutil::TMngPointer<ure::IReferenceWorkPublication> m_work;
    uint16_t m_language = 0;
    bool m_read = false;
    std::vector<std::u16string> m_shown;
    std::vector<fenk::CFENKString> m_topics;
  };

  // The titles of one multimedia set, in its dictionary's order. A row
  // shows the picture of its item's kind when it names one item, else the
  // picture of several.
  class CMultimediaListSupplier final : public IDataSupplier {
   public:
    explicit CMultimediaListSupplier(const ure::CMultimediaLookupDescriptor& descriptor);
    void CacheHint(int32_t first, int32_t last) override;
    void GetDispInfo(sgctls::controls::LvItem& item) override;
    // Only for string searches; the first row so beginning (ignoring
    // case), or the row equal to the text.
    int32_t FindItem(int32_t start, const sgctls::controls::LvFindInfo& find) override;
    int32_t GetItemCount() override;
    uint16_t GetLanguage() override;
    // The set's title, else "Library Multimedia".
    fenk::CFENKString GetTitle() override;
    bool IsEntry(const fenk::CFENKString& text) override;
    int32_t GetKind() override { return LookupTarget::kMultimedia; }
    LookupTarget GetTarget(int32_t row) override;

   private:
    std::u16string Shown(int32_t row);

    ure::CMultimediaLookupDescriptor m_descriptor;
  };

  // The title, OK and Cancel texts replace the template's when not empty;
  // the initial text, trimmed, starts in the find field.
  CLookupDlg(sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> researchObjects,
             std::u16string title, std::u16string okText, std::u16string cancelText,
             const fenk::CFENKString& initialText, bool rightToLeft);
  ~CLookupDlg() override;

  // Cancel without a window when the research objects offer no source;
  // else the dialog's result (kIdOk when a target was chosen).
  intptr_t DoModal(platform::WindowHandle parent);
  const LookupTarget& GetTarget() const { return m_target; }

  // What the dialog shows, for its owner's tests.
  int32_t GetSourceCount() const { return static_cast<int32_t>(m_sources.size()); }
  bool IsSourceMarked(int32_t index) const;
  bool IsSourceSeparator(int32_t index) const {
    return index >= 0 && index < GetSourceCount() &&
           m_sources[static_cast<size_t>(index)] == nullptr;
  }
  int32_t GetCurrentSource() const;
  sgctls::CSGVirtualListCtrl& GetList() const { return *m_list; }
  sgctls::CPublicationGroupsCtrl& GetSourcesBar() const { return *m_bar; }
  sgctls::controls::CEdit* GetFindField() const;

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int32_t id, uint32_t code) override;
  platform::LResult OnNotify(sgctls::controls::NmHdr& header) override;
  bool PreTranslateMessage(const platform::Message& message) override;
  void OnOK() override;

 private:
  void CollectSources();
  void SelectSource(int32_t index);
  void OnFindChanged();
  void PutSelectedRowIntoFindField();
  int32_t FirstSelectedRow() const;
  void EnableOk(bool enable);

  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  std::u16string m_title, m_okText, m_cancelText;
  fenk::CFENKString m_initialText;
  bool m_rightToLeft;
  // In bar order; an empty entry stands for a separator. Declared before
  // the list, which asks them, so that they outlive it.
  std::vector<std::shared_ptr<IDataSupplier>> m_sources;
  std::vector<bool> m_marked;
  IDataSupplier* m_current = nullptr;
  std::unique_ptr<sgctls::CSGVirtualListCtrl> m_list;
  std::unique_ptr<sgctls::CPublicationGroupsCtrl> m_bar;
  LookupTarget m_target;
  bool m_doubleClicked = false;
};

// The open handler's view of a target: documents, or the items of the
// multimedia manager named by the target's collection and index, captioned
// with the title in the language.
SLookupSelection ToLookupSelection(const CLookupDlg::LookupTarget& target, uint16_t language);

// Shows CLookupDlg and hands its target to the open handler.
class CLookupDialog final : public ILookupDialog {
 public:
  bool Show(platform::WindowHandle owner,
            const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
            const std::u16string& title, const std::u16string& okText,
            const std::u16string& cancelText, const std::u16string& text, bool rightToLeft,
            SLookupSelection& selection) override;
};

}  // namespace ureappframework
