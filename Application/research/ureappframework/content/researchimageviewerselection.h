#pragma once
// CResearchImageViewerSelection: what the research image viewer editor
// reports as selected: the text of the picture region under the last
// context-menu request and a copy of that region's link. Empty when the
// request hit no region (no text). Immutable; made fresh for each request.

#include <string>
#include <utility>

#include "ureappframework/content/iresearchimageviewerselection.h"

namespace ureappframework {

class CResearchImageViewerSelection : public IResearchImageViewerSelection {
 public:
  CResearchImageViewerSelection(std::u16string text, ureapputil::CMultimediaMapLinkInfo link)
      : m_text(std::move(text)), m_link(std::move(link)) {}

  bool IsEmpty() const override { return m_text.empty(); }
  std::u16string GetText() const override { return m_text; }
  ureapputil::CMultimediaMapLinkInfo GetLink() const override { return m_link; }

 private:
  std::u16string m_text;
  ureapputil::CMultimediaMapLinkInfo m_link;
};

}  // namespace ureappframework
