#pragma once
// CCODECDecompressorStreamAdapter presents one compressed item of a source
// stream (a code header, sgcodec/codecheader.h, and the data after it) as a
// seekable stream of its decompressed bytes. It decodes lazily, block by
// block: the output is cut into blocks of at least 4096 bytes (one block for
// codecs that decode whole items), and the adapter remembers where each
// block's input starts once it has decoded the block before, so reading
// forward decodes each block once and seeking backwards redecodes from the
// nearest block start it knows. The input is read in windows of up to 32768
// bits.
//
// Neither the decompressor nor the source is owned; both must outlive the
// adapter, which moves the source's position as it reads. An adapter is
// used by one thread at a time.

#include <cstdint>
#include <vector>

#include "sgcodec/icodecdecompressor.h"

namespace sgutil {
template <class T>
class TIRStream;
}  // namespace sgutil

namespace sgcodec {

class CCODECDecompressorStreamAdapter {
 public:
  // Reads the code header at itemStart of the source. A header cut short
  // throws CCODECInvalidHeaderException; data that the source does not hold
  // to its end throws CCODECInvalidDataException "CODEC Data Stream Invalid".
  CCODECDecompressorStreamAdapter(ICODECDecompressor& decompressor, sgutil::TIRStream<char>& source,
                                  uint32_t itemStart);
  CCODECDecompressorStreamAdapter(const CCODECDecompressorStreamAdapter&) = delete;
  CCODECDecompressorStreamAdapter& operator=(const CCODECDecompressorStreamAdapter&) = delete;
  virtual ~CCODECDecompressorStreamAdapter();

  // Reads up to count bytes at the position and moves past them; fewer only
  // at the end. Data that cannot be decoded throws CCODECInvalidDataException
  // ("CODEC Data Stream Invalid" when it ends early or stops making
  // progress, else the codec's text), leaving the position where it was.
  virtual uint32_t ReadBytes(void* buffer, uint32_t count);

  // Origins as for every stream (sgutil/streams/istreambuffer.h); a target outside
  // [0, GetLength()] throws CStreamSeekOutOfBoundsException and leaves the
  // position, any other origin changes nothing. Returns the position.
  virtual uint32_t Seek(int32_t offset, int32_t origin);
  virtual uint32_t GetPosition() const;
  // The decompressed length that the code header gives.
  virtual uint32_t GetLength() const;

 private:
  // Where a block's decoding starts: the bytes of the block that the previous
  // block's last decoding step already produced, and the input bit (from the
  // end of the code header) of its first code.
  struct SBlockStart {
    uint32_t outputSkip = 0;
    uint32_t inputBit = 0;
  };

  void DecodeBlock(uint32_t block);
  void LoadInputWindow(uint32_t bit);
  bool InOutputWindow(uint32_t position) const {
    return position >= m_outputStart && position - m_outputStart < m_outputLength;
  }

  ICODECDecompressor& m_decompressor;
  sgutil::TIRStream<char>& m_source;
  std::vector<SBlockStart> m_blocks;  // one entry per block and one beyond
  uint32_t m_knownBlocks = 0;         // the highest block whose start is known
  std::vector<uint8_t> m_input;
  uint32_t m_inputWindowBits = 0;  // the most bits one window holds
  uint32_t m_windowStart = 0;      // bit of the item (a multiple of 8)
  uint32_t m_windowLength = 0;     // bits; 0 when nothing is loaded
  uint32_t m_headerBits = 0;
  uint32_t m_itemStart = 0;
  uint32_t m_endBit = 0;  // header and compressed data
  std::vector<uint8_t> m_output;
  uint32_t m_outputStart = 0;   // decompressed position of m_output[0]
  uint32_t m_outputLength = 0;  // bytes of m_output that are valid
  uint32_t m_blockSize = 0;
  uint32_t m_length = 0;
  uint32_t m_position = 0;
  uint32_t m_inputExtraBits = 0;
  uint32_t m_outputExtraBytes = 0;
};

}  // namespace sgcodec
