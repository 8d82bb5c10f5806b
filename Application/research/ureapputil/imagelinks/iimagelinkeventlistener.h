#pragma once
// IImageLinkEventListener: told by an image assistant what the pointer does
// over the hot spots of a picture's image map. The graphic id names the
// picture; the points are as the assistant documents for each event.

#include <cstdint>

#include "sggui/rect.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"

namespace ureapputil {

class IImageLinkEventListener {
 public:
  virtual ~IImageLinkEventListener() = default;
  virtual void LinkEntered(int32_t graphicId, const CMultimediaMapLinkInfo& link,
                           const sggui::CPoint& point) = 0;
  virtual void LinkExited(int32_t graphicId, const CMultimediaMapLinkInfo& link,
                          const sggui::CPoint& point) = 0;
  virtual void LinkSelected(int32_t graphicId, const CMultimediaMapLinkInfo& link) = 0;
  virtual void LinkMouseMoved(int32_t graphicId, const CMultimediaMapLinkInfo& link,
                              const sggui::CPoint& point) = 0;
  virtual void LinkMouseDown(int32_t graphicId, const CMultimediaMapLinkInfo& link,
                             const sggui::CPoint& point) = 0;
};

}  // namespace ureapputil
