#pragma once
// What the readers of the reference works' raw text must hand out, whatever
// the bytes: documents with a title, the title as first key and first
// paragraph, whole and trimmed paragraphs, and sections of the 66 books
// whose verses run forwards; or the reader's error.

#include <cstdlib>
#include <stdexcept>

#include "samplelibrary/exportedmodulereader.h"
#include "samplelibrary/referencesource.h"

inline void CheckReferenceDocuments(samplelibrary::IReferenceSource& reader) {
  samplelibrary::SReferenceDocument document;
  try {
    while (reader.Next(document)) {
      if (document.title.empty() || document.keys.empty() ||
          document.keys.front() != document.title || document.paragraphs.empty() ||
          document.paragraphs.front().text != document.title) {
        std::abort();
      }
      for (const auto& paragraph : document.paragraphs) {
        if (paragraph.text.empty() ||
            samplelibrary::NormalizeWhitespace(paragraph.text) != paragraph.text) {
          std::abort();
        }
        if (paragraph.book != 0 &&
            (paragraph.book > 66 || paragraph.chapter == 0 || paragraph.firstVerse == 0 ||
             paragraph.firstVerse > paragraph.lastVerse)) {
          std::abort();
        }
      }
    }
  } catch (const std::runtime_error&) {
  }
}
