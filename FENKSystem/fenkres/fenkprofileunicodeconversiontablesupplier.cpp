/*
 * Serves the two binary conversion tables by mapping prebuilt files into memory, and the extra
 * tables from an override file. GetTable reads the key's value on every request and picks the item
 * that belongs to the table asked for; Map and LoadOverride then do their work once and afterwards
 * return or keep what they hold. m_mutex is held for the whole request, which makes that one-time
 * loading sound when several threads ask.
 */
#include "fenkres/fenkprofileunicodeconversiontablesupplier.h"

#include <exception>

#include "fenkbase/conversion/unicodeconversionoverridetables.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkbase/system/keylocations.h"
#include "fenkres/internal/compiledtables.h"
#include "fenkres/internal/tablekey.h"
#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "sgdas/sgdas.h"
#include "sgres/resourcemanagerexceptions.h"
#include "sgutil/streams/stream.h"

namespace fenkres {

namespace {

// The items of the key's "Value": override, FENK-to-Unicode and
// Unicode-to-FENK file.
std::u16string Item(const std::vector<std::u16string>& items, std::size_t index) {
  // A value with fewer items is allowed: for "o;f" index 2 gives an empty string, and GetTable
  // then falls back to the standard file name.
  return index < items.size() ? items[index] : std::u16string();
}

// A path as the user's system writes it, for messages.
std::u16string Shown(const std::u16string& path) {
  return platform::FromUtf8(platform::ToNativePath(path));
}

const void* TableSupplierExtraOrNone(const fenk::ExtraConversionTable& table) {
  if (table.Get() != nullptr) return table.Get();
  return internal::kNoExtraConversionTable;
}

}  // namespace

CFENKProfileUnicodeConversionTableSupplier::CFENKProfileUnicodeConversionTableSupplier(
    const sgutil::CSession& session)
    : m_session(session) {}

const void* CFENKProfileUnicodeConversionTableSupplier::Map(SMappedTable& table,
                                                            const std::u16string& fileName) {
  // Once a table is mapped, fileName no longer has any effect: the same block is returned for the
  // rest of the supplier's life.
  if (table.mapping == nullptr) {
    sgutil::CSession session = m_session;
    sgutil::TMngPointer<sgdas::IFileStorage> storage =
        sgdas::GetRedirector(&session)->GetFileStorage(fenk::kConversionDASKey, fileName, false);
    if (storage.Get() == nullptr) internal::ThrowTableUnavailable(fileName);
    // Comes after the null check, so only a file that the redirector found is registered.
    internal::RegisterCriticalFile(m_session, fenk::kConversionDASKey, fileName);
    auto mapping = std::make_shared<SMapping>();
    const std::u16string path = storage->GetPath();
    try {
      mapping->mapping =
          sgutil::TMngPointer<sgutil::CMappedFile>(new sgutil::CMappedFile(path, true));
    } catch (const std::exception&) {
      // The mapping can fail on a file that reads well, for example an empty one, so the message
      // tells that case apart from a file that cannot be read.
      const std::u16string why = fenk::IsReadableFile(path) ? u"is empty or cannot be mapped"
                                                            : fenk::DescribeUnreadableFile(path);
      SG_THROW(sgres::CResourceManagerTableUnavailableException,
               u"This table resource was unavailable: " + Shown(path) + u" " + why);
    }
    // The storage is kept beside the mapping and shares its lifetime, and the block's keeper below
    // holds both for as long as the block or a copy of it exists.
    mapping->storage = storage;
    table.block.data = static_cast<const uint8_t*>(mapping->mapping->GetView());
    table.block.size = mapping->mapping->GetSize();
    table.block.keeper = mapping;
    table.block.source = Shown(path);
    // Filled last, since a non-null mapping marks the block as complete. If a step above throws,
    // it stays null and the next request starts again.
    table.mapping = std::move(mapping);
  }
  return &table.block;
}

void CFENKProfileUnicodeConversionTableSupplier::LoadOverride(const std::u16string& fileName) {
  if (m_overrideLoaded) return;
  if (const auto tables = internal::ReadConversionOverride<fenk::CUnicodeConversionOverrideTables>(
          m_session, fileName)) {
    m_fenkToUnicodeExtra = tables->GetFENKToUnicodeTable();
    m_unicodeToFENKExtra = tables->GetUnicodeToFENKTable();
  }
  // Also set when there was no override to read, so the file is not looked for again; an exception
  // skips this line and allows another try.
  m_overrideLoaded = true;
}

const void* CFENKProfileUnicodeConversionTableSupplier::GetTable(const std::u16string& key,
                                                                 const std::u16string& tableName) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  const std::vector<std::u16string> items =
      internal::SplitTableKeyValue(internal::ReadTableKeyValue(m_session, key), u';');
  if (tableName == fenk::kFENKToUnicodeBinaryConversionTableName) {
    // The binary files are items 1 and 2 because item 0 is the override: "o;f;u" maps f for this
    // direction and u for the other.
    const std::u16string file = Item(items, 1);
    return Map(m_fenkToUnicode, file.empty() ? fenk::kFENKToUnicodeTableFileName : file);
  }
  if (tableName == fenk::kFENKToUnicodeExtraConversionTableName) {
    // Both extra names load the same override file, so whichever is asked for first fills both
    // members.
    LoadOverride(Item(items, 0));
    return TableSupplierExtraOrNone(m_fenkToUnicodeExtra);
  }
  if (tableName == fenk::kUnicodeToFENKExtraConversionTableName) {
    LoadOverride(Item(items, 0));
    return TableSupplierExtraOrNone(m_unicodeToFENKExtra);
  }
  if (tableName == fenk::kUnicodeToFENKBinaryConversionTableName) {
    const std::u16string file = Item(items, 2);
    return Map(m_unicodeToFENK, file.empty() ? fenk::kUnicodeToFENKTableFileName : file);
  }
  internal::ThrowTableUnavailable(tableName);
}

}  // namespace fenkres
