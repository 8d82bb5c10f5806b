#pragma once
// CMultimediaData: the reader of a multimedia set's data file (".mmdb").
// It reads the file's start at once: the language of the set, the key and
// id texts that name the set, and the placeholders that item locations
// use, to which the path symbols given by the caller are added (replacing
// placeholders of the same name). The stream is not owned and must outlive
// the reader.
// Items are read from the stream on each request; only the two offset
// tables are kept. A seek and the read behind it are one step under the
// reader's lock, so players on their own threads get their item's bytes.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sgutil/streams/istream.h"

namespace ure {

class IMultimediaData {
 public:
  virtual ~IMultimediaData() = default;
  // The language index of the set.
  virtual uint16_t GetLanguage() = 0;
  // Operations taking an index throw CMultimediaInvalidIndexException
  // ("The multimedia index is invalid.") for an index at or past the item
  // count, and CMultimediaInvalidDataFormatException ("Data corrupt.
  // Invalid Length.") for a record or content entry that does not fit.
  virtual void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType,
                             uint8_t& minorType, uint8_t& thirdType, std::u16string& firstText,
                             std::u16string& secondText, uint32_t& id) = 0;
  // The location of a location item, its placeholder and prefix resolved:
  // a "file://" or "mmlink://" URL (FENK codes) keeping the location's
  // query part; empty for files of another record layout.
  virtual std::u16string GetItemLocation(uint32_t index) = 0;
  virtual uint32_t GetItemDataSize(uint32_t index) = 0;
  virtual uint32_t GetItemTaggedDataSize(uint32_t index) = 0;
  // Read at most count bytes from offset within the content (or the tagged
  // block), never past its end; give the bytes read.
  virtual uint32_t ReadItemData(uint32_t index, uint32_t offset, uint32_t count, void* buffer) = 0;
  virtual uint32_t ReadItemTaggedData(uint32_t index, uint32_t offset, uint32_t count,
                                      void* buffer) = 0;
  virtual uint32_t GetItemCount() = 0;
  virtual bool GetFirstItem(uint32_t& index) = 0;
  virtual bool GetNextItem(uint32_t index, uint32_t& next) = 0;
  // The lowest index of an item with this id, or -1.
  virtual int32_t FindItemById(uint32_t id) = 0;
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
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override;
  std::u16string GetItemLocation(uint32_t index) override;
  uint32_t GetItemDataSize(uint32_t index) override;
  uint32_t GetItemTaggedDataSize(uint32_t index) override;
  uint32_t ReadItemData(uint32_t index, uint32_t offset, uint32_t count, void* buffer) override;
  uint32_t ReadItemTaggedData(uint32_t index, uint32_t offset, uint32_t count,
                              void* buffer) override;
  uint32_t GetItemCount() override { return m_itemCount; }
  bool GetFirstItem(uint32_t& index) override;
  bool GetNextItem(uint32_t index, uint32_t& next) override;
  int32_t FindItemById(uint32_t id) override;

  // The set's key text (its symbol) and id text (its title); empty without
  // them.
  const std::u16string& GetKeyText() const { return m_keyText; }
  const std::u16string& GetIdText() const { return m_idText; }
  const std::map<std::u16string, std::u16string>& GetPlaceholders() const { return m_placeholders; }
  const std::u16string& GetDataFolder() const { return m_dataFolder; }

  // The file path of an expanded location (in Unicode): false without
  // "file://" or with an empty path; the query part is dropped.
  static bool GetFilePathFromUrl(const std::u16string& url, std::u16string& path);

 private:
  struct CRecord {
    uint32_t storageKind = 0;
    uint8_t majorType = 0;
    uint8_t minorType = 0;
    uint8_t thirdType = 0;
    std::u16string firstText;
    std::u16string secondText;
    uint32_t id = 0;
  };
  // Where an item's tagged block and content lie in the stream.
  struct CEntry {
    int64_t taggedStart = 0;
    uint32_t taggedSize = 0;
    int64_t contentStart = 0;
    uint32_t contentSize = 0;
  };

  void ReadFile();
  // A 32-bit count and that many pairs of 32-bit words, which must fit in
  // the bytes left of the chunk.
  void ReadTable(uint32_t bodyLeft, std::vector<uint32_t>& first, std::vector<uint32_t>& second);
  CRecord ReadRecord(uint32_t index);
  CEntry ReadEntry(uint32_t index);
  std::u16string ExpandLocation(std::u16string text) const;
  // Reads up to count bytes at start + offset of a span of size bytes.
  uint32_t ReadSpan(int64_t start, uint32_t size, uint32_t offset, uint32_t count, void* buffer);

  uint16_t m_language = 0;
  std::u16string m_keyText;
  std::u16string m_idText;
  std::map<std::u16string, std::u16string> m_placeholders;
  std::u16string m_dataFolder;
  std::vector<uint32_t> m_recordOffsets;
  std::vector<uint32_t> m_contentOffsets;
  std::vector<uint32_t> m_contentLengths;
  uint32_t m_recordAreaStart = 0;
  uint16_t m_recordVersion = 0;
  uint32_t m_contentAreaStart = 0;
  uint32_t m_itemCount = 0;
  sgutil::TIRStream<char>& m_stream;
  std::recursive_mutex m_lock;
};

}  // namespace ure
