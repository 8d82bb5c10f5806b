#pragma once
// CATECAudioCodec: decodes ATEC, the compressed audio of the multimedia data
// files, into 16-bit PCM. A stream holds one sound: an 8-byte header (magic
// "RON", flags with channels, bits and sample-rate index, the frame count),
// then transform frames of entropy-coded values (docs/formats/atec.md).
//
// Each operation reads from the bit source's current position, which must be
// the start of the stream; callers make a fresh source per call. One decoder
// serves one call at a time; it keeps the tables of the last rate it read.

#include <array>
#include <cstdint>
#include <span>

#include "platform/media/waveformat.h"
#include "sgmmutil/ibitsource.h"
#include "sgmmutil/internal/inverserealdft.h"
#include "sgmmutil/ipcmsink.h"
#include "sgutil/core/exception.h"

namespace sgmmutil {

// A stream whose header is not an ATEC header. Fixed text "The file is not a
// valid wave file."
SG_DECLARE_EXCEPTION(CATECAudioCodecInvalidInputException, sgutil::CFormatException);

class CATECAudioCodec {
 public:
  // Selects the 44100 Hz tables.
  CATECAudioCodec();
  CATECAudioCodec(const CATECAudioCodec&) = delete;
  CATECAudioCodec& operator=(const CATECAudioCodec&) = delete;

  // Reads the header: formatSize = 18, dataBytes = the PCM byte count the
  // header declares (channels × bits / 8 × frames). False, leaving both
  // untouched, for a header that is not valid.
  bool GetWaveInfo(IBitSource& source, uint32_t& formatSize, uint32_t& dataBytes);

  // Reads the header into the 18-byte PCM format record (size is not
  // consulted) and returns the frame count. Throws
  // CATECAudioCodecInvalidInputException for a header that is not valid.
  uint32_t ReadWaveFormat(IBitSource& source, platform::WaveFormatEx* format, uint32_t size);

  // Decodes the whole stream into the sink: the format first, then
  // frames × channels 16-bit samples (interleaved as stored, also for a
  // header that says 8 bits), whose count it returns. Data that ends early
  // decodes as silence to the end. Throws CATECAudioCodecInvalidInputException
  // for an invalid header; the sink's exceptions end the decode.
  uint32_t Decode(IBitSource& source, IPCMSink& sink);

 private:
  void SelectRate(unsigned rateIndex);

  uint32_t m_transformLength = 0;
  std::span<const uint32_t> m_bandEdges;
  // The window of the rate's transform, scaled by its gain.
  std::array<double, internal::CInverseRealDft::kMaxLength> m_window{};
  internal::CInverseRealDft m_dft;
  // The samples of a frame whose values are all zero.
  std::array<double, internal::CInverseRealDft::kMaxLength> m_silence{};
  std::array<double, 25> m_scales{};
};

}  // namespace sgmmutil
