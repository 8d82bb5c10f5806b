#include "ure/multimedia/wavedecoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/media/waveformat.h"
#include "sgmmutil/atecaudiocodec.h"
#include "sgmmutil/pcmbuffersink.h"
#include "sgmmutil/streambitsource.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/memstream.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediaexceptions.h"

namespace ure {

namespace {

constexpr const char16_t* kWaveDecoderSource = u"wavedecoder";

[[noreturn]] void Invalid(const char16_t* message, int line) {
  throw CMultimediaInvalidDataFormatException(message, kWaveDecoderSource, line);
}

[[noreturn]] void Corrupt(int line) { Invalid(u"Data corrupt. Invalid Length.", line); }

[[noreturn]] void InvalidMinorType(int line) { Invalid(u"Invalid Multimedia Minor Type", line); }

// The most bytes of samples that compressed sound can decode to. Each
// transform frame of N + 25 values takes at least one six-bit code per
// sixteen values and gives N bytes of samples, so a compressed byte gives
// at most 22 of them (N = 2048, the longest frame). Two frames more cover
// a last frame whose bits the data ends within.
uint64_t MaxDecodedSize(uint32_t compressedSize) {
  constexpr uint64_t kBytesPerCompressedByte = 22;
  constexpr uint64_t kLastFrames = 2 * 2048;
  return uint64_t{compressedSize} * kBytesPerCompressedByte + kLastFrames;
}

}  // namespace

CWAVDecoder::CWAVDecoder(IMultimediaData* data, uint32_t index) : m_index(index), m_data(data) {
  uint32_t storageKind = 0;
  uint8_t majorType = 0;
  uint8_t thirdType = 0;
  uint32_t id = 0;
  m_data->GetItemHeader(m_index, storageKind, majorType, m_minorType, thirdType, m_firstText,
                        m_secondText, id);
  if (majorType != 0) Invalid(u"Invalid Multimedia Major Type", __LINE__);
  const uint64_t contentSize = m_data->GetItemDataSize(m_index);
  switch (m_minorType) {
    case 0:
    case 1: {
      uint64_t formatOffset = 0;
      if (m_minorType == 1) {
        m_markerCount = ContentWord(0);
        formatOffset = uint64_t{m_markerCount} * 5 + 4;
      }
      // Format size word, format, data size word, samples: all inside the
      // content, computed wide so that sizes from the file cannot wrap.
      if (formatOffset + 4 > contentSize) Corrupt(__LINE__);
      m_formatOffset = static_cast<uint32_t>(formatOffset);
      m_formatSize = ContentWord(m_formatOffset);
      const uint64_t dataSizeAt = formatOffset + 4 + m_formatSize;
      if (dataSizeAt + 4 > contentSize) Corrupt(__LINE__);
      m_dataSize = ContentWord(static_cast<uint32_t>(dataSizeAt));
      if (dataSizeAt + 4 + m_dataSize > contentSize) Corrupt(__LINE__);
      break;
    }
    case 2: {
      m_compressedSize = ContentWord(0);
      if (uint64_t{m_compressedSize} + 4 > contentSize) Corrupt(__LINE__);
      m_formatSize = 18;
      // Audio the codec does not take is refused here, not played as silence.
      OverCompressed([this](sgmmutil::CATECAudioCodec& codec, sgmmutil::IBitSource& source) {
        if (!codec.GetWaveInfo(source, m_formatSize, m_dataSize)) {
          throw sgmmutil::CATECAudioCodecInvalidInputException(kWaveDecoderSource, __LINE__);
        }
      });
      // The size comes from the codec's header: a few bytes could make the
      // wave-out device ask for gigabytes of samples the data cannot hold.
      if (m_dataSize > MaxDecodedSize(m_compressedSize)) Corrupt(__LINE__);
      break;
    }
    default:
      InvalidMinorType(__LINE__);
  }
}

uint32_t CWAVDecoder::ContentWord(uint32_t offset) {
  unsigned char bytes[4];
  if (m_data->ReadItemData(m_index, offset, 4, bytes) != 4) Corrupt(__LINE__);
  return sgutil::LoadLittleEndian<uint32_t>(bytes);
}

template <class Step>
void CWAVDecoder::OverCompressed(Step step) {
  // Bytes the content does not have stay zero.
  std::vector<char> bytes(m_compressedSize, '\0');
  m_data->ReadItemData(m_index, 4, m_compressedSize, bytes.data());
  sgutil::TMemStream<char> stream;
  stream.Write(bytes.data(), m_compressedSize);
  stream.SeekToBegin();
  sgmmutil::CStreamBitSource source(stream);
  sgmmutil::CATECAudioCodec codec;
  step(codec, source);
}

void CWAVDecoder::GetFormat(void* buffer, uint32_t size) {
  const uint32_t count = std::min(size, m_formatSize);
  if (count == 0) return;
  if (m_minorType <= 1) {
    m_data->ReadItemData(m_index, m_formatOffset + 4, count, buffer);
  } else if (m_minorType == 2) {
    // The codec writes a whole format record, whatever the size asked.
    platform::WaveFormatEx format{};
    OverCompressed([&format](sgmmutil::CATECAudioCodec& codec, sgmmutil::IBitSource& source) {
      codec.ReadWaveFormat(source, &format, sizeof format);
    });
    std::memcpy(buffer, &format, std::min<uint32_t>(count, sizeof format));
  } else {
    InvalidMinorType(__LINE__);
  }
}

void CWAVDecoder::GetData(void* buffer, uint32_t size) {
  const uint32_t count = std::min(size, m_dataSize);
  if (count == 0) return;
  if (m_minorType <= 1) {
    m_data->ReadItemData(m_index, m_formatSize + m_formatOffset + 8, count, buffer);
  } else if (m_minorType == 2) {
    sgmmutil::CPCMBufferSink sink(static_cast<int16_t*>(buffer), size / 2);
    OverCompressed([&sink](sgmmutil::CATECAudioCodec& codec, sgmmutil::IBitSource& source) {
      codec.Decode(source, sink);
    });
  } else {
    InvalidMinorType(__LINE__);
  }
}

}  // namespace ure
