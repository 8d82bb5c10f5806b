/*
 * Makes a sash twice as thick as the system's edge: an edge of 2 gives 4.
 */
#include "appframework/presentations/abstractpresentationfactory.h"

#include "platform/systemmetrics.h"

namespace appframework {

int32_t CAbstractPresentationFactory::GetSashSize(int32_t style) {
  const int32_t metric = (style & kSashHorizontal) != 0 ? platform::kSmCyEdge : platform::kSmCxEdge;
  return 2 * platform::GetSystemMetrics(metric);
}

}  // namespace appframework
