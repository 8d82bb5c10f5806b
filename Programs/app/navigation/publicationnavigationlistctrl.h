#pragma once
// CPublicationNavigationListCtrl: the list of the navigation pane in which
// the user walks the library view: its rows are the children of a library
// view supplier's current item (sections, publications, or the documents
// of one publication), shown in an owner-data report list that asks for
// the visible rows only. The control keeps the path of level titles, sorts
// the rows by a clicked column (keys read once per level under a progress
// dialog), and tells its parent what the user selected or opened with
// WM_NOTIFY records (SNavigationDocument). Opening a document is the
// parent's business: the control only sends kOpenDocumentCode.
//
// Lifecycle: construct -> Create -> SetSources (again whenever the research
// objects change) -> destroyed. The supplier is shared with the control;
// the parent outlives the window. While the sort keys are read the
// progress dialog handles waiting messages with the owner disabled; a
// refresh, a new supplier or the window's end meanwhile abandon the build
// as a cancel. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/accessiblecontrols.h"
#include "app/controls/closeiconbutton.h"
#include "app/internal/navigationroworder.h"
#include "fenkbase/strings/fenkstring.h"
#include "platform/graphics/image.h"
#include "platform/windows/menu.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/virtuallistctrl.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/views/ilibraryviewsupplier.h"
#include "ureformats/publication/documentreference.h"

namespace fenk {
class IStringCompare;
}
namespace ure {
class ILibrary;
class ILibraryView;
class IPublication;
}  // namespace ure
class CPublicationNavigationSpeakableItemIterator;
namespace sgctls {
class CSGProgressDialog;
}

