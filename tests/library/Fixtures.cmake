# Run by CTest after the library's tests are listed: each needs the tests'
# servers and their locales, a list that gtest_discover_tests cannot pass.
foreach(target IN ITEMS library_table_tests library_bad_input_tests library_thread_tests)
    if(${target}_TESTS)
        set_tests_properties(${${target}_TESTS} PROPERTIES
            FIXTURES_REQUIRED "servers;test_locales")
    endif()
endforeach()
