#include "sgcodec/decompressorstreamadapter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sgcodec/codecexceptions.h"
#include "sgcodec/codecheader.h"
#include "sgutil/streams/istream.h"
#include "sgutil/streams/streamexceptions.h"
#include "sgutil/streams/streamposition.h"

namespace sgcodec {

namespace {

constexpr char16_t kStreamAdapterSource[] = u"decompressorstreamadapter";
constexpr uint32_t kMaxWindowBits = 32768;
constexpr uint32_t kMinBlockBytes = 4096;

[[noreturn]] void ThrowInvalidStream(int32_t line) {
  throw CCODECInvalidDataException(u"CODEC Data Stream Invalid", kStreamAdapterSource, line);
}

}  // namespace

CCODECDecompressorStreamAdapter::CCODECDecompressorStreamAdapter(ICODECDecompressor& decompressor,
                                                                 sgutil::TIRStream<char>& source,
                                                                 uint32_t itemStart)
    : m_decompressor(decompressor), m_source(source), m_itemStart(itemStart) {
  uint32_t compressedBits = 0;
  m_headerBits = ReadCodecHeader(source, itemStart, compressedBits, m_length);
  m_endBit = m_headerBits + compressedBits;
  if (uint64_t{itemStart} + (uint64_t{m_endBit} + 7) / 8 > source.GetLength()) {
    ThrowInvalidStream(120);
  }

  uint32_t inputGranule = 0;
  uint32_t outputGranule = 0;
  decompressor.GetBufferRequirements(inputGranule, m_inputExtraBits, outputGranule,
                                     m_outputExtraBytes);
  inputGranule = std::max<uint32_t>(inputGranule, 1);
  outputGranule = std::max<uint32_t>(outputGranule, 1);

  // A codec with a fine input granule reads windows of up to 32768 bits with
  // their extra bits; one that needs the whole item gets it in one window.
  if (compressedBits <= inputGranule) {
    m_inputWindowBits = inputGranule;
  } else if (uint64_t{inputGranule} + m_inputExtraBits < kMaxWindowBits) {
    m_inputWindowBits = (kMaxWindowBits - m_inputExtraBits) / inputGranule * inputGranule;
  } else {
    m_inputWindowBits = inputGranule;
  }
  // A window starts at the byte that holds its first bit, up to 7 bits
  // before it; a window narrower than that is widened by them (below).
  const uint64_t widening = m_inputWindowBits < 8 ? 7 : 0;
  m_input.resize((uint64_t{m_inputWindowBits} + widening + m_inputExtraBits + 7) / 8);

  m_blockSize = outputGranule;
  if (m_length > outputGranule && outputGranule < kMinBlockBytes) {
    m_blockSize = (kMinBlockBytes + outputGranule - 1) / outputGranule * outputGranule;
  }
  m_output.resize(uint64_t{m_blockSize} + m_outputExtraBytes);
  const uint32_t blockCount =
      static_cast<uint32_t>((uint64_t{m_length} + m_blockSize - 1) / m_blockSize);
  m_blocks.resize(uint64_t{blockCount} + 1);
}

CCODECDecompressorStreamAdapter::~CCODECDecompressorStreamAdapter() = default;

void CCODECDecompressorStreamAdapter::LoadInputWindow(uint32_t bit) {
  m_windowLength = 0;
  if (bit >= m_endBit) ThrowInvalidStream(699);
  const uint32_t windowStart = bit & ~uint32_t{7};
  // The window must reach past the bit it is loaded for, which a window of
  // fewer than 8 bits (a whole item of as few bits as the codec's granule)
  // would not always do.
  const uint32_t offset = bit - windowStart;
  const uint32_t reach =
      offset < m_inputWindowBits ? m_inputWindowBits : offset + m_inputWindowBits;
  const uint32_t windowLength = std::min(m_endBit - windowStart, reach);
  // The window's bits, and as many beyond it as the codec may read ahead,
  // as far as the item and the buffer reach; the rest of the buffer is
  // cleared, so that a code running past the data's end reads zeros
  // whatever was decoded before.
  const uint64_t wanted = (uint64_t{m_endBit} - windowStart + 7) / 8;
  const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(wanted, m_input.size()));
  sgutil::SeekToPosition(m_source, int64_t{m_itemStart} + windowStart / 8);
  if (m_source.Read(m_input.data(), count) < count) ThrowInvalidStream(735);
  std::fill(m_input.begin() + count, m_input.end(), uint8_t{0});
  m_windowStart = windowStart;
  m_windowLength = windowLength;
}

