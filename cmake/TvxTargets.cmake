# Helpers shared by every folder's CMakeLists.txt.

# The environment of every CTest case: nobody at the terminal answers a message box or a dialog, and
# no window is shown, so that no test waits for a person. (A test program run by hand sets the same
# for itself where they are unset: testing/NoPersonEnvironment.cpp.)
# Under LeakSanitizer, what the libraries behind Qt keep to the end of the process (fontconfig,
# D-Bus) is no leak of ours: suppressed, and not listed either.
set(TVX_TEST_ENVIRONMENT
    "TVX_INTERACTIVE=0;TVX_DISPLAY=none;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan-suppressions.txt:print_suppressions=0")

# tvx_add_test(NAME SOURCES... LIBS libs... [LABEL label] [PROCESSORS n] [RESOURCE_LOCK name])
# One GoogleTest program per folder; each of its tests becomes a CTest case. LABEL marks what the
# cases exercise: "threads" for threaded code, which scripts/test also runs under ThreadSanitizer
# (such programs are listed in threaded-tests.txt of the build folder, so that the ThreadSanitizer
# build builds only them). Cases that start programs declare the processors they keep busy, and
# take a RESOURCE_LOCK when they share a port or a folder with other cases.
function(tvx_add_test name)
    if(NOT TVX_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "LABEL;PROCESSORS;RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} tvx_test_environment GTest::gmock GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Tests find the project's files by this path, from any working folder.
    target_compile_definitions(${name} PRIVATE TVX_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
    set(properties "")
    if(ARG_LABEL)
        list(APPEND properties LABELS ${ARG_LABEL})
    endif()
    if(ARG_PROCESSORS)
        list(APPEND properties PROCESSORS ${ARG_PROCESSORS})
    endif()
    if(ARG_RESOURCE_LOCK)
        list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    if(ARG_LABEL STREQUAL "threads")
        set_property(GLOBAL APPEND PROPERTY TVX_THREADED_TESTS ${name})
        get_property(all GLOBAL PROPERTY TVX_THREADED_TESTS)
        list(JOIN all "\n" text)
        file(WRITE ${CMAKE_BINARY_DIR}/threaded-tests.txt "${text}\n")
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
    # The environment, a list, is set apart: a list does not pass through PROPERTIES above. CTest reads
    # this file after the one that adds the cases, which lists them in ${name}_TESTS.
    set(environment ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${environment} "if(${name}_TESTS)\n"
                              "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${TVX_TEST_ENVIRONMENT}\")\n"
                              "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment})
endfunction()

# tvx_add_fuzzer(NAME SOURCE source LIBS libs... CORPUS dir [DICTIONARY file])
# A libFuzzer target, built only with TVX_FUZZ. scripts/fuzz runs every target listed in
# fuzzers.txt of the build folder for a short time on its seed corpus, with its dictionary of the
# format's keywords when it has one. Every input a target has failed on is kept in fuzz/regressions/NAME
# of the folder (scripts/fuzz stores new ones there); CTest case fuzz_regressions.NAME runs the
# target over them once.
function(tvx_add_fuzzer name)
    if(NOT TVX_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "SOURCE;CORPUS;DICTIONARY" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCE})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set(regressions ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/regressions/${name})
    # One line per target, without a trailing blank (xargs -L would join the next line to it).
    string(STRIP "${name} ${ARG_CORPUS} ${regressions} ${ARG_DICTIONARY}" entry)
    set_property(GLOBAL APPEND PROPERTY TVX_FUZZERS "${entry}")
    get_property(all GLOBAL PROPERTY TVX_FUZZERS)
    list(JOIN all "\n" text)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "${text}\n")
    if(TVX_TESTS AND EXISTS ${regressions})
        # -runs=0: each input of the folder is run once, nothing is generated.
        add_test(NAME fuzz_regressions.${name} COMMAND ${name} -runs=0 -timeout=60 -rss_limit_mb=2048 ${regressions})
        set_tests_properties(fuzz_regressions.${name} PROPERTIES ENVIRONMENT "${TVX_TEST_ENVIRONMENT}")
    endif()
endfunction()

# tvx_add_resources(TARGET rcfile [INCLUDES dirs...] [DEPENDS headers...])
# Compiles a resource script with mingw windres (the system C preprocessor handles #include and
# #define; scripts include platform/win32/resource/TvxResource.h for the constants) and embeds the
# .res bytes in the target. A program or shared library registers them for itself; a static library
# hands the object file of the bytes to whatever links it, since resources belong to the linked module.
# DEPENDS names the headers the script includes, so that changing them compiles it again.
find_program(TVX_WINDRES NAMES i686-w64-mingw32-windres x86_64-w64-mingw32-windres)
find_program(TVX_RC_PREPROCESSOR NAMES cpp)
function(tvx_add_resources target rcfile)
    cmake_parse_arguments(ARG "" "" "INCLUDES;DEPENDS" ${ARGN})
    if(NOT TVX_WINDRES OR NOT TVX_RC_PREPROCESSOR)
        message(FATAL_ERROR "tvx_add_resources needs mingw windres and cpp (scripts/setup installs them)")
    endif()
    get_filename_component(rc_abs ${rcfile} ABSOLUTE)
    get_filename_component(rc_name ${rcfile} NAME_WE)
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}.res)
    set(cpp ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}_res.cpp)
    set(include_args -I ${TVX_RESOURCE_INCLUDE_DIR} -I ${CMAKE_CURRENT_SOURCE_DIR} -I ${CMAKE_SOURCE_DIR})
    foreach(dir ${ARG_INCLUDES})
        list(APPEND include_args -I ${dir})
    endforeach()
    add_custom_command(
        OUTPUT ${res}
        COMMAND ${TVX_WINDRES} --preprocessor=${TVX_RC_PREPROCESSOR} -c 65001 ${include_args}
                -i ${rc_abs} -O res -o ${res}
        DEPENDS ${rc_abs} ${TVX_RESOURCE_INCLUDE_DIR}/TvxResource.h ${ARG_DEPENDS}
        COMMENT "Compiling resources ${rcfile}"
        VERBATIM)
    add_custom_command(
        OUTPUT ${cpp}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${res} -DOUTPUT=${cpp} -P ${TVX_CMAKE_DIR}/TvxEmbedResources.cmake
        DEPENDS ${res} ${TVX_CMAKE_DIR}/TvxEmbedResources.cmake
        VERBATIM)
    # The embedded bytes are compiled once, on their own (never merged into a unity source, whose other
    # parts could clash with their names), and linked as an object file.
    set(objects ${target}_${rc_name}_res)
    add_library(${objects} OBJECT ${cpp})
    set_target_properties(${objects} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
        target_sources(${target} INTERFACE $<TARGET_OBJECTS:${objects}>)
    else()
        target_sources(${target} PRIVATE $<TARGET_OBJECTS:${objects}>)
    endif()
endfunction()
set(TVX_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TVX_RESOURCE_INCLUDE_DIR ${CMAKE_CURRENT_LIST_DIR}/../platform/win32/resource)