class CPublicationNavigationListCtrl : public sgctls::controls::CControl,
                                       public sgctls::IVirtualListSupplier {
 public:
  static constexpr int32_t kCaptionId = 3000;
  static constexpr int32_t kListId = 3001;
  // Notification codes sent to the parent.
  static constexpr int32_t kOpenDocumentCode = 1650;
  static constexpr int32_t kSelectionChangedCode = 1651;
  static constexpr int32_t kFocusCode = 1652;
  // Row kinds of the supplier.
  static constexpr int32_t kSectionRow = 0;
  static constexpr int32_t kPublicationRow = 1;
  static constexpr int32_t kDocumentRow = 2;
  // The row images the control chooses from, in image-list order.
  static constexpr size_t kRowImageCount = 23;

  // The record of kOpenDocumentCode and kSelectionChangedCode; it lives on
  // the sender's stack during the send. Publication and document are -1
  // for a row that is not a document; collection 0 names the default one.
  struct SNavigationDocument {
    sgctls::controls::NmHdr hdr;
    int32_t publication = -1;
    int32_t document = -1;
    uint32_t collection = 0;
    uint8_t openDirectly = 0;
  };

  // The texts the control shows (the string resources' texts by default).
  struct STexts {
    // The program's string of that id; empty when it has none.
    static std::u16string Resource(uint16_t id);
    std::u16string caption = Resource(32135);
    std::u16string categoryHeader = Resource(32133);
    std::u16string yearHeader = Resource(32134);
    std::u16string rangeHeader = Resource(32132);
    std::u16string pathSeparator = Resource(32164);
  };

  struct SCreateArgs {
    uint32_t exStyle = 0;
    uint32_t style = platform::kWsChild | platform::kWsVisible;
    platform::Rect rect;
    platform::WindowHandle parent = platform::kNoWindow;
    int32_t id = 0;
    STexts texts;
    // kRowImageCount 16 x 16 pictures, or none for rows without.
    std::vector<platform::Image> rowImages;
    // The progress dialog of the key build: its template, the ids of its
    // bar and message item, and its title.
    sgctls::controls::SDialogTemplate progressTemplate;
    int32_t progressId = 0;
    int32_t progressMessageId = 0;
    std::u16string progressTitle = STexts::Resource(32113);
  };

  CPublicationNavigationListCtrl();
  ~CPublicationNavigationListCtrl() override;

  bool Create(const SCreateArgs& args);

  // The provider gives the language (its library's); the supplier's root
  // rows are shown, and the screen reader hears them described. Either may
  // be empty.
  void SetSources(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
                  const sgutil::TMngPointer<ureapputil::ILibraryViewSupplier>& supplier);
  sgctls::CSGVirtualListCtrl& GetListCtrl() { return m_list; }
  const sgutil::TMngPointer<ureapputil::ILibraryViewSupplier>& GetSupplier() const {
    return m_supplier;
  }

  // Clear, then the supplier's Reset.
  void Reset();
  // Forgets the rows, the path, the current reference and the last
  // notified row.
  void Clear();
  void DetachSupplier();
  void InitialFill();
  bool IsEmpty() const;
  void EnsureSelectionVisible(bool partial);

  bool CanGoUp();
  // The parent level, its row of the level left selected. False without a
  // supplier, without rows or at the root.
  bool GoUpOneLevel(bool refresh = true);
  bool GoToTopLevel();
  // Enters a row that can be entered (its title joins the path); a
  // document row is opened instead (kOpenDocumentCode).
  void EnterRow(int32_t supplierRow, bool selectFirst, bool refresh);
  // Opens a document row with the open-directly flag.
  void OpenRowInAllPublications(int32_t supplierRow);
  void SelectFirstRowIfNone();

  // Selects the document's row of the current level; nothing when the
  // level has no row for it.
  void SelectReference(const ure::CDocumentReference& reference);
  // Moves to the document's level when needed, selects and opens it.
  void OpenReference(const ure::CDocumentReference& reference);
  // Shows the level that holds the document with its row selected.
  void LocateReference(const ure::CDocumentReference& reference, bool centre);
  bool GetSelectedDocumentReference(ure::CDocumentReference& reference);
  // The document after (before) the current one in tree order, entering
  // and leaving levels (empty ones are passed over); false, with the level
  // kept, past the view's last (first) document.
  bool GetNextOrPreviousDocument(bool next, ure::CDocumentReference& reference);
  const ure::CDocumentReference& GetCurrentReference() const { return m_current; }

  // The level titles joined, then the selected row's text.
  std::u16string GetPathText();

  // The sort-state step of a header click: the same column again flips the
  // direction; another column sorts ascending (columns 0 to 2).
  void UpdateSortState(int32_t column);
  void SetSorted(bool sorted) { m_sorted = sorted; }
  bool IsSorted() const { return m_sorted; }
  int32_t GetSortColumn() const { return m_sortColumn; }
  bool IsAscending() const { return m_ascending; }
  // The header click of a column (as the list's header tells it).
  void SortByColumn(int32_t column);
  // The supplier row shown at a displayed row; -1 outside the rows.
  int32_t SupplierRow(int32_t displayed) const;
  // The displayed row of a supplier row; -1 when it is not shown.
  int32_t DisplayedRow(int32_t supplierRow) const;
  // The first column's text of a supplier row as the list shows it.
  std::u16string GetRowText(int32_t supplierRow);

  // Command ids of the context menu (menu resource kContextMenuId).
  static constexpr uint16_t kContextMenuId = 31211;
  static constexpr uint32_t kOpenCommand = 30060;
  static constexpr uint32_t kOpenInAllPublicationsCommand = 30061;
  static constexpr uint32_t kUpOneLevelCommand = 30021;
  static constexpr uint32_t kTopLevelCommand = 30022;
  static constexpr uint32_t kNextItemCommand = 30058;
  static constexpr uint32_t kPreviousItemCommand = 30059;
  static constexpr uint32_t kFindCommand = 57636;
  // The context menu at a screen position, or at the selected row (row 0
  // without one) for (-1, -1). full: this list's menu; the search list's
  // has no find command and its top-level item shows its own key.
  // Commands other than opening a row are posted to the parent as
  // WM_COMMAND.
  void ShowContextMenu(platform::Point screen, bool full);

  // --- find bar: typing part of a document's title selects it ---
  // Shows or hides the find bar (prefill: the marked row's title goes
  // into the edit); answers the previous state.
  bool ShowFindBar(bool show, bool prefill);
  bool IsFindBarVisible() const;
  // The find bar is shown, has the focus and holds text.
  bool FindEditHasText() const;
  void SelectAllFindText();
  // The find edit has the focus and a non-empty selection.
  bool CanCopy() const;
  void Copy();
  // The next (previous) title that matches the typed text; a beep with
  // fewer than two.
  void GoToNextOrPreviousMatch(bool next);

  virtual bool IsInPublication();
  virtual void SetCaption(const std::u16string& text);
  // Sends kSelectionChangedCode once for a newly selected row.
  virtual void SelectRow(int32_t displayed);
  // Rebuilds the columns and the rows from the supplier's current level.
  virtual void Refresh();
  virtual void SetRowOrder(std::vector<uint32_t> order);
  virtual void SetColumnWidths(std::vector<int32_t> widths);
  // Selects the reference's row and sends kOpenDocumentCode.
  virtual void OpenItem(int32_t supplierRow, const ure::CDocumentReference& reference,
                        bool openDirectly);

  // --- sgctls::IVirtualListSupplier ---
  void CacheHint(int32_t, int32_t) override {}
  void GetDispInfo(sgctls::controls::LvItem& item) override;
  int32_t FindItem(int32_t start, const sgctls::controls::LvFindInfo& find) override;
  int32_t GetItemCount() override;

  // Whether documents of this class open directly (and show the special
  // images).
  static bool IsSpecialDocumentClass(int32_t documentClass);

  // --- the find bar's parts ---
  static constexpr int32_t kFindEditId = 3002;
  static constexpr int32_t kCloseButtonId = 3003;
  // Sent to the parent (header only) when the find bar was shown.
  static constexpr int32_t kFindBarShownCode = 1653;
  static constexpr uint16_t kCloseIconId = 1480;
  // Edit notifications of the find edit's focus.
  static constexpr uint32_t kEnSetFocus = 0x0100;
  static constexpr uint32_t kEnKillFocus = 0x0200;

  // The find bar's edit: tells the list when it gains or loses the focus
  // and passes Enter and Escape on to it; a screen reader hears what was
  // typed as its description.
  class CAccessibleFindEdit : public CAccessibleEdit {
   public:
    explicit CAccessibleFindEdit(CPublicationNavigationListCtrl& owner) : m_owner(owner) {}
    // Child 0: string 32022, " edit control, entered: " and the text;
    // nothing (S_OK, empty) in the accessibility mode. E_INVALIDARG for
    // any other child.
    sgctls::accessibility::HRESULT GetAccessibleDescription(int32_t childId,
                                                            std::u16string& description) override;

   protected:
    platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;

   private:
    CPublicationNavigationListCtrl& m_owner;
  };

  CAccessibleFindEdit& GetFindEdit() { return m_findEdit; }
  CCloseIconButton& GetCloseButton() { return m_closeButton; }
  // The supplier rows whose titles matched the text typed last, in the
  // publication's order, and the one stepped to (-1: the selection lies
  // before the first).
  const std::vector<uint32_t>& GetMatches() const { return m_matches; }
  int32_t GetCurrentMatch() const { return m_currentMatch; }
  // Selects the best matching document row for the find edit's text.
  void FindAsYouType();

 protected:
  // Text services of the library's language; tests replace them.
  virtual std::u16string ToDisplayText(const fenk::CFENKString& text);
  virtual fenk::CFENKString FormatNumber(int32_t value);
  virtual int32_t ReadNumber(const fenk::CFENKString& text);
  // Null compares code by code.
  virtual fenk::IStringCompare* GetCollation();
  virtual bool IsRightToLeft();
  // Shows the prepared pop-up at the screen position; the command chosen,
  // 0 for none.
  virtual uint32_t TrackContextMenu(platform::MenuHandle popup, platform::Point screen);
  // The dialog shown while the keys are read; created, shown and ended by
  // the caller.
  virtual std::unique_ptr<sgctls::CSGProgressDialog> MakeProgressDialog();
  // The Unicode text typed, in the library's language.
  virtual fenk::CFENKString FromDisplayText(const std::u16string& text);
  virtual void Beep();
  // The find bar's input-method state as the preference keeps it (open
  // when there is no preference store).
  virtual bool ReadFindImePreference();
  virtual void WriteFindImePreference(bool open);
  // The library view whose items give the table-of-contents place of a
  // document level: the library's own, else one by its categories, else
  // its publications in a row (as the research area builds its rows).
  virtual sgutil::TMngPointer<ure::ILibraryView> MakeLibraryView(
      const sgutil::TMngPointer<ure::ILibrary>& library);

  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnDestroy() override;

 private:
  void GetRowTexts(int32_t supplierRow, ure::CResearchDocumentProperties& properties,
                   fenk::CFENKString& first, fenk::CFENKString& second);
  int32_t RowImage(int32_t supplierRow);
  int32_t SelectionMark();
  void MarkAndSelect(int32_t displayed, bool scroll);
  void Layout();
  int32_t DigitsWidth(int32_t digits, const std::u16string& header);
  // False when cancelled or when the level changed meanwhile.
  bool BuildKeys();
  void Notify(int32_t code, const ure::CDocumentReference& reference, bool openDirectly);
  void NotifyHeader(int32_t code);
  void RebuildPath();
  // The walk of GetNextOrPreviousDocument in supplier order from a row of
  // the current level; true with the document's row.
  bool Walk(bool next, int32_t row, int32_t& found);
  void OnItemChanged(const sgctls::controls::NmItemActivate& change);
  ure::CDocumentReference Defaulted(const ure::CDocumentReference& reference);

  // --- the find bar ---
  bool CreateFindBar();
  void DestroyFindBar();
  void MakeFindFont();
  // The list's share of the client area and the find bar's place under it.
  void LayoutFindBar(int32_t width, int32_t height, int32_t& listHeight);
  // A WM_COMMAND from the find edit or the close button; true when handled.
  bool OnFindBarCommand(int32_t id, uint32_t code);
  // Enter and Escape typed in the find edit; true when consumed.
  bool OnFindEditKey(int32_t key);
  void ApplyFindImeState();
  void SaveFindImeState();
  // The publication of a document level, fetched once per publication
  // index and collection; empty when it is not available.
  void CachePublication(int32_t publication, uint32_t collection);
  void ForgetFindState();
  // The screen reader no longer hears the rows described.
  void ForgetRowDescription();
  // The current match after the user selected a supplier row.
  void UpdateCurrentMatch(int32_t supplierRow);
  // Gives a supplier row the selection and brings it onto the page.
  void SelectMatch(uint32_t supplierRow);
  int32_t FindRowByTitle(const fenk::CFENKString& typed);

  // What the screen reader hears of the rows; it holds the supplier, and
  // goes before it and after the list control.
  std::unique_ptr<CPublicationNavigationSpeakableItemIterator> m_rowDescription;
  sgctls::CSGVirtualListCtrl m_list;
  sgctls::controls::CStaticText m_caption;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  sgutil::TMngPointer<ureapputil::ILibraryViewSupplier> m_supplier;
  STexts m_texts;
  std::u16string m_displayText;
  uint16_t m_language = 0;
  ure::CDocumentReference m_current;
  bool m_sorted = false;
  int32_t m_lastNotified = -1;
  std::vector<std::u16string> m_path;
  std::vector<uint32_t> m_order;
  std::vector<navigationrows::SRowKey> m_keys;
  std::vector<int32_t> m_columnWidths;
  int32_t m_sortColumn = -1;
  bool m_ascending = false;
  sgctls::controls::SDialogTemplate m_progressTemplate;
  int32_t m_progressId = 0;
  int32_t m_progressMessageId = 0;
  std::u16string m_progressTitle;
  // Bumped by every refresh and new supplier; a key build that sees it
  // change stops.
  uint64_t m_generation = 0;
  // While the control passes its own focus on to the rows, which report
  // it once for both.
  bool m_passingFocus = false;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

  // --- the find bar ---
  CAccessibleFindEdit m_findEdit{*this};
  CCloseIconButton m_closeButton;
  std::shared_ptr<const platform::Font> m_findFont;
  bool m_findBarShown = false;
  std::vector<uint32_t> m_matches;
  int32_t m_currentMatch = 0;
  sgutil::TMngPointer<ure::IPublication> m_cachedPublication;
  int32_t m_cachedPublicationIndex = -1;
  uint32_t m_cachedCollection = 0;
  sgutil::TMngPointer<ure::ILibraryView> m_libraryView;
  ure::ILibrary* m_libraryViewOf = nullptr;
  bool m_savedImeOpen = false;
  bool m_imeApplied = true;
};
