/*
 * Defines the exception classes that publications, document indexes, multimedia managers and
 * result sets throw. Each definition names the class, its base and, for some, a default message.
 * The base decides which broader handlers also catch the class.
 */
#include "ure/ureexceptions.h"

namespace ure {

// Classes without a fixed text carry an empty message when thrown without
// one.
SG_DEFINE_EXCEPTION(CDocumentIndexAreaFormatException, sgutil::CFormatException, u"");
SG_DEFINE_EXCEPTION(CDocumentIndexDataNotIndexed, sgutil::CLogicException);
SG_DEFINE_EXCEPTION(CDocumentIndexElementIndexOutOfBounds, sgutil::CLogicException);
// Has no text of its own because the thrower supplies the reason; a set with a null member, for
// example, reports that a publication in the volume set is unavailable.
SG_DEFINE_EXCEPTION(CPublicationNotAvailableException, sgutil::CLogicException);
SG_DEFINE_EXCEPTION(CAccessedInvalidViewItemException, sgutil::CLogicException,
                    u"An attempt to access an invalid item in a library view has occurred.");
SG_DEFINE_EXCEPTION(CResearchConfigurationUnavailableException, sgutil::CResourceException, u"");
SG_DEFINE_EXCEPTION(CPublicationCollectionUnavailableException, sgutil::CResourceException, u"");
SG_DEFINE_EXCEPTION(CPublicationNotFoundException, sgutil::CLogicException);
SG_DEFINE_EXCEPTION(CPublicationMissingDocumentIndexException, sgutil::CLogicException,
                    u"A missing document index object was specified.");
SG_DEFINE_EXCEPTION(CVolumeInvalidIndexException, sgutil::CLogicException,
                    u"An invalid volume index was specified.");
// A resource error, not a logic error. The empty default can be replaced when thrown, as with
// "Multimedia Data Not Available" for an absent dictionary.
SG_DEFINE_EXCEPTION(CMultimediaManagerContainsNoMultimediaException, sgutil::CResourceException,
                    u"");
SG_DEFINE_EXCEPTION(CResultSetSeekOutOfBoundsException, sgutil::CLogicException,
                    u"An attempt to seek beyond the end of the result set has occurred.");
SG_DEFINE_EXCEPTION(
    CResultSetGetOutOfBoundsException, sgutil::CLogicException,
    u"An attempt to get a field value beyond the end of the result set has occurred.");
SG_DEFINE_EXCEPTION(CResultSetInvalidFieldException, sgutil::CLogicException,
                    u"An attempt was made to get a field value for a field that does not exist.");

}  // namespace ure
