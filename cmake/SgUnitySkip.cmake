# Sources compiled alone in a unity build (CMAKE_UNITY_BUILD, which every
# tree of scripts/test uses): each defines a name in its anonymous namespace,
# or brings names in with a `using` directive, that clashes with another
# source of its library or test program in a batch.
set(SG_UNITY_SKIP
  FENKSystem/fenkbase/conversion/standardfenknormalize.cpp
  FENKSystem/fenkbase/document/documenteparagraph.cpp
  FENKSystem/fenkbase/document/documentstringdata.cpp
  FENKSystem/fenkbase/document/documenttexttokenizer.cpp
  FENKSystem/fenkbase/document/emptyfenkdocument.cpp
  FENKSystem/fenkbase/document/tokenizerlanguagecontext.cpp
  FENKSystem/fenkbase/fonts/fenkfontdatabase.cpp
  FENKSystem/fenkbase/regex/fenkregularexpressionmatcher.cpp
  FENKSystem/fenkbase/styles/pagelayoutstyleinfo.cpp
  FENKSystem/fenkbase/system/fenksystem.cpp
  FENKSystem/fenkboimp/environmentlanguageconverter.cpp
  FENKSystem/fenkboimp/internal/alphasort.cpp
  FENKSystem/fenkboimp/internal/diccontext.cpp
  FENKSystem/fenkboimp/languagesinfo.cpp
  FENKSystem/fenkboimp/urdudata.cpp
  FENKSystem/fenkbrowser/layout/lineformatter.cpp
  FENKSystem/fenkbrowser/layout/simplelayout.cpp
  FENKSystem/fenkbrowser/layout/visibleobjects.cpp
  FENKSystem/fenkbrowser/text/fenkpreparedtext.cpp
  FENKSystem/fenkres/fenkprofilefontsupplier.cpp
  FENKSystem/fenkres/fenkprofileunicodeconversiontablesupplier.cpp
  FENKSystem/mteccodec/mtec3codeccontext.cpp
  FENKSystem/mteccodec/mtec3codecdecompressor.cpp
  FENKSystem/mteccodec/nibblecodecdecompressor.cpp
  SGSystem/sgcodec/codeccontextfactory.cpp
  SGSystem/sgcodec/codecdecompressorfactory.cpp
  SGSystem/sgcodec/decompressorstreamadapter.cpp
  SGSystem/sgcodec/sgcodec.cpp
  SGSystem/sgctls/accessibility/texttospeech.cpp
  SGSystem/sgctls/accessibility/transparentbox.cpp
  SGSystem/sgctls/splitterwnd.cpp
  SGSystem/sgdas/internal/redirectorloader.cpp
  SGSystem/sgdas/istreambuffercreator.cpp
  SGSystem/sgdas/redirector.cpp
  SGSystem/sgdas/sgdas.cpp
  SGSystem/sgmms/sgmms.cpp
  SGSystem/sgmmutil/waveoutdevice.cpp
  SGSystem/sgres/resourcemanager.cpp
  SGSystem/sgres/sgres.cpp
  SGSystem/sgutil/doublearray/compresseddoublearray.cpp
  SGSystem/sgutil/doublearray/memorydoublearray.cpp
  SGSystem/sgutil/doublearray/memorydoublearrayhelper.cpp
  SGSystem/sgutil/streams/memstreambuffer.cpp
  SGSystem/sgutil/streams/recordtable.cpp
  SGSystem/sgutil/streams/recordtablewriter.cpp
  URESystem/ure/collections/librariesfileloader.cpp
  URESystem/ure/collections/librarycollection.cpp
  URESystem/ure/collections/publicationlistfileloader.cpp
  URESystem/ure/collections/refworksfileloader.cpp
  URESystem/ure/config/researchconfiguration.cpp
  URESystem/ure/library/libraryconfiguration.cpp
  URESystem/ure/library/libraryindex.cpp
  URESystem/ure/multimedia/multimediadatatostreamadapter.cpp
  URESystem/ure/multimedia/multimediamanagercollection.cpp
  URESystem/ure/multimedia/wavedecoder.cpp
  URESystem/ure/publication/biblepublication.cpp
  URESystem/ure/publication/documentruntable.cpp
  URESystem/ure/publication/publication.cpp
  URESystem/ure/publication/publicationfacets.cpp
  URESystem/ure/publication/publicationfiledocumentstream.cpp
  URESystem/ure/publication/publicationtocformats.cpp
  URESystem/ure/publication/volumeset.cpp
  URESystem/ure/search/documentindex.cpp
  URESystem/ure/search/documentindexareas.cpp
  URESystem/ure/search/documentindexchapters.cpp
  URESystem/ure/search/documentindexcitations.cpp
  URESystem/ure/search/documentindexparagraphs.cpp
  URESystem/ure/views/libraryviewfactory.cpp
  URESystem/ure/views/libraryviewfileloader.cpp
  URESystem/ureformats/internal/sectionbits.cpp
  URESystem/ureformats/library/librarysynchronizationinfo.cpp
  URESystem/ureformats/libraryindex/hashedwordtable.cpp
  URESystem/ureformats/libraryindex/indexedbiblecitationinfoset.cpp
  URESystem/ureformats/libraryindex/indexedcharacterset.cpp
  URESystem/ureformats/libraryindex/indexedcompositewordtable.cpp
  URESystem/ureformats/libraryindex/indexeddatedtextinfo.cpp
  URESystem/ureformats/libraryindex/indexeddocumentclassificationinfo.cpp
  URESystem/ureformats/libraryindex/indexeddocumentidinfo.cpp
  URESystem/ureformats/libraryindex/indexeddocumentinfo.cpp
  URESystem/ureformats/libraryindex/indexeddocumentmodificationinfoset.cpp
  URESystem/ureformats/libraryindex/indexedpublicationmodificationinfoset.cpp
  URESystem/ureformats/libraryindex/indexedpublicationset.cpp
  URESystem/ureformats/libraryindex/indexedsectioninfoset.cpp
  URESystem/ureformats/libraryindex/indexedsynonyminfo.cpp
  URESystem/ureformats/libraryindex/indexedtitles.cpp
  URESystem/ureformats/libraryindex/indexedwordcharacterlengthtable.cpp
  URESystem/ureformats/libraryindex/indexedwordinfoset.cpp
  URESystem/ureformats/libraryindex/libraryindexfile.cpp
  URESystem/ureformats/libraryindex/visiblewordindex.cpp
  URESystem/ureformats/multimedia/multimediaindex.cpp
  URESystem/ureformats/occurrences/occurrencedecoder.cpp
  URESystem/ureformats/occurrences/recorddecoder.cpp
  URESystem/ureformats/occurrences/taggedrecordreader.cpp
  URESystem/ureformats/publication/documentidinfo.cpp
  URESystem/ureformats/publication/publicationdocumenttitlesindex.cpp
  URESystem/ureformats/publication/publicationfile.cpp
  URESystem/ureformats/publication/publicationsymboltable.cpp
  URESystem/ureformats/publication/titleinforecord.cpp
  URESystem/ureformats/publication/urefileheader.cpp
  URESystem/uresearch/wordbreak/booleanwordbreak.cpp
  URESystem/uresearch/wordbreak/booleanwordbreakparser.cpp
  platform/internal/registrysyntax.cpp
  platform/internal/registrytree.cpp
  platform/messagebox.cpp
  platform/messagequeue.cpp
  platform/screen.cpp
  platform/sync.cpp
  platform/thread.cpp
  testsupport/fenkunit/fontdatabasewriter.cpp
  testsupport/fenkunit/unittables.cpp
  testsupport/fontwriter/cmapwriter.cpp
  testsupport/librarywriter/publicationwriter.cpp
  tools/samplelibrary/citationcheck.cpp
  tools/samplelibrary/internal/findpublication.cpp
  tools/samplelibrary/librarybuilder.cpp
  tools/samplelibrary/querycheck.cpp
  tools/samplelibrary/referenceworks.cpp
  tools/samplelibrary/titlesindexbuilder.cpp
  ureapputil/citations/publicationcitationformatter.cpp
  ureapputil/descriptions/documentdescriptionsuppliers.cpp
)

