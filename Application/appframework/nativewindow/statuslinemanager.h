#pragma once
// CStatusLineManager: the contribution manager of a window's status line.
// Pane 0 on the left shows the current message; each item gets one pane to
// the right of it, in list order, as wide as the item asks: a
// CStatusLineContributionItem shows its text, a
// CMFCStatusBarContributionItem draws its pane itself and hears the mouse
// over it. Messages set before the bar exists, or since the last Update,
// show at the next Update. A message of a left part, two tabs and a right
// part that does not fit shows the right part whole and cuts the left part
// with "...".
//
// The bar (CStatusLineManagerImpl) also shows menu help: the frame hands it
// the set-message-string requests of its menus and tool bars. Bar events
// reach only items that are still in the list at the pane's index, since
// the bar keeps its panes until the next Update. The manager is its frame's
// window listener while it has a bar, and stops being it when the bar or
// the manager goes. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "appframework/actions/contributionmanager.h"
#include "appframework/dialogs/progressmonitor.h"
#include "sgctls/controls/statusbar.h"
#include "sggui/listeners.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

// The frame's idle prompt and the status bar's child id.
inline constexpr uint32_t kIdleMessageCommand = 0xE001;
inline constexpr int32_t kStatusBarId = 0xE801;

class IStatusLineManager : public IContributionManager {
 public:
  virtual sgutil::TMngPointer<IProgressMonitor> GetMonitor() = 0;
  virtual bool GetFlag() const = 0;
  virtual void SetFlag(bool flag) = 0;
  virtual void SetErrorMessage(const std::u16string& text) = 0;
  virtual void SetErrorMessage(uint32_t image, const std::u16string& text) = 0;
  virtual void SetMessage(const std::u16string& text) = 0;
  virtual void SetMessage(uint32_t image, const std::u16string& text) = 0;
};

