// The research interfaces are handed around as pointers to their bases and
// destroyed through them: each derives from what its users cast it to and
// has a virtual destructor.

#include <gtest/gtest.h>

#include <type_traits>

#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ilibrarycollection.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/icollectionidprovider.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/idocumentclassificationcursor.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ilibraryindex.h"
#include "ure/library/ipublicationcard.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/references/ipublicationcitationbuilder.h"
#include "ure/references/ipublicationcitationformatter.h"
#include "ure/search/ibibleverseset.h"
#include "ure/search/iconditionclauseparser.h"
#include "ure/search/idatafilter.h"
#include "ure/search/idocumentindex.h"
#include "ure/search/iquerycondition.h"
#include "ure/search/iresultset.h"
#include "ure/search/isearchcancelledcallback.h"
#include "ure/search/isearchstrategy.h"
#include "ure/search/iwordset.h"
#include "ure/tests/stubpublication.h"
#include "ure/views/ilibrarytheme.h"
#include "ure/views/ilibrarythemecollection.h"
#include "ure/views/ilibraryview.h"
#include "ure/views/ilibraryviewcollection.h"

namespace {

// Folds the trait over the pack with &&, so one interface without a virtual destructor makes the
// whole answer false. The trait needs complete types, which is why the headers are included above;
// forward declarations would not do. An empty pack would give true.
template <class... Interfaces>
constexpr bool AllDestroyedVirtually() {
  return (std::has_virtual_destructor_v<Interfaces> && ...);
}

// Checked while compiling, so a destructor that loses its virtual stops the build and not just a
// test run. Deleting an implementation through a pointer to such an interface would be undefined
// behaviour. The list is kept by hand: a new interface is covered once it is named here, nested
// ones such as IItemInfo included, since checking the outer class says nothing about them.
static_assert(
    AllDestroyedVirtually<
        ure::IPublicationCollection, ure::ILibrary, ure::IReferenceWorkCollection,
        ure::IBibleCollection, ure::IPublicationCollectionObjectsProvider, ure::IPublication,
        ure::IBiblePublication, ure::IBiblePublication::IScriptureTextProcessor,
        ure::IPeriodicalPublication, ure::IVolumeSetPublication, ure::IReferenceWorkPublication,
        ure::IOutlinePublication, ure::IPublicationTOC, ure::IPublicationIndex, ure::ILibraryIndex,
        ure::ICardCatalog, ure::IPublicationCard, ure::ILibrarian,
        ure::IDocumentClassificationCursor, ure::ILibraryCollection,
        ure::IMultimediaManagerCollection, ure::IMultimediaManager, ure::IResearchConfiguration,
        ure::ICollectionIDProvider, ure::IPublicationCitationBuilder,
        ure::IPublicationCitationFormatter, ure::ISearchCancelledCallback,
        ure::ILibraryThemeCollection, ure::ILibraryViewCollection, ure::ILibraryTheme,
        ure::ILibraryView, ure::ILibraryView::CItem::IItemInfo, ure::ILibraryView::IItemProcessor,
        ure::IDocumentIndex, ure::IWordSet, ure::IBibleVerseSet, ure::IConditionClauseParser,
        ure::IConditionClauseParser::IParserAssistant, ure::ISearchStrategy, ure::IQueryCondition,
        ure::IResultSet, ure::IDataFilter>());

// The trait holds for private and ambiguous bases too, so these assertions prove the derivation
// but not that a plain pointer conversion compiles.
static_assert(std::is_base_of_v<ure::IPublicationCollection, ure::ILibrary>);
static_assert(std::is_base_of_v<ure::IPublicationCollection, ure::IReferenceWorkCollection>);
static_assert(std::is_base_of_v<ure::IPublicationCollection, ure::IBibleCollection>);
static_assert(
    std::is_base_of_v<ure::IPublicationCollection, ure::IPublicationCollectionObjectsProvider>);
static_assert(std::is_base_of_v<ure::IVolumeSetPublication, ure::IReferenceWorkPublication>);
static_assert(std::is_base_of_v<sgutil::ICursor, ure::IDocumentClassificationCursor>);

// One publication object seen through every kind shares a single
// IPublication.
TEST(InterfaceFamily, ThePublicationKindsShareOnePublication) {
  uretest::CStubEveryKind publication;
  // The cast selects the kind, and the assignment then converts along that kind's own path to
  // IPublication. If a kind did not inherit IPublication virtually, the object would hold a second
  // IPublication and this pointer would differ from the others.
  ure::IPublication* viaBible = static_cast<ure::IBiblePublication*>(&publication);
  ure::IPublication* viaPeriodical = static_cast<ure::IPeriodicalPublication*>(&publication);
  ure::IPublication* viaReferenceWork = static_cast<ure::IReferenceWorkPublication*>(&publication);
  ure::IPublication* viaOutline = static_cast<ure::IOutlinePublication*>(&publication);
  // Comparing the other three with viaBible is enough for all four, as equality carries over.
  EXPECT_EQ(viaBible, viaPeriodical);
  EXPECT_EQ(viaBible, viaReferenceWork);
  EXPECT_EQ(viaBible, viaOutline);
}

}  // namespace
