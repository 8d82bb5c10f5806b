#pragma once
// CAbstractPresentationFactory: decides how the workbench shows its part
// stacks. Every editor stack, view stack and standalone view gets a new
// presentation from the workbench's factory, made in the parent window with
// the stack's site; the factory also makes the window's status line and
// tells the width of the sashes between stacks. The workbench chooses one factory at start-up and
// keeps it while it runs; factories hold no state. User-interface thread only.

#include <cstdint>
#include <string>

#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/presentations/isizeprovider.h"
#include "platform/windows/message.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CStackPresentation;
class IStackPresentationSite;

// Sash style bit: the sash lies between stacks one above the other.
inline constexpr int32_t kSashHorizontal = 0x100;

class CAbstractPresentationFactory {
 public:
  CAbstractPresentationFactory() = default;
  virtual ~CAbstractPresentationFactory() = default;
  CAbstractPresentationFactory(const CAbstractPresentationFactory&) = delete;
  CAbstractPresentationFactory& operator=(const CAbstractPresentationFactory&) = delete;

  // Each makes a new presentation; the window's creation failure throws
  // sgutil::CException and nothing is made.
  virtual sgutil::TMngPointer<CStackPresentation> CreateEditorPresentation(
      platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) = 0;
  // The show-title flag is accepted and has no effect.
  virtual sgutil::TMngPointer<CStackPresentation> CreateStandaloneViewPresentation(
      platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site,
      bool showTitle) = 0;
  virtual sgutil::TMngPointer<CStackPresentation> CreateViewPresentation(
      platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) = 0;
  // A new status-line manager, without its bar.
  virtual sgutil::TMngPointer<IStatusLineManager> CreateStatusLineManager();
  // The manager's bar, made in the parent (the frame) with the frame's
  // status-bar id and the default locale's reading direction; the frame lays
  // itself out again. A manager the factory did not make, or a bar whose
  // window cannot be made, throws sgutil::CException.
  virtual sgutil::TMngPointer<CStatusLineManager::CStatusLineManagerImpl> CreateStatusLineControl(
      const sgutil::TMngPointer<IStatusLineManager>& manager, platform::WindowHandle parent);
  // Empty for every factory of the workbench.
  virtual std::u16string GetId() { return {}; }
  // Kept for factories to come: nothing calls it; empty here.
  virtual sgutil::TMngPointer<ISizeProvider> ReservedSizeProviderHook(int32_t, int32_t) {
    return {};
  }
  // Pixels: twice the system's edge, the vertical one for kSashHorizontal.
  virtual int32_t GetSashSize(int32_t style);
};

}  // namespace appframework
