/*
 * Maps data flavours to clipboard format numbers and moves bytes from a provider to the clipboard.
 * CopyToClipboard sizes a buffer per flavour, lets the provider fill it and hands it to
 * SetClipboardDataForFlavor, which opens and closes the clipboard around that one format. Existing
 * contents are emptied by ClearClipboard alone, so a copy must call it first.
 */
#include "sggui/nativewindow/win32dataflavor.h"

#include <vector>

#include "platform/windows/clipboard.h"
#include "sgutil/core/exception.h"

namespace sggui::win32 {

bool CWin32DataFlavor::Equals(const IDataFlavor& other) const {
  return GetClipboardFormat(other) == m_format;
}

const CWin32DataFlavor& GetTextFlavor() {
  static const CWin32DataFlavor flavor(platform::kCfText);
  return flavor;
}

const CWin32DataFlavor& GetLocaleFlavor() {
  static const CWin32DataFlavor flavor(platform::kCfLocale);
  return flavor;
}

const CWin32DataFlavor& GetUnicodeTextFlavor() {
  static const CWin32DataFlavor flavor(platform::kCfUnicodeText);
  return flavor;
}

const CWin32DataFlavor& GetRTFFlavor() {
  // The number comes from registering the name, so unlike the other three it is not a constant.
  static const CWin32DataFlavor flavor(platform::RegisterClipboardFormat(u"Rich Text Format"));
  return flavor;
}

uint32_t GetClipboardFormat(const IDataFlavor& flavor) {
  const auto* win32 = dynamic_cast<const CWin32DataFlavor*>(&flavor);
  if (win32 == nullptr) throw sgutil::CException(u"win32dataflavor", 84);
  return win32->GetFormat();
}

bool ClearClipboard() {
  if (!platform::OpenClipboard(platform::kNoWindow)) return false;
  const bool emptied = platform::EmptyClipboard();
  platform::CloseClipboard();
  return emptied;
}

bool SetClipboardDataForFlavor(const IDataFlavor& flavor, const void* data, uint32_t size) {
  // Looked up before the clipboard is opened, so an exception for a foreign flavour cannot leave
  // it open.
  const uint32_t format = GetClipboardFormat(flavor);
  if (!platform::OpenClipboard(platform::kNoWindow)) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const bool placed = platform::SetClipboardData(format, std::vector<uint8_t>(bytes, bytes + size));
  platform::CloseClipboard();
  return placed;
}

int32_t CopyToClipboard(IFlavoredDataProvider& provider) {
  std::vector<IDataFlavor*> flavors;
  provider.GetFlavors(flavors);
  int32_t placed = 0;
  for (const IDataFlavor* flavor : flavors) {
    const int32_t size = provider.GetDataSize(*flavor);
    // A size of zero or below skips the flavour and would not convert to a buffer length.
    if (size <= 0) continue;
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    const int32_t written = provider.GetData(*flavor, buffer.data(), static_cast<uint32_t>(size));
    // Only what the provider wrote: the rest of the buffer holds nothing.
    if (written <= 0) continue;
    // A provider that claims more than the buffer holds is cut to the buffer's size.
    const auto count = static_cast<uint32_t>(std::min(written, size));
    if (SetClipboardDataForFlavor(*flavor, buffer.data(), count)) ++placed;
  }
  return placed;
}

}  // namespace sggui::win32
