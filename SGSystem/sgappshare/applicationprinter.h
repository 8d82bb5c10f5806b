#pragma once
// CApplicationPrinter: the printer the application's print commands use.
// It starts as the default printer, fetched on first use, and changes when
// the user chooses another in a print or page-setup dialog. One per
// process, used on the user-interface thread.

#include "platform/graphics/printer.h"

namespace sgappshare {

class CApplicationPrinter {
 public:
  // The settings; false, with settings untouched, when there is no default
  // printer and none was chosen.
  static bool GetSettings(platform::PrinterSettings& settings);
  // Makes these the application's printer.
  static void SetSettings(const platform::PrinterSettings& settings);
};

}  // namespace sgappshare
