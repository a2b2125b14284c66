# qm_add_secret_service_test(NAME <name> SOURCES <files...> LIBS <targets...> [WITHOUT_SERVICE]):
# a GoogleTest binary that CTest runs inside a private D-Bus session with an unlocked keyring of its own
# (scripts/with_secret_service.sh); with WITHOUT_SERVICE it is also run a second time with no bus at all.
# test_support::service_expected() tells the test which of the two runs it is in.
function(qm_add_secret_service_test)
    cmake_parse_arguments(ARG "WITHOUT_SERVICE" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} platform_test_support GTest::gtest_main GTest::gmock)
    add_test(NAME ${ARG_NAME} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with_secret_service.sh $<TARGET_FILE:${ARG_NAME}>)
    set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT 300)
    if(ARG_WITHOUT_SERVICE)
        add_test(NAME ${ARG_NAME}_without_service
                 COMMAND env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus $<TARGET_FILE:${ARG_NAME}>)
        set_tests_properties(${ARG_NAME}_without_service PROPERTIES TIMEOUT 300 ENVIRONMENT "${QM_TEST_ENVIRONMENT}")
    endif()
endfunction()
