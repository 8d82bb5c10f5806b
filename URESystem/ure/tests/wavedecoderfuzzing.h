#pragma once
// The body of the fuzz target wavedecoder_fuzz (testing/fuzz/), shared with the test
// that replays its seeds: an audio item as the wave-out device takes it.
// The first byte is the item's minor type (0 a format and samples, 1 the
// same behind markers, 2 compressed sound, 3 none), the rest its content.
// A decoder that is made gives a format and exactly its data size of
// samples; sizes that the content cannot hold are refused when it is made.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "librarywriter/multimediawriter.h"
#include "librarywriter/streams.h"
#include "sgmmutil/pcmbuffersink.h"
#include "sgutil/core/exception.h"
#include "ure/multimedia/wavedecoder.h"
#include "ureformats/multimedia/multimediadata.h"

namespace ure::fuzzing {

inline void FuzzWAVDecoder(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return;
  librarywriter::CMultimediaItem item;
  item.minorType = data[0] % 4;
  item.content.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  librarywriter::CMultimediaDataWriter writer;
  writer.chunks = librarywriter::MultimediaItemChunks({item});
  const auto stream = librarywriter::StreamOver(writer.Build());
  CMultimediaData set(*stream, u"");
  try {
    CWAVDecoder decoder(&set, 0);
    // Compressed sound decodes to at most some 22 bytes a byte.
    if (decoder.GetDataSize() > 32 * uint64_t{size} + 8192) std::abort();
    std::vector<char> format(std::min<uint32_t>(decoder.GetFormatSize(), 1 << 16) + 1, '\x7F');
    decoder.GetFormat(format.data(), static_cast<uint32_t>(format.size() - 1));
    if (format.back() != '\x7F') std::abort();
    std::vector<char> samples(decoder.GetDataSize() + 2, '\x7F');
    decoder.GetData(samples.data(), decoder.GetDataSize());
    if (samples[samples.size() - 1] != '\x7F' || samples[samples.size() - 2] != '\x7F') {
      std::abort();
    }
  } catch (const sgutil::CFormatException&) {
    // Another type or sizes past the content; not the codec's sound.
  } catch (const sgmmutil::CPCMBufferSinkBufferNotLargeEnoughException&) {
    // Compressed sound whose header says 8 bits decodes to 16-bit samples,
    // more than its data size holds.
  }
}

}  // namespace ure::fuzzing
