/*
 * Builds small documents as strings for the viewer tests. The two page functions write only the
 * bodies of PDF objects; the shared helper numbers them, records where each starts and derives the
 * cross-reference table and trailer from that. An object's number is its place in the list plus
 * one, so references such as "4 0 R" hold only while the order stays as it is.
 */
#include "urectls/tests/documentfixtures.h"

#include <cstdio>
#include <vector>

namespace urectls::tests {

namespace {

// Objects numbered from 1 in order, the catalog first.
std::string PdfOfObjects(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so it is the byte at which "1 0 obj" begins: 9 for the
    // first, the length of the header line.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const size_t offset : offsets) {
    char line[32];
    // A table entry must be exactly 20 bytes, the space before the newline included, because
    // readers find entries by multiplying.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace

// The content should end with a newline: "endstream" follows it directly.
std::string OnePagePdf(const std::string& mediaBox, const std::string& content) {
  return PdfOfObjects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
  });
}

std::string TwoPagePdf() {
  const std::string blue = "0 0 1 rg 20 20 40 40 re f\n";
  const std::string red = "1 0 0 rg 50 50 100 100 re f\n";
  // Object 5 is drawn by page 3 and object 7 by page 4; the destinations sit between them as
  // object 6.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R /Dests 6 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 7 0 R >>",
      "<< /Length " + std::to_string(blue.size()) + " >>\nstream\n" + blue + "endstream",
      "<< /d2 [4 0 R /Fit] >>",
      "<< /Length " + std::to_string(red.size()) + " >>\nstream\n" + red + "endstream",
  };
  return PdfOfObjects(objects);
}

std::string CircleSvg() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"80\" viewBox=\"0 0 100 "
         "80\">"
         "<rect x=\"0\" y=\"0\" width=\"100\" height=\"80\" fill=\"#f0e0a0\"/>"
         "<circle cx=\"50\" cy=\"40\" r=\"30\" fill=\"#2050c0\" stroke=\"#000000\" "
         "stroke-width=\"3\"/>"
         "</svg>";
}

}  // namespace urectls::tests
