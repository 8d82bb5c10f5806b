#pragma once
// What opens the places the research document browser points at: a
// document reference, an image-map region's link, an audio item. Owned by
// whoever gives it to the browser with the content; the browser asks for it
// at each use and opens nothing when there is none.

#include <cstdint>

#include "sgutil/core/mngpointer.h"

namespace ure {
class CDocumentTextReference;
class IMultimediaManager;
}  // namespace ure

namespace ureapputil {
class CMultimediaMapLinkInfo;
class IResearchObjectsProvider;
}  // namespace ureapputil

namespace ureappframework {

class IResearchDocumentOpenHandler {
 public:
  virtual ~IResearchDocumentOpenHandler() = default;
  // In accessible mode every target, an internal one too, is opened here.
  virtual bool IsAccessibleMode() = 0;
  virtual void OpenDocumentReference(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
                                     const ure::CDocumentTextReference& reference, int32_t start, int32_t end,
                                     bool newWindow) = 0;
  virtual void PlayAudioItem(const sgutil::TMngPointer<ure::IMultimediaManager>& manager, int32_t itemId) = 0;
  virtual void OpenImageMapLink(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
                                const ureapputil::CMultimediaMapLinkInfo& link,
                                const sgutil::TMngPointer<ure::IMultimediaManager>& manager) = 0;
};

}  // namespace ureappframework
