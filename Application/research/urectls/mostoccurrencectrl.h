#pragma once
// CMostOccurrenceCtrl: the ranked result of a search, one row per
// document with the number of occurrences in it, in a report list of four
// columns (the item's second and fourth texts, its sixth integer and its
// occurrence count). The rows are read on demand from an
// IMostOccurrenceSupplier; the window caches the visible page, sorts by any
// column on a header click (the keys are read once per contents, under a
// progress dialog; again at the next click when an item the supplier
// called provisional stood among them), reads a cached row the supplier
// called provisional again each time the list draws it, finds rows by
// typing, remembers the documents opened from it and tells its parent
// when a row is activated (kActivatedCode) or selected (kSelectedCode),
// with the hits of that document.
//
// Lifecycle: construct -> Create -> SetSupplier -> SetContents (any
// number of times, ClearContents between) -> destroyed. The supplier is
// not owned and must outlive the window or be replaced first. While the
// keys are built the progress dialog runs the waiting messages: contents
// set or cleared meanwhile, the supplier replaced, or the window
// destroyed, abandon the build as a cancel. User-interface thread only.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "platform/graphics/image.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/virtuallistctrl.h"
#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"
#include "ure/collections/ilibrary.h"
#include "ureapputil/text/imostoccurrencesupplier.h"
#include "ureformats/publication/documentreference.h"

namespace fenk {
class IStringCompare;
}

namespace sgctls {
class CSGProgressDialog;
}

