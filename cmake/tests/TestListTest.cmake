# Run as a script (cmake -D WORK=<folder> -P): lets TarnelTestList.cmake
# split the listing of a stand-in program and checks that every case runs in
# exactly one of the tests it writes, and each in the process it should.
cmake_minimum_required(VERSION 3.25)

get_filename_component(list_script ${CMAKE_CURRENT_LIST_DIR}/../TarnelTestList.cmake ABSOLUTE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# The stand-in answers --gtest_list_tests as a GoogleTest program does: a
# typed suite with its parameter comment, a disabled suite and case, a suite
# kept apart with a case of its own inside it, and a case of its own in a
# suite that shares the program's process.
set(program ${WORK}/fake_tests)
file(WRITE ${program} [=[#!/bin/sh
cat <<'LISTING'
Plain.
  First
  Second
  DISABLED_Third
Records/Copy.  # TypeParam = std::pair<int;long>
  Keeps/0  # GetParam() = [1]
Apart.
  Shares
  Forks
Forked.
  Killed
  KilledTwice
  Stays
DISABLED_Old.
  Gone
LISTING
]=])
file(CHMOD ${program} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(write_tests output isolate apart serial)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=${program} -D PREFIX=x. -D RUNNER=run -D OUTPUT=${output}
            -D ISOLATE=${isolate} -D APART=${apart} -D SERIAL=${serial} -D TIMEOUT=900 -D WORKING_DIR=${WORK}
            -P ${list_script}
    RESULT_VARIABLE result
    ERROR_VARIABLE errors)
  set(result ${result} PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

# Each test as "name | filter", the filter as ctest would hand it to the
# program (a runner's positive and negative filter joined as GoogleTest takes
# them).
function(read_tests output out)
  file(STRINGS ${output} lines REGEX "^add_test")
  set(tests)
  foreach(line IN LISTS lines)
    if(line MATCHES "^add_test\\(\\[==\\[([^]]*)\\]==\\] \\[==\\[run\\]==\\] \\[==\\[[^]]*\\]==\\] \\[==\\[([^]]*)\\]==\\] \\[==\\[([^]]*)\\]==\\]\\)$")
      set(filter "${CMAKE_MATCH_2}")
      if(NOT "${CMAKE_MATCH_3}" STREQUAL "")
        string(APPEND filter "-${CMAKE_MATCH_3}")
      endif()
      list(APPEND tests "${CMAKE_MATCH_1} | ${filter}")
    elseif(line MATCHES "^add_test\\(\\[==\\[([^]]*)\\]==\\] \\[==\\[[^]]*\\]==\\] \\[==\\[--gtest_filter=([^]]*)\\]==\\]\\)$")
      list(APPEND tests "${CMAKE_MATCH_1} | ${CMAKE_MATCH_2}")
    else()
      message(FATAL_ERROR "unexpected line: ${line}")
    endif()
  endforeach()
  set(${out} "${tests}" PARENT_SCOPE)
endfunction()

function(expect_tests label isolate apart serial)
  write_tests(${WORK}/${label}.cmake "${isolate}" "${apart}" ${serial})
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${label}: the listing script failed: ${errors}")
  endif()
  read_tests(${WORK}/${label}.cmake tests)
  set(expected ${ARGN})
  if(NOT tests STREQUAL expected)
    string(REPLACE ";" "\n  " tests "${tests}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(FATAL_ERROR "${label}: the tests written are\n  ${tests}\nnot\n  ${expected}")
  endif()
endfunction()

expect_tests(one_process "" "" OFF
  "x.fake_tests | *")
expect_tests(apart_and_isolated "Apart.Forks,Forked.Killed*" "Apart" OFF
  "x.Apart | Apart.*-Apart.Forks"
  "x.Apart.Forks | Apart.Forks"
  "x.Forked.Killed | Forked.Killed"
  "x.Forked.KilledTwice | Forked.KilledTwice"
  "x.fake_tests | *-Apart.*:Forked.Killed:Forked.KilledTwice")
expect_tests(whole_suite_isolated "Apart" "" OFF
  "x.Apart.Shares | Apart.Shares"
  "x.Apart.Forks | Apart.Forks"
  "x.fake_tests | *-Apart.Shares:Apart.Forks")
expect_tests(serial "" "" ON
  "x.Plain.First | Plain.First"
  "x.Plain.Second | Plain.Second"
  "x.Records/Copy.Keeps/0 | Records/Copy.Keeps/0"
  "x.Apart.Shares | Apart.Shares"
  "x.Apart.Forks | Apart.Forks"
  "x.Forked.Killed | Forked.Killed"
  "x.Forked.KilledTwice | Forked.KilledTwice"
  "x.Forked.Stays | Forked.Stays")

# A pattern that matches nothing would lose its process unseen: the listing
# fails and names it.
foreach(case "Gone.Case|" "|Gone*")
  string(REPLACE "|" ";" patterns "${case}")
  list(GET patterns 0 isolate)
  list(GET patterns 1 apart)
  write_tests(${WORK}/unmatched.cmake "${isolate}" "${apart}" OFF)
  if(result EQUAL 0 OR NOT errors MATCHES "Gone")
    message(FATAL_ERROR "ISOLATE '${isolate}' APART '${apart}' matching nothing was taken: ${errors}")
  endif()
endforeach()
