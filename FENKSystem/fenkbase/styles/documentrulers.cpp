/*
 * Fills the rulers record in the constructor and turns library errors met on the way into one
 * exception type.
 */
#include "fenkbase/styles/documentrulers.h"

#include "fenkbase/document/idocumentareamanager.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CDocumentRulersInvalidException, sgutil::CFormatException,
                    u"The Rulers data is invalid.");

CDocumentRulers::CDocumentRulers(IDocumentAreaManager& areas) {
  try {
    // The record is zero-initialised, so returning here leaves every word 0.
    if (areas.GetAreaLength(kRulersArea) == 0) return;
    if (areas.ReadArea(m_record.data(), kRecordSize, 0, kRulersArea) != kRecordSize) {
      SG_THROW(CDocumentRulersInvalidException);
    }
  } catch (const CDocumentRulersInvalidException&) {
    // Passed on as it is; the next handler converts other library errors.
    throw;
  } catch (const sgutil::CException&) {
    SG_THROW(CDocumentRulersInvalidException);
  }
}

}  // namespace fenk
