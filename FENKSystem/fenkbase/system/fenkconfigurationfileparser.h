#pragma once
// The parser of keyword files: FENK texts (16-bit little-endian codes) made
// of paragraphs, each ended by 0xFB68, 0xFB6A or 0xFB93, from which
// comments (0xFB50 up to the next 0xFB51, across paragraph ends too) are
// removed. A keyword paragraph is optional regular spaces (0xFB61), one
// keyword of the caller's list, optional spaces and the value, the rest of
// the paragraph (cut before a code 0). A keyword holding the code 0xFB76
// stands for its text before that code, a decimal number (read as
// FENKStringToLongAt reads it) and its text after; the number is handed
// on. Keywords are tried in list order and the first that matches wins.
// Blank paragraphs are skipped; any other paragraph without keyword goes
// to the line processor. docs/formats/keyword-file.md describes the format.
//
// Every paragraph of the stream is handed on, also the last one whether or
// not a paragraph end follows it. The numbers are read with the scripts of
// the default session, so the FENK system must be started.
//
// The parser keeps no state between calls and may run on several threads
// at once; a stream and its processors belong to one parse at a time.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/istream.h"

namespace fenk {

// A comment without its end ("Comment end symbol is missing."), or, where
// unknown paragraphs are refused, a paragraph without keyword.
SG_DECLARE_EXCEPTION(CFENKConfigurationFileInvalidFormat, sgutil::CFormatException);

class IFENKKeywordProcessor {
 public:
  virtual ~IFENKKeywordProcessor() = default;
  // A paragraph that starts with a keyword: its position in the list, the
  // number read for a numbered keyword (else 0), the list's keyword as it
  // stands (0xFB76 included) and the value. False stops the parse.
  virtual bool ProcessKeyword(uint32_t keywordNumber, int32_t number, const CFENKString& keyword,
                              const CFENKString& value) = 0;
  // The parse has ended, normally or stopped by a processor; not called
  // when an exception leaves it.
  virtual void EndOfFile() = 0;
};

class IFENKLineProcessor {
 public:
  virtual ~IFENKLineProcessor() = default;
  // A non-blank paragraph without keyword, as read (leading spaces
  // included). False stops the parse.
  virtual bool ProcessUnknownParagraph(const CFENKString& paragraph) = 0;
  // Called after the keyword processor's EndOfFile.
  virtual void EndOfFile() = 0;
};

// Reads the whole stream from its beginning. With acceptUnknown false a
// paragraph without keyword throws CFENKConfigurationFileInvalidFormat
// ("Keyword missing in paragraph <n> which has the text: <text>", n
// counting every paragraph from 1, blank ones too). The stream's and the
// processors' exceptions pass through.
void ParseConfigurationFile(sgutil::TIRStream<char>& stream, IFENKKeywordProcessor& keywords,
                            const std::vector<CFENKString>& keywordList, IFENKLineProcessor& lines,
                            bool acceptUnknown = true);

// The next paragraph at the stream's position, comments removed, into
// paragraph; false when the stream is at its end, nothing being read. A
// last lone byte is ignored.
bool ReadConfigurationParagraph(sgutil::TIRStream<char>& stream, CFENKString& paragraph);

}  // namespace fenk
