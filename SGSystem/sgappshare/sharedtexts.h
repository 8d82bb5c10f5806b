#pragma once
// The shared dialogs' own texts (print, page setup), from the library's
// string table in the language of the program's strings
// (sgutil::GetResourceLanguage), English where it has no text of that
// language. Any thread.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace sgappshare {

// Ids of the texts.
enum ESharedText : uint16_t {
  kTextPrint = 53400,
  kTextPrinter,
  kTextPrintRange,
  kTextAll,
  kTextSelection,
  kTextPages,
  kTextFrom,
  kTextTo,
  kTextCopies,
  kTextNumberOfCopies,
  kTextCollate,
  kTextFile,
  kTextOk,
  kTextCancel,
  kTextPdfFile,
  kTextFileNeedsName,
  kTextFirstPageInRange,
  kTextFirstPageFrom,
  kTextLastPageInRange,
  kTextLastPageAfterFirst,
  kTextPaperSetup,
  kTextSize,
  kTextOrientation,
  kTextNumberOfColumns,
  kTextLineBetweenColumns,
  kTextLeft,
  kTextRight,
  kTextTop,
  kTextBottom,
  kTextPortrait,
  kTextLandscape,
};

// The text; empty for an id the table lacks.
std::u16string SharedText(ESharedText id);
// The text with "%1", "%2" … replaced by the arguments in order.
std::u16string SharedText(ESharedText id, std::initializer_list<std::u16string> arguments);

}  // namespace sgappshare
