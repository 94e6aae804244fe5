# cmake -DLUPDATE=... -DLUPDATE_OPTIONS=... -DSOURCES=... -DCATALOGUE=... -DSCRATCH=... -P
#
# Fails when the catalogue is not what updating it from the sources would write: a text added,
# changed or removed in the sources since. The update runs on a copy in SCRATCH, which goes
# again whatever the outcome.
foreach(variable LUPDATE LUPDATE_OPTIONS SOURCES CATALOGUE SCRATCH)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "CatalogueIsCurrent.cmake needs -D${variable}=...")
    endif()
endforeach()
string(REPLACE "," ";" LUPDATE_OPTIONS "${LUPDATE_OPTIONS}")
string(REPLACE "," ";" SOURCES "${SOURCES}")

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
get_filename_component(name "${CATALOGUE}" NAME)
set(copy "${SCRATCH}/${name}")
file(COPY_FILE "${CATALOGUE}" "${copy}")
execute_process(COMMAND "${LUPDATE}" ${LUPDATE_OPTIONS} ${SOURCES} -ts "${copy}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(fault "")
if(NOT status EQUAL 0)
    set(fault "lupdate failed (${status}):\n${output}")
else()
    file(READ "${CATALOGUE}" before)
    file(READ "${copy}" after)
    if(NOT before STREQUAL after)
        execute_process(COMMAND diff -u "${CATALOGUE}" "${copy}" OUTPUT_VARIABLE difference)
        set(fault "${name} is stale: the sources' texts have changed since it was updated. "
                  "Run `cmake --build <build folder> --target kelvaro_update_translations`, "
                  "translate what it marks unfinished and commit it. The difference:\n"
                  "${difference}")
    endif()
endif()
file(REMOVE_RECURSE "${SCRATCH}")
if(fault)
    message(FATAL_ERROR "${fault}")
endif()
message(STATUS "${name} is current")
