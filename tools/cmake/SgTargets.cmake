# One helper per target kind, so that every library, test program, benchmark
# and program is built with the same warnings and settings.

set(SG_WARNINGS -Wall -Wextra)
if(SG_WERROR)
  list(APPEND SG_WARNINGS -Werror)
endif()
# Fuzz builds use clang++, whose warnings differ from those of the g++ that
# holds the code to -Werror; there they warn without failing the build.
if(SG_BUILD_FUZZ)
  list(REMOVE_ITEM SG_WARNINGS -Werror)
endif()
# Under ThreadSanitizer's instrumentation g++ reports -Wmaybe-uninitialized
# inside std::optional where every path sets the value first.
if(SG_TSAN AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SG_WARNINGS -Wno-maybe-uninitialized)
endif()
# In a unity build a source is not the main file of its batch, and g++
# then takes a class of the source that holds a type of its own anonymous
# namespace for one that leaks that type to other files.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SG_WARNINGS -Wno-subobject-linkage)
endif()
# g++ 12 reports -Wrestrict inside std::string concatenation at -O3 where no
# overlap is possible (a known false positive of that release).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND SG_WARNINGS -Wno-restrict)
endif()

# sg_library(NAME SOURCES ... [DEPS ...] [SYSTEM_DEPS ...])
# A static library whose public headers lie at the top of its folder; its
# users include them as "<folder name>/<header>".
function(sg_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${SG_WARNINGS})
  get_filename_component(parent "${CMAKE_CURRENT_SOURCE_DIR}" DIRECTORY)
  target_include_directories(${name} PUBLIC "${parent}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_SYSTEM_DEPS})
  # The fuzz tree also knows a twin of the library without coverage
  # instrumentation (the sanitizers stay), NAME_harness, built only for the
  # fuzz targets that use the library as their harness (sg_fuzzer HARNESS):
  # its counters and compare hooks would run on every input of such a
  # target and steer it towards nothing it tests. A library that builds a
  # source of its own making, or needs more than these settings, gives its
  # twin the same after this call.
  if(SG_BUILD_FUZZ)
    add_library(${name}_harness STATIC EXCLUDE_FROM_ALL ${ARG_SOURCES})
    target_compile_options(${name}_harness PRIVATE ${SG_WARNINGS} -fno-sanitize=fuzzer-no-link
      -Wno-unused-command-line-argument)
    target_include_directories(${name}_harness PUBLIC "${parent}")
    set(twins)
    foreach(dep IN LISTS ARG_DEPS)
      if(TARGET ${dep}_harness)
        list(APPEND twins ${dep}_harness)
      else()
        list(APPEND twins ${dep})
      endif()
    endforeach()
    target_link_libraries(${name}_harness PUBLIC ${twins} PRIVATE ${ARG_SYSTEM_DEPS})
  endif()
endfunction()

# CTest runs every test program as this many shards (GoogleTest's own
# sharding), so that the programs' tests run in parallel without paying a
# process start, under the sanitizers, for each test.
set(SG_TEST_SHARDS 4 CACHE STRING "Shards each test program is split into under CTest")

# The standard headers most sources include, precompiled together with the
# test or benchmark framework once for all test programs and once for all
# benchmarks: parsing them again for every source took most of those
# programs' build time. Nothing of our own goes in, so that a change to one
# of our headers does not rebuild a whole program, and no source sees a name
# it did not ask for beyond the standard library's.
set(SG_PRECOMPILED_STD_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <mutex> <optional> <random> <set> <sstream>
  <stdexcept> <string> <string_view> <thread> <utility> <vector>)

# sg_test_options(TARGET)
# The compile options of the test programs' own sources.
function(sg_test_options target)
  # The tests' own sources (typed suites, matchers) are most of the build
  # time and little of the run time: they are compiled without optimisation,
  # with line tables for sanitizer reports. The code under test keeps the
  # build type's flags.
  target_compile_options(${target} PRIVATE ${SG_WARNINGS} -O0 -g1)
  # Under the sanitizers, the null, alignment and dynamic-type checks on
  # every pointer the tests' template-heavy sources touch took a quarter of
  # their build time; the code under test keeps every check.
  if(SG_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=null,alignment,vptr)
  endif()
endfunction()

# sg_shared_pch(TARGET PCH_TARGET OPTIONS FUNCTION LINKS ... HEADERS ...)
# Gives TARGET the precompiled header that PCH_TARGET builds once for every
# program of its kind, making PCH_TARGET on first use: an object library of
# one empty source compiled with the options of FUNCTION, which every
# program using the header shares: g++ refuses a precompiled header built
# with other options, which -Winvalid-pch under -Werror turns into a failed
# build. Definitions of a program's own (the paths of its test data) do not
# matter, as no header in it refers to them.
function(sg_shared_pch target pch)
  cmake_parse_arguments(ARG "" "OPTIONS" "HEADERS;LINKS" ${ARGN})
  if(NOT TARGET ${pch})
    set(source "${CMAKE_BINARY_DIR}/${pch}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT
      "// Compiled only to build the precompiled header that ${pch} shares.\n")
    add_library(${pch} OBJECT "${source}")
    cmake_language(CALL ${ARG_OPTIONS} ${pch})
    target_link_libraries(${pch} PRIVATE ${ARG_LINKS})
    target_precompile_headers(${pch} PRIVATE ${ARG_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# sg_add_test(NAME COMMAND PROGRAM [ARGUMENT...])
# Registers a test that runs under the test guard (testing/testsupport/testguard):
# what it leaves running is ended when it ends, and it is ended when it
# outlasts its time, so that no test can hold the run. PROGRAM may name a
# target of the tree.
function(sg_add_test name)
  cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program "$<TARGET_FILE:${program}>")
  endif()
  add_test(NAME ${name} COMMAND "$<TARGET_FILE:testguard>" "${program}" ${ARG_COMMAND})
endfunction()

# sg_test(NAME SOURCES ... DEPS ...)
# The one test program of a library, registered with CTest as NAME.shardK.
function(sg_test name)
  if(NOT SG_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  sg_test_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  sg_shared_pch(${name} sg_test_pch OPTIONS sg_test_options LINKS GTest::gtest GTest::gmock
    HEADERS <gtest/gtest.h> <gmock/gmock.h> ${SG_PRECOMPILED_STD_HEADERS})
  # A fresh tree has no run times for CTest to start the longest tests
  # first by; a program's number of sources stands in for them, so that the
  # large programs do not start last and run on alone at the end.
  list(LENGTH ARG_SOURCES cost)
  math(EXPR last "${SG_TEST_SHARDS} - 1")
  foreach(shard RANGE ${last})
    sg_add_test(${name}.shard${shard} COMMAND ${name})
    # Each shard writes its report where scripts/test counts the skipped
    # tests.
    set_tests_properties(${name}.shard${shard} PROPERTIES COST ${cost} ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${SG_TEST_SHARDS};GTEST_SHARD_INDEX=${shard};SG_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data;GTEST_OUTPUT=xml:${CMAKE_BINARY_DIR}/test-results/${name}.shard${shard}.xml")
  endforeach()
endfunction()

# sg_benchmark_options(TARGET)
# The compile options of the benchmarks' own sources.
function(sg_benchmark_options target)
  target_compile_options(${target} PRIVATE ${SG_WARNINGS})
  # A sanitizer tree builds the benchmarks only so that they keep compiling
  # and linking: their figures mean nothing under the sanitizers, and they
  # are measured in a Release tree. Their own sources are compiled there
  # without optimisation or instrumentation, which takes a fraction of the
  # time; the libraries they link are built as the rest of the tree.
  if(SG_SANITIZE)
    target_compile_options(${target} PRIVATE -O0 -g0 -fno-sanitize=all)
  endif()
endfunction()

# sg_benchmark(NAME [SAMPLE_LIBRARY] SOURCES ... DEPS ...)
# SAMPLE_LIBRARY: the program's cases start the program, which the run of
# the tests gives a user with the sample unit and a small library
# (testing/bench/app/samplesource), as scripts/run gives one.
function(sg_benchmark name)
  cmake_parse_arguments(ARG "SAMPLE_LIBRARY" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  sg_benchmark_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  # testing/bench/fixediterations.h, whatever the program links.
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  sg_shared_pch(${name} sg_benchmark_pch OPTIONS sg_benchmark_options LINKS benchmark::benchmark
    HEADERS <benchmark/benchmark.h> ${SG_PRECOMPILED_STD_HEADERS})
  # A tree with tests runs every case of the program once (label benchonce),
  # so that a benchmark that can no longer run fails the tests.
  if(SG_BUILD_TESTS)
    set(library)
    if(ARG_SAMPLE_LIBRARY)
      set(library --sample-library "${CMAKE_SOURCE_DIR}/testing/bench/app/samplesource"
        $<TARGET_FILE:write_sample_unit> $<TARGET_FILE:build_sample_library>
        $<TARGET_FILE:register_installation> $<TARGET_FILE_DIR:Quillan>)
      add_dependencies(${name} write_sample_unit build_sample_library register_installation)
    endif()
    sg_add_test(benchonce.${name}
      COMMAND python3 "${CMAKE_SOURCE_DIR}/scripts/benchonce.py" ${library} $<TARGET_FILE:${name}>)
    set_tests_properties(benchonce.${name} PROPERTIES LABELS benchonce)
  endif()
endfunction()

# sg_fuzzer(NAME SOURCES ... DEPS ... [CORPUS folder...])
# A libFuzzer target (clang++ only) in a fuzz tree. In a test tree the same
# body is built with a main that replays an empty input and the target's
# seeds (testing/fuzz/corpus/<NAME without _fuzz>, or the CORPUS folders), one
# test per target, label fuzzreplay: a target that cannot start fails CI.
function(sg_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;CORPUS;HARNESS" ${ARGN})
  if(NOT SG_BUILD_FUZZ)
    add_executable(${name} ${ARG_SOURCES} "${CMAKE_SOURCE_DIR}/testing/fuzz/fuzzreplay.cpp")
    sg_test_options(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    string(REGEX REPLACE "_fuzz$" "" stem "${name}")
    if(NOT ARG_CORPUS AND EXISTS "${CMAKE_SOURCE_DIR}/testing/fuzz/corpus/${stem}")
      set(ARG_CORPUS "${stem}")
    endif()
    list(TRANSFORM ARG_CORPUS PREPEND "${CMAKE_SOURCE_DIR}/testing/fuzz/corpus/")
    sg_add_test(fuzzreplay.${name} COMMAND ${name} ${ARG_CORPUS})
    set_tests_properties(fuzzreplay.${name} PROPERTIES LABELS fuzzreplay)
    return()
  endif()
  # The sanitizer defaults every target starts with (testing/fuzz/sanitizeroptions.cpp),
  # compiled once for all of them.
  if(NOT TARGET sg_fuzzer_options)
    add_library(sg_fuzzer_options OBJECT "${CMAKE_SOURCE_DIR}/testing/fuzz/sanitizeroptions.cpp")
    target_compile_options(sg_fuzzer_options PRIVATE ${SG_WARNINGS})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${SG_WARNINGS} -fsanitize=fuzzer)
  # The HARNESS libraries' twins without coverage take their place: they
  # come first on the link line, and lld takes each symbol from the first
  # archive that defines it, wherever a later one is named, so nothing of
  # the instrumented library is linked. Other linkers would take objects of
  # both: there the target keeps the instrumented libraries.
  set(harness)
  if(SG_HAVE_LLD)
    list(TRANSFORM ARG_HARNESS APPEND _harness OUTPUT_VARIABLE harness)
  endif()
  target_link_libraries(${name} PRIVATE ${harness} ${ARG_DEPS} sg_fuzzer_options)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# sg_program(NAME SOURCES ... DEPS ...)
function(sg_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${SG_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# sg_module_library(NAME SOURCES ... [DEPS ...] [SYSTEM_DEPS ...])
# A library of built-in modules. A built-in module is reached only through
# the module table that its registration object fills before main; nothing
# refers to its code, so the linker, which takes from a static library only
# the objects something refers to, would leave the module out. NAME is
# therefore an interface target that links the static library NAME_archive
# whole into every program that links NAME, directly or through other
# libraries.
function(sg_module_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  sg_library(${name}_archive SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} SYSTEM_DEPS ${ARG_SYSTEM_DEPS})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_archive>")
endfunction()

# sg_version_note(TARGET MAJOR MINOR BUILD REVISION)
# Gives a program its version as an ELF note (owner "Sorrelgate", type 1:
# the signature 0xFEEF04BD, then the most and the least significant 32 bits
# of the version, docs/formats/version-note.md), which Linux programs carry
# in place of a version resource.
function(sg_version_note target major minor build revision)
  math(EXPR most "(${major} << 16) | ${minor}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR least "(${build} << 16) | ${revision}" OUTPUT_FORMAT HEXADECIMAL)
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_versionnote.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT
"// The program's version note, generated by sg_version_note.
asm(\".pushsection .note.sg.version, \\\"a\\\", @note\\n\"
    \".balign 4\\n\"
    \".long 11, 12, 1\\n\"
    \".asciz \\\"Sorrelgate\\\"\\n\"
    \".balign 4\\n\"
    \".long 0xFEEF04BD, ${most}, ${least}\\n\"
    \".popsection\\n\");
")
  target_sources(${target} PRIVATE "${source}")
endfunction()

# sg_version_strings(TARGET LANGUAGE CODEPAGE KEY VALUE [KEY VALUE ...])
# Gives a program the strings of its version information (product name,
# copyright, product version …) as an ELF note (owner "Sorrelgate", type 2:
# the 16-bit language and code page, then each key and value as UTF-8 with
# its NUL, docs/formats/version-note.md). Keys and values hold no double
# quote or backslash, and are not empty (a missing key reads as empty).
function(sg_version_strings target language codepage)
  set(pairs "")
  set(items ${ARGN})
  foreach(item IN LISTS items)
    if(item MATCHES "[\\\"]")
      message(FATAL_ERROR "sg_version_strings: no quote or backslash in \"${item}\"")
    endif()
    string(APPEND pairs "    \".asciz \\\"${item}\\\"\\n\"\n")
  endforeach()
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_versionstrings.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT
"// The program's version strings, generated by sg_version_strings.
asm(\".pushsection .note.sg.versionstrings, \\\"a\\\", @note\\n\"
    \".balign 4\\n\"
    \".long 11, 2f - 1f, 2\\n\"
    \".asciz \\\"Sorrelgate\\\"\\n\"
    \".balign 4\\n\"
    \"1:\\n\"
    \".short ${language}, ${codepage}\\n\"
${pairs}    \"2:\\n\"
    \".balign 4\\n\"
    \".popsection\\n\");
")
  target_sources(${target} PRIVATE "${source}")
endfunction()

# sg_resources(TARGET FILE [FUNCTION NAME])
# Compiles the resources of FILE (their text form, docs/formats/resources.md)
# with tools/gen_resources into a source of TARGET that registers them
# before main (sgutil/resources/applicationresources.h), or, for a library,
# on the first call of `void NAME()`, which the library's code makes before
# it looks a resource up.
function(sg_resources target file)
  cmake_parse_arguments(ARG "" "FUNCTION" "" ${ARGN})
  get_filename_component(input "${file}" ABSOLUTE)
  get_filename_component(stem "${file}" NAME_WE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_resources.cpp")
  add_custom_command(OUTPUT "${output}"
    COMMAND gen_resources "${input}" "${output}" ${ARG_FUNCTION}
    DEPENDS gen_resources "${input}"
    COMMENT "Compiling the resources of ${file}")
  target_sources(${target} PRIVATE "${output}")
endfunction()