# Sources that scripts/test found clashing in a batch of this tree, and
# compiled alone when it built the tree again: each belongs in the list
# above, which scripts/test says when it finds one.
set(SG_UNITY_SKIP_FOUND "" CACHE STRING
  "Sources that clashed in a unity batch of this tree (relative to the source tree)")

# The folders this tree builds: one it leaves out (the benchmarks of a tree
# without SG_BUILD_BENCH) has no targets to give source properties to.
set(sg_unity_folders "${CMAKE_SOURCE_DIR}")
set(sg_unity_pending "${CMAKE_SOURCE_DIR}")
while(sg_unity_pending)
  list(POP_FRONT sg_unity_pending sg_unity_folder)
  get_property(sg_unity_subfolders DIRECTORY "${sg_unity_folder}" PROPERTY SUBDIRECTORIES)
  list(APPEND sg_unity_folders ${sg_unity_subfolders})
  list(APPEND sg_unity_pending ${sg_unity_subfolders})
endwhile()

foreach(source IN LISTS SG_UNITY_SKIP SG_UNITY_SKIP_FOUND)
  # Source properties belong to the folder whose CMakeLists.txt makes the
  # target: the nearest one above the source.
  get_filename_component(folder "${CMAKE_SOURCE_DIR}/${source}" DIRECTORY)
  while(NOT EXISTS "${folder}/CMakeLists.txt")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  if(NOT folder IN_LIST sg_unity_folders)
    continue()
  endif()
  set_source_files_properties("${CMAKE_SOURCE_DIR}/${source}" DIRECTORY "${folder}"
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endforeach()
