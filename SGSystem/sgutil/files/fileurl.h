#pragma once
// File paths in URL form, as links and browser views carry them after
// "file://": PathToFileUrl makes one of a Windows path, FileUrlToPath gives
// the path back, and a path round-trips unchanged (plus signs included).
// URL text is untrusted: malformed escapes are kept as text, never read past
// the end. Pure text functions; any thread may call.

#include <string>

namespace sgutil {

// A copy of the text in which occurrences of search from position start on
// are replaced, each search going on right after the replacement inserted,
// at most maxCount of them (-1: all). An empty search text or a start past
// the end replaces nothing.
std::u16string ReplaceSubstrings(const std::u16string& text, const std::u16string& search,
                                 const std::u16string& replacement, std::size_t start,
                                 int maxCount);

// Decodes URL text: "+" gives a space and "%XX" the byte XX, where a run of
// escaped bytes that forms UTF-8 gives its characters and any other escaped
// byte the character of that value; "%" without two hexadecimal digits stays
// as it is. A leading "file://" is then dropped.
std::u16string UrlDecode(const std::u16string& url);

// The URL form of a path: spaces become "+", and "%", "+", "?", "=", "&",
// control characters and the characters " # < > ` { | } ^ are escaped as
// "%XX"; backslashes become slashes; a path beginning with a drive ("C:")
// gets a leading slash. Other characters, non-ASCII ones included, stay.
std::u16string PathToFileUrl(const std::u16string& path);

// The path of a URL-form path: a slash before a drive ("/C:/x") is dropped,
// the text is decoded (UrlDecode) and every slash becomes a backslash.
std::u16string FileUrlToPath(const std::u16string& url);

// A to Z or a to z.
bool IsAsciiLetter(char16_t c);

}  // namespace sgutil
