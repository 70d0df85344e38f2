# Helpers shared by every folder's CMakeLists.txt.

# tvx_add_test(NAME SOURCES... LIBS libs...)
# One GoogleTest program per folder; each of its tests becomes a CTest case.
function(tvx_add_test name)
    if(NOT TVX_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                         PROPERTIES ENVIRONMENT "TVX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# tvx_add_fuzzer(NAME SOURCE source LIBS libs... CORPUS dir)
# A libFuzzer target, built only with TVX_FUZZ. scripts/test runs every target listed in
# fuzzers.txt of the build folder for a short time on its seed corpus.
function(tvx_add_fuzzer name)
    if(NOT TVX_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCE})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set_property(GLOBAL APPEND PROPERTY TVX_FUZZERS "${name} ${ARG_CORPUS}")
    get_property(all GLOBAL PROPERTY TVX_FUZZERS)
    list(JOIN all "\n" text)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "${text}\n")
endfunction()
