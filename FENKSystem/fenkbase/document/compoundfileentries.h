#pragma once
// The entries of the compound files that a session's data-access and font
// keys name (docs/formats/compound.md). Entries are filed under the key, a
// backslash and the file's path ("FONT_TTF\DEJAVUSANS.TTF"), in the ANSI
// code page.
//
// Functions for the readers of those keys; no state, any thread. The files
// are untrusted: a damaged directory throws CCompoundStreamFormatException.

#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace fenk {

// The entry name of a key's file: the key and the path joined by one
// backslash, in the ANSI code page.
std::string CompoundEntryName(const std::u16string& key, const std::u16string& path);

// The compound file opened for reading, sharing reading with others.
// Throws what opening the file throws.
sgutil::TMngPointer<sgutil::IStreamBuffer> OpenCompoundFile(const std::u16string& path);

// A read-only buffer over the entry's bytes in the opened file, which it
// keeps alive; an empty pointer when the file has no such entry.
sgutil::TMngPointer<sgutil::IStreamBuffer> FindCompoundEntry(
    const sgutil::TMngPointer<sgutil::IStreamBuffer>& file, const std::string& entryName);

// Whether the file opens, its directory reads and holds the entry; false on
// any failure.
bool HasCompoundEntry(const std::u16string& path, const std::string& entryName);

// The names of the opened file's entries in file order.
std::vector<std::string> CompoundEntryNames(const sgutil::TMngPointer<sgutil::IStreamBuffer>& file);

// A copy of the source's bytes, from its start, in a new file of the user's
// temporary folder; the copy's path. Throws when the file cannot be made or
// written (the partial file is deleted first).
std::u16string CopyToTemporaryFile(sgutil::IRStreamBuffer& source);

// Deletes a file the caller made, ignoring failures.
void DeleteFileQuietly(const std::u16string& path);

}  // namespace fenk
