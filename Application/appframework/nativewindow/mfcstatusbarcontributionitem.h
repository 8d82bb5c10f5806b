#pragma once
// CMFCStatusBarContributionItem: a status-line field that owns its pane and
// draws it: the status line gives it the pane with the owner-draw style and
// passes it the mouse and context-menu events over the pane. The
// application derives its fields from it.

#include <cstdint>
#include <string>

#include "appframework/actions/contributionitem.h"
#include "platform/windows/message.h"
#include "sgctls/controls/popupmenu.h"

namespace sgctls::controls {
class CStatusBar;
}

namespace appframework::ext::win32 {

class CMFCStatusBarContributionItem : public CContributionItem {
 public:
  explicit CMFCStatusBarContributionItem(const std::u16string& id) : CContributionItem(id) {}

  // The record's item id is the pane's index (1 for the first item).
  virtual void DrawPane(sgctls::controls::CStatusBar* bar,
                        sgctls::controls::DrawItemStruct& record) = 0;
  virtual int32_t GetPaneWidth(sgctls::controls::CStatusBar* bar) = 0;
  // Screen coordinates.
  virtual void OnContextMenu(sgctls::controls::CStatusBar* /*bar*/,
                             platform::WindowHandle /*window*/, int32_t /*x*/, int32_t /*y*/) {}
  // Client coordinates of the bar.
  virtual void OnLButtonDown(sgctls::controls::CStatusBar* /*bar*/, uint32_t /*keys*/,
                             int32_t /*x*/, int32_t /*y*/) {}
  virtual void OnMouseMove(sgctls::controls::CStatusBar* /*bar*/, uint32_t /*keys*/, int32_t /*x*/,
                           int32_t /*y*/) {}
  virtual void OnMouseLeave(sgctls::controls::CStatusBar* /*bar*/) {}
};

}  // namespace appframework::ext::win32
