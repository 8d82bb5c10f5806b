#pragma once
// The external converter of FENK document files: a module of another maker
// that brings documents of older formats to the current one, converting a
// file in place. This build loads no such module (none exists for this
// platform), so the converter is never available and a conversion fails
// with the missing-components text; readers that find a document they
// cannot take as it is fall back on what they do without a converter.

#include <string>

#include "sgutil/exception.h"

namespace fenk {

// The module is missing, cannot be loaded or lacks an entry point.
SG_DECLARE_EXCEPTION(CFENKFileConverterMissingCapabilityException, sgutil::CResourceException);
// The module refused the document.
SG_DECLARE_EXCEPTION(CFENKFileConverterConversionFailedException, sgutil::CLogicException);

// Whether a converter module can be used.
bool IsFileConverterAvailable();

// Converts the document file at source into a FENK document at target (the
// same path converts in place). Throws
// CFENKFileConverterMissingCapabilityException "Missing necessary QONO
// components for conversion." without a module.
void ConvertFileToFENKDocument(const std::u16string& source, const std::u16string& target);

}  // namespace fenk
