#pragma once
// Documents of the document viewer's tests: a two-page PDF written here
// (page 1 a small blue square low left, page 2 a large red square in the
// middle, the named destination "d2" on page 2), and an SVG picture.

#include <string>

namespace urectls::tests {

std::string TwoPagePdf();
// One page of the media box ("0 0 200 200") drawn by the content stream.
std::string OnePagePdf(const std::string& mediaBox, const std::string& content);
std::string CircleSvg();

}  // namespace urectls::tests
