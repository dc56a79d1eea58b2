# Run as a script (cmake -P) once a GoogleTest program is linked: lists its
# cases and writes the ctest tests that run them (tarnel_add_test).
#   -D PROGRAM=<path> -D PREFIX=<area.> -D RUNNER=<run-gtest.sh> -D OUTPUT=<file>
#   -D ISOLATE=<patterns, comma-separated> -D APART=<suite patterns, comma-separated>
#   -D SERIAL=<bool> -D TIMEOUT=<s> -D WORKING_DIR=<dir>
# One test, <area.><program>, runs the program's cases in one process. A
# suite that matches an APART pattern (a suite's name or a glob) is a test of
# its own, <area.><Suite>, its cases in one process; a case that matches an
# ISOLATE pattern (Suite, Suite.Case or a glob such as Suite.Killed*), and
# every case of a SERIAL program, is a test and a process of its own, named
# <area.><Suite>.<Case> as GoogleTest names it.

cmake_minimum_required(VERSION 3.25)

# A GoogleTest filter pattern (* and ?) as a regular expression of the whole name.
function(tarnel_glob_regex glob out)
  string(REGEX REPLACE "([][.+^$(){}|\\\\])" "\\\\\\1" regex "${glob}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  set(${out} "^${regex}$" PARENT_SCOPE)
endfunction()

function(tarnel_write_tests)
  # The listing needs neither a display nor the leak check.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            "${PROGRAM}" --gtest_list_tests --gtest_filter=*
    WORKING_DIRECTORY "${WORKING_DIR}"
    TIMEOUT 120
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  get_filename_component(name "${PROGRAM}" NAME)
  set(properties ENVIRONMENT QT_QPA_PLATFORM=offscreen WORKING_DIRECTORY "${WORKING_DIR}")
  set(content "# Generated from the cases that ${name} lists.\n")
  # Each test carries its program's name as a label, so that a build of some
  # programs (scripts/tsan.sh) runs just theirs: ctest -L '^(name|...)$'.
  set(label "LABELS [==[${name}]==]")
  if(NOT result EQUAL 0)
    # The program cannot even list its cases: one test runs it whole, so that
    # ctest shows why, and the build goes on.
    message(WARNING "${name} --gtest_list_tests failed (${result}): ${errors}")
    string(APPEND content "add_test([==[${PREFIX}${name}]==] [==[${RUNNER}]==] [==[${PROGRAM}]==] [==[*]==])\n")
    string(APPEND content "set_tests_properties([==[${PREFIX}${name}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen "
                          "WORKING_DIRECTORY [==[${WORKING_DIR}]==] TIMEOUT ${TIMEOUT} ${label})\n")
    file(WRITE "${OUTPUT}" "${content}")
    return()
  endif()

  set(isolate_regexes)
  string(REPLACE "," ";" patterns "${ISOLATE}")
  foreach(pattern IN LISTS patterns)
    if(NOT pattern MATCHES "\\.")
      string(APPEND pattern ".*")
    endif()
    tarnel_glob_regex("${pattern}" regex)
    list(APPEND isolate_regexes "${regex}")
  endforeach()
  set(apart_regexes)
  string(REPLACE "," ";" apart_patterns "${APART}")
  foreach(pattern IN LISTS apart_patterns)
    tarnel_glob_regex("${pattern}" regex)
    list(APPEND apart_regexes "${regex}")
  endforeach()

  # Brackets and semicolons would split CMake's list of lines; they can only
  # stand in the comments that name a case's type or parameter.
  string(REGEX REPLACE "[][;]" "_" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites)
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "(^|/)DISABLED_")
        set(suite "")
      else()
        list(APPEND suites "${suite}")
        set(cases_${suite})
      endif()
    elseif(line MATCHES "^  ([^ ]+)")
      set(case "${CMAKE_MATCH_1}")
      if(NOT suite STREQUAL "" AND NOT case MATCHES "^DISABLED_")
        list(APPEND cases_${suite} "${case}")
      endif()
    endif()
  endforeach()

  set(common_properties "ENVIRONMENT QT_QPA_PLATFORM=offscreen WORKING_DIRECTORY [==[${WORKING_DIR}]==]")
  set(matched)
  set(program_cases 0)
  set(outside)
  foreach(suite IN LISTS suites)
    set(apart OFF)
    foreach(regex IN LISTS apart_regexes)
      if(suite MATCHES "${regex}")
        set(apart ON)
        list(APPEND matched "${regex}")
      endif()
    endforeach()
    set(shared)
    set(alone)
    foreach(case IN LISTS cases_${suite})
      set(full "${suite}.${case}")
      set(own ${SERIAL})
      foreach(regex IN LISTS isolate_regexes)
        if(full MATCHES "${regex}")
          set(own ON)
          list(APPEND matched "${regex}")
        endif()
      endforeach()
      if(own)
        list(APPEND alone "${full}")
      else()
        list(APPEND shared "${full}")
      endif()
    endforeach()
    if(apart)
      list(APPEND outside "${suite}.*")
      if(shared)
        list(LENGTH shared cost)
        string(JOIN ":" negative ${alone})
        string(APPEND content
          "add_test([==[${PREFIX}${suite}]==] [==[${RUNNER}]==] [==[${PROGRAM}]==] [==[${suite}.*]==] [==[${negative}]==])\n"
          "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES ${common_properties} "
          "TIMEOUT ${TIMEOUT} COST ${cost} SKIP_RETURN_CODE 77 ${label})\n")
      endif()
    else()
      list(APPEND outside ${alone})
      list(LENGTH shared cost)
      math(EXPR program_cases "${program_cases} + ${cost}")
    endif()
    foreach(full IN LISTS alone)
      set(serial)
      if(SERIAL)
        set(serial " RUN_SERIAL TRUE")
      endif()
      string(APPEND content
        "add_test([==[${PREFIX}${full}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${full}]==])\n"
        "set_tests_properties([==[${PREFIX}${full}]==] PROPERTIES ${common_properties} "
        "TIMEOUT 300 SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==] ${label}${serial})\n")
    endforeach()
  endforeach()
  # ctest starts the costliest tests first (COST, until it has timed them),
  # and a process costs about as many cases as it runs: else a fresh build
  # could start its longest program last, beside cores the others left idle.
  if(program_cases GREATER 0)
    string(JOIN ":" negative ${outside})
    string(APPEND content
      "add_test([==[${PREFIX}${name}]==] [==[${RUNNER}]==] [==[${PROGRAM}]==] [==[*]==] [==[${negative}]==])\n"
      "set_tests_properties([==[${PREFIX}${name}]==] PROPERTIES ${common_properties} "
      "TIMEOUT ${TIMEOUT} COST ${program_cases} SKIP_RETURN_CODE 77 ${label})\n")
  endif()
  # A case or suite renamed away from its pattern would lose its own process unseen.
  foreach(regex pattern IN ZIP_LISTS apart_regexes apart_patterns)
    if(NOT regex IN_LIST matched)
      message(FATAL_ERROR "${name}: APART ${pattern} matches none of its suites")
    endif()
  endforeach()
  foreach(regex pattern IN ZIP_LISTS isolate_regexes patterns)
    if(NOT regex IN_LIST matched)
      message(FATAL_ERROR "${name}: ISOLATE ${pattern} matches none of its cases")
    endif()
  endforeach()
  file(WRITE "${OUTPUT}" "${content}")
endfunction()

tarnel_write_tests()
