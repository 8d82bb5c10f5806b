#pragma once
// fenk-xml text in FENK codes, written from ASCII for the tests of the
// fenk-xml readers (docs/formats/fenk-xml.md): letters and digits become
// the Latin codes, the markup characters < > = / ? ! - " ' & ; their markup
// codes, the space the regular space 0xFB61 and the line feed 0xFB68. '['
// and ']' stand for the markup open and close of the FENK document form
// (2164, 2165). Any other character is taken as the code of its value.

#include <string>
#include <string_view>

namespace fenkdocument {

std::u16string FENKXMLText(std::string_view ascii);

}  // namespace fenkdocument
