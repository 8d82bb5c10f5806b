/*
 * Supplies the tool tips of a tool bar by answering the tip window's text requests itself.
 * WindowProc picks out those notifications and leaves other messages to the base class;
 * GetToolTipText chooses between a text naming the neighbouring history entry and the button's own
 * tip. The result is then cut to the notification's fixed buffer, as wide or narrow characters.
 * The history is asked for anew on each Back or Forward request, so those tips follow the current
 * place.
 */
#include "researchbrowserplugin/navigationhistoryawaretoolbar.h"

#include <algorithm>
#include <vector>

#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "appframework/workbench/navigationhistory.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/core/exception.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/text/stringutil.h"

void RegisterResearchBrowserPluginResources();

namespace researchbrowserplugin {

namespace {

constexpr char16_t kBundleId[] = u"sg.ui.researchBrowserPlugin.resourceBundle";

// The tip part of a command string: after its first line break, the whole
// string without one.
std::u16string ButtonTip(uint32_t command) {
  RegisterResearchBrowserPluginResources();
  const std::optional<std::u16string> string =
      sgutil::LoadApplicationString(static_cast<uint16_t>(command));
  if (!string) return {};
  // The command number doubles as the string's id. For a string "Print", line break, "Print the
  // page", the tip is "Print the page".
  const size_t lineBreak = string->find(u'\n');
  return lineBreak == std::u16string::npos ? *string : string->substr(lineBreak + 1);
}

// At most room units, never ending in half a surrogate pair.
size_t FittingUnits(std::u16string_view text, size_t room) {
  // With room 3 and five units whose third is a high surrogate, the answer is 2, so the pair is
  // left out whole. A text that fits is not shortened.
  size_t units = std::min(text.size(), room);
  if (units > 0 && units < text.size() && text[units - 1] >= 0xD800 && text[units - 1] < 0xDC00)
    --units;
  return units;
}

}  // namespace

std::u16string CNavigationHistoryAwareToolBar::NeighbourText(int32_t offset) {
  appframework::internal::CNavigationHistory* history = m_history ? m_history() : nullptr;
  if (history == nullptr) return {};
  const sgutil::TMngPointer<appframework::INavigationLocation> current =
      history->GetCurrentLocation();
  if (current == nullptr) return {};
  const std::vector<sgutil::TMngPointer<appframework::INavigationLocation>> entries =
      history->GetLocations();
  // Entries are compared by identity, so two places with the same text are told apart.
  const auto found = std::find_if(entries.begin(), entries.end(), [&current](const auto& entry) {
    return entry.Get() == current.Get();
  });
  if (found == entries.end()) return {};
  // Signed arithmetic lets the step before the first entry come out as -1 and be refused. With
  // three entries and the current one at 2, offset 1 gives 3, which is refused too.
  const auto index = static_cast<int64_t>(found - entries.begin()) + offset;
  if (index < 0 || index >= static_cast<int64_t>(entries.size())) return {};
  const sgutil::TMngPointer<appframework::ext::CResourceBundle> bundle =
      appframework::ext::CResourceBundle::GetBundle(kBundleId);
  if (bundle == nullptr) return {};
  std::u16string text = bundle->GetString(offset > 0 ? u"GO_FORWARD_TO" : u"GO_BACKWARD_TO");
  if (text.empty()) return {};
  // Only the first "%1" is replaced, and the inserted text is not searched, so a "%1" in an
  // entry's own text stays.
  if (const size_t at = text.find(u"%1"); at != std::u16string::npos) {
    text.replace(at, 2, entries[static_cast<size_t>(index)]->GetText());
  }
  return text;
}

std::u16string CNavigationHistoryAwareToolBar::GetToolTipText(uint32_t command) {
  std::u16string text;
  if (command == kForwardCommand) text = NeighbourText(1);
  if (command == kBackCommand) text = NeighbourText(-1);
  return text.empty() ? ButtonTip(command) : text;
}

platform::LResult CNavigationHistoryAwareToolBar::WindowProc(uint32_t message,
                                                             platform::WParam wParam,
                                                             platform::LParam lParam) {
  if (message != platform::kWmNotify || lParam == 0) {
    return CSGNonCommandUpdatingToolBar::WindowProc(message, wParam, lParam);
  }
  auto* header = reinterpret_cast<sgctls::controls::NmHdr*>(lParam);
  // For a tip attached to a whole window, idFrom is a window handle and not a command. Values
  // above 16 bits go to the base class, since ButtonTip would cut them to some other string's id.
  if ((header->code != sgctls::kTtnNeedTextW && header->code != sgctls::kTtnNeedTextA) ||
      header->idFrom > 0xFFFF) {
    return CSGNonCommandUpdatingToolBar::WindowProc(message, wParam, lParam);
  }
  const std::u16string text = GetToolTipText(static_cast<uint32_t>(header->idFrom));
  if (header->code == sgctls::kTtnNeedTextW) {
    auto* info = reinterpret_cast<sgctls::NmTtDispInfoW*>(lParam);
    const size_t units = FittingUnits(text, sgctls::kToolTipBufferSize - 1);
    std::copy_n(text.begin(), units, info->buffer);
    info->buffer[units] = u'\0';
    info->text = info->buffer;
  } else {
    auto* info = reinterpret_cast<sgctls::NmTtDispInfoA*>(lParam);
    // Cut on a character boundary so that the bytes and the zero fit.
    size_t units = FittingUnits(text, sgctls::kToolTipBufferSize - 1);
    std::string narrow;
    try {
      narrow = sgutil::WideToNarrow(std::u16string_view(text).substr(0, units), 0);
      // A unit can become more than one byte, so text that fits as UTF-16 may be too long here.
      // Each round gives up at least one unit and converts again, so the loop ends at the latest
      // with no units left.
      while (narrow.size() > sgctls::kToolTipBufferSize - 1 && units > 0) {
        units = FittingUnits(text, units - 1);
        narrow = sgutil::WideToNarrow(std::u16string_view(text).substr(0, units), 0);
      }
    } catch (const sgutil::CException&) {
      narrow.clear();
    }
    std::copy(narrow.begin(), narrow.end(), info->buffer);
    info->buffer[narrow.size()] = '\0';
    info->text = info->buffer;
  }
  // The tip window comes to the top, where it is seen, without moving or
  // taking the activation.
  if (header->from != platform::kNoWindow && platform::IsWindow(header->from)) {
    platform::SetWindowPos(header->from, platform::kHwndTop, 0, 0, 0, 0,
                           platform::kSwpNoMove | platform::kSwpNoSize | platform::kSwpNoActivate);
  }
  return 0;
}

}  // namespace researchbrowserplugin
