# Compiles files into the program at build time, so the page needs no file or network access for them.
#
# qm_embed_file(<target> FILE <path> FUNCTION <name> [NAMESPACE <ns>])
#     adds `std::string_view ns::name()` returning the file's bytes.
#     GENERATED marks a file the build itself makes (no check that it exists at configure time).
# qm_embed_svg_paths(<target> FILE <path> FUNCTION <name> [NAMESPACE <ns>])
#     adds `std::span<const std::string_view> ns::name()` returning the `d` outlines of the file's <path> elements.
#
# The declarations live in a header of the target's own; the definitions are generated here and rebuilt when the
# file changes.

set(QM_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_file.cmake)

function(_qm_embed target mode)
    cmake_parse_arguments(ARG "GENERATED" "FILE;FUNCTION;NAMESPACE" "" ${ARGN})
    if(NOT ARG_GENERATED AND NOT EXISTS ${ARG_FILE})
        message(FATAL_ERROR "qm_embed: ${ARG_FILE} is missing (run scripts/setup.sh for the npm packages)")
    endif()
    if(NOT ARG_NAMESPACE)
        set(ARG_NAMESPACE assets)
    endif()
    set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${ARG_FUNCTION}.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DMODE=${mode} -DINPUT=${ARG_FILE} -DOUTPUT=${output} -DFUNCTION=${ARG_FUNCTION}
                -DNAMESPACE=${ARG_NAMESPACE} -P ${QM_EMBED_SCRIPT}
        DEPENDS ${ARG_FILE} ${QM_EMBED_SCRIPT}
        COMMENT "Embedding ${ARG_FILE}"
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()

function(qm_embed_file target)
    _qm_embed(${target} bytes ${ARGN})
endfunction()

function(qm_embed_svg_paths target)
    _qm_embed(${target} svg_paths ${ARGN})
endfunction()
