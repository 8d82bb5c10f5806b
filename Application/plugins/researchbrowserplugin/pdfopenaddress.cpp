/*
 * Reads the records of a PDF map block, gets a file path out of a reference, and builds the
 * address a viewer opens. The functions share no state: the caller chooses a record and passes it
 * on with the path. A damaged map yields no records, not even those read before the damage.
 */
#include "researchbrowserplugin/pdfopenaddress.h"

#include <string>

#include "sgutil/core/exception.h"
#include "ure/multimedia/contentdata.h"
#include "urectls/mediaparameters.h"
#include "ureformats/multimedia/multimediadata.h"

namespace researchbrowserplugin {

std::vector<SPdfMapRecord> ReadPdfMapRecords(const void* bytes, uint32_t size) {
  std::vector<SPdfMapRecord> records;
  if (bytes == nullptr || size == 0) return records;
  try {
    ure::CTaggedDataReader reader(bytes, size);
    sgutil::TMngPointer<ure::CStyledTextFieldsReader> list;
    if (reader.FindDataEntry()) reader.ReadNestedReader(list);
    // The list stays null when the block has no data entry; the loop then runs zero times and the
    // result is empty.
    for (uint32_t i = 0; list != nullptr && i < list->GetCount(); ++i) {
      ure::CStyledTextFields fields;
      list->GetAt(fields, i);
      records.push_back(
          {fields.number, std::u16string(fields.thirdText.begin(), fields.thirdText.end())});
    }
  } catch (const sgutil::CException&) {
    // A damaged map opens the document at its start.
    records.clear();
  }
  return records;
}

std::optional<std::u16string> FilePathOfReference(std::u16string_view reference) {
  std::u16string path;
  if (!ure::CMultimediaData::GetFilePathFromUrl(std::u16string(reference), path))
    return std::nullopt;
  return path;
}

std::u16string PdfOpenAddress(std::u16string_view path, bool showToolbar,
                              const std::optional<SPdfMapRecord>& record) {
  std::u16string address = u"file://" + urectls::PercentEncode(path) +
                           (showToolbar ? u"#toolbar=1&navpanes=1" : u"#toolbar=0&navpanes=0");
  if (!record) return address;
  // Page 5 with destination "ch1" adds "&nameddest=ch1&page=5"; page 5 alone adds "&page=5". Page
  // 0 means that no page is given.
  address += u"&";
  if (!record->destination.empty()) {
    address += u"nameddest=" + urectls::PercentEncode(record->destination);
    if (record->page != 0) address += u"&";
  }
  if (record->page != 0) {
    const std::string digits = std::to_string(record->page);
    address += u"page=" + std::u16string(digits.begin(), digits.end());
  }
  return address;
}

}  // namespace researchbrowserplugin
