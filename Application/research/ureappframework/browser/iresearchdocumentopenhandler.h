#pragma once
// IResearchDocumentOpenHandler: where a request to show something of the
// library becomes an editor: a document text reference, a multimedia item,
// an image-map region's link, an audio item, a word to look up, a URL; and
// where a publication the library cannot show is reported. Owned by
// whoever made it (one per owner, through a managed pointer); the research
// document browser asks for it at each use and opens nothing when there is
// none. Every operation runs on the user-interface thread and returns
// after the request was posted: nothing reports success.

#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace ure {
class CDocumentTextReference;
class CPublicationCitationInfo;
class ILibrary;
class IMultimediaManager;
}  // namespace ure

namespace ureapputil {
class CMultimediaMapLinkInfo;
class IResearchObjectsProvider;
}  // namespace ureapputil

namespace ureappframework {

class IResearchDocumentOpenHandler {
 public:
  using ObjectsPointer = sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>;
  using ManagerPointer = sgutil::TMngPointer<ure::IMultimediaManager>;

  virtual ~IResearchDocumentOpenHandler() = default;
  // In accessible mode every target, an internal one too, is opened here.
  virtual bool IsAccessibleMode() = 0;
  // Start -1: no selection; otherwise [start, end) is marked with a citation
  // annotation in the opened editor's input.
  virtual void OpenDocumentReference(const ObjectsPointer& provider,
                                     const ure::CDocumentTextReference& reference, int32_t start,
                                     int32_t end, bool accessible) = 0;
  virtual void OpenDocumentReference(const ObjectsPointer& provider,
                                     const ure::CDocumentTextReference& reference) = 0;
  virtual void OpenMultimedia(const ObjectsPointer& provider, const std::u16string& text,
                              const std::u16string& managerName, int32_t item,
                              int32_t secondItem) = 0;
  virtual void OpenImageMapLink(const ObjectsPointer& provider,
                                const ureapputil::CMultimediaMapLinkInfo& link,
                                const ManagerPointer& manager) = 0;
  virtual void PlayAudioItem(const ManagerPointer& manager, int32_t item) = 0;
  // Asks the user for the targets of the look-up text and opens them.
  virtual void OpenMultipleTargets(const ObjectsPointer& provider, const std::u16string& text) = 0;
  virtual void OpenUrlInput(const ObjectsPointer& provider, const std::u16string& url,
                            const std::u16string& title) = 0;
  virtual void OpenUrlInput(const std::u16string& url, const std::u16string& title) = 0;
  // Tells the user that the citation's publication cannot be shown.
  virtual void ReportCitationNotAvailable(const sgutil::TMngPointer<ure::ILibrary>& library,
                                          const ure::CPublicationCitationInfo& citation) = 0;
  // An empty title reports an unknown publication.
  virtual void ReportPublicationNotAvailable(uint16_t language, const std::u16string& title) = 0;
};

}  // namespace ureappframework
