# Sources compiled alone in a unity build (CMAKE_UNITY_BUILD, which every
# tree of scripts/test uses): each defines a name in its anonymous namespace,
# or brings names in with a `using` directive, that clashes with another
# source of its library or test program in a batch.
set(SG_UNITY_SKIP
  URESystem/ure/library/libraryconfiguration.cpp
  Application/research/ureapputil/citations/publicationcitationformatter.cpp
  Application/research/ureapputil/descriptions/documentdescriptionsuppliers.cpp
  platform/desktop/defaultapplication.cpp
  platform/processes/sync.cpp
  Application/plugins/researchbrowserplugin/editors/researchimageviewereditor.cpp
  Programs/app/search/searchbarctrl.cpp
  Programs/app/researchareaview/researchareaview_documents.cpp
  Programs/app/researchareaview/researchareaview_lists.cpp
  Programs/app/researchareaview/researchareaview_results.cpp
  Programs/app/researchareaview/researchareaview_search.cpp
  Programs/app/researchareaview/researchareaview_topics.cpp
  Programs/app/researchareaview/researchareaview_print.cpp
  Programs/app/researchareaview/researchareaview_lookup.cpp
  Programs/app/researchareaview/researchareaview_reading.cpp
  Programs/app/researchareaview/researchareaview_commands.cpp
  Programs/app/researchareaview/researchareaview_toolbars.cpp
  platform/windows/screen.cpp
  platform/windows/window.cpp
  FENKSystem/fenkboimp/internal/diccontext.cpp
  FENKSystem/fenkboimp/languages/languagesinfo.cpp
  FENKSystem/fenkboimp/languages/ordinalsinfo.cpp
  FENKSystem/fenkboimp/languages/suggestedlinebreakinfo.cpp
  URESystem/ureformats/libraryindex/indexedbiblecitationinfoset.cpp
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
