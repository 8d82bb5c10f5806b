/*
 * Builds the 44-byte WAV header and keeps a growing file in step with it. Create writes a header
 * that counts no samples; each Append writes its samples behind those already counted, then
 * rewrites the header with the new size. m_dataSize gives both the place to write and the size to
 * record.
 */
#include "platform/internal/wavefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/internal/descriptor.h"
#include "platform/system/errors.h"

namespace platform::internal {

namespace {

constexpr uint32_t kHeaderSize = 44;

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

}  // namespace

std::string WaveFileHeader(const WaveFormatEx& format, uint32_t dataSize) {
  std::string header = "RIFF";
  // The RIFF size leaves out the first 8 bytes, its tag and itself: 1000 bytes of samples give
  // 1036.
  PutLittleEndian(header, kHeaderSize - 8 + dataSize, 4);
  header += "WAVEfmt ";
  PutLittleEndian(header, 16, 4);
  PutLittleEndian(header, format.formatTag, 2);
  PutLittleEndian(header, format.channels, 2);
  PutLittleEndian(header, format.samplesPerSec, 4);
  PutLittleEndian(header, format.avgBytesPerSec, 4);
  PutLittleEndian(header, format.blockAlign, 2);
  PutLittleEndian(header, format.bitsPerSample, 2);
  header += "data";
  PutLittleEndian(header, dataSize, 4);
  return header;
}

std::unique_ptr<CWaveFileWriter> CWaveFileWriter::Create(const std::string& nativePath,
                                                         const WaveFormatEx& format,
                                                         uint32_t& error) {
  const int fd = open(nativePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || !WriteAll(fd, WaveFileHeader(format, 0), 0)) {
    error = WindowsErrorFromErrno(errno);
    if (fd >= 0) close(fd);
    return nullptr;
  }
  error = 0;
  return std::unique_ptr<CWaveFileWriter>(new CWaveFileWriter(fd, format));
}

CWaveFileWriter::~CWaveFileWriter() { close(m_fd); }

bool CWaveFileWriter::Append(const uint8_t* data, size_t size) {
  // The subtraction cannot wrap, because this check has kept m_dataSize at or below UINT32_MAX -
  // kHeaderSize.
  if (size > UINT32_MAX - kHeaderSize - m_dataSize) return false;
  if (!WriteAll(m_fd, {reinterpret_cast<const char*>(data), size}, kHeaderSize + m_dataSize)) {
    return false;
  }
  // Counted only once the samples are written, so after a failed write the next Append starts at
  // the same place.
  m_dataSize += static_cast<uint32_t>(size);
  return WriteAll(m_fd, WaveFileHeader(m_format, m_dataSize), 0);
}

}  // namespace platform::internal
