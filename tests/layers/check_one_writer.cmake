# Fails when a file of the window or the roster operations, but the roster's history itself, can
# write the scenarios: by including the writable store, or by casting the read-only view's const
# away. Every change the editor makes then goes through the history and can be undone.
file(GLOB sources ${SOURCE}/window/*.cpp ${SOURCE}/window/*.h ${SOURCE}/roster/*.cpp
    ${SOURCE}/roster/*.h)
set(failed FALSE)
foreach(source IN LISTS sources)
    if(source MATCHES "/roster/RosterHistory\\.cpp$")
        continue()
    endif()
    file(STRINGS ${source} writes REGEX "scenario/ScenarioStore\\.h|const_cast|writableScenarios")
    if(writes)
        message(SEND_ERROR "${source} can write the scenarios: ${writes}")
        set(failed TRUE)
    endif()
endforeach()
list(LENGTH sources count)
if(count LESS 20)
    message(FATAL_ERROR "only ${count} files found below ${SOURCE}")
endif()
if(failed)
    message(FATAL_ERROR "only the roster's history may change the scenarios")
endif()
message(STATUS "${count} files of window/ and roster/ read the scenarios only")
