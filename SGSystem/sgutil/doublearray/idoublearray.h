#pragma once
// IDoubleArray: a static byte-keyed trie in double-array form. It maps keys
// (byte strings) to values, the value of a key being its index in the sorted
// list the trie was built from, and answers longest-prefix, all-prefix,
// exact and prefix-enumeration queries. A skip function, when set, lets the
// matching walks jump over parts of a key. The stored forms are described in
// docs/formats/doublearray.md.
//
// Readers over stored blocks are immutable and may be queried from several
// threads at once; setting the skip function is not synchronised with
// queries.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sgutil {

class IDoubleArray {
 public:
  // The key being looked up, byte by byte.
  class IData {
   public:
    virtual ~IData() = default;
    // The byte at index, below GetLength().
    virtual unsigned char operator[](uint32_t index) const = 0;
    virtual uint32_t GetLength() const = 0;
  };

  // How many bytes of the key to skip at a position, 0 for none. Skipped
  // bytes count in the match lengths.
  using SkipFunction = std::function<uint32_t(const IData& key, uint32_t position)>;

  // A match of AllMatches: (value, length of the matched prefix).
  using Match = std::pair<uint32_t, uint32_t>;

  virtual ~IDoubleArray() = default;

  // The key of a value below GetValueCount(). Only forms whose cells name
  // their parent can walk back; the compressed ones throw CException.
  virtual std::string GetKey(uint32_t value) const = 0;
  virtual uint32_t GetValueCount() const = 0;
  // The byte size of the stored form.
  virtual uint32_t GetStoredSize() const = 0;

  // The length of the longest stored key that is a prefix of the key, 0 for
  // none; value is set only when there is a match.
  virtual uint32_t LongestMatch(const char* bytes, uint32_t length, uint32_t& value) const = 0;
  // Appends every stored key that is a prefix of the key (shortest first)
  // to matches, which is not cleared; returns the last match's length, 0 for
  // none.
  virtual uint32_t AllMatches(const char* bytes, uint32_t length,
                              std::vector<Match>& matches) const = 0;
  virtual uint32_t LongestMatch(const IData& key, uint32_t& value) const = 0;
  virtual uint32_t AllMatches(const IData& key, std::vector<Match>& matches) const = 0;

  // Whether the whole key is stored. Find sets value to the key's value, or
  // to GetValueCount() when it is not stored.
  virtual bool Find(const char* bytes, uint32_t length, uint32_t& value) const = 0;
  virtual bool Contains(const char* bytes, uint32_t length) const = 0;
  virtual bool Find(const IData& key, uint32_t& value) const = 0;
  virtual bool Contains(const IData& key) const = 0;

  // Replaces values with the values of every stored key that starts with
  // the key (the key's own first, then by ascending byte codes, depth
  // first); the skip function is not used. Returns whether any was found.
  virtual bool PrefixValues(const char* bytes, uint32_t length,
                            std::vector<uint32_t>& values) const = 0;
  virtual bool PrefixValues(const IData& key, std::vector<uint32_t>& values) const = 0;

  // Replaces the skip function; an empty one switches skipping off.
  virtual void SetSkipFunction(SkipFunction skip) = 0;
};

// A key over bytes that the caller keeps alive.
class CTextData final : public IDoubleArray::IData {
 public:
  CTextData(const char* bytes, uint32_t length) : m_bytes(bytes), m_length(length) {}
  unsigned char operator[](uint32_t index) const override {
    return static_cast<unsigned char>(m_bytes[index]);
  }
  uint32_t GetLength() const override { return m_length; }

 private:
  const char* m_bytes;
  uint32_t m_length;
};

}  // namespace sgutil
