# Build types: Debug, Release, RelWithDebInfo and Sanitize (address + undefined behaviour, used by the tests).
# Without the vptr check: JavaScriptCore, built without type information, calls the program's own instrumented copy
# of a weak libstdc++ function (the last release of a shared_ptr's count), whose check then takes the engine's
# objects for bad ones and ends the window. Every library of the program reaches that copy, and the same libraries
# make the unit tests, so the check is off for the whole build; the other checks stay.
set(CMAKE_CXX_FLAGS_SANITIZE
    "-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all"
    CACHE STRING "Flags of the sanitizer build" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_SANITIZE "-fsanitize=address,undefined" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_SANITIZE "-fsanitize=address,undefined" CACHE STRING "" FORCE)
if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Debug CACHE STRING "Build type" FORCE)
endif()

# Warnings are errors in all our own code; third-party headers come in as SYSTEM.
add_compile_options(-Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
                    -Wimplicit-fallthrough -Werror)
# g++ 12 reports -Wrestrict inside libstdc++'s own string code when optimising (GCC bug 105329): none of ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options(-Wno-restrict)
endif()

include(SourceIncludeRule)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# A test that forgets to point the program's folders at a temporary one writes here, never into the user's own.
set(QM_TEST_HOME ${CMAKE_BINARY_DIR}/test_home)
file(MAKE_DIRECTORY ${QM_TEST_HOME})
set(QM_TEST_ENVIRONMENT HOME=${QM_TEST_HOME} XDG_DATA_HOME=${QM_TEST_HOME}/data XDG_CONFIG_HOME=${QM_TEST_HOME}/config
                        XDG_CACHE_HOME=${QM_TEST_HOME}/cache)

# qm_add_test(NAME <name> SOURCES <files...> LIBS <targets...>): one GoogleTest binary, its cases run by CTest.
function(qm_add_test)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "${QM_TEST_ENVIRONMENT}")
endfunction()

# qm_add_bench(NAME <name>_bench SOURCES <files...> LIBS <targets...>): a benchmark that `make bench` runs;
# it prints its figures as NAME VALUE UNIT lines.
function(qm_add_bench)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS})
    set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Adds every direct sub-folder that has a CMakeLists.txt. Target names resolve at generate time, so order is free.
function(qm_add_subdirectories)
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(child IN LISTS children)
        if(EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# qm_add_folder_target(NAME <target> [SUBFOLDERS <folders...>] [PUBLIC_LIBS <targets...>] [LIBS <targets...>]
#                      [TEST_LIBS <targets...>]): the folder (with the named sub-folders that are parts of it) is one
# library made of their *.cpp files, and the *_test.cpp files of their tests/ folders are one test binary,
# <target>_test, which may use what the folder uses. PUBLIC_LIBS are what the folder's headers expose; LIBS serve
# its own files alone. The folder's headers, its tests' among them, reach the targets that link it and no others
# (SourceIncludeRule.cmake): a page that includes a header of a folder its target does not link does not build.
function(qm_add_folder_target)
    cmake_parse_arguments(ARG "" "NAME" "SUBFOLDERS;PUBLIC_LIBS;LIBS;TEST_LIBS" ${ARGN})
    set(sources)
    set(headers)
    set(tests)
    foreach(folder IN ITEMS ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_SUBFOLDERS})
        cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
        file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp)
        list(APPEND sources ${found})
        file(GLOB found CONFIGURE_DEPENDS ${folder}/*.hpp ${folder}/tests/*.hpp)
        list(APPEND headers ${found})
        file(GLOB found CONFIGURE_DEPENDS ${folder}/tests/*_test.cpp)
        list(APPEND tests ${found})
    endforeach()
    add_library(${ARG_NAME} STATIC ${sources})
    qm_expose_headers(${ARG_NAME} ${headers})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
    if(tests)
        qm_add_test(NAME ${ARG_NAME}_test SOURCES ${tests} LIBS ${ARG_NAME} ${ARG_LIBS} ${ARG_TEST_LIBS})
    endif()
endfunction()
