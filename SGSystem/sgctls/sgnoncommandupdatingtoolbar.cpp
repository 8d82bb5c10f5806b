/*
 * Answers tool-tip text requests that reach the tool bar's window procedure, in wide or narrow
 * form, and switches off the idle refresh of button states. The base class sends such a request to
 * its own window first, so it lands in WindowProc here, which looks the text up by command id,
 * cuts it to the buffer and writes it into the requester's structure. Other messages go on to
 * CSGToolBar.
 */
#include "sgctls/sgnoncommandupdatingtoolbar.h"

#include <algorithm>
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/text/stringutil.h"

namespace sgctls {

namespace {

std::u16string ToolTipText(uintptr_t command) {
  const std::optional<std::u16string> string =
      sgutil::LoadApplicationString(static_cast<uint16_t>(command));
  if (!string) return {};
  // Splits at the first line break only, so any later break stays in the tip.
  const size_t lineBreak = string->find(u'\n');
  return lineBreak == std::u16string::npos ? *string : string->substr(lineBreak + 1);
}

// At most the units that leave room for the terminating zero, never half of
// a surrogate pair.
size_t FittingUnits(std::u16string_view text, size_t room) {
  size_t units = std::min(text.size(), room);
  // For one letter followed by a surrogate pair and room 2, the last unit kept would be a high
  // surrogate, so the result is 1.
  if (units > 0 && units < text.size() && text[units - 1] >= 0xD800 && text[units - 1] < 0xDC00) {
    --units;
  }
  return units;
}

}  // namespace

void CSGNonCommandUpdatingToolBar::OnUpdateCmdUI(ICommandStateTarget* /*target*/,
                                                 bool /*disableIfNoHandler*/) {}

platform::LResult CSGNonCommandUpdatingToolBar::WindowProc(uint32_t message,
                                                           platform::WParam wParam,
                                                           platform::LParam lParam) {
  if (message == platform::kWmNotify && lParam != 0) {
    auto* header = reinterpret_cast<controls::NmHdr*>(lParam);
    // Larger ids go to the base class, because the cast in ToolTipText would fold 0x10001 onto
    // string 1.
    if ((header->code == kTtnNeedTextW || header->code == kTtnNeedTextA) &&
        header->idFrom <= 0xFFFF) {
      const std::u16string text = ToolTipText(header->idFrom);
      if (header->code == kTtnNeedTextW) {
        auto* info = reinterpret_cast<NmTtDispInfoW*>(lParam);
        const size_t units = FittingUnits(text, kToolTipBufferSize - 1);
        std::copy_n(text.begin(), units, info->buffer);
        info->buffer[units] = u'\0';
        info->text = info->buffer;
      } else {
        auto* info = reinterpret_cast<NmTtDispInfoA*>(lParam);
        // Cut on a character boundary so that the bytes and the zero fit.
        size_t units = FittingUnits(text, kToolTipBufferSize - 1);
        std::string narrow;
        try {
          narrow = sgutil::WideToNarrow(std::u16string_view(text).substr(0, units), 0);
          // One unit may turn into several bytes, so whole characters are dropped until the bytes
          // fit.
          while (narrow.size() > kToolTipBufferSize - 1 && units > 0) {
            units = FittingUnits(text, units - 1);
            narrow = sgutil::WideToNarrow(std::u16string_view(text).substr(0, units), 0);
          }
        } catch (const sgutil::CException&) {
          // A text the code page cannot take shows no tip; nothing leaves
          // the window procedure.
          narrow.clear();
        }
        std::copy(narrow.begin(), narrow.end(), info->buffer);
        info->buffer[narrow.size()] = '\0';
        info->text = info->buffer;
      }
      return 1;
    }
  }
  return CSGToolBar::WindowProc(message, wParam, lParam);
}

}  // namespace sgctls
