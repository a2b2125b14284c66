# The include rule of src/: a file includes the headers of its own target and of the targets its target links (and
# what those expose), as in libs/ and platform/, whose include/ folders reach only what links them. No target of src/
# is given src/ itself: each exposes its own headers through a tree of symbolic links in the build folder, named as
# below src/, so that `#include "app/common/..."` reads the same. A header of a target that is not linked is in none
# of the trees a file sees, but in one searched after every include folder (-idirafter), whose stand-in for every
# header of src/ stops the build with the rule.
set(QM_SOURCE_TREES ${CMAKE_BINARY_DIR}/source_trees)
set(QM_SOURCE_REFUSALS ${CMAKE_BINARY_DIR}/source_refusals)
# Built anew at every configure, so that a header moved or removed leaves nothing behind.
file(REMOVE_RECURSE ${QM_SOURCE_TREES} ${QM_SOURCE_REFUSALS})

# qm_expose_headers(<target> <headers...>): these headers of src/ reach the target and what links it, nothing else.
function(qm_expose_headers target)
    set(tree ${QM_SOURCE_TREES}/${target})
    file(MAKE_DIRECTORY ${tree})
    foreach(header IN LISTS ARGN)
        cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/src OUTPUT_VARIABLE name)
        cmake_path(GET name PARENT_PATH folder)
        file(MAKE_DIRECTORY ${tree}/${folder} ${QM_SOURCE_REFUSALS}/${folder})
        file(CREATE_LINK ${header} ${tree}/${name} SYMBOLIC)
        file(WRITE ${QM_SOURCE_REFUSALS}/${name}
             "#error \"${name} is a header of ${target}, which this target does not link: a file of src/ includes "
             "the headers of its own target and of the targets that target links, with what they expose "
             "(src/README.md)\"\n")
    endforeach()
    target_include_directories(${target} PUBLIC ${tree})
    target_compile_options(${target} PUBLIC -idirafter${QM_SOURCE_REFUSALS})
endfunction()
