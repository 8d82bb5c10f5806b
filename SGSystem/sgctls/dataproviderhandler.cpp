/*
 * Connects a data-provider factory to drag and drop and to the clipboard. A recognised gesture
 * fills the source with the provider's formats and runs the drag; while it runs, the data is
 * rendered on request from a new provider, and the result travels back through the completion
 * listener to the drag-end target. The formats belong to one drag, so they are cleared before the
 * next is set up.
 */
#include "sgctls/dataproviderhandler.h"

#include <algorithm>

#include "sggui/nativewindow/win32dataflavor.h"

namespace sgctls {

CDefaultOleDataSource::CDefaultOleDataSource(sggui::IFlavoredDataProviderFactory& factory)
    : m_factory(factory) {}

uint32_t CDefaultOleDataSource::DoDragDropAndNotify(uint32_t allowedEffects) {
  const uint32_t result = platform::DoDragDrop(*this, allowedEffects);
  if (m_listener != nullptr) m_listener->DragDropCompleted(result);
  return result;
}

// A block that already has a value is the caller's and is filled in place; without one, a zeroed
// block of the provider's full size is made.
bool CDefaultOleDataSource::OnRenderGlobalData(uint32_t format,
                                               std::optional<std::vector<uint8_t>>& block) {
  const sgutil::TMngPointer<sggui::IFlavoredDataProvider> provider = m_factory.CreateDataProvider();
  const sggui::win32::CWin32DataFlavor flavor(format);
  if (provider == nullptr || !provider->SupportsFlavor(flavor)) return false;
  const int32_t size = provider->GetDataSize(flavor);
  if (size <= 0) return false;
  if (block.has_value()) {
    // The caller's block: its size limits the data.
    if (block->empty()) return false;
  } else {
    block.emplace(static_cast<std::size_t>(size), uint8_t{0});
  }
  // The smaller of the two sizes wins: 40 bytes of data for a block of 10 give the provider room
  // for 10.
  const auto room =
      static_cast<uint32_t>(std::min<std::size_t>(block->size(), static_cast<uint32_t>(size)));
  // A block too small for even the terminator of 16-bit text gets
  // nothing: the caller's bytes are not data.
  return provider->GetData(flavor, block->data(), room) > 0;
}

CDataProviderHandler::CDataProviderHandler(sggui::IFlavoredDataProviderFactory& factory,
                                           uint32_t allowedEffects)
    : m_factory(factory),
      m_source(std::make_unique<CDefaultOleDataSource>(factory)),
      m_allowedEffects(allowedEffects) {
  // The handler listens to the source it owns, and the destructor withdraws the pointer before the
  // handler's members go.
  m_source->SetCompletionListener(this);
}

CDataProviderHandler::~CDataProviderHandler() { m_source->SetCompletionListener(nullptr); }

void CDataProviderHandler::DragGestureRecognized() {
  // Cleared before the early returns, so formats from an earlier drag are gone even when no
  // provider is made.
  m_source->Empty();
  const sgutil::TMngPointer<sggui::IFlavoredDataProvider> provider = m_factory.CreateDataProvider();
  if (provider == nullptr) return;
  std::vector<sggui::IDataFlavor*> flavors;
  provider->GetFlavors(flavors);
  if (flavors.empty()) return;
  for (sggui::IDataFlavor* flavor : flavors) {
    m_source->DelayRenderData(sggui::win32::GetClipboardFormat(*flavor));
  }
  // The mask drops any effect other than copy and move. DragDropCompleted has already run when
  // this call returns.
  m_source->DoDragDropAndNotify(m_allowedEffects &
                                (platform::kDropEffectCopy | platform::kDropEffectMove));
}

void CDataProviderHandler::CopyDataToClipboard() {
  // Emptied before the provider is asked for, so a factory that makes none leaves the clipboard
  // empty.
  sggui::win32::ClearClipboard();
  const sgutil::TMngPointer<sggui::IFlavoredDataProvider> provider = m_factory.CreateDataProvider();
  if (provider != nullptr) sggui::win32::CopyToClipboard(*provider);
}

void CDataProviderHandler::DragDropCompleted(uint32_t result) {
  if (m_target == nullptr) return;
  // Copy is tested first, so a result with both bits set is reported as 1.
  if ((result & platform::kDropEffectCopy) != 0) {
    m_target->DragEnded(1);
  } else if ((result & platform::kDropEffectMove) != 0) {
    m_target->DragEnded(2);
  } else {
    m_target->DragEnded(0);
  }
}

}  // namespace sgctls
