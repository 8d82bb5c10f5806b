#pragma once
// CSearchBarCtrl: the strip at the top of the research area where a query
// is typed: an editable combo with the search history (at most twelve
// entries, newest first, kept in the registry value "SearchHistory") and a
// search button whose drop-down part opens the bar's menu. The bar
// turns the typed text into a FENK query in the library's language, gives
// back the exact stored query when the text is a history entry, opens the
// word list when a text yields no query, and tells its parent window what
// happens through WM_NOTIFY (codes below, the bar's id as idFrom). It never
// searches itself: the owner runs the search and calls AddToHistory.
//
// The owner sets the library before the user can type; without one the
// text operations do nothing. The history is read when the window is made
// and written when it is destroyed. User-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/action.h"
#include "fenkbase/strings/fenkstring.h"
#include "platform/graphics/geometry.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/popupmenu.h"
#include "sgctls/controls/tooltipctrl.h"
#include "sgctls/historycombo.h"
#include "sgctls/iconbutton.h"
#include "sgutil/core/mngpointer.h"

namespace platform {
class Font;
}
namespace appframework::ext::win32 {
class CMFCMenuManager;
}
namespace ure {
class ILibrary;
}

class CSearchBarCtrl : public sgctls::controls::CControl {
 public:
  static constexpr int32_t kComboId = 1155;
  static constexpr int32_t kButtonId = 30035;
  static constexpr int32_t kHistoryCapacity = 12;
  // Notifications: a search asked for (with the query), the word list
  // closed with OK (with the chosen query), the edit selection moved, the
  // combo got the focus, the text changed; NM_KILLFOCUS when the combo or
  // the button lost it.
  static constexpr int32_t kSearchCode = 1450;
  static constexpr int32_t kWordListCode = 1451;
  static constexpr int32_t kEditSelectionCode = 1452;
  static constexpr int32_t kFocusCode = 1453;
  static constexpr int32_t kEditChangeCode = 1454;
  static constexpr char16_t kHistoryValueName[] = u"SearchHistory";

  // The record of kSearchCode and kWordListCode. It lives on the sender's
  // stack during the send: the receiver copies the query.
  struct SQueryNotification {
    sgctls::controls::NmHdr hdr;
    fenk::CFENKString query;
  };

  // Runs the word list over a query: true with the chosen query after OK.
  using FWordList = std::function<bool(const fenk::CFENKString& query, fenk::CFENKString& chosen)>;
  static constexpr int32_t kLabelId = 3001;
  static constexpr uint16_t kContextMenuId = 31216;
  // The name under which the owner registers the bar's menu, so that
  // extensions add entries to its group "additions".
  static constexpr char16_t kContextMenuName[] = u"sg.ui.researchAreaView.searchContextMenu";
  // The menu's commands in its order; each runs one of the menu's actions.
  static constexpr uint32_t kArticleScopeCommand = 30063;
  static constexpr uint32_t kParagraphScopeCommand = 30064;
  static constexpr uint32_t kSentenceScopeCommand = 30065;
  static constexpr uint32_t kClearHistoryCommand = 30062;
  static constexpr uint32_t kWordListCommand = 30042;
  // Shows the menu's entries at a screen point and answers the command
  // chosen (0 for none).
  using FMenuChooser = std::function<uint32_t(
      const std::vector<sgctls::controls::MenuEntry>& entries, platform::Point screen)>;
  // The actions of the menu, in its order: the scopes article, paragraph
  // and sentence, clearing the history, the word list.
  using FMenuActions = std::function<std::vector<sgutil::TMngPointer<appframework::CAction>>()>;
  // Shows the menu at a screen point and runs the chosen entry's action;
  // the bar disposes of the menu afterwards.
  using FMenuHost =
      std::function<void(const sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager>& menu,
                         platform::Point screen)>;

  CSearchBarCtrl();
  ~CSearchBarCtrl() override;

  // A child of the parent with the id and styles, at a zero rectangle,
  // with its combo and button. False when a window cannot be made.
  bool Create(platform::WindowHandle parent, int32_t id, uint32_t style, uint32_t exStyle);

  // The registry key (in the user's compartment) of the history value; the
  // application's settings key and "ResearchAreaView" unless set before
  // Create.
  void SetHistoryKey(std::u16string keyPath) { m_historyKey = std::move(keyPath); }
  const std::u16string& GetHistoryKey() const { return m_historyKey; }
  void SetLibrary(const sgutil::TMngPointer<ure::ILibrary>& library);
  // Replaces how the word list is run (the dialog over the library's
  // librarian); for tests and hosts without dialogs.
  void SetWordListRunner(FWordList runner) { m_wordList = std::move(runner); }
  // Replace how the menu is shown and which actions it runs (the
  // application's, acting on the view of the active page); for tests.
  void SetMenuChooser(FMenuChooser chooser) { m_menuChooser = std::move(chooser); }
  void SetMenuActions(FMenuActions actions) { m_menuActions = std::move(actions); }
  // How the owner shows the menu (through its window, with what extensions
  // add); without one the bar shows it itself.
  void SetMenuHost(FMenuHost host) { m_menuHost = std::move(host); }

