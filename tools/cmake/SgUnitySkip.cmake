# Sources compiled alone in a unity build (CMAKE_UNITY_BUILD, which every
# tree of scripts/test uses): each defines a name in its anonymous namespace,
# or brings names in with a `using` directive, that clashes with another
# source of its library or test program in a batch.
set(SG_UNITY_SKIP
  URESystem/ure/library/libraryconfiguration.cpp
  ureapputil/citations/publicationcitationformatter.cpp
  ureapputil/descriptions/documentdescriptionsuppliers.cpp
  platform/desktop/defaultapplication.cpp
  platform/processes/sync.cpp
  researchbrowserplugin/win32/researchimageviewereditor.cpp
  app/search/searchbarctrl.cpp
  app/win32/researchareaview_documents.cpp
  app/win32/researchareaview_lists.cpp
  app/win32/researchareaview_results.cpp
  app/win32/researchareaview_search.cpp
  app/win32/researchareaview_topics.cpp
  app/win32/researchareaview_print.cpp
  app/win32/researchareaview_lookup.cpp
  app/win32/researchareaview_reading.cpp
  app/win32/researchareaview_commands.cpp
  app/win32/researchareaview_toolbars.cpp
  platform/windows/screen.cpp
  platform/windows/window.cpp
  FENKSystem/fenkboimp/internal/diccontext.cpp
  FENKSystem/fenkboimp/languages/languagesinfo.cpp
  FENKSystem/fenkboimp/languages/ordinalsinfo.cpp
  FENKSystem/fenkboimp/languages/suggestedlinebreakinfo.cpp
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
