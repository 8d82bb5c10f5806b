#pragma once
// CAdditionalStyleBrowserModelAdaptor: the model that views and printing
// draw from. It shows the wrapped model with two more kinds of colour laid
// over its text: attribute codes inside characters (a character carrying
// one of 0xFBD4 to 0xFBDA is coloured by itself; the characters from one
// that ends in 0xFBDE up to one that ends in 0xFBDF are medium grey) and
// the "pml:style" elements of markup segments (0xFBE4, markup, 0xFBE5).
//
// The adaptor analyses one paragraph at a time, when adornments of a range
// are asked for, and keeps that paragraph's results until a query falls
// into another paragraph (so a change inside the analysed paragraph is seen
// once the paragraph has been left). It never writes into the wrapped model
// and tells nobody; every other operation goes to the wrapped model, so
// listeners and added adornments live there. Not a read-only object: a
// query updates the cache. User-interface thread only.
//
// What the paragraph holds is untrusted: malformed markup ends the parse of
// its segment only (what was found before stays), and every adornment
// stays inside the paragraph. Exceptions of the document pass.

#include <cstdint>
#include <vector>

#include "fenkbrowser/model/browsermodel.h"

namespace fenk {

class CAdditionalStyleBrowserModelAdaptor : public CForwardingBrowserModel {
 public:
  explicit CAdditionalStyleBrowserModelAdaptor(sgutil::TMngPointer<IBrowserModel> model);
  CAdditionalStyleBrowserModelAdaptor(const CAdditionalStyleBrowserModelAdaptor&) = delete;
  CAdditionalStyleBrowserModelAdaptor& operator=(const CAdditionalStyleBrowserModelAdaptor&) =
      delete;

  // The wrapped model's adornments of the range, and the analysed
  // paragraph's (the paragraph that holds start) clipped to the range, all
  // in (start, end) order. A range reaching past 0xFFFFFFFF ends there.
  void GetTextAdornmentsInRange(uint32_t start, uint32_t length,
                                std::vector<CTextAdornment>& out) override;
  // The wrapped model's links as it shows them.
  ITextLinkProvider* GetBaseTextLinkProvider() override { return Model().GetTextLinkProvider(); }

 private:
  void AnalyseParagraph(uint32_t position);
  void ScanAttributeCodes(uint32_t start, const std::u16string& codes);
  void ScanStyleMarkup(uint32_t start, const std::u16string& codes);

  std::vector<CTextAdornment> m_attributeAdornments;
  std::vector<CTextAdornment> m_markupAdornments;
  uint32_t m_analysedStart = 0xFFFFFFFF;
};

}  // namespace fenk
