#pragma once
// CWAVDecoder: an audio item of a multimedia set as a sound for the
// wave-out device. Minor types 0 and 1 hold a format record and PCM samples
// (type 1 behind a list of 5-byte markers), type 2 ATEC-compressed audio,
// decoded on each request. The sizes are read and checked against the
// item's content when the decoder is made; the set is not owned and must
// outlive the decoder.

#include <cstdint>
#include <string>

#include "sgmmutil/waveoutdevice.h"

namespace ure {

class IMultimediaData;

class CWAVDecoder : public sgmmutil::CWaveOutDevice::IWaveSource {
 public:
  // Throws CMultimediaInvalidDataFormatException "Invalid Multimedia Major
  // Type" for an item that is not audio, "Invalid Multimedia Minor Type" for
  // another encoding, and "Data corrupt. Invalid Length." for sizes that do
  // not fit in the content or compressed sound that declares more samples
  // than its bytes can decode to; the set's exceptions pass (an item whose
  // content the file ends before is corrupt there).
  CWAVDecoder(IMultimediaData* data, uint32_t index);

  uint32_t GetFormatSize() override { return m_formatSize; }
  // Give at most the format's (the samples') size in bytes.
  void GetFormat(void* buffer, uint32_t size) override;
  uint32_t GetDataSize() override { return m_dataSize; }
  void GetData(void* buffer, uint32_t size) override;

 private:
  uint32_t ContentWord(uint32_t offset);
  // Runs the step with a codec over the item's compressed sound.
  template <class Step>
  void OverCompressed(Step step);

  uint32_t m_dataSize = 0;
  uint32_t m_index;
  uint32_t m_formatOffset = 0;
  uint32_t m_markerCount = 0;
  uint32_t m_formatSize = 0;
  std::u16string m_firstText;
  std::u16string m_secondText;
  IMultimediaData* m_data;
  uint8_t m_minorType = 0;
  uint32_t m_compressedSize = 0;
};

}  // namespace ure
