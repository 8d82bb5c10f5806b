#pragma once
// The captions of copied passages and result documents:
// CCaptionedDocumentDescriptionSupplier wraps a description supplier (or a
// fixed text) between an opening and a closing text, set in bold;
// CResearchCaptionSupplier answers the presentation layer's caption
// requests from such a supplier with one description kind. Both are
// immutable once made; the caption supplier shares its description
// supplier with its creator. The inner supplier's exceptions pass.

#include <cstdint>

#include "fenkapputil/icaptionsupplier.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace ureapputil {

class CCaptionedDocumentDescriptionSupplier : public IDocumentDescriptionSupplier {
 public:
  // An empty opening text stands for 0x087E and a space, an empty closing
  // text for a space and 0x087F; the opening text always follows the
  // caption mark 0xFA9C.
  explicit CCaptionedDocumentDescriptionSupplier(
      sgutil::TMngPointer<IDocumentDescriptionSupplier> inner);
  CCaptionedDocumentDescriptionSupplier(sgutil::TMngPointer<IDocumentDescriptionSupplier> inner,
                                        const fenk::CFENKString& opening,
                                        const fenk::CFENKString& closing);
  CCaptionedDocumentDescriptionSupplier(const fenk::CFENKString& description,
                                        const fenk::CFENKString& opening,
                                        const fenk::CFENKString& closing);

  // The inner supplier's format with label style 1; all options 0
  // without an inner supplier.
  CDocumentDescriptionFormat GetDescriptionFormat(int32_t kind) override;
  void GetDescription(fenk::CFENKString& text, int32_t kind,
                      const CDocumentDescriptionFormat& format, int32_t start,
                      int32_t length) override;
  // Reserved; does nothing.
  virtual void Reserved() {}

 private:
  sgutil::TMngPointer<IDocumentDescriptionSupplier> m_inner;
  fenk::CFENKString m_description;
  fenk::CFENKString m_opening;
  fenk::CFENKString m_closing;
};

class CResearchCaptionSupplier : public fenkapputil::ICaptionSupplier {
 public:
  // Asks the supplier for its format of the kind once.
  CResearchCaptionSupplier(sgutil::TMngPointer<IDocumentDescriptionSupplier> supplier,
                           int32_t kind);

  // The caption of the range [start, end).
  fenk::CFENKString GetCaption(int32_t start, int32_t end);
  // The caption of the whole document.
  fenk::CFENKString GetCaption() override { return Describe(0, -1); }

 private:
  fenk::CFENKString Describe(int32_t start, int32_t length);

  sgutil::TMngPointer<IDocumentDescriptionSupplier> m_supplier;
  int32_t m_kind;
  CDocumentDescriptionFormat m_format;
};

}  // namespace ureapputil
