#pragma once
// The loader of theme files: a keyword file that gives the theme's title,
// symbol and default style file, and rules of one to three key keywords
// each completed by a File name. Paths are taken against the theme file's
// folder. A rule that the file leaves without File name is dropped.
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {
class CSession;
}

namespace ure {

class ILibraryThemeLoader;

// A misplaced keyword or a Document ID without a number.
SG_DECLARE_EXCEPTION(CLibraryThemeFileFormatException, sgutil::CFormatException);

// Reads the whole theme file from the buffer into the theme. Throws
// CLibraryThemeFileFormatException, fenk::CNumberRangeException for a bad
// document id list, and what the document and the parse tables throw;
// what was handed over before stays in the theme.
void LoadLibraryThemeFile(sgutil::CSession* session, const std::u16string& themeFolder,
                          const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                          ILibraryThemeLoader& theme);

}  // namespace ure
