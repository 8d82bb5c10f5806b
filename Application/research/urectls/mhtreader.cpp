/*
 * Splits a MIME multipart message into its parts and decodes their bodies. One byte offset drives
 * the read: the top header block moves it past its empty line, the boundary named there gives the
 * delimiter, and each part then takes its own header block and a body that runs to the next
 * delimiter at a line start. ReadMhtPage works on the finished result of ReadMhtParts, so the
 * whole document is decoded before a page is picked. Broken structure ends the read with an
 * exception, while stray characters inside an encoded body are tolerated.
 */
#include "urectls/mhtreader.h"

#include <optional>

#include "sgutil/core/exception.h"

namespace urectls {

namespace {

[[noreturn]] void MhtDamaged(const char* what, size_t offset) {
  const std::string text = std::string("The MHT document is damaged: ") + what + " at byte " +
                           std::to_string(offset) + ".";
  throw sgutil::CFormatException(std::u16string(text.begin(), text.end()), u"mhtreader", __LINE__);
}

// Changes ASCII letters alone and keeps the length, so an offset found in the lowered copy is
// valid in the original too; MhtParameter depends on that.
std::string MhtLower(std::string_view text) {
  std::string lower(text);
  for (char& unit : lower) {
    if (unit >= 'A' && unit <= 'Z') unit = char(unit - 'A' + 'a');
  }
  return lower;
}

std::string_view MhtTrim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

struct SMhtHeaders {
  std::string contentType;  // whole value
  std::string encoding;
  std::string location;
};

// The header block from offset on, up to its empty line; the offset moves
// past it. Continuation lines join the header before them.
SMhtHeaders MhtReadHeaders(std::string_view bytes, size_t& at) {
  SMhtHeaders headers;
  const size_t start = at;
  std::string current;
  // Runs when the next header begins and once more after the loop, because until then a
  // continuation line may still extend the current header. Text without a colon is dropped, and a
  // later header of the same name replaces the earlier value.
  const auto finish = [&] {
    const size_t colon = current.find(':');
    if (colon == std::string::npos) return;
    const std::string name = MhtLower(MhtTrim(std::string_view(current).substr(0, colon)));
    const std::string value(MhtTrim(std::string_view(current).substr(colon + 1)));
    if (name == "content-type")
      headers.contentType = value;
    else if (name == "content-transfer-encoding")
      headers.encoding = MhtLower(value);
    else if (name == "content-location")
      headers.location = value;
  };
  while (at < bytes.size()) {
    const size_t end = bytes.find('\n', at);
    const size_t lineEnd = end == std::string_view::npos ? bytes.size() : end;
    std::string_view line = bytes.substr(at, lineEnd - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end == std::string_view::npos ? bytes.size() : end + 1;
    // The size counts from the start of the block, line ends included, and is checked before the
    // line is stored, so the collected text stays bounded.
    if (at - start > kMaxMhtHeaderBytes) MhtDamaged("headers too long", start);
    if (line.empty()) break;
    // With no header before it, an indented line is taken as a header of its own.
    if ((line.front() == ' ' || line.front() == '\t') && !current.empty()) {
      current += ' ';
      current += MhtTrim(line);
      continue;
    }
    finish();
    current = std::string(line);
  }
  finish();
  return headers;
}

// A parameter of a header value ("boundary" of "multipart/related;
// boundary=\"x\""), without its quotes.
std::optional<std::string> MhtParameter(const std::string& value, std::string_view name) {
  const std::string lower = MhtLower(value);
  size_t at = 0;
  while ((at = lower.find(name, at)) != std::string::npos) {
    size_t after = at + name.size();
    // A hit counts only at the start of the value or after a separator, so that "xboundary=" is
    // not read as "boundary=".
    const bool starts =
        at == 0 || lower[at - 1] == ';' || lower[at - 1] == ' ' || lower[at - 1] == '\t';
    while (after < lower.size() && lower[after] == ' ') ++after;
    if (!starts || after >= lower.size() || lower[after] != '=') {
      at = after;
      continue;
    }
    ++after;
    while (after < value.size() && value[after] == ' ') ++after;
    if (after < value.size() && value[after] == '"') {
      const size_t close = value.find('"', after + 1);
      if (close == std::string::npos) return std::nullopt;
      // The result is cut from the value as written, not from the lowered copy, because a boundary
      // must match the body's delimiters in case.
      return value.substr(after + 1, close - after - 1);
    }
    size_t end = after;
    while (end < value.size() && value[end] != ';' && value[end] != ' ') ++end;
    return value.substr(after, end - after);
  }
  return std::nullopt;
}

std::string MhtBase64(std::string_view text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (const char unit : text) {
    int value = -1;
    if (unit >= 'A' && unit <= 'Z')
      value = unit - 'A';
    else if (unit >= 'a' && unit <= 'z')
      value = unit - 'a' + 26;
    else if (unit >= '0' && unit <= '9')
      value = unit - '0' + 52;
    else if (unit == '+')
      value = 62;
    else if (unit == '/')
      value = 63;
    else if (unit == '=')
      break;
    if (value < 0) continue;  // line ends and blanks
    bits = (bits << 6) | uint32_t(value);
    count += 6;
    // Six bits arrive per character and a byte leaves as soon as eight are there. "TW" is 19 and
    // 22: 12 bits with the value 1238, shifted right by 4 gives 77, "M", and 4 bits stay for the
    // next character. Older bits simply leave the top of the unsigned value.
    if (count >= 8) {
      count -= 8;
      out += char((bits >> count) & 0xFF);
    }
  }
  return out;
}

std::string MhtQuotedPrintable(std::string_view text) {
  std::string out;
  const auto hex = [](char unit) -> int {
    if (unit >= '0' && unit <= '9') return unit - '0';
    if (unit >= 'A' && unit <= 'F') return unit - 'A' + 10;
    if (unit >= 'a' && unit <= 'f') return unit - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out += text[i];
      continue;
    }
    // A soft line break.
    if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
      // Together with the loop's own step this passes "=\r\n" as three characters and "=\n" or a
      // lone "=\r" as two.
      i += (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') ? 2 : 1;
      continue;
    }
    if (i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      // "=3D" gives 3 * 16 + 13 = 61, which is "=" again.
      out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
      continue;
    }
    // An equals sign without two hex digits after it stays in the text as it is.
    out += '=';
  }
  return out;
}

}  // namespace

std::vector<SMhtPart> ReadMhtParts(std::string_view bytes) {
  size_t at = 0;
  const SMhtHeaders top = MhtReadHeaders(bytes, at);
  if (MhtLower(top.contentType).rfind("multipart/", 0) != 0)
    MhtDamaged("no multipart content type", 0);
  const std::optional<std::string> boundary = MhtParameter(top.contentType, "boundary");
  // An empty boundary would leave "--" as the delimiter, which ordinary text can contain.
  if (!boundary || boundary->empty() || boundary->size() > 200) MhtDamaged("no boundary", 0);
  const std::string delimiter = "--" + *boundary;
  std::vector<SMhtPart> parts;
  // Find the first delimiter line.
  size_t next = bytes.find(delimiter, at);
  if (next == std::string_view::npos) MhtDamaged("no part", at);
  while (true) {
    size_t after = next + delimiter.size();
    if (bytes.substr(after, 2) == "--") break;  // the closing delimiter
    const size_t lineEnd = bytes.find('\n', after);
    if (lineEnd == std::string_view::npos) break;
    at = lineEnd + 1;
    if (parts.size() == kMaxMhtParts) MhtDamaged("too many parts", at);
    const SMhtHeaders headers = MhtReadHeaders(bytes, at);
    // The body ends at the next delimiter that starts a line.
    size_t end = at;
    while (true) {
      end = bytes.find(delimiter, end);
      // The delimiter's text in the middle of a line belongs to the body, so the search goes on
      // behind it.
      if (end == std::string_view::npos || end == 0 || bytes[end - 1] == '\n') break;
      end += delimiter.size();
    }
    const size_t bodyEnd = end == std::string_view::npos ? bytes.size() : end;
    std::string_view body = bytes.substr(std::min(at, bodyEnd), bodyEnd - std::min(at, bodyEnd));
    // The line end before a delimiter is part of the delimiter, not of the body. One line feed and
    // then one carriage return go; further empty lines stay.
    if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
    if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
    SMhtPart part;
    const std::string type = MhtLower(headers.contentType);
    part.contentType = std::string(MhtTrim(type.substr(0, type.find(';'))));
    part.location = headers.location;
    if (headers.encoding == "base64")
      part.body = MhtBase64(body);
    else if (headers.encoding == "quoted-printable")
      part.body = MhtQuotedPrintable(body);
    else
      part.body = std::string(body);
    parts.push_back(std::move(part));
    if (end == std::string_view::npos) break;  // a document cut short keeps what it has
    next = end;
  }
  return parts;
}

std::string ReadMhtPage(std::string_view bytes) {
  for (SMhtPart& part : ReadMhtParts(bytes)) {
    // The loop keeps the returned vector alive, so the body can be moved out of its part instead
    // of copied.
    if (part.contentType == "text/html") return std::move(part.body);
  }
  MhtDamaged("no page", 0);
}

}  // namespace urectls
