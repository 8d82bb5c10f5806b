#include "ureformats/multimedia/multimediadata.h"

#include <algorithm>

#include "ureformats/multimedia/multimediaexceptions.h"
#include "ureformats/multimedia/multimediafile.h"

namespace ure {

SG_DEFINE_EXCEPTION(CMultimediaInvalidDataFormatException, sgutil::CFormatException, u"");
SG_DEFINE_EXCEPTION(CMultimediaInvalidIndexFormatException, sgutil::CFormatException, u"");
SG_DEFINE_EXCEPTION(CMultimediaInvalidDictionaryFormatException, sgutil::CFormatException, u"");
SG_DEFINE_EXCEPTION(CMultimediaInvalidIndexException, sgutil::CLogicException,
                    u"The multimedia index is invalid.");

namespace {

constexpr uint8_t kNamesChunk = 5;
constexpr uint8_t kPlaceholdersChunk = 6;

}  // namespace

CMultimediaData::CMultimediaData(sgutil::TIRStream<char>& stream,
                                 const std::u16string& dataFolder)
    : m_dataFolder(dataFolder), m_stream(stream) {
  ReadFile();
}

CMultimediaData::CMultimediaData(sgutil::TIRStream<char>& stream,
                                 const std::u16string& dataFolder,
                                 const std::vector<std::u16string>& names,
                                 const std::vector<std::u16string>& values)
    : m_dataFolder(dataFolder), m_stream(stream) {
  ReadFile();
  for (std::size_t i = 0; i < std::min(names.size(), values.size()); ++i) {
    m_placeholders[names[i]] = values[i];
  }
}

void CMultimediaData::ReadFile() {
  multimediafile::TReader<CMultimediaInvalidDataFormatException> reader(m_stream,
                                                                        u"multimediadata");
  uint8_t chunkCount = 0;
  reader.ReadStart(multimediafile::kDataFileType, m_language, chunkCount);
  for (uint8_t chunk = 0; chunk < chunkCount; ++chunk) {
    const uint8_t tag = reader.Number<uint8_t>();
    const uint32_t length = reader.Number<uint32_t>();
    if (length > reader.Remaining()) reader.Corrupt();
    const uint32_t end = m_stream.GetPosition() + length;
    if ((tag == kNamesChunk || tag == kPlaceholdersChunk) && length >= 2 &&
        reader.Number<uint16_t>() == 1) {
      if (tag == kNamesChunk) {
        m_keyText = reader.Text();
        m_idText = reader.Text();
      } else {
        const uint16_t pairs = reader.Number<uint16_t>();
        for (uint16_t i = 0; i < pairs; ++i) {
          std::u16string name = reader.Text();
          std::u16string value = reader.Text();
          if (!name.empty()) m_placeholders[std::move(name)] = std::move(value);
        }
      }
    }
    // The other chunks (the item tables and areas) are passed over; a body
    // read past its length is corrupt.
    if (m_stream.GetPosition() > end) reader.Corrupt();
    sgutil::internal::SeekToPosition(m_stream, end);
  }
}

}  // namespace ure
