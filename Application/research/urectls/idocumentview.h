#pragma once
// IDocumentView: what the multimedia viewer asks of the window that shows
// documents (HTML, MHT, PDF, SVG) in its media area: a blank page, a file
// by its URL with open parameters after "#", or an item's embedded
// document with the parameters as fragment. The view is a child window
// the multimedia viewer owns. User-interface thread only.

#include <cstdint>
#include <string>

#include "platform/windows/message.h"

namespace ure {
class IMultimediaData;
}

namespace urectls {

class IDocumentView {
 public:
  virtual ~IDocumentView() = default;
  virtual platform::WindowHandle GetWindow() const = 0;
  virtual void ShowBlank() = 0;
  // Stops a navigation under way (nothing when none is).
  virtual void StopNavigation() = 0;
  virtual void NavigateFile(const std::u16string& url, uint32_t flags) = 0;
  // The data is used during the call only.
  virtual void ShowMultimediaItem(ure::IMultimediaData* data, uint32_t item,
                                  const std::u16string& fragment, uint32_t flags) = 0;
};

}  // namespace urectls
