#pragma once
// CPageLayoutStyle: one composition style of a page layout, a document
// style record (fenkbase/styles/documentstyle.h) paired with its font set
// (fenkbase/styles/pagelayoutfontset.h). The style owns private copies of both:
// constructing or copying a style copies the record and the font set. The
// font set may be absent until it is first asked for. The record's style
// number is the composition style's number. Used by one thread at a time.

#include <cstdint>

#include "fenkbase/styles/documentstyle.h"
#include "fenkbase/styles/pagelayoutfontset.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class CPageLayoutStyle {
 public:
  // Copies of the record and, when given, of the font set.
  CPageLayoutStyle(const CDocumentStyleData& styleData,
                   const sgutil::TMngPointer<CPageLayoutFontSet>& fontSet);
  CPageLayoutStyle(const CPageLayoutStyle& other);
  CPageLayoutStyle& operator=(const CPageLayoutStyle&) = delete;
  virtual ~CPageLayoutStyle() = default;

  const sgutil::TMngPointer<CDocumentStyleData>& GetStyleData() const { return m_styleData; }
  // The font set; an absent one is made first, empty, its id the record's
  // style number.
  const sgutil::TMngPointer<CPageLayoutFontSet>& GetFontSet();
  // Takes over every field of the font set, id included; when the style had
  // none, a copy whose id becomes the record's style number.
  void SetFontSet(const CPageLayoutFontSet& fontSet);
  // The record's style number and the font set's id.
  void SetId(int32_t number);

  // Equal records and equal font sets (an absent one counts as empty).
  bool operator==(const CPageLayoutStyle& other) const;

 private:
  sgutil::TMngPointer<CDocumentStyleData> m_styleData;
  sgutil::TMngPointer<CPageLayoutFontSet> m_fontSet;
};

}  // namespace fenk
