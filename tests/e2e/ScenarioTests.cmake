# Included by ctest (see CMakeLists.txt): a test e2e_NAME for each scenario the
# driver lists, and e2e_NAME_144dpi for those it also runs at 150 %. The listing
# is asked for again whenever the driver is newer than it.
if(NOT EXISTS "${KELP_E2E_LISTING}" OR "${KELP_E2E_DRIVER}" IS_NEWER_THAN "${KELP_E2E_LISTING}")
  execute_process(COMMAND bash "${KELP_E2E_WINE_RUN}" "${KELP_E2E_DRIVER}" --list
                  OUTPUT_VARIABLE listing ERROR_VARIABLE why RESULT_VARIABLE rc TIMEOUT 300)
  string(REPLACE "\r" "" listing "${listing}")
  if(rc EQUAL 0 AND listing MATCHES "[a-z]")
    file(WRITE "${KELP_E2E_LISTING}" "${listing}")
  else()
    file(REMOVE "${KELP_E2E_LISTING}")
  endif()
endif()

if(NOT EXISTS "${KELP_E2E_LISTING}")
  # Loud, not silent: without the listing no scenario would run at all.
  add_test(e2e_scenarios_listed bash -c "echo 'the driver ${KELP_E2E_DRIVER} listed no scenarios (exit code ${rc})' >&2; exit 1")
  set_tests_properties(e2e_scenarios_listed PROPERTIES LABELS e2e)
  return()
endif()

file(STRINGS "${KELP_E2E_LISTING}" scenarios)
foreach(line IN LISTS scenarios)
  if(NOT line MATCHES "^([A-Za-z0-9_]+)( (144dpi|timing))?$")
    continue()
  endif()
  set(name ${CMAKE_MATCH_1})
  set(kind "${CMAKE_MATCH_3}")
  # Timing walks are the speed report's (bench/setup-speed.sh); they are no tests.
  if(kind STREQUAL "timing")
    continue()
  endif()
  add_test(e2e_${name} "${KELP_E2E_RUN}" ${name} "${KELP_E2E_SETUP}" "${KELP_E2E_DRIVER}" "${KELP_E2E_SETRES}"
           "${KELP_E2E_ARTIFACTS}")
  set_tests_properties(e2e_${name} PROPERTIES TIMEOUT 180 LABELS e2e ENVIRONMENT "KELP_ZARC=${KELP_E2E_ZARC}")
  if(kind STREQUAL "144dpi")
    add_test(e2e_${name}_144dpi "${KELP_E2E_RUN}" ${name} "${KELP_E2E_SETUP}" "${KELP_E2E_DRIVER}"
             "${KELP_E2E_SETRES}" "${KELP_E2E_ARTIFACTS}")
    set_tests_properties(e2e_${name}_144dpi PROPERTIES TIMEOUT 180 LABELS e2e
                         ENVIRONMENT "KELP_E2E_DPI=144;KELP_ZARC=${KELP_E2E_ZARC}")
  endif()
endforeach()
