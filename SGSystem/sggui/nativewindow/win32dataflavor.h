#pragma once
// CWin32DataFlavor: a flavour of data that is a clipboard format number, and
// the four flavours the program copies text in. The clipboard functions put
// a provider's flavours on the clipboard side by side: a copy command clears
// the clipboard once and then copies the provider, which opens and closes
// the clipboard once per flavour.

#include <cstdint>

#include "sggui/idataflavor.h"

namespace sggui::win32 {

class CWin32DataFlavor : public IDataFlavor {
 public:
  explicit CWin32DataFlavor(uint32_t format) : m_format(format) {}

  uint32_t GetFormat() const { return m_format; }
  // Whether the other flavour has the same format; a flavour that is not a
  // CWin32DataFlavor throws (GetClipboardFormat).
  bool Equals(const IDataFlavor& other) const override;

 private:
  uint32_t m_format;
};

// Code-page text (1), its locale (16), Unicode text (13), and the format
// registered as "Rich Text Format". Made on first use, kept until exit.
const CWin32DataFlavor& GetTextFlavor();
const CWin32DataFlavor& GetLocaleFlavor();
const CWin32DataFlavor& GetUnicodeTextFlavor();
const CWin32DataFlavor& GetRTFFlavor();

// The format number of a CWin32DataFlavor; throws sgutil::CException (source
// "win32dataflavor") for a flavour of another kind.
uint32_t GetClipboardFormat(const IDataFlavor& flavor);

// Opens the clipboard without an owner, empties it and closes it; false
// when it cannot be opened.
bool ClearClipboard();
// Puts the bytes on the clipboard under the flavour's format, without
// emptying it; nothing when it cannot be opened. False when the bytes were
// not placed.
bool SetClipboardDataForFlavor(const IDataFlavor& flavor, const void* data, uint32_t size);
// Asks the provider for each of its flavours in its order and puts exactly
// the bytes it wrote on the clipboard; a flavour without bytes, or one the
// clipboard refuses, is skipped. The number of flavours placed.
int32_t CopyToClipboard(IFlavoredDataProvider& provider);

}  // namespace sggui::win32
