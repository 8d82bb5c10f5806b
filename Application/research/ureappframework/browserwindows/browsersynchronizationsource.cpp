/*
 * Turns an Alt+S key press into a synchronization event for the link at the browser's caret or
 * selection. HandleKey filters the message and hands over to Synchronize, which asks the model's
 * link provider for the links in the selected range, builds an event from the first one and passes
 * it to the synchronizer. A step that yields nothing ends the attempt with false, while HandleKey
 * still reports the key as handled.
 */
#include "ureappframework/browserwindows/browsersynchronizationsource.h"

#include <algorithm>
#include <vector>

#include "fenkbrowser/model/browsermodel.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappframework/synchronization/linksynchronization.h"
#include "ureappshare/synchronizer.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappframework {

namespace {

// The bit of a key message's data that says Alt was held.
constexpr platform::LParam kAltHeld = platform::LParam{1} << 29;

}  // namespace

CBrowserSynchronizationSource::CBrowserSynchronizationSource(
    CResearchDocumentBrowser& browser, ureappshare::CSynchronizer* synchronizer)
    : m_browser(browser), m_synchronizer(synchronizer) {}

bool CBrowserSynchronizationSource::HandleKey(uint32_t message, platform::WParam wParam,
                                              platform::LParam lParam) {
  if (message != platform::kWmSysKeyDown || wParam != kSynchronizeKey || (lParam & kAltHeld) == 0)
    return false;
  Synchronize();
  return true;
}

bool CBrowserSynchronizationSource::Synchronize() {
  // Start-up holds synchronization back until the program is put together.
  if (CSynchronizationManager::GetInstance().IsSuspended()) return false;
  if (!m_browser.IsDocumentOpen() || m_browser.GetModel() == nullptr) return false;
  fenk::ITextLinkProvider* links = m_browser.GetModel()->GetTextLinkProvider();
  if (links == nullptr) return false;
  int32_t anchor = 0;
  int32_t caret = 0;
  m_browser.GetView()->GetSelection(anchor, caret);
  // The selection may run backwards, so its smaller end starts the range.
  const int32_t first = std::max(std::min(anchor, caret), 0);
  // A caret touches the code after it; a selection every code it holds.
  const int32_t last = std::max({anchor, caret, first + 2});
  std::vector<fenk::CTextLink> found;
  // Anchor and caret both at 40 ask for [40, 42), one two-byte code; anchor 60 with caret 40 asks
  // for [40, 60).
  links->GetLinksOverlappingRange(static_cast<uint32_t>(first), static_cast<uint32_t>(last), found);
  if (found.empty()) return false;
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event =
      BuildTextLinkSynchronizationEvent(found.front(), 0, m_browser.GetIndex(),
                                        m_browser.GetResearchObjectsProvider(),
                                        m_browser.GetHookedWindow(), false);
  if (event == nullptr) return false;
  ureappshare::CSynchronizer& synchronizer =
      m_synchronizer != nullptr ? *m_synchronizer : ureappshare::CSynchronizer::GetInstance();
  return synchronizer.Synchronize(event);
}

}  // namespace ureappframework
