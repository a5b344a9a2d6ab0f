# The library of a layer's folder: every .cc that is not a test, a benchmark, a fuzz
# target or a program's main, linked to the libraries `below`; a folder of headers only
# is an interface library. Its unit tests (*_test.cc) form one test binary per folder,
# made by qx_add_layer_tests once the test support exists.
function(qx_library_name dir out)
  string(REPLACE "/" "_" name ${dir})
  set(${out} qx_${name} PARENT_SCOPE)
endfunction()

function(qx_add_layer dir below)
  qx_library_name(${dir} lib)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cc)
  list(FILTER srcs EXCLUDE REGEX "(_test|_fuzz|_bench|_main)\\.cc$")
  if(srcs)
    add_library(${lib} STATIC ${srcs})
    target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${lib} PUBLIC ${below})
  else()
    add_library(${lib} INTERFACE)
    target_include_directories(${lib} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${lib} INTERFACE ${below})
  endif()
endfunction()

# Reads the layer table: one line a layer, lowest first, peers on one line; # begins a
# comment. Sets QX_LAYER_DIRS (every folder) and QX_TOP_LAYERS (the top line's
# libraries) in the caller's scope.
function(qx_add_layers table)
  file(STRINGS ${table} lines)
  set(below "")
  set(dirs "")
  foreach(line ${lines})
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" folders "${line}")
    set(this_line "")
    foreach(dir ${folders})
      qx_add_layer(${dir} "${below}")
      qx_library_name(${dir} lib)
      list(APPEND this_line ${lib})
      list(APPEND dirs ${dir})
    endforeach()
    set(below ${this_line})
  endforeach()
  set(QX_LAYER_DIRS ${dirs} PARENT_SCOPE)
  set(QX_TOP_LAYERS ${below} PARENT_SCOPE)
  if(QX_FUZZ)
    foreach(dir ${dirs})
      qx_add_fuzz_targets(${dir} "${below}")
    endforeach()
  endif()
endfunction()

# The unit tests of every layer's folder, one binary a folder, on its library and the
# test support.
function(qx_add_layer_tests)
  foreach(dir ${QX_LAYER_DIRS})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_test.cc)
    if(NOT tests)
      continue()
    endif()
    qx_library_name(${dir} lib)
    string(REPLACE "/" "_" name ${dir})
    add_executable(${name}_test ${tests})
    target_link_libraries(${name}_test PRIVATE ${lib} qx_testing GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name}_test
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT "QX_BUILD_DIR=${CMAKE_BINARY_DIR}"
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()

# Every *_fuzz.cc is a libFuzzer target on the libraries `top` (a fuzz target, like a
# test, stands above the layers); as a test it runs for QX_FUZZ_SECONDS from the seeds
# in <dir>/fuzz_seeds/<name>/ when that folder exists.
function(qx_add_fuzz_targets dir top)
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*_fuzz.cc)
  foreach(src ${fuzzers})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${top})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(corpus ${CMAKE_BINARY_DIR}/corpus/${name})
    set(seeds ${CMAKE_SOURCE_DIR}/${dir}/fuzz_seeds/${name})
    add_test(NAME ${name}
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
        sh -c "mkdir -p ${corpus} && exec $<TARGET_FILE:${name}> -max_total_time=${QX_FUZZ_SECONDS} -rss_limit_mb=1024 ${corpus} $(test -d ${seeds} && echo ${seeds})")
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  endforeach()
endfunction()
