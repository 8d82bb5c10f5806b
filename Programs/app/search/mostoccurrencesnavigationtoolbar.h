#pragma once
// CMostOccurrencesNavigationToolBar: the navigation tool bar above the
// research area's most-occurrence list, with the choice of the
// publication category by which the view restricts the list ("Ergebnisse
// nach Kategorien:"). Entry 0 ("Alle") has the empty key; every category
// of the library follows that has a publication in the library view.
// Choosing another entry sends kCategoryChosenCode with the entry's index
// to the parent; the parent reads the key with GetCategoryKey.
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/accessiblecontrols.h"
#include "app/navigation/publicationnavigationtoolbar.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/controls/tooltipctrl.h"
#include "sgutil/core/mngpointer.h"

namespace ure {
class ILibrary;
class ILibraryView;
}  // namespace ure

class CMostOccurrencesNavigationToolBar : public CPublicationNavigationToolBar {
 public:
  static constexpr int32_t kCategoryChosenCode = 1850;
  static constexpr int32_t kLabelId = 3001;
  static constexpr int32_t kComboId = 3002;
  // The button whose place the category choice takes.
  static constexpr uint32_t kCategoryPlaceCommand = 30043;

  // The record of kCategoryChosenCode.
  struct SCategoryChosen {
    sgctls::controls::NmHdr hdr;
    int32_t entry = 0;
  };

  // The combo tells the screen reader the chosen category as its
  // description, except in the accessibility mode, where it says nothing
  // of its own.
  class CAccessibleCategoryComboBox : public CAccessibleComboBox {
   public:
    sgctls::accessibility::HRESULT GetAccessibleDescription(int32_t childId,
                                                            std::u16string& description) override;
  };

  CMostOccurrencesNavigationToolBar() = default;
  ~CMostOccurrencesNavigationToolBar() override;

  // Keeps both (either may be empty), fills the combo anew and lays the
  // bar out.
  void SetLibrary(const sgutil::TMngPointer<ure::ILibrary>& library,
                  const sgutil::TMngPointer<ure::ILibraryView>& libraryView);
  // The key of the entry; empty for an index outside the entries.
  fenk::CFENKString GetCategoryKey(int32_t entry) const;
  // Remembers the entry as chosen and shows it in the combo.
  void SelectCategory(int32_t entry);
  void FocusCategories();

  int32_t GetSelection() const { return m_selection; }
  int32_t GetEntryCount() const { return static_cast<int32_t>(m_keys.size()); }
  CAccessibleCategoryComboBox& GetCombo() { return m_combo; }
  int32_t GetWidestWidth() const { return m_widest; }
  int32_t GetNarrowestWidth() const { return m_narrowest; }

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnSize(int32_t width, int32_t height) override;

 private:
  // False when a child window cannot be made.
  bool CreateChildren();
  void FillCombo();
  void Layout();
  void OnCloseUp();
  int32_t TextWidth(const std::u16string& text) const;

  bool m_stretch = true;
  int32_t m_selection = 0;
  int32_t m_widest = 0;
  int32_t m_narrowest = 0;
  sgctls::controls::CStaticText m_label;
  CAccessibleCategoryComboBox m_combo;
  std::shared_ptr<const platform::Font> m_comboFont;
  std::vector<fenk::CFENKString> m_keys;
  sgctls::controls::CToolTipCtrl m_toolTip;
  sgutil::TMngPointer<ure::ILibrary> m_library;
  sgutil::TMngPointer<ure::ILibraryView> m_libraryView;
};
