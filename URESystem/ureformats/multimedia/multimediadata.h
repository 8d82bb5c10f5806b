#pragma once
// CMultimediaData: the reader of a multimedia set's data file (".mmdb").
// It reads the file's start at once: the language of the set, the key and
// id texts that name the set, and the placeholders that item locations
// use, to which the path symbols given by the caller are added (replacing
// placeholders of the same name). The stream is not owned and must outlive
// the reader.
//
// IMultimediaData declares only what is read so far.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sgutil/streams/istream.h"

namespace ure {

class IMultimediaData {
 public:
  virtual ~IMultimediaData() = default;
  // The language index of the set.
  virtual uint16_t GetLanguage() = 0;
};

class CMultimediaData : public IMultimediaData {
 public:
  // Throw CMultimediaInvalidDataFormatException for another file type or
  // version ("The file was not a Multimedia Data file", "Invalid Multimedia
  // Data file version") and for a file cut short inside a chunk ("Data
  // corrupt. Invalid Length."), CUREInvalidHeaderFormatException without a
  // header.
  CMultimediaData(sgutil::TIRStream<char>& stream, const std::u16string& dataFolder);
  CMultimediaData(sgutil::TIRStream<char>& stream, const std::u16string& dataFolder,
                  const std::vector<std::u16string>& names,
                  const std::vector<std::u16string>& values);

  uint16_t GetLanguage() override { return m_language; }

  // The set's key text (its symbol) and id text (its title); empty without
  // them.
  const std::u16string& GetKeyText() const { return m_keyText; }
  const std::u16string& GetIdText() const { return m_idText; }
  const std::map<std::u16string, std::u16string>& GetPlaceholders() const {
    return m_placeholders;
  }
  const std::u16string& GetDataFolder() const { return m_dataFolder; }

 private:
  void ReadFile();

  uint16_t m_language = 0;
  std::u16string m_keyText;
  std::u16string m_idText;
  std::map<std::u16string, std::u16string> m_placeholders;
  std::u16string m_dataFolder;
  sgutil::TIRStream<char>& m_stream;
};

}  // namespace ure
