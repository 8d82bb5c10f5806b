#pragma once
// Dragging and copying what a data-provider factory makes:
//
// - CDefaultOleDataSource offers formats for a drag and renders each one
//   on request from a freshly made provider, into the requester's block
//   (whose size limits the data) or a new one; it tells its completion
//   listener how the drag ended.
// - CDataProviderHandler, the drag-gesture listener of a window, starts a
//   drag of the factory's data when a drag gesture is recognised, and puts
//   the same data on the clipboard on request; it reports the end of a
//   drag to its drag-end target as 1 (copied), 2 (moved) or 0 (refused).
//
// The factory, the listener and the target are the caller's and must
// outlive the objects that use them.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/windows/dragdrop.h"
#include "sggui/idataflavor.h"
#include "sggui/listeners.h"

namespace sgctls {

class CDefaultOleDataSource : public platform::IDragSource {
 public:
  class IDragDropCompletedListener {
   public:
    virtual ~IDragDropCompletedListener() = default;
    virtual void DragDropCompleted(uint32_t result) = 0;

   protected:
    IDragDropCompletedListener() = default;
  };

  explicit CDefaultOleDataSource(sggui::IFlavoredDataProviderFactory& factory);

  void SetCompletionListener(IDragDropCompletedListener* listener) { m_listener = listener; }
  // Forgets the formats offered.
  void Empty() { m_formats.clear(); }
  // Offers the format, rendered when a target asks for it.
  void DelayRenderData(uint32_t format) { m_formats.push_back(format); }
  // Runs the drag, tells the completion listener the result and returns it.
  uint32_t DoDragDropAndNotify(uint32_t allowedEffects);
  // False when the provider does not offer the format, the caller's block
  // is empty, or the provider wrote nothing.
  bool OnRenderGlobalData(uint32_t format, std::optional<std::vector<uint8_t>>& block);

  std::vector<uint32_t> GetDragFormats() override { return m_formats; }
  bool RenderDragFormat(uint32_t format, std::optional<std::vector<uint8_t>>& block) override {
    return OnRenderGlobalData(format, block);
  }

 private:
  sggui::IFlavoredDataProviderFactory& m_factory;
  IDragDropCompletedListener* m_listener = nullptr;
  std::vector<uint32_t> m_formats;
};

class CDataProviderHandler : public sggui::IDragGestureListener,
                             public CDefaultOleDataSource::IDragDropCompletedListener {
 public:
  // Told how a drag ended: 1 copied, 2 moved, 0 refused.
  class IDragEndTarget {
   public:
    virtual ~IDragEndTarget() = default;
    virtual void DragEnded(int32_t effect) = 0;

   protected:
    IDragEndTarget() = default;
  };

  // allowedEffects: platform::kDropEffectCopy and/or kDropEffectMove.
  CDataProviderHandler(sggui::IFlavoredDataProviderFactory& factory, uint32_t allowedEffects);
  ~CDataProviderHandler() override;
  CDataProviderHandler(const CDataProviderHandler&) = delete;
  CDataProviderHandler& operator=(const CDataProviderHandler&) = delete;

  void SetDragEndTarget(IDragEndTarget* target) { m_target = target; }
  // Offers every flavour of a new provider and drags it; nothing when the
  // provider offers none.
  void DragGestureRecognized() override;
  // Empties the clipboard and puts every flavour of a new provider on it.
  virtual void CopyDataToClipboard();
  void DragDropCompleted(uint32_t result) override;

  CDefaultOleDataSource& GetDataSource() { return *m_source; }

 private:
  sggui::IFlavoredDataProviderFactory& m_factory;
  IDragEndTarget* m_target = nullptr;
  std::unique_ptr<CDefaultOleDataSource> m_source;
  uint32_t m_allowedEffects;
};

}  // namespace sgctls
