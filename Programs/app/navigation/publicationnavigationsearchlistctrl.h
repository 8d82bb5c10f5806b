#pragma once
// CPublicationNavigationSearchListCtrl: the categorized hits of a word
// search ("Kategorisierte Ergebnisse"): a publication navigation list whose
// rows come from an occurrence supplier, with a hit count per row in a last,
// right-aligned column. It sorts by any column (title, range or year, count)
// and tells its parent which document and which hits the user selected or
// opened: kSelectionChangedCode and kOpenDocumentCode carry an
// SSearchNavigationDocument, whose hits are (start, length) pairs.
//
// Lifecycle as the publication list's; SetOccurrenceSupplier after every
// word search. While the sort keys are read the progress dialog handles
// waiting messages with its owners disabled; a refresh, a new supplier or
// the window's end meanwhile abandon the build as a cancel.
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/internal/searchroworder.h"
#include "app/navigation/publicationnavigationlistctrl.h"
#include "sgctls/virtuallistctrl.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/views/ilibraryviewoccurrencesupplier.h"

class CClassicOccurrencesSpeakableItemIterator;

class CPublicationNavigationSearchListCtrl : public CPublicationNavigationListCtrl {
 public:
  using Hits = std::vector<std::pair<uint32_t, uint32_t>>;
  // The list's context menu asked for by its rows or the view (lParam the
  // screen point).
  static constexpr uint32_t kContextMenuMessage = sgctls::kWmVirtualListRightClick;
  static constexpr uint16_t kCaptionStringId = 32136;
  static constexpr uint16_t kCountHeaderStringId = 32131;
  static constexpr int32_t kDocumentImage = 8;
  static constexpr int32_t kVisitedDocumentImage = 9;

  // The publication list's record with the row's hits after it; it lives
  // on the sender's stack during the send.
  struct SSearchNavigationDocument : SNavigationDocument {
    Hits hits;
  };

  CPublicationNavigationSearchListCtrl();
  ~CPublicationNavigationSearchListCtrl() override;

  // As the publication list, with the caption "Kategorisierte Ergebnisse".
  bool Create(const SCreateArgs& args);
  bool Create(platform::WindowHandle parent, int32_t id, uint32_t style, uint32_t exStyle);

  // The rows of a new search. Either may be empty. The rows' spoken
  // description (a CClassicOccurrencesSpeakableItemIterator over them)
  // answers the screen reader for the list.
  void SetOccurrenceSupplier(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
      const sgutil::TMngPointer<ureapputil::ILibraryViewOccurrenceSupplier>& supplier);
  const sgutil::TMngPointer<ureapputil::ILibraryViewOccurrenceSupplier>& GetOccurrenceSupplier()
      const {
    return m_occurrences;
  }
  // The title, second text (range or year) and hit count of a supplier row;
  // answers the count.
  int32_t GetRowTexts(int32_t supplierRow, fenk::CFENKString& title, fenk::CFENKString& second,
                      int32_t& count);
  // The hits of the row last selected or opened; false when it has none.
  bool GetSelectedOccurrences(Hits& hits) const;
  // As the publication list's; the hits become those of the row then
  // selected.
  bool GetNextOrPreviousDocument(bool next, ure::CDocumentReference& reference);
  // The header click of a column.
  void SortByColumn(int32_t column);
  // The selection mark, -1 for none.
  int32_t GetSelectionMark();
  // Selects, focuses and shows the displayed row, with the selection mark.
  void MarkRow(int32_t displayed);

  // --- the publication list's operations ---
  bool IsInPublication() override { return false; }
  void SelectRow(int32_t displayed) override;
  void Refresh() override;
  void SetRowOrder(std::vector<uint32_t> order) override;
  void SetColumnWidths(std::vector<int32_t> widths) override;
  void OpenItem(int32_t supplierRow, const ure::CDocumentReference& reference,
                bool openDirectly) override;

  // --- sgctls::IVirtualListSupplier ---
  void GetDispInfo(sgctls::controls::LvItem& item) override;
  // Type-to-find over the row titles from the selection mark; at most one
  // round of the rows, then a beep and the mark.
  int32_t FindItem(int32_t start, const sgctls::controls::LvFindInfo& find) override;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnDestroy() override;
  // The Unicode text typed, in the library's language.
  virtual fenk::CFENKString FromDisplayText(const std::u16string& text);
  // The width of the widest run of that many equal digits, or of the text.
  virtual int32_t TextWidth(int32_t digits, const std::u16string& text);
  virtual void Beep();

 private:
  Hits CollectHits(int32_t supplierRow);
  bool BuildKeys();
  void Notify(int32_t code, const ure::CDocumentReference& reference, bool openDirectly);

  Hits m_hits;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  sgutil::TMngPointer<ureapputil::ILibraryViewOccurrenceSupplier> m_occurrences;
  uint16_t m_language = 0;
  std::u16string m_text;
  int32_t m_lastSelected = -1;
  std::vector<searchrows::SRowKey> m_keys;
  // Bumped by every refresh and new supplier; a key build that sees it
  // change stops.
  uint64_t m_generation = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  // The list's listener for the screen reader, made for each supplier.
  std::unique_ptr<CClassicOccurrencesSpeakableItemIterator> m_description;
};
