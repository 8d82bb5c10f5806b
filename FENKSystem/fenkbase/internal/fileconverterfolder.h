#pragma once
// The external document converter with the folder that holds its module
// given, which the public functions take from the program's path
// (fenkbase/document/fenkfileconverter.h); tests point it at a module of their own.

#include <string>

namespace fenk::internal {

bool IsFileConverterAvailableIn(const std::u16string& folder);
void ConvertFileToFENKDocumentIn(const std::u16string& folder, const std::u16string& source,
                                 const std::u16string& target);

}  // namespace fenk::internal
