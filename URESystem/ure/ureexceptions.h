#pragma once
// The research engine's own exceptions. Callers catch them by class: the
// collections skip an entry whose publication throws
// CPublicationNotAvailableException; the others travel to the user.

#include "sgutil/core/exception.h"

namespace ure {

// A document index area whose header does not fit the area.
SG_DECLARE_EXCEPTION(CDocumentIndexAreaFormatException, sgutil::CFormatException);
// A document index query for data the document's index does not hold
// ("An attempt was made to access non-indexed page information." ...).
SG_DECLARE_EXCEPTION(CDocumentIndexDataNotIndexed, sgutil::CLogicException);
// An element number past the end of a document index area ("An attempt was
// made to access a document chapter out of bounds." ...).
SG_DECLARE_EXCEPTION(CDocumentIndexElementIndexOutOfBounds, sgutil::CLogicException);
// A publication or volume set that cannot be obtained; collections treat
// its entry as unavailable.
SG_DECLARE_EXCEPTION(CPublicationNotAvailableException, sgutil::CLogicException);
// Fixed text "An attempt to access an invalid item in a library view has
// occurred."
SG_DECLARE_EXCEPTION(CAccessedInvalidViewItemException, sgutil::CLogicException);
// "<name> research configuration could not be opened."
SG_DECLARE_EXCEPTION(CResearchConfigurationUnavailableException, sgutil::CResourceException);
// "Library is unavailable.", "Bible collection is unavailable." ...
SG_DECLARE_EXCEPTION(CPublicationCollectionUnavailableException, sgutil::CResourceException);
// A publication of another kind than asked, or an index out of range ("The
// requested publication is not a bible publication." ...).
SG_DECLARE_EXCEPTION(CPublicationNotFoundException, sgutil::CLogicException);
// Fixed text "A missing document index object was specified."
SG_DECLARE_EXCEPTION(CPublicationMissingDocumentIndexException, sgutil::CLogicException);
// Fixed text "An invalid volume index was specified."
SG_DECLARE_EXCEPTION(CVolumeInvalidIndexException, sgutil::CLogicException);
// "Multimedia Data Not Available"
SG_DECLARE_EXCEPTION(CMultimediaManagerContainsNoMultimediaException, sgutil::CResourceException);
// Fixed text "An attempt to seek beyond the end of the result set has
// occurred."
SG_DECLARE_EXCEPTION(CResultSetSeekOutOfBoundsException, sgutil::CLogicException);
// Fixed text "An attempt to get a field value beyond the end of the result
// set has occurred."
SG_DECLARE_EXCEPTION(CResultSetGetOutOfBoundsException, sgutil::CLogicException);
// Fixed text "An attempt was made to get a field value for a field that
// does not exist."
SG_DECLARE_EXCEPTION(CResultSetInvalidFieldException, sgutil::CLogicException);

}  // namespace ure
