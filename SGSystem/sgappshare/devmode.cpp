/*
 * Carries print settings into a CDevMode and back. ApplyTo overwrites only the settings whose
 * field is marked present and leaves the others as they were.
 */
#include "sgappshare/devmode.h"

namespace sgappshare {

CDevMode CDevMode::FromSettings(const platform::PrinterSettings& settings) {
  CDevMode result;
  result.SetPrinterName(settings.queue);
  // A named queue takes precedence, so the output file is carried over only without one.
  if (settings.queue.empty() && !settings.outputFile.empty())
    result.SetOutputFile(settings.outputFile);
  result.SetPaperSize(settings.paperSize);
  result.SetOrientation(settings.orientation);
  result.SetCopies(settings.copies);
  result.SetCollate(settings.collate);
  result.SetDuplex(settings.duplex);
  return result;
}

void CDevMode::ApplyTo(platform::PrinterSettings& settings) const {
  if (Has(kPrinterName)) settings.queue = m_printerName;
  // Has to come after the printer name: a non-empty output file clears the queue just set.
  if (Has(kOutputFile) && !m_outputFile.empty()) {
    settings.queue.clear();
    settings.outputFile = m_outputFile;
  }
  if (Has(kPaperSize)) settings.paperSize = m_paperSize;
  if (Has(kOrientation)) settings.orientation = m_orientation;
  if (Has(kCopies)) settings.copies = m_copies;
  if (Has(kCollate)) settings.collate = m_collate;
  if (Has(kDuplex)) settings.duplex = m_duplex;
}

}  // namespace sgappshare
