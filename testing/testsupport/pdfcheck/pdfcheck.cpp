/*
 * Runs the command-line PDF tools through a shell and picks the answers out of what they print.
 * Each reader builds a command with the path quoted, collects its standard output and, where
 * needed, searches it for a label or tag. Error output is discarded, so a tool that fails shows up
 * as empty or short text.
 */
#include "pdfcheck/pdfcheck.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace pdfcheck {
namespace {

std::string Quote(const std::string& path) {
  std::string quoted = "'";
  // A single quote cannot stand inside a single-quoted shell word, so the word is closed, an
  // escaped quote added and the word reopened: it's becomes 'it'\''s'.
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

}  // namespace

int PageCount(const std::string& path) {
  const std::string info = Output("pdfinfo " + Quote(path) + " 2>/dev/null");
  const size_t at = info.find("Pages:");
  if (at == std::string::npos) return -1;
  // Six is the length of "Pages:"; atoi skips the padding and stops at the line's end.
  return std::atoi(info.c_str() + at + 6);
}

std::string Title(const std::string& path) {
  // The added newline lets a title on the very first line match too, so that the label is found at
  // the start of a line.
  const std::string info = "\n" + Output("pdfinfo " + Quote(path) + " 2>/dev/null");
  const size_t at = info.find("\nTitle:");
  if (at == std::string::npos) return std::string();
  const size_t start = info.find_first_not_of(' ', at + 7);
  const size_t end = info.find('\n', at + 1);
  // With nothing but blanks after the label, the search stops on the newline itself, so start
  // equals end and the title is empty.
  if (start == std::string::npos || start >= end) return std::string();
  return info.substr(start, end - start);
}

std::string Text(const std::string& path) {
  return Output("pdftotext -layout " + Quote(path) + " - 2>/dev/null");
}

std::string RawText(const std::string& path) {
  return Output("pdftotext -raw " + Quote(path) + " - 2>/dev/null");
}

std::vector<SWord> Words(const std::string& path) {
  const std::string html = Output("pdftotext -bbox " + Quote(path) + " - 2>/dev/null");
  const auto attribute = [](const std::string& tag, const std::string& name) {
    const size_t at = tag.find(name + "=\"");
    return at == std::string::npos ? 0.0 : std::atof(tag.c_str() + at + name.size() + 2);
  };
  std::vector<SWord> words;
  int page = 0;
  for (size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
    const size_t close = html.find('>', at);
    if (close == std::string::npos) break;
    const std::string tag = html.substr(at, close - at);
    // Pages are counted as their tags go by, so each word gets the number of the page tag before
    // it, starting at 1.
    if (tag.rfind("<page", 0) == 0) ++page;
    if (tag.rfind("<word", 0) != 0) continue;
    const size_t end = html.find("</word>", close);
    if (end == std::string::npos) break;
    // A missing attribute reads as 0. The text is taken as the tool wrote it, so character
    // references in it are not decoded.
    words.push_back({page, attribute(tag, "xMin"), attribute(tag, "yMin"), attribute(tag, "xMax"),
                     attribute(tag, "yMax"), html.substr(close + 1, end - close - 1)});
  }
  return words;
}

}  // namespace pdfcheck
