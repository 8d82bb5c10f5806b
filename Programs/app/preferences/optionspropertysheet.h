#pragma once
// CPropertySheet and CPropertyPage: a modal dialog of tabbed pages with OK
// and Cancel (no Apply). A page is a child window holding the controls of
// its template; its tab shows the template's title. A page is made the
// first time it is shown (OnInitDialog then), and only pages made take
// part in OK: the active page is asked to let go (OnKillActive), then
// every made page is applied in page order (OnApply); a page that refuses
// becomes the active page and the sheet stays open. Cancel applies
// nothing. Pages are not owned and must outlive the sheet's window.
// User-interface thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sgctls/controls/dialog.h"

class CPropertyPage : public sgctls::controls::CControl {
 public:
  // The template's title is the tab caption; its size the page's.
  CPropertyPage(int32_t templateId, sgctls::controls::SDialogTemplate dialogTemplate);
  ~CPropertyPage() override;

  // The controls draw labels as they are: a template's mnemonic marks are
  // taken out ("&&" stays one "&").
  static std::u16string WithoutMnemonics(std::u16string_view text);

  int32_t GetTemplateId() const { return m_templateId; }
  const std::u16string& GetCaption() const { return m_template.title; }
  int32_t GetWidth() const { return m_template.width; }
  int32_t GetHeight() const { return m_template.height; }
  bool IsInitialized() const { return m_initialized; }

  // Makes the page hidden on the sheet, with control id = the template id,
  // then OnInitDialog. False when the window or a control cannot be made.
  bool CreatePage(platform::WindowHandle sheet, const platform::Rect& rect);

  platform::WindowHandle GetDlgItem(int32_t id) const;
  sgctls::controls::CControl* GetItem(int32_t id) const;
  bool IsChecked(int32_t id) const;
  void SetCheck(int32_t id, bool checked);
  void EnableItem(int32_t id, bool enable);
  bool IsItemEnabled(int32_t id) const;
  // Checks the radio button and unchecks the others of its run in the
  // template.
  void CheckRadioButton(int32_t id);

  // Called by the sheet. OnKillActive false keeps the page active;
  // OnApply false keeps the sheet open on this page.
  virtual bool OnSetActive() { return true; }
  virtual bool OnKillActive() { return true; }
  virtual bool OnApply() { return true; }
  // A message of the top-level window's system colours.
  virtual void OnSysColorChange() {}

 protected:
  virtual bool OnInitDialog() { return true; }
  // WM_COMMAND from a control; true when handled.
  virtual bool OnCommand(int32_t /*id*/, uint32_t /*code*/) { return false; }
  // Any other message sent to the page by its controls (a colour button's
  // pick, a slider's move); true when handled.
  virtual bool OnControlMessage(uint32_t /*message*/, platform::WParam /*wParam*/,
                                platform::LParam /*lParam*/) {
    return false;
  }
  // The control for a template item; null makes the default one of its
  // kind (pages put their own controls in place of some items).
  virtual std::unique_ptr<sgctls::controls::CControl> MakeItem(
      const sgctls::controls::SDialogItem& /*item*/) {
    return nullptr;
  }
  // The font the page gives every control it holds.
  void SetPageFont(const std::shared_ptr<const platform::Font>& font);

  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  int32_t m_templateId;
  sgctls::controls::SDialogTemplate m_template;
  std::map<int32_t, std::unique_ptr<sgctls::controls::CControl>> m_items;
  std::vector<std::unique_ptr<sgctls::controls::CControl>> m_anonymous;
  bool m_initialized = false;
};

class CPropertySheet : public sgctls::controls::CDialog {
 public:
  static constexpr int32_t kTabStripId = 12320;
  static constexpr int32_t kApplyId = 12321;
  // Every page's size; the sheet is made to hold it.
  static constexpr int32_t kPageWidth = 460;
  static constexpr int32_t kPageHeight = 340;

  // A start page outside the pages present when the window is made opens
  // the first page: the stored index may name a page that this run lacks.
  CPropertySheet(std::u16string caption, int32_t startPage);
  ~CPropertySheet() override;

  // Before the window is made.
  void AddPage(CPropertyPage* page);
  int32_t GetPageCount() const { return static_cast<int32_t>(m_pages.size()); }
  CPropertyPage* GetPage(int32_t index) const;
  // The active page's index; while the window has not been made, -1.
  int32_t GetActiveIndex() const { return m_active; }
  CPropertyPage* GetActivePage() const { return GetPage(m_active); }
  // Leaves the active page (when it lets go) and shows the one of the
  // index; false when either refuses or the index names no page.
  bool SetActivePage(int32_t index);
  // The tab's rectangle in the tab strip's client coordinates.
  platform::Rect GetTabRect(int32_t index) const;
  platform::WindowHandle GetTabStrip() const;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  // After the base's WM_DESTROY; the active index is still set.
  virtual void OnDestroySheet() {}
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  class CTabStrip;
  static sgctls::controls::SDialogTemplate Frame(std::u16string caption);
  bool ShowPage(int32_t index);
  platform::Rect PageRect() const;

  std::vector<CPropertyPage*> m_pages;
  int32_t m_startPage;
  int32_t m_active = -1;
  std::unique_ptr<CTabStrip> m_tabs;
};
