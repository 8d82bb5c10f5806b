#pragma once
// The parts of an MHT document (a MIME multipart message of a web page and
// its resources): each part's content type, location and decoded body
// (base64, quoted-printable or as it stands). MHT data comes from library
// items and files: the reader is bounded (at most kMaxMhtParts parts and
// kMaxMhtHeaderBytes of headers per part; decoded bodies never grow past
// their encoded size) and throws sgutil::CFormatException, with the offset
// where it stopped, for data it cannot read. Pure functions; any thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace urectls {

inline constexpr size_t kMaxMhtParts = 4096;
inline constexpr size_t kMaxMhtHeaderBytes = 64 * 1024;

struct SMhtPart {
  std::string contentType;  // lower case, without parameters
  std::string location;
  std::string body;
};

std::vector<SMhtPart> ReadMhtParts(std::string_view bytes);
// The body of the first text/html part; throws as ReadMhtParts, and when
// there is none.
std::string ReadMhtPage(std::string_view bytes);

}  // namespace urectls
