#pragma once
// The features file as the application reads it: a FENK document whose
// text is fenk-xml, written from Unicode markup, in the parser's form or in
// the FENK document form (markup as the document codes).

#include <string>

#include "fenkbase/xml/fenkxmlutil.h"
#include "fenkdocument/documentwriter.h"

inline fenk::CFENKString FeaturesText(const std::u16string& markup) {
  return fenk::FENKXMLUtil::UnicodeToFENKXML(markup);
}

inline std::string FeaturesFile(const std::u16string& markup, bool documentForm = false) {
  std::u16string codes = FeaturesText(markup);
  if (documentForm) {
    for (char16_t& code : codes) {
      if (code == fenk::kMarkupOpen) code = fenk::kDocumentMarkupOpen;
      if (code == fenk::kMarkupClose) code = fenk::kDocumentMarkupClose;
    }
  }
  codes.push_back(fenkdocument::CDocumentWriter::kEndCode);
  return fenkdocument::CDocumentWriter().SetText(codes).Build();
}