  // Shows the query (and remembers it for Escape).
  void SetQuery(const fenk::CFENKString& query);
  // The text as typed.
  std::u16string GetSearchText() const;
  // The typed text as the FENK query it stands for (see OnSearch); empty
  // when it yields none or without a library.
  fenk::CFENKString GetQuery();
  // An empty query is ignored; an entry with the same text (ignoring case)
  // gives way; the oldest falls off past twelve.
  void AddToHistory(const fenk::CFENKString& query);
  void ClearHistory();
  bool HasHistory() const { return m_combo.GetEntryCount() > 0; }
  // Opens the word list over the query; OK puts the chosen query into the
  // field and sends kWordListCode, anything else gives the combo the focus.
  void SearchWithWordList(const fenk::CFENKString& query);
  void FocusSearchField();
  bool CanCopy() const;
  void Copy();
  bool CanSelectAll() const;
  void SelectAll();
  // What Enter, the button and a history pick do.
  void OnSearch();
  // The menu of the button's drop-down part, below the button: the actions'
  // texts from menu 31216, checked and enabled as the actions are, and the
  // group "additions" at the end; the chosen one runs. Nothing without
  // the windows.
  void ShowContextMenu();
  // That menu, its entries bound to the actions in order.
  sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager> MakeContextMenu();
  // Shows the menu at the screen point, owned by the bar's parent, and runs
  // the chosen entry's action when it is enabled.
  void TrackContextMenu(const sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager>& menu,
                        platform::Point screen);
  // Where that menu opens, in screen pixels: under the button's bottom
  // row, at its right end (its left end in a right-to-left bar).
  platform::Point ContextMenuPoint() const;
  // What a screen reader hears after the combo's name: the text typed, but
  // nothing in accessibility mode or for an empty text.
  std::u16string GetAccessibleDescription() const;
  // Runs the word list over the query without sending anything: true with
  // the chosen query after OK.
  bool RunWordList(const fenk::CFENKString& query, fenk::CFENKString& chosen);

  sgctls::CSGHistoryCombo& GetCombo() { return m_combo; }
  // The combo shows its text in the font, and the bar is laid out again
  // and painted before this returns; a null font is ignored.
  void SetUIFont(std::shared_ptr<const platform::Font> font);
  // The height at which the bar shows its field whole, as high as the
  // field's font needs (30 for the interface font at 96 pixels per inch).
  // Its owner lays it out again after the font changed.
  int32_t GetIdealHeight() const;
  sgctls::CSGIconButton& GetButton();
  sgctls::controls::CToolTipCtrl& GetToolTip() { return m_toolTip; }
  platform::WindowHandle GetLabel() const { return m_label; }
  const std::u16string& GetRememberedText() const { return m_rememberedText; }
  // The query converted to the text the user interface shows.
  std::u16string ToDisplayText(const fenk::CFENKString& query) const;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override;
  void OnSize(int32_t width, int32_t height) override;
  void OnSetFocus() override { FocusSearchField(); }

 private:
  class CHistoryCombo;
  friend class CHistoryCombo;
  class CSearchButton;
  friend class CSearchButton;

  void Layout();
  // The field's height in its font.
  int32_t FieldHeight() const;
  // The layout again, with the bar painted at once.
  void Relayout();
  void NotifySearch(const fenk::CFENKString& query);
  void SendQuery(int32_t code, const fenk::CFENKString& query);
  void SendCode(int32_t code);
  void OnComboFocus(bool gained);
  // In a right-to-left library language, ':', '-' or '/' typed at the end
  // of the text gets a right-to-left mark after it.
  void MarkRightToLeftSeparator();
  void OnDestroyBar();
  uint16_t Language() const;
  // The interface font again and the layout, after a settings change.
  void ApplySettings();
  // The button's tip under the mouse, hidden when it leaves.
  void ShowButtonTip(bool show);

  sgutil::TMngPointer<ure::ILibrary> m_library;
  std::unique_ptr<CHistoryCombo> m_comboOwner;
  sgctls::CSGHistoryCombo& m_combo;
  std::unique_ptr<CSearchButton> m_buttonOwner;
  sgctls::CSGIconButton& m_button;
  sgctls::controls::CToolTipCtrl m_toolTip;
  platform::WindowHandle m_label = platform::kNoWindow;
  std::shared_ptr<const platform::Font> m_font;
  FMenuChooser m_menuChooser;
  FMenuActions m_menuActions;
  FMenuHost m_menuHost;
  // Left: the gap between combo and button; right: between button and the
  // bar's right edge.
  int32_t m_leftMargin = 4;
  int32_t m_rightMargin = 4;
  std::u16string m_rememberedText;
  std::u16string m_historyKey;
  FWordList m_wordList;
  bool m_historySaved = false;
};