void CCODECDecompressorStreamAdapter::DecodeBlock(uint32_t block) {
  m_outputLength = 0;
  const SBlockStart start = m_blocks[block];
  const uint64_t blockStart = uint64_t{block} * m_blockSize + start.outputSkip;
  if (blockStart >= m_length) {
    // The previous block's last step produced this whole block already.
    m_outputStart = m_length;
    return;
  }
  if (start.outputSkip >= m_blockSize) ThrowInvalidStream(699);
  const uint32_t remaining = static_cast<uint32_t>(m_length - blockStart);
  const uint32_t wanted = std::min(remaining, m_blockSize - start.outputSkip);

  uint32_t produced = 0;
  uint32_t bit = m_headerBits + start.inputBit;
  while (produced < wanted) {
    // A bit past the end while bytes are still wanted fails the load.
    if (bit < m_windowStart || bit - m_windowStart >= m_windowLength) LoadInputWindow(bit);
    const uint32_t offset = bit - m_windowStart;
    uint32_t next = offset;
    const uint32_t capacity = wanted - produced;
    const uint32_t written =
        m_decompressor.Decompress(m_output.data() + produced, capacity, m_input.data(), offset,
                                  m_windowLength - offset, next);
    // A codec that neither writes nor moves on would be called for ever. One
    // that claims more than its extra bytes beyond the capacity, or more
    // than its extra bits beyond the bits it was given, claims what its
    // buffers do not hold. A last code that runs into the extra bits is
    // allowed: stored items whose length undercounts their last code stay
    // readable, and the next code, if any is wanted, lies past the end.
    if (written == 0 && next <= offset) ThrowInvalidStream(699);
    if (written > uint64_t{capacity} + m_outputExtraBytes) ThrowInvalidStream(699);
    if (next > uint64_t{m_windowLength} + m_inputExtraBits) ThrowInvalidStream(699);
    produced += written;
    // Saturating: a bit beyond the range is past the end all the same.
    bit = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{m_windowStart} + next, UINT32_MAX));
  }

  m_outputStart = static_cast<uint32_t>(blockStart);
  m_outputLength = std::min(produced, remaining);
  if (block + 1 > m_knownBlocks) {
    m_knownBlocks = block + 1;
    m_blocks[block + 1] = {produced - wanted, bit >= m_headerBits ? bit - m_headerBits : 0};
  }
}

uint32_t CCODECDecompressorStreamAdapter::ReadBytes(void* buffer, uint32_t count) {
  const uint32_t startPosition = m_position;
  uint8_t* destination = static_cast<uint8_t*>(buffer);
  uint32_t copied = 0;
  try {
    while (copied < count && m_position < m_length) {
      if (!InOutputWindow(m_position)) {
        const uint32_t block = m_position / m_blockSize;
        if (block == 0) {
          DecodeBlock(0);
        } else if (block > m_knownBlocks) {
          // Blocks are found one after the other: each decoding tells where
          // the next one starts.
          do {
            DecodeBlock(m_knownBlocks);
          } while (!InOutputWindow(m_position) && m_knownBlocks <= block);
        } else if (m_position < uint64_t{block} * m_blockSize + m_blocks[block].outputSkip) {
          DecodeBlock(block - 1);  // the byte came out of the previous block's last step
        } else {
          DecodeBlock(block);
        }
      }
      if (!InOutputWindow(m_position)) break;
      const uint32_t offset = m_position - m_outputStart;
      const uint32_t n = std::min(m_outputLength - offset, count - copied);
      std::memcpy(destination + copied, m_output.data() + offset, n);
      copied += n;
      m_position += n;
    }
  } catch (...) {
    m_position = startPosition;
    throw;
  }
  return copied;
}

uint32_t CCODECDecompressorStreamAdapter::Seek(int32_t offset, int32_t origin) {
  const int64_t length = m_length;
  switch (origin) {
    case sgutil::kSeekFromBegin:
      if (offset < 0 || offset > length) {
        throw sgutil::CStreamSeekOutOfBoundsException(kStreamAdapterSource, 502);
      }
      m_position = static_cast<uint32_t>(offset);
      break;
    case sgutil::kSeekFromEnd:
      if (offset > 0 || -int64_t{offset} > length) {
        throw sgutil::CStreamSeekOutOfBoundsException(kStreamAdapterSource, 529);
      }
      m_position = static_cast<uint32_t>(length + offset);
      break;
    case sgutil::kSeekFromCurrent: {
      const int64_t target = int64_t{m_position} + offset;
      if (target < 0 || target > length) {
        throw sgutil::CStreamSeekOutOfBoundsException(kStreamAdapterSource, 517);
      }
      m_position = static_cast<uint32_t>(target);
      break;
    }
    default:
      break;
  }
  return m_position;
}

uint32_t CCODECDecompressorStreamAdapter::GetPosition() const { return m_position; }

uint32_t CCODECDecompressorStreamAdapter::GetLength() const { return m_length; }

}  // namespace sgcodec
