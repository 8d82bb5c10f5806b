#pragma once
// What the fenk-xml reader and the SAX parser share: the markup codes,
// entity decoding, the conversion of FENK document text into fenk-xml text,
// and the conversions of names between FENK codes and Unicode with the
// markup characters kept. docs/formats/fenk-xml.md describes the text.
//
// fenk-xml comes in two forms. In the parser's form the markup uses the
// codes kMarkupOpen and kMarkupClose, and literal angle brackets are written
// as entities. In the FENK document form (a fenk-xml file is usually a FENK
// document) the markup uses kDocumentMarkupOpen and kDocumentMarkupClose,
// and the parser's two codes are ordinary text. A reader asks
// IsMarkerBeforeMarkup which form a text is in and converts the document
// form with ToXMLText before parsing.
//
// Errors in entities and in a declaration raise sgutil::CException without
// a message. Any thread may call.

#include <cstdint>
#include <string>

#include "fenkbase/conversion/datatransform.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenk {

// The markup codes, with the character each stands for.
inline constexpr char16_t kMarkupOpen = 393;            // <
inline constexpr char16_t kMarkupClose = 394;           // >
inline constexpr char16_t kAssignment = 389;            // =
inline constexpr char16_t kSlash = 2125;                // /
inline constexpr char16_t kInstructionMark = 2119;      // ?
inline constexpr char16_t kCommentMark = 2120;          // !
inline constexpr char16_t kCommentDash = 2126;          // -
inline constexpr char16_t kDoubleQuote = 2162;          // "
inline constexpr char16_t kSingleQuote = 2118;          // '
inline constexpr char16_t kEntityStart = 2112;          // &
inline constexpr char16_t kEntityEnd = 2114;            // ;
inline constexpr char16_t kXMLLineFeed = 0xFB68;        // LF
inline constexpr char16_t kDocumentMarkupOpen = 2164;   // < in FENK document text
inline constexpr char16_t kDocumentMarkupClose = 2165;  // > in FENK document text

// Converts the markup codes to their characters, before the conversion
// handles a code.
class CFENKXMLToUnicodeDataTransform : public IFENKToUnicodeDataTransform {
 public:
  const char16_t* Transform(TICharacterDataSource<CFENKString>& source, uint32_t position,
                            uint32_t length, uint32_t& end, uint32_t& count) override;

 private:
  char16_t m_result[2] = {};
};

// Converts the markup characters and the line feed to their codes.
class CUnicodeToFENKXMLDataTransform : public IUnicodeToFENKDataTransform {
 public:
  const char16_t* Transform(TICharacterDataSource<std::u16string>& source, uint32_t position,
                            uint32_t length, uint32_t& end, uint32_t& count) override;

 private:
  char16_t m_result[2] = {};
};

namespace FENKXMLUtil {

// Replaces each entity &amp; &lt; &gt; &quot; &apos; (written in FENK
// codes) by its code, in one pass. Any other entity (numeric references
// too), an entity without its end within four codes, or a text ending
// after kEntityStart throws sgutil::CException.
CFENKString DecodeEntities(const CFENKString& text);

// FENK document text to the parser's form: literal angle brackets become
// entities, the document markup codes the parser's. A leading fenk-xml
// declaration is dropped, or with keepDeclaration replaced by the canonical
// one. A processing instruction without its end throws sgutil::CException.
CFENKString ToXMLText(const CFENKString& text, bool keepDeclaration);

// False when the text is in the FENK document form: it holds
// kDocumentMarkupOpen and no kMarkupOpen at or before the first of them.
bool IsMarkerBeforeMarkup(const CFENKString& text);

// Unicode to FENK codes and back, the markup characters as their codes,
// through the fixed codes (fenkbase/conversion/fixedcodeconversion.h): fenk-xml is
// the form of the system's own files, read before the session's tables
// exist, so language and options are not consulted.
CFENKString UnicodeToFENKXML(const std::u16string& text, uint16_t language = kNoLanguageIndex,
                             int32_t options = 0);
std::u16string FENKXMLToUnicode(const CFENKString& text, uint16_t language = kNoLanguageIndex,
                                int32_t mode = 0);

}  // namespace FENKXMLUtil

}  // namespace fenk
