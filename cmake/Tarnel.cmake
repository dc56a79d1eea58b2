# Shared build helpers.

# tarnel_add_test(<name> PREFIX <area.> SOURCES ... LIBS ... [DEFINITIONS ...])
# One GoogleTest executable; its tests run headless and in parallel, named
# after their area ("platform.", "common.", "doc.", "db.", "trans.", ...).
function(tarnel_add_test name)
  cmake_parse_arguments(T "" "PREFIX" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT "GTest::gtest_main" IN_LIST T_LIBS AND NOT T_SOURCES MATCHES "main\\.cpp")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE ${T_DEFINITIONS}
    TARNEL_TEST_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    TARNEL_TEST_LIB_DIR="${CMAKE_LIBRARY_OUTPUT_DIRECTORY}")
  # Listed when ctest runs, in its (headless) environment, not at build time:
  # a GUI test program cannot even list its tests without a display.
  gtest_discover_tests(${name}
    TEST_PREFIX "${T_PREFIX}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# tarnel_add_com_server(<name> SOURCES ... LIBS ... [NO_REGISTER])
# An in-process server: a shared library with the four COM entry points. After
# each build it registers itself into the build tree's registry file.
function(tarnel_add_com_server name)
  cmake_parse_arguments(S "NO_REGISTER" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${S_SOURCES})
  target_link_libraries(${name} PRIVATE KXPlatform ${S_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "lib")
  if(NOT S_NO_REGISTER)
    add_dependencies(${name} regsvr)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env TARNEL_REGISTRY=${TARNEL_BUILD_REGISTRY}
              $<TARGET_FILE:regsvr> /s $<TARGET_FILE:${name}>
      COMMENT "Registering ${name}"
      VERBATIM)
  endif()
endfunction()

# tarnel_add_fuzzer(<name> TEST <test name> SOURCES <entry point> ... [TARGETS ...]
#                   [INCLUDES ...] [QT_MODULES ...] [SEEDS <dir>] [TIME <s>] [MAX_LEN <bytes>])
# A libFuzzer target, compiled with clang apart from the g++ build (the two
# compilers' sanitizer runtimes do not mix in one program): the sources given,
# plus every source of the TARGETS, whose published include folders join the
# include path. Its short run (TIME seconds, 5 by default) is part of every
# test run; new inputs go to the build tree's corpus, the seeds stay
# read-only. Without clang's libFuzzer the test reports itself skipped.
function(tarnel_add_fuzzer name)
  cmake_parse_arguments(F "" "TEST;SEEDS;TIME;MAX_LEN" "SOURCES;TARGETS;INCLUDES;QT_MODULES" ${ARGN})
  if(NOT F_TIME)
    set(F_TIME 5)
  endif()
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 4096)
  endif()
  set(skip_code 77)
  find_program(TARNEL_CLANGXX NAMES clang++ clang++-14)
  set(ready OFF)
  if(TARNEL_CLANGXX)
    execute_process(COMMAND ${TARNEL_CLANGXX} -print-resource-dir
      OUTPUT_VARIABLE resources OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS "${resources}/lib/linux/libclang_rt.fuzzer-x86_64.a")
      set(ready ON)
    endif()
  endif()
  if(NOT ready)
    add_test(NAME ${F_TEST}
      COMMAND sh -c "echo 'clang++ with libFuzzer not found: ${name} skipped'; exit ${skip_code}")
    set_tests_properties(${F_TEST} PROPERTIES SKIP_RETURN_CODE ${skip_code})
    return()
  endif()

  set(files)
  foreach(file ${F_SOURCES})
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND files ${file})
  endforeach()
  set(include_dirs ${F_INCLUDES})
  foreach(target ${F_TARGETS})
    get_target_property(target_dir ${target} SOURCE_DIR)
    get_target_property(target_files ${target} SOURCES)
    foreach(file ${target_files})
      get_filename_component(file ${file} ABSOLUTE BASE_DIR ${target_dir})
      list(APPEND files ${file})
    endforeach()
    list(APPEND include_dirs "$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>")
  endforeach()
  set(qt_libraries)
  foreach(module ${F_QT_MODULES})
    list(APPEND include_dirs "$<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>")
    list(APPEND qt_libraries $<TARGET_FILE:Qt6::${module}>)
  endforeach()
  set(headers ${files})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  set(sources ${files})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")

  set(fuzzer ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name})
  set(object_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}-objects)
  set(flags -std=c++17 -g -O1 -fPIC -Wall -Wextra
      -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  # One object per source, so that ninja compiles them side by side; named
  # after the source's path, as folders may hold files of the same name.
  set(objects)
  foreach(source ${sources})
    file(RELATIVE_PATH object ${PROJECT_SOURCE_DIR} ${source})
    string(REGEX REPLACE "[/.]" "_" object ${object})
    set(object ${object_dir}/${object}.o)
    get_filename_component(stem ${source} NAME_WE)
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
      COMMAND ${TARNEL_CLANGXX} ${flags} "-I$<JOIN:${include_dirs},;-I>" -c ${source} -o ${object}
      DEPENDS ${source} ${headers}
      COMMAND_EXPAND_LISTS
      COMMENT "Compiling ${stem} for ${name}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  add_custom_command(OUTPUT ${fuzzer}
    COMMAND ${TARNEL_CLANGXX} ${flags} ${objects} ${qt_libraries} -o ${fuzzer}
    DEPENDS ${objects}
    COMMENT "Linking ${name} with clang"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${fuzzer})

  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${F_TEST}
    COMMAND ${fuzzer} -max_total_time=${F_TIME} -max_len=${F_MAX_LEN} -timeout=10 ${corpus} ${F_SEEDS})
  set_tests_properties(${F_TEST} PROPERTIES TIMEOUT 120)
endfunction()
