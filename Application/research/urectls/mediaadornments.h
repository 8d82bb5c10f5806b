#pragma once
// The markers of multimedia in documents, each a 16 × 16 icon of the
// program drawn in the document view's state and stretched to its extent
// of 121 × 121 tenths of a point:
// - CMultimediaAdornment: several media items gathered at one place; it
//   lists their graphics and graphic ids in the order added (the list only
//   grows);
// - CAudioAdornment: an audio item; without a wave-out device (decided when
//   it is made) it always shows the resting icon;
// - CRepresentativeImageAdornment: an icon standing for an item, of kind 1
//   (audio), 2 (video), 3 (picture) or 4 (document); another kind is taken
//   as 1.

#include <cstdint>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "urectls/abstractgraphicadornment.h"

namespace urectls {

inline constexpr fenk::CAdornmentExtent kMediaMarkerExtent{121, 121};

class CMediaMarkerAdornment : public CAbstractGraphicAdornment {
 public:
  void GetExtent(fenk::CAdornmentExtent& size, const sggui::IGraphics&) override {
    size = kMediaMarkerExtent;
  }
  void Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
            int32_t graphicId) override;
  virtual fenk::CAdornmentExtent GetExtentWithoutGraphics() const { return kMediaMarkerExtent; }
  // The icon drawn in the state.
  virtual uint16_t IconFor(int32_t state) const = 0;
};

class CMultimediaAdornment : public CMediaMarkerAdornment {
 public:
  void AddEntry(const sgutil::TMngPointer<fenk::IGraphicAdornment>& adornment, int32_t graphicId);
  int32_t GetEntryCount() const { return static_cast<int32_t>(m_ids.size()); }
  // Throws std::out_of_range at or past the count.
  int32_t GetEntryId(int32_t index) const;
  sgutil::TMngPointer<fenk::IGraphicAdornment> GetEntry(int32_t index) const;
  uint16_t IconFor(int32_t state) const override;

 private:
  std::vector<sgutil::TMngPointer<fenk::IGraphicAdornment>> m_adornments;
  std::vector<int32_t> m_ids;
};

class CAudioAdornment : public CMediaMarkerAdornment {
 public:
  // Asks the system for its wave-out devices.
  CAudioAdornment();
  explicit CAudioAdornment(bool hasAudioDevice) : m_hasAudioDevice(hasAudioDevice) {}
  uint16_t IconFor(int32_t state) const override;

 private:
  bool m_hasAudioDevice;
};

class CRepresentativeImageAdornment : public CMediaMarkerAdornment {
 public:
  explicit CRepresentativeImageAdornment(int32_t kind)
      : m_kind(kind >= 1 && kind <= 4 ? kind : 1) {}
  int32_t GetKind() const { return m_kind; }
  uint16_t IconFor(int32_t state) const override;

 private:
  int32_t m_kind;
};

}  // namespace urectls
