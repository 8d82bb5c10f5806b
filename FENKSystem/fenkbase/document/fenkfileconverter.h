#pragma once
// The external converter of FENK document files: a module of another maker,
// a shared library in the program's own folder, that brings a document of
// an older format to the current one, converting a file in place. The
// system does not convert such documents itself; where no module lies
// beside the program, nothing converts and callers fall back on what they
// do without a converter.
//
// The module is loaded for one conversion and unloaded before
// ConvertFileToFENKDocument returns, on success and on every failure; two
// conversions at once load it twice. A conversion runs on the caller's
// thread.
//
// The module's entry points are plain C functions found by name (types
// below). The first opens a document and returns a handle that the others
// take; a handle of 0 means that the module refuses the document. Every
// entry point is looked up before the first is called, so that a module
// that lacks one never leaves a document open. The path given to the
// module is the file's native path; libraries the module needs beside it
// are found through its own run path.

#include <cstdint>
#include <string>

#include "sgutil/core/exception.h"

namespace fenk {

// The module is missing, cannot be loaded or lacks an entry point: "Missing
// necessary QONO components for conversion.", "Unable to load QONO
// components for conversion.", "QONO components needed for conversion are
// invalid.".
SG_DECLARE_EXCEPTION(CFENKFileConverterMissingCapabilityException, sgutil::CResourceException);
// The module refused the document: "The file could not be converted to a
// FENK document.".
SG_DECLARE_EXCEPTION(CFENKFileConverterConversionFailedException, sgutil::CLogicException);

// The entry points of a converter module, by the names in quotes. Text and
// object outputs of "EMEditorOpenEx" point at an empty string and a null
// object; what the module leaves there is not used, and it must not hand
// over anything that needs freeing through them.
extern "C" {
// "EMEditorOpenEx" (path, 0, 0, 0, 0, 0, 1, 0, text output, object output).
using FileConverterOpenProcedure = intptr_t (*)(const char16_t* path, int32_t, int32_t, int32_t,
                                                int32_t, int32_t, int32_t, int32_t,
                                                const char16_t** text, void** object);
// "EMEditorSetFormatOnClose" (handle, 1), "EMEditorChangeFileType" (handle,
// 80) and "ECEditor" (handle, 65055).
using FileConverterValueProcedure = void (*)(intptr_t handle, int32_t value);
// "ECEditorApplyCompositionMarkup", "ECEditorSelectDocument",
// "EMEditorSave" and "EMEditorClose" (handle).
using FileConverterProcedure = void (*)(intptr_t handle);
}

// The module's file name: the stem, the platform version's major and minor
// numbers in decimal, and "u.DLL" ("qono24u.DLL" for "qono").
std::u16string GetFileConverterModuleName(const std::u16string& stem);

// Whether the module file lies in the program's folder.
bool IsFileConverterAvailable();

// Converts the document file at source into a FENK document at target: a
// source other than target (compared ignoring case) is first copied over
// the target (the file-system exceptions of sgutil::CopyFilePath pass),
// then the module converts the target in place. Throws
// CFENKFileConverterMissingCapabilityException and
// CFENKFileConverterConversionFailedException as above.
void ConvertFileToFENKDocument(const std::u16string& source, const std::u16string& target);

}  // namespace fenk