namespace urectls {

class CMostOccurrenceCtrl : public sgctls::controls::CControl,
                            public ureapputil::IMostOccurrenceView,
                            public sgctls::IVirtualListSupplier {
 public:
  static constexpr int32_t kListId = 1000;
  static constexpr int32_t kPlaceholderId = 1001;
  // WM_NOTIFY codes sent to the parent with an SNotify record.
  static constexpr int32_t kActivatedCode = 1950;
  static constexpr int32_t kSelectedCode = 1951;
  // A message of the owner's, handed to OnMessage1124.
  static constexpr uint32_t kOwnerMessage = platform::kWmUser + 100;

  using Hits = std::vector<std::pair<int32_t, int32_t>>;
  struct SNotify {
    sgctls::controls::NmHdr hdr;
    int32_t publication = -1;
    int32_t documentNumber = -1;
    Hits hits;
  };

  struct SCreateArgs {
    uint32_t style = platform::kWsChild | platform::kWsVisible;
    uint32_t exStyle = 0;
    platform::Rect rect;
    platform::WindowHandle parent = platform::kNoWindow;
    int32_t id = 0;
    // The collation that sorts the texts.
    uint16_t language = 0;
    // 16 x 16 pictures of rows not yet opened (0) and opened (1); none
    // leaves the rows without.
    std::array<platform::Image, 2> itemIcons;
    std::u16string placeholder;
    std::array<std::u16string, 4> titles;
    // The progress dialog of sorting: its template, the ids of its bar and
    // its message item, and the message it shows.
    sgctls::controls::SDialogTemplate progressTemplate;
    int32_t progressId = 0;
    int32_t progressMessageId = 0;
    std::u16string progressMessage;
  };

  CMostOccurrenceCtrl();
  ~CMostOccurrenceCtrl() override;

  bool Create(const SCreateArgs& args);

  // Shows the supplier's items in its order (count column marked as sorted
  // descending, row 0 selected); the visited set is copied.
  void SetContents(const sgutil::TMngPointer<ure::ILibrary>& library,
                   const std::set<ure::CDocumentReference>& visited);
  // Empties the list, the visited set and the keys and tells the supplier.
  void ClearContents();

  // --- ureapputil::IMostOccurrenceView ---
  // Another supplier, or none, abandons a key build in progress.
  void SetSupplier(ureapputil::IMostOccurrenceSupplier* supplier) override;

  // --- sgctls::IVirtualListSupplier ---
  void CacheHint(int32_t first, int32_t last) override;
  void GetDispInfo(sgctls::controls::LvItem& item) override;
  int32_t FindItem(int32_t start, const sgctls::controls::LvFindInfo& find) override;
  int32_t GetItemCount() override;

  // The item shown at the list position; false outside the rows.
  bool GetItem(int32_t position, int32_t& integer1, int32_t& integer2, int32_t& integer3,
               int32_t& integer4, int32_t& integer5, int32_t& integer6, fenk::CFENKString& text1,
               fenk::CFENKString& text4, fenk::CFENKString& text2, fenk::CFENKString& text3);
  // Publication and document of the last selected row; false when none is.
  bool GetSelectedDocument(ure::CDocumentReference& reference);
  // Opens the marked row unless its document is the current one; tells
  // nobody.
  void OpenSelectedItem();
  // Opens the row after (before) the current document's, or the marked
  // row itself when it is not opened yet; false past either end.
  bool SelectAdjacentItem(bool next, int32_t& publication, int32_t& documentNumber);
  void SelectItem(int32_t position, int32_t& publication, int32_t& documentNumber, Hits& hits);
  // Opens the row and sends kActivatedCode.
  void ActivateItem(int32_t position);
  bool GetHits(Hits& hits) const;
  void EnsureSelection();
  int32_t GetRowsPerPage();
  bool IsEmpty();
  sgctls::CSGVirtualListCtrl& GetListCtrl() { return m_list; }
  void SetControlFont(std::shared_ptr<const platform::Font> font, bool redraw);
  void UpdateSortArrow(int32_t column);
  void ResizeColumns();
  // Forgets the list's listener when it is the one registered here.
  void RemoveListListener(sggui::IAccessibleListener* listener);

  // The size the owner may give the window: forty rows of the columns as
  // made, with room for the edges and a vertical scroll bar.
  platform::Point GetPreferredSize() const { return m_preferredSize; }
  int32_t GetSortColumn() const { return m_sortColumn; }
  bool IsAscending() const { return m_ascending; }
  const std::set<ure::CDocumentReference>& GetVisited() const { return m_visited; }
  ure::CDocumentReference GetCurrentDocument() const {
    return {m_currentDocument, m_currentPublication};
  }

 protected:
  // Hooks of the research area's list; the base forms do nothing. The
  // focus hooks run when the inner list tells of gaining and losing the
  // focus, once each time.
  virtual void OnListSetFocus() {}
  virtual void OnListKillFocus() {}
  virtual void OnContextMenuRequest(platform::WindowHandle /*window*/, platform::Point /*point*/) {}
  virtual platform::LResult OnMessage1124(platform::WParam /*wParam*/,
                                          platform::LParam /*lParam*/) {
    return 0;
  }
  // The row's image: 1 for a visited document, else 0.
  virtual int32_t GetItemImage(const std::u16string& text1, bool visited);
  // The dialog shown while the keys are built; created, shown and
  // destroyed by the caller.
  virtual std::unique_ptr<sgctls::CSGProgressDialog> MakeProgressDialog();
  // The collation of sorting and of the typing search; null compares
  // code by code.
  virtual fenk::IStringCompare* GetCollation(uint16_t language);
  // Gives the list a listener (not owned), which goes with the window.
  void SetListListener(sggui::IAccessibleListener* listener);

  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnDestroy() override;

 private:
  struct SRow {
    fenk::CFENKString text1;
    fenk::CFENKString text2;
    fenk::CFENKString text4;
    int32_t integer6 = 0;
    int32_t integer3 = 0;
    // The supplier's answer stood in for data it could not have then.
    bool provisional = false;
  };
  struct SKeys {
    std::vector<int32_t> order;
    // The texts of columns 0 and 1, and their sort keys in the collation
    // once a sort by that column needed them.
    std::vector<fenk::CFENKString> a;
    std::vector<fenk::CFENKString> b;
    std::vector<std::string> sortA;
    std::vector<std::string> sortB;
    // Integers 6, 4 and 5, compared in this order.
    std::vector<std::array<uint32_t, 3>> c;
    std::vector<uint32_t> d;
    // Some item's keys were read from a provisional answer.
    bool provisional = false;
  };

  void OnHeaderClick(int32_t column);
  // False when cancelled, when the contents changed or the window went.
  bool BuildKeys();
  int32_t Compare(int32_t x, int32_t y, fenk::IStringCompare* collation) const;
  void PrepareCache(int32_t from, int32_t count);
  bool ReadRow(int32_t position, SRow& row);
  const SRow* CachedRow(int32_t position) const;
  // The supplier's item shown at the list position; -1 for none.
  int32_t ItemAt(int32_t position);
  void OpenRow(int32_t position);
  void Notify(int32_t code, int32_t publication, int32_t documentNumber, const Hits& hits);
  void OnItemChanged(const sgctls::controls::NmItemActivate& change);
  int32_t SelectionMark();
  void Beep();
  uint16_t LibraryLanguage();
  // Widens column 0 to the source texts of the rows in view, up to two
  // fifths of the list; it never narrows.
  void FitSourceColumn();

  sgctls::CSGVirtualListCtrl m_list;
  ureapputil::IMostOccurrenceSupplier* m_supplier = nullptr;
  std::deque<SRow> m_cache;
  std::set<ure::CDocumentReference> m_visited;
  std::array<std::u16string, 4> m_titles;
  std::u16string m_placeholderText;
  std::u16string m_progressMessage;
  sgctls::controls::SDialogTemplate m_progressTemplate;
  int32_t m_progressId = 0;
  int32_t m_progressMessageId = 0;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  sgctls::controls::CStaticText m_placeholder;
  sggui::IAccessibleListener* m_listListener = nullptr;
  std::u16string m_displayText;
  platform::Point m_preferredSize{0, 0};
  bool m_hasIcons = false;
  int32_t m_sortColumn = -1;
  bool m_ascending = false;
  uint16_t m_language = 0;
  int32_t m_currentPublication = -1;
  int32_t m_currentDocument = -1;
  int32_t m_lastSelected = -1;
  int32_t m_cacheStart = -1;
  Hits m_hits;
  SKeys m_keys;
  // Bumped whenever the contents or the supplier change; false once the
  // window is gone.
  uint64_t m_generation = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace urectls
