#pragma once
// CNavigationHistoryAwareToolBar: the document editor's tool bar, whose
// Back and Forward buttons name in their tool tips the places they lead
// to: the bundle's "GO_BACKWARD_TO" and "GO_FORWARD_TO" with the
// neighbouring entry's text for "%1". Without a neighbour (or without
// those texts) a button shows its own tip, as every other button of the
// bar does: the part after the line break of its command string.
//
// The places are those of the history the owner hands in: the history of
// the page the bar's own editor lies on, so that a bar in a window that is
// not the active one names the places of its own window. The function may
// answer null (no page, no history): the buttons then show their own tips.
// Lifetime and thread as CSGToolBar.

#include <cstdint>
#include <functional>
#include <string>

#include "sgctls/sgnoncommandupdatingtoolbar.h"

namespace appframework::internal {
class CNavigationHistory;
}

namespace researchbrowserplugin {

class CNavigationHistoryAwareToolBar : public sgctls::CSGNonCommandUpdatingToolBar {
 public:
  using HistoryOfOwner = std::function<appframework::internal::CNavigationHistory*()>;

  static constexpr uint32_t kForwardCommand = 32785;
  static constexpr uint32_t kBackCommand = 32786;

  explicit CNavigationHistoryAwareToolBar(HistoryOfOwner history) : m_history(std::move(history)) {}

  // The tip of a button as the bar shows it now.
  std::u16string GetToolTipText(uint32_t command);

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  // The bundle's text for the entry next to the current one (offset 1 or
  // -1); empty when there is none.
  std::u16string NeighbourText(int32_t offset);

  HistoryOfOwner m_history;
};

}  // namespace researchbrowserplugin
