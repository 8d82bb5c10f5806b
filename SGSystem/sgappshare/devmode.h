#pragma once
// CDevMode: the printer settings a user chooses, each kept with a bit that
// says whether it was given. A getter answers the value when its bit is set
// and the usual default otherwise (1 copy, letter, portrait, simplex, no
// collation, no printer name: the default printer); a setter sets the bit
// and the value. The printer settings of a print job are made from it.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/graphics/printer.h"

namespace sgappshare {

class CDevMode {
 public:
  static constexpr uint32_t kOrientation = 0x00000001;
  static constexpr uint32_t kPaperSize = 0x00000002;
  static constexpr uint32_t kCopies = 0x00000100;
  static constexpr uint32_t kDuplex = 0x00001000;
  static constexpr uint32_t kCollate = 0x00008000;
  static constexpr uint32_t kPrinterName = 0x80000000;
  static constexpr uint32_t kOutputFile = 0x40000000;

  CDevMode() = default;
  // Every field given, from settings already made.
  static CDevMode FromSettings(const platform::PrinterSettings& settings);

  uint32_t GetFields() const { return m_fields; }
  int16_t GetCopies() const { return Has(kCopies) ? m_copies : 1; }
  void SetCopies(int16_t copies) { Set(kCopies, m_copies, copies); }
  int16_t GetPaperSize() const { return Has(kPaperSize) ? m_paperSize : platform::kPaperLetter; }
  void SetPaperSize(int16_t paperSize) { Set(kPaperSize, m_paperSize, paperSize); }
  int16_t GetOrientation() const {
    return Has(kOrientation) ? m_orientation : platform::kOrientationPortrait;
  }
  void SetOrientation(int16_t orientation) { Set(kOrientation, m_orientation, orientation); }
  int16_t GetDuplex() const { return Has(kDuplex) ? m_duplex : platform::kDuplexSimplex; }
  void SetDuplex(int16_t duplex) { Set(kDuplex, m_duplex, duplex); }
  bool GetCollate() const { return Has(kCollate) && m_collate; }
  void SetCollate(bool collate) { Set(kCollate, m_collate, collate); }
  // The print queue; empty for the default printer.
  std::string GetPrinterName() const { return Has(kPrinterName) ? m_printerName : std::string(); }
  void SetPrinterName(std::string name) { Set(kPrinterName, m_printerName, std::move(name)); }
  // The PDF file that the file printer writes (a native path); empty when
  // a queue prints. Given, it chooses the file printer over any queue.
  std::string GetOutputFile() const { return Has(kOutputFile) ? m_outputFile : std::string(); }
  void SetOutputFile(std::string path) { Set(kOutputFile, m_outputFile, std::move(path)); }

  // Writes the given fields over the settings.
  void ApplyTo(platform::PrinterSettings& settings) const;

 private:
  bool Has(uint32_t field) const { return (m_fields & field) != 0; }
  template <typename T>
  void Set(uint32_t field, T& member, T value) {
    m_fields |= field;
    member = std::move(value);
  }

  uint32_t m_fields = 0;
  int16_t m_copies = 1;
  int16_t m_paperSize = platform::kPaperLetter;
  int16_t m_orientation = platform::kOrientationPortrait;
  int16_t m_duplex = platform::kDuplexSimplex;
  bool m_collate = false;
  std::string m_printerName;
  std::string m_outputFile;
};

}  // namespace sgappshare