class CStatusLineManager : public CContributionManager,
                           public IStatusLineManager,
                           public sggui::IWindowListener {
 public:
  class CStatusLineManagerImpl;

  CStatusLineManager() = default;
  ~CStatusLineManager() override;

  // IContributionManager: one list for both faces.
  void Add(const ContributionItemPtr& item) override { CContributionManager::Add(item); }
  void Add(const sgutil::TMngPointer<IAction>& action) override {
    CContributionManager::Add(action);
  }
  void AppendToGroup(const std::u16string& groupName, const ContributionItemPtr& item) override {
    CContributionManager::AppendToGroup(groupName, item);
  }
  void AppendToGroup(const std::u16string& groupName,
                     const sgutil::TMngPointer<IAction>& action) override {
    CContributionManager::AppendToGroup(groupName, action);
  }
  ContributionItemPtr Find(const std::u16string& id) const override {
    return CContributionManager::Find(id);
  }
  std::vector<ContributionItemPtr> GetItems() const override {
    return CContributionManager::GetItems();
  }
  void InsertAfter(const std::u16string& id, const ContributionItemPtr& item) override {
    CContributionManager::InsertAfter(id, item);
  }
  void InsertAfter(const std::u16string& id, const sgutil::TMngPointer<IAction>& action) override {
    CContributionManager::InsertAfter(id, action);
  }
  void InsertBefore(const std::u16string& id, const ContributionItemPtr& item) override {
    CContributionManager::InsertBefore(id, item);
  }
  void InsertBefore(const std::u16string& id, const sgutil::TMngPointer<IAction>& action) override {
    CContributionManager::InsertBefore(id, action);
  }
  bool IsDirty() const override { return CContributionManager::IsDirty(); }
  bool IsEmpty() const override { return CContributionManager::IsEmpty(); }
  void MarkDirty() override { CContributionManager::MarkDirty(); }
  ContributionItemPtr Remove(const std::u16string& id) override {
    return CContributionManager::Remove(id);
  }
  ContributionItemPtr Remove(const ContributionItemPtr& item) override {
    return CContributionManager::Remove(item);
  }
  void RemoveAll() override { CContributionManager::RemoveAll(); }
  // Lays out the panes and shows the items and the message; without force
  // only when dirty. Without a bar the manager stays dirty.
  void Update(bool force) override;

  // IStatusLineManager.
  sgutil::TMngPointer<IProgressMonitor> GetMonitor() override { return {}; }
  bool GetFlag() const override { return m_flag; }
  void SetFlag(bool flag) override { m_flag = flag; }
  void SetErrorMessage(const std::u16string& text) override;
  void SetErrorMessage(uint32_t image, const std::u16string& text) override;
  void SetMessage(const std::u16string& text) override;
  void SetMessage(uint32_t image, const std::u16string& text) override;

  // Makes the bar in the parent frame once (the extra argument is not
  // used) and returns it. Throws sgutil::CException when the bar's window
  // cannot be made.
  virtual sgutil::TMngPointer<CStatusLineManagerImpl> CreateControl(platform::WindowHandle parent,
                                                                    int32_t extra);
  virtual sgutil::TMngPointer<CStatusLineManagerImpl> CreateControl(platform::WindowHandle parent) {
    return CreateControl(parent, 0);
  }
  // Destroys the bar's window; the bar object stays until the manager goes.
  virtual void DestroyControl();
  // Null before CreateControl.
  virtual CStatusLineManagerImpl* GetControl() const { return m_control.Get(); }

  // sggui::IWindowListener: the frame's events need nothing here.
  void LostFocus() override {}
  void GainedFocus() override {}
  void Size(const sggui::CSize& /*size*/) override {}
  void Move(const sggui::CPoint& /*location*/) override {}
  void Closed() override {}

  std::u16string GetMessage() const { return m_message; }
  std::u16string GetErrorMessage() const { return m_errorMessage; }

  // Sets the panes' right edges from the bar's width and the items' widths
  // (no edge below 0).
  void LayOutPanes();
  // Pane 0 shows the text, a two-tab text fitted to the pane.
  void SetPaneZeroFitted(const std::u16string& text);

 protected:
  // Makes the bar object and its window in the parent (the frame's status
  // bar child id); null when the window cannot be made.
  virtual sgutil::TMngPointer<CStatusLineManagerImpl> MakeControl(platform::WindowHandle parent);

 private:
  // The item's pane width in pixels.
  int32_t WidthOf(IContributionItem* item) const;
  // Stops being the frame's window listener.
  void LeaveFrame();

  bool m_flag = false;
  std::u16string m_errorMessage;
  std::u16string m_message;
  uint32_t m_errorImage = 0;
  uint32_t m_messageImage = 0;
  sgutil::TMngPointer<CStatusLineManagerImpl> m_control;
  platform::WindowHandle m_frame = platform::kNoWindow;
};

class CStatusLineManager::CStatusLineManagerImpl : public sgctls::controls::CStatusBar {
 public:
  explicit CStatusLineManagerImpl(CStatusLineManager* manager);
  ~CStatusLineManagerImpl() override;

  // The frame's set-message-string request: command id (0 for none) and
  // text (null for none).
  void SetMessageString(uint32_t command, const char16_t* text);
  // -1 when the pointer is over no pane.
  int32_t GetHoverPane() const { return m_hoverPane; }
  // The pane under the client x; -1 past the last.
  int32_t HitTest(int32_t x) const;
  // The manager goes: the bar calls it no more.
  void ForgetManager() { m_manager = nullptr; }

 protected:
  // The frame's prompt for a command id (its string resource up to the
  // first line break); empty when there is none.
  virtual std::u16string GetCommandPrompt(uint32_t command) const;
  void DrawPart(sgctls::controls::DrawItemStruct& record) override;
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;
  void OnSize(int32_t width, int32_t height) override;
  void OnMouse(uint32_t message, platform::Point point, platform::WParam keys) override;

 private:
  // The status-bar item still at the pane (1-based); null when the pane
  // shows no such item any more.
  IContributionItem* ItemAt(int32_t pane) const;
  void TrackHover(int32_t pane);
  std::u16string HelpFor(uint32_t command) const;

  CStatusLineManager* m_manager;
  int32_t m_hoverPane = -1;
  // The item the pointer is over, to tell whether the pane still shows it.
  sgutil::TWeakPointer<IContributionItem> m_hoverItem;
  std::u16string m_idleText;
};

}  // namespace appframework
