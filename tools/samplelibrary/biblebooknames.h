#pragma once
// The name a sample Bible gives a book in its titles, contents and
// keywords: the session's full name of the book in the translation's
// language, as the citation parser reads it ("Génesis" in a Spanish Bible,
// "1 Samuel" in an English one); the source's name when the session has
// no names in that language.

#include <cstdint>
#include <string>

namespace sgutil {
class CSession;
}

namespace samplelibrary {

// The edition whose numbering of books, chapters and verses the sample
// Bibles follow.
inline constexpr char16_t kBibleVersion[] = u"ELQ";

// UTF-8. With no session, the source's name.
std::string BibleBookName(sgutil::CSession* session, uint32_t book, uint16_t language,
                          const std::string& sourceName);

// The number of verses of a chapter of a book (1 to 66) in that numbering;
// 0 when the session does not know the chapter.
uint32_t BibleVerseCount(sgutil::CSession* session, uint32_t book, uint32_t chapter);
// The number of chapters of a book (1 to 66); 0 when unknown.
uint32_t BibleChapterCount(sgutil::CSession* session, uint32_t book);

}  // namespace samplelibrary
