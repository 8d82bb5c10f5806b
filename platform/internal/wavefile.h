#pragma once
// WAV files as the program writes them: a RIFF WAVE file holding the 16-byte
// PCM format chunk, then the data chunk.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/waveformat.h"

namespace platform::internal {

// The 44 bytes in front of dataSize bytes of samples.
std::string WaveFileHeader(const WaveFormatEx& format, uint32_t dataSize);

// A WAV file that grows as sound is appended. Its header counts the sound
// written so far after each append, so that the file is whole at every
// moment, also when the program ends without closing it.
class CWaveFileWriter {
 public:
  // Makes the file anew; null with the Windows error number in error.
  static std::unique_ptr<CWaveFileWriter> Create(const std::string& nativePath,
                                                 const WaveFormatEx& format, uint32_t& error);
  ~CWaveFileWriter();
  CWaveFileWriter(const CWaveFileWriter&) = delete;
  CWaveFileWriter& operator=(const CWaveFileWriter&) = delete;

  // False when the file cannot take the bytes (a full disk, or a file that
  // would pass the 4 GiB a WAV file can count).
  bool Append(const uint8_t* data, size_t size);

 private:
  CWaveFileWriter(int fd, const WaveFormatEx& format) : m_fd(fd), m_format(format) {}

  int m_fd;
  WaveFormatEx m_format;
  uint32_t m_dataSize = 0;
};

}  // namespace platform::internal
