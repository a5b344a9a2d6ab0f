# Sources of a library folder are every .cc that is not a test, a benchmark, a fuzz
# target or a program's main; its unit tests (*_test.cc) form one test binary per folder.
function(qx_add_library_dir dir)
  if(QX_FUZZ)
    qx_add_fuzz_targets(${dir})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cc)
  list(FILTER srcs EXCLUDE REGEX "(_test|_fuzz|_bench|_main)\\.cc$")
  if(srcs)
    target_sources(qx PRIVATE ${srcs})
  endif()
  if(QX_ONLY_FUZZ)
    return()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_test.cc)
  if(tests)
    string(REPLACE "/" "_" name ${dir})
    add_executable(${name}_test ${tests})
    target_link_libraries(${name}_test PRIVATE qx qx_testing GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name}_test
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT "QX_BUILD_DIR=${CMAKE_BINARY_DIR}"
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# Every *_fuzz.cc is a libFuzzer target; as a test it runs for QX_FUZZ_SECONDS from
# the seeds in <dir>/fuzz_seeds/<name>/ when that folder exists.
function(qx_add_fuzz_targets dir)
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_fuzz.cc)
  foreach(src ${fuzzers})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE qx)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(corpus ${CMAKE_BINARY_DIR}/corpus/${name})
    set(seeds ${CMAKE_SOURCE_DIR}/${dir}/fuzz_seeds/${name})
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
        sh -c "mkdir -p ${corpus} && exec $<TARGET_FILE:${name}> -max_total_time=${QX_FUZZ_SECONDS} -rss_limit_mb=1024 ${corpus} $(test -d ${seeds} && echo ${seeds})")
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  endforeach()
endfunction()
