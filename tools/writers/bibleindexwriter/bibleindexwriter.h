#pragma once
// Writers of the Bible index files (docs/formats/postings.md): the inverted
// file of words to verses and places, and the rank file of verse numbers.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bibleindexwriter {

// Word (UTF-8, lower case) -> verse number relative to the base -> the
// word's places in that verse, ascending.
using Postings = std::map<std::string, std::map<uint32_t, std::vector<uint32_t>>>;

// The varint of the file: seven bits a byte, least significant first; the
// last byte carries bit 7.
std::string Varint(uint32_t value);

std::string WritePostings(const Postings& postings, uint32_t base = 0);

// Postings of verses given as texts of lower-case words parted by blanks;
// verse i of the list has the number i.
Postings PostingsOfVerses(const std::vector<std::string>& verses);

std::string WriteRank(const std::vector<uint32_t>& verses);

// Writes `bytes` to `path`; throws std::runtime_error when it cannot.
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace bibleindexwriter
