#pragma once
// IDocumentDescriptionSupplier: describes places in one publication
// document (a caption, a location, a tool tip) in the document's own style.
// IPublicationDocumentDescriptionSupplierFactory: chooses the supplier for
// a document.
//
// Description kinds: 0 full; 1 full without the document title; 2 and 3
// publication title only; 4 publication and document title; 5 document
// title only; 6 document title and location; 7 location only. Other kinds
// describe nothing.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/descriptions/documentdescriptionformat.h"

namespace ure {
class CDocumentReference;
}

namespace ureapputil {

class IDocumentDescriptionSupplier {
 public:
  virtual ~IDocumentDescriptionSupplier() = default;
  // The supplier's format for the kind, its parts those the supplier asks
  // for that kind.
  virtual CDocumentDescriptionFormat GetDescriptionFormat(int32_t kind) = 0;
  // Replaces the text with the description of the range [start, start +
  // length); start 0 and length -1 is the whole document. A format with an
  // empty part list takes the supplier's parts for the kind. The
  // publication data's exceptions pass.
  virtual void GetDescription(fenk::CFENKString& text, int32_t kind,
                              const CDocumentDescriptionFormat& format, int32_t start,
                              int32_t length) = 0;
};

class IPublicationDocumentDescriptionSupplierFactory {
 public:
  virtual ~IPublicationDocumentDescriptionSupplierFactory() = default;
  // Empty when the document's publication cannot be provided.
  virtual sgutil::TMngPointer<IDocumentDescriptionSupplier> CreateSupplier(
      const ure::CDocumentReference& reference) = 0;
};

}  // namespace ureapputil
