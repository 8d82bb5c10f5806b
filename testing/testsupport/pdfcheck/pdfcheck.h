#pragma once
// Reading back what a print job wrote: the page count, the title and the
// text of a PDF file, through the PDF tools (pdfinfo, pdftotext).

#include <string>
#include <vector>

namespace pdfcheck {

// The number of pages; -1 when the file cannot be read as a PDF.
int PageCount(const std::string& path);
// The document's title (the print job's name); empty without one.
std::string Title(const std::string& path);
// The text of the pages, in reading order, pages ended by a form feed.
std::string Text(const std::string& path);
// The text in the order the pages draw it (pdftotext -raw): the order in
// which a reader copies and searches it.
std::string RawText(const std::string& path);

// A word of a page and its box, in points from the page's top left.
struct SWord {
  int page = 0;
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
  std::string text;
};
// Every word with its box (pdftotext -bbox), pages counted from 1.
std::vector<SWord> Words(const std::string& path);

}  // namespace pdfcheck
