/*
 * Generates both binary conversion tables from text sources on every request and hands out
 * pointers to stored blocks. GetTable splits the key's value, runs Build for each direction, and
 * then returns one of the results or, for the extra names, what LoadOverride stored. Build adds a
 * block to m_tables only when the bytes differ from the current ones, so earlier pointers stay
 * good. m_mutex covers the generator, the blocks and the override state.
 */
#include "fenkres/fenkprofileruntimeunicodeconversiontablesupplier.h"

#include <string>
#include <utility>
#include <vector>

#include "fenkbase/conversion/unicodeconversionoverridetables.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkres/internal/compiledtables.h"
#include "fenkres/internal/languagelookups.h"
#include "fenkres/internal/tablekey.h"
#include "sgres/resourcemanagerexceptions.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/stream.h"

namespace fenkres {

namespace {

// Replaces a null extra table with the shared constant for none, so this supplier does not return
// null for an extra name.
const void* ExtraOrNone(const fenk::ExtraConversionTable& table) {
  if (table.Get() != nullptr) return table.Get();
  return internal::kNoExtraConversionTable;
}

}  // namespace

CFENKProfileRuntimeUnicodeConversionTableSupplier::
    CFENKProfileRuntimeUnicodeConversionTableSupplier(const sgutil::CSession& session)
    : CFENKProfileRuntimeUnicodeConversionTableSupplier(
          session, internal::SessionLanguages(session), internal::SessionScripts(session)) {}

CFENKProfileRuntimeUnicodeConversionTableSupplier::
    CFENKProfileRuntimeUnicodeConversionTableSupplier(
        const sgutil::CSession& session, fenk::CConversionTableGenerater::LanguageLookup languages,
        fenk::CConversionTableGenerater::ScriptNamesLookup scripts)
    : m_session(session), m_generater(std::move(languages), std::move(scripts)) {}

void CFENKProfileRuntimeUnicodeConversionTableSupplier::Build(
    const std::u16string& files, fenk::SBinaryConversionTable*& table) {
  std::string built;
  // With no files named, built stays empty and the direction is served as a table of size 0, not
  // as an error.
  if (!files.empty()) {
    sgutil::TBasicStringStreamBuffer<char> buffer(built);
    sgutil::TStream<char> output(&buffer);
    // An empty item (a stray comma) names no file: it is left out rather
    // than reported as a file that cannot be read.
    std::vector<std::u16string> paths = internal::SplitTableKeyValue(files, u',');
    std::erase(paths, std::u16string());
    m_generater.Generate(paths, output, [](const std::u16string& path, uint32_t, int32_t error) {
      // Line errors leave the line out; a source file that cannot be
      // read would leave a table short without a word.
      if (error == fenk::CConversionTableGenerater::kFileUnreadable) {
        SG_THROW(sgres::CResourceManagerTableUnavailableException,
                 u"The conversion table source file cannot be read: " + path);
      }
    });
  }
  // Readers keep pointers into a table while they ask for the next one:
  // an unchanged table stays where it is, a changed one goes to new
  // storage beside the old.
  if (table != nullptr &&
      std::string_view(reinterpret_cast<const char*>(table->data), table->size) == built) {
    return;
  }
  // The bytes move into their final shared string before data() is taken: a short string may keep
  // its characters inside the object, so a pointer taken from built could dangle after the move.
  auto bytes = std::make_shared<const std::string>(std::move(built));
  fenk::SBinaryConversionTable block;
  block.data = reinterpret_cast<const uint8_t*>(bytes->data());
  block.size = static_cast<uint32_t>(bytes->size());
  block.keeper = std::move(bytes);
  block.source = files;
  // A std::list does not move its elements when it grows, which keeps pointers to older blocks
  // valid. The assignment comes last, so an exception earlier in Build leaves the former table in
  // place.
  table = &m_tables.emplace_back(std::move(block));
}

void CFENKProfileRuntimeUnicodeConversionTableSupplier::LoadOverride(const std::u16string& value) {
  if (m_overrideLoaded) return;
  if (const auto tables = internal::ReadConversionOverride<fenk::CUnicodeConversionOverrideTables>(
          m_session, value)) {
    m_fenkToUnicodeExtra = tables->GetFENKToUnicodeTable();
    m_unicodeToFENKExtra = tables->GetUnicodeToFENKTable();
  }
  // Set after the read has succeeded, also when it gave no tables. An exception leaves it false,
  // and the next request for an extra table tries again.
  m_overrideLoaded = true;
}

const void* CFENKProfileRuntimeUnicodeConversionTableSupplier::GetTable(
    const std::u16string& key, const std::u16string& tableName) {
  const bool fenkToUnicode = tableName == fenk::kFENKToUnicodeBinaryConversionTableName;
  const bool unicodeToFENK = tableName == fenk::kUnicodeToFENKBinaryConversionTableName;
  const bool fenkToUnicodeExtra = tableName == fenk::kFENKToUnicodeExtraConversionTableName;
  const bool unicodeToFENKExtra = tableName == fenk::kUnicodeToFENKExtraConversionTableName;
  if (!fenkToUnicode && !unicodeToFENK && !fenkToUnicodeExtra && !unicodeToFENKExtra) {
    internal::ThrowTableUnavailable(tableName);
  }
  const std::lock_guard<std::mutex> lock(m_mutex);
  const std::u16string value = internal::ReadTableKeyValue(m_session, key);
  const std::vector<std::u16string> items = internal::SplitTableKeyValue(value, u';');
  // The value "a.txt,b.txt;c.txt" builds FENK-to-Unicode from a.txt and b.txt, and Unicode-to-FENK
  // from c.txt. Both directions are built whichever table was asked for, so an unreadable source
  // in either one fails the request, even one for an extra table.
  Build(items.size() > 0 ? items[0] : std::u16string(), m_fenkToUnicode);
  Build(items.size() > 1 ? items[1] : std::u16string(), m_unicodeToFENK);
  if (fenkToUnicode) return m_fenkToUnicode;
  if (unicodeToFENK) return m_unicodeToFENK;
  // The override is looked up by the whole value, separators included, and not by one of its
  // items.
  LoadOverride(value);
  return ExtraOrNone(fenkToUnicodeExtra ? m_fenkToUnicodeExtra : m_unicodeToFENKExtra);
}

}  // namespace fenkres
