#pragma once
// Small codecs for the tests of the codec services and the stream adapter.

#include <cstdint>
#include <string>
#include <vector>

#include "sgcodec/icodeccompressor.h"
#include "sgcodec/icodeccontext.h"
#include "sgcodec/icodecdecompressor.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/istream.h"
#include "sgutil/streams/stream.h"
#include "sgutil/streams/streamposition.h"

namespace sgcodec::tests {

// A read stream over a copy of some bytes.
class CByteStream {
 public:
  explicit CByteStream(std::string bytes) : m_bytes(std::move(bytes)), m_buffer(m_bytes) {
    m_stream.SetBuffer(&m_buffer);
  }
  sgutil::TIRStream<char>& Get() { return m_stream; }

 private:
  std::string m_bytes;
  sgutil::TBasicStringStreamBuffer<char> m_buffer;
  sgutil::TStream<char> m_stream;
};

// A context that knows only its codec number, as the stream gives it.
class CNumberContext : public ICODECContext {
 public:
  explicit CNumberContext(CodecNumber number) : m_number(number) {}
  CodecNumber GetID() const override { return m_number; }

 private:
  CodecNumber m_number;
};

class CNumberContextCreator : public ICODECContextCreator {
 public:
  sgutil::TMngPointer<ICODECContext> CreateContext(sgutil::TIRStream<char>& stream,
                                                   uint32_t position) override {
    sgutil::SeekToPosition(stream, position);
    uint16_t number = 0;
    stream >> number;
    return sgutil::TMngPointer<ICODECContext>(new CNumberContext(number));
  }
};

// Copies the input to the output, unit bytes (8 × unit bits, at any bit
// position) per step, until the capacity is reached or the available bits
// are used up; so a step may write up to unit - 1 bytes beyond the capacity
// and read up to 8 × unit - 1 bits beyond the available ones. Records every
// call.
class CCopyDecompressor : public ICODECDecompressor {
 public:
  struct SCall {
    uint32_t capacity;
    uint32_t bitPosition;
    uint32_t bitsAvailable;
  };

  explicit CCopyDecompressor(uint32_t unit = 3, uint32_t inputGranule = 1,
                             uint32_t outputGranule = 1)
      : m_unit(unit), m_inputGranule(inputGranule), m_outputGranule(outputGranule) {}

  uint32_t Decompress(uint8_t* output, uint32_t capacity, const uint8_t* input,
                      uint32_t bitPosition, uint32_t bitsAvailable,
                      uint32_t& newBitPosition) override {
    calls.push_back({capacity, bitPosition, bitsAvailable});
    uint32_t written = 0;
    uint64_t bit = bitPosition;
    const uint64_t end = uint64_t{bitPosition} + bitsAvailable;
    while (written < capacity && bit < end) {
      for (uint32_t i = 0; i < m_unit; ++i, bit += 8) {
        const uint32_t word = input[bit / 8] | input[bit / 8 + 1] << 8;
        output[written++] = static_cast<uint8_t>(word >> (bit % 8));
      }
    }
    newBitPosition = static_cast<uint32_t>(bit);
    return written;
  }

  void SetContext(const sgutil::TMngPointer<ICODECContext>&) override {}

  void GetBufferRequirements(uint32_t& inputGranuleBits, uint32_t& inputExtraBits,
                             uint32_t& outputGranuleBytes,
                             uint32_t& outputExtraBytes) const override {
    inputGranuleBits = m_inputGranule;
    // A step started at the last available bit reads 8 × unit - 1 bits more,
    // and one more byte for the shift.
    inputExtraBits = 8 * m_unit + 7;
    outputGranuleBytes = m_outputGranule;
    outputExtraBytes = m_unit - 1;
  }

  std::vector<SCall> calls;

 private:
  uint32_t m_unit;
  uint32_t m_inputGranule;
  uint32_t m_outputGranule;
};

class CCopyDecompressorCreator : public ICODECDecompressorCreator {
 public:
  sgutil::TMngPointer<ICODECDecompressor> CreateDecompressor(
      const sgutil::TMngPointer<ICODECContext>& context) override {
    sgutil::TMngPointer<ICODECDecompressor> decompressor(new CCopyDecompressor);
    decompressor->SetContext(context);
    return decompressor;
  }
};

// A compressor that compresses nothing.
class CNullCompressor : public ICODECCompressor {
 public:
  uint32_t Compress(const uint8_t*, uint32_t, uint8_t*, uint32_t, uint32_t, uint32_t&) override {
    return 0;
  }
  void SetContext(const sgutil::TMngPointer<ICODECContext>&) override {}
};

class CNullCompressorCreator : public ICODECCompressorCreator {
 public:
  sgutil::TMngPointer<ICODECCompressor> CreateCompressor(
      const sgutil::TMngPointer<ICODECContext>&) override {
    return sgutil::TMngPointer<ICODECCompressor>(new CNullCompressor);
  }
};

}  // namespace sgcodec::tests
