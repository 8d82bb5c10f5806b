#pragma once
// The word list: the words of the open library's visible word index in
// collation order, each with its count, found by typing (a word, or the
// number prefix and a word number), and turned into a query for the search
// bar. CWordListVirtualListSupplier answers the list's rows straight from
// the word set, so the words are never copied. CWordListDlg is run modally
// by its caller, who reads GetQuery after kIdOk. CWordListAction asks the
// research area view of the active page to open the list over its search
// bar's text. User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "appframework/actions/action.h"
#include "fenkbase/strings/fenkstring.h"
#include "platform/windows/message.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/virtuallistctrl.h"

namespace sgctls::controls {
class CEdit;
}

namespace ure {
class IConditionClauseParser;
class ILibrarian;
class IWordSet;
}  // namespace ure

// The rows of the word list: column 0 the word (its text, or its text, "#"
// and its word number when the text does not come back unchanged from
// Unicode), column 1 its count. The word set is borrowed and must outlive
// the supplier.
class CWordListVirtualListSupplier : public sgctls::IVirtualListSupplier {
 public:
  CWordListVirtualListSupplier(ure::IWordSet& words, std::u16string normalizerName,
                               uint16_t language);

  void CacheHint(int32_t first, int32_t last) override;
  // Rows outside the set get an empty text.
  void GetDispInfo(sgctls::controls::LvItem& item) override;
  // The first word not sorting before the cleaned text; the last word for a
  // text after every word; -1 for an empty set. Start and flags are not
  // used.
  int32_t FindItem(int32_t start, const sgctls::controls::LvFindInfo& find) override;
  int32_t GetItemCount() override;

  // Column 0 of the row as the list shows it; empty outside the set.
  std::u16string GetWordText(int32_t row);

 private:
  ure::IWordSet& m_words;
  std::u16string m_normalizerName;
  uint16_t m_language;
  std::u16string m_buffer;
};

class CWordListDlg : public sgctls::controls::CDialog {
 public:
  static constexpr int32_t kListId = 1170;
  static constexpr int32_t kEditId = 1171;

  // The visible word set is taken from the librarian, which must outlive
  // the dialog, as must the parser (may be null: nothing is quoted).
  CWordListDlg(ure::ILibrarian& librarian, uint16_t language, const fenk::CFENKString& initialText,
               bool quotingOff, ure::IConditionClauseParser* parser, platform::WindowHandle parent);
  ~CWordListDlg() override;

  // Only the first code counts: the mark of a word number.
  void SetNumberPrefix(const fenk::CFENKString& prefix);
  // Runs the dialog over the parent given at construction.
  intptr_t DoModal();
  // The chosen words after kIdOk; empty after a cancel.
  const fenk::CFENKString& GetQuery() const { return m_query; }

  // What the dialog shows, for its owner's tests.
  sgctls::CSGVirtualListCtrl* GetList() const { return m_list.get(); }
  sgctls::controls::CEdit* GetEdit() const;
  // The word position the typed number stands for; -1 when no number is
  // typed.
  int32_t GetTypedNumber() const { return m_typedNumber; }

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int32_t id, uint32_t code) override;
  platform::LResult OnNotify(sgctls::controls::NmHdr& header) override;
  void OnOK() override;
  void OnCancel() override;
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  void ApplyFonts();
  // The input method of the edit follows the "WordlistIME" preference while
  // the edit has the focus; the state the user leaves it in is stored, and
  // the state it had before is restored.
  void OnEditSetFocus();
  void OnEditKillFocus();
  void OnEditChange();
  void OnListClick();
  void OnListItemChanged(int32_t row);
  void OnListDblClk();
  // Dispatches the thread's waiting messages; true when the dialog was
  // cancelled meanwhile.
  bool PumpPendingMessages();
  // The word position a typed "prefix digits" text names: true with the
  // position when the text is one. A number too long to read names no word
  // (position -1).
  bool ParseNumber(const fenk::CFENKString& text, int32_t& position);
  // Moves the selection mark to the row (only rows of the set), selected
  // and focused when select, and scrolls it to the top.
  void MarkRow(int32_t row, bool select);
  void EnableOk(bool enable);
  std::u16string RowText(int32_t row);

  ure::ILibrarian& m_librarian;
  ure::IWordSet& m_words;
  uint16_t m_language;
  fenk::CFENKString m_initialText;
  fenk::CFENKString m_query;
  fenk::CFENKString m_numberPrefix;
  platform::WindowHandle m_parent;
  std::shared_ptr<const platform::Font> m_font;
  int32_t m_typedNumber = 0;
  std::shared_ptr<CWordListVirtualListSupplier> m_supplier;
  std::unique_ptr<sgctls::CSGVirtualListCtrl> m_list;
  ure::IConditionClauseParser* m_parser;
  bool m_cancelled = false;
  bool m_quotingOff;
  bool m_building = false;
  int32_t m_markRow = -1;
  bool m_editFocused = false;
  bool m_imeWasOpen = false;
};

// "SorrelgateLibrary.wordList": opens the word list of the research area
// view on the active page; nothing without a page or view.
class CWordListAction : public appframework::CAction {
 public:
  CWordListAction();
  void Run() override;
};
