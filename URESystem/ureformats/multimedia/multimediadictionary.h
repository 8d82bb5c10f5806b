#pragma once
// CMultimediaDictionary: the reader of a multimedia set's dictionary file
// (".mmdx"). So far it checks the file and reads the set's language; its
// word lookups are not built yet. The stream is not owned.

#include <cstdint>

#include "sgutil/streams/istream.h"

namespace ure {

class IMultimediaDictionary {
 public:
  virtual ~IMultimediaDictionary() = default;
  virtual uint16_t GetLanguage() = 0;
};

class CMultimediaDictionary : public IMultimediaDictionary {
 public:
  // Throws CMultimediaInvalidDictionaryFormatException for another file
  // type or version; CUREInvalidHeaderFormatException without a header.
  explicit CMultimediaDictionary(sgutil::TIRStream<char>& stream);

  uint16_t GetLanguage() override { return m_language; }

 private:
  uint16_t m_language = 0;
};

}  // namespace ure
