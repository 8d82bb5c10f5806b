#pragma once
// Reading back what a print job wrote: the page count, the title and the
// text of a PDF file, through the PDF tools (pdfinfo, pdftotext).

#include <string>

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

}  // namespace pdfcheck
