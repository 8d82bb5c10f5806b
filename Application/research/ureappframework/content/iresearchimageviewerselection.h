#pragma once
// IResearchImageViewerSelection: what the research image viewer reports as
// selected: the text of the selected region of a picture's map and a copy
// of that region's link. An implementation is empty when its text is.

#include <string>

#include "appframework/widgets/iselection.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"

namespace ureappframework {

class IResearchImageViewerSelection : public appframework::ISelection {
 public:
  ~IResearchImageViewerSelection() override = default;
  virtual std::u16string GetText() const = 0;
  virtual ureapputil::CMultimediaMapLinkInfo GetLink() const = 0;
};

}  // namespace ureappframework
