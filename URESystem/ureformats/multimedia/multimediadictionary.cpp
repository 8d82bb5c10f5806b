#include "ureformats/multimedia/multimediadictionary.h"

#include "ureformats/multimedia/multimediaexceptions.h"
#include "ureformats/multimedia/multimediafile.h"

namespace ure {

CMultimediaDictionary::CMultimediaDictionary(sgutil::TIRStream<char>& stream) {
  multimediafile::TReader<CMultimediaInvalidDictionaryFormatException> reader(
      stream, u"multimediadictionary");
  uint8_t chunkCount = 0;
  reader.ReadStart(multimediafile::kDictionaryFileType, m_language, chunkCount);
}

}  // namespace ure
