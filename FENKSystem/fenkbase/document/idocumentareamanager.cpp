/*
 * Validates area numbers and replacement lengths before area data is changed, reporting violations
 * by exception.
 */
#include "fenkbase/document/idocumentareamanager.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CDocumentAreaNoSuchAreaException, sgutil::CLogicException,
                    u"An attempt was made to access a non-existent document area.");
SG_DEFINE_EXCEPTION(CDocumentAreaLengthException, sgutil::CLogicException,
                    u"An attempt was made to set an invalid document area length.");

namespace {

// These areas carry a 16-bit size of their own, so their data stays below
// 64K.
bool IsLimitedArea(uint32_t area) {
  switch (area) {
    case 1:
    case 3:
    case 4:
    case 7:
    case 31:
    case 34:
    case 35:
      return true;
    default:
      return area >= 9 && area <= 21;
  }
}

}  // namespace

void CheckAreaNumber(uint32_t area) {
  // The text area, 49, is refused too, since it is not side data.
  if (area >= kDocumentTextArea) SG_THROW(CDocumentAreaNoSuchAreaException);
}

// The number is checked first, so a bad area with an odd count reports the area. For area 9, 65528
// bytes pass and 65530 throw; area 26 takes both.
void CheckAreaReplacement(uint32_t area, uint32_t byteCount) {
  CheckAreaNumber(area);
  if (byteCount % 2 != 0) SG_THROW(CDocumentAreaLengthException);
  if (IsLimitedArea(area) && byteCount > kLimitedAreaMaxLength) {
    SG_THROW(CDocumentAreaLengthException);
  }
}

}  // namespace fenk
