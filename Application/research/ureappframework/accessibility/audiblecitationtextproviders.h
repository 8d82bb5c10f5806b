#pragma once
// The texts behind citation links, for reading aloud:
// CAudibleBibleCitationTextProvider gives the verses a Bible-citation link
// points to (through the caption form of the Bible-citation builder, with
// the heading first and, when asked, the verse numbers after the first);
// CAudibleMarginalReferenceTextProvider the spoken list of the citations a
// marginal-reference link holds, each ended by a full stop and a line
// break. Each computes its text on the first GetText and keeps it; with no
// Bible or no library the text is empty. A document whose Bible citations
// are not indexed makes GetText throw the index's exception, and the next
// call asks again. User-interface thread only.

#include "fenkbase/strings/fenkstring.h"
#include "fenkbrowser/model/textlink.h"
#include "sgutil/core/mngpointer.h"

namespace ure {
class IDocumentIndex;
}
namespace ureapputil {
class IResearchObjectsProvider;
}

namespace ureappframework::accessibility {

class IFENKTextProvider {
 public:
  virtual ~IFENKTextProvider() = default;
  virtual void GetText(fenk::CFENKString& text) = 0;
};

class CAudibleBibleCitationTextProvider : public IFENKTextProvider {
 public:
  CAudibleBibleCitationTextProvider(
      const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
      bool withVerseNumbers);
  ~CAudibleBibleCitationTextProvider() override;
  void GetText(fenk::CFENKString& text) override;

 private:
  fenk::CTextLink m_link;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
  fenk::CFENKString m_text;
  bool m_computed = false;
  bool m_withVerseNumbers;
};

class CAudibleMarginalReferenceTextProvider : public IFENKTextProvider {
 public:
  CAudibleMarginalReferenceTextProvider(
      const fenk::CTextLink& link, const sgutil::TMngPointer<ure::IDocumentIndex>& index,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider);
  ~CAudibleMarginalReferenceTextProvider() override;
  void GetText(fenk::CFENKString& text) override;

 private:
  fenk::CTextLink m_link;
  sgutil::TMngPointer<ure::IDocumentIndex> m_index;
  fenk::CFENKString m_text;
  bool m_computed = false;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_provider;
};

}  // namespace ureappframework::accessibility
