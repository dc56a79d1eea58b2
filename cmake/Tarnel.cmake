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
