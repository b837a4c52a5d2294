# Install-time part of WindowsRuntime.cmake: copies into the prefix every DLL that the installed
# programs (*.exe in the prefix) and plugins load, found in KORIVAN_RUNTIME_DIRS. What is found
# nowhere there must be part of Windows; a Qt or MinGW DLL that is missing stops the install.

set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
file(GLOB programs "${prefix}/*.exe")
set(plugins ${KORIVAN_RUNTIME_PLUGINS})
list(TRANSFORM plugins PREPEND "${prefix}/")
set(searchDirs ${KORIVAN_RUNTIME_DIRS})

if(NOT CMAKE_HOST_WIN32)
    # Windows finds DLLs whatever the case of their names, and the dependency reader asks for
    # them in lower case, which a case-sensitive file system does not find: a folder of
    # lower-case links stands in for the search folders.
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${KORIVAN_RUNTIME_OBJDUMP}")
    file(REMOVE_RECURSE "${KORIVAN_RUNTIME_SCRATCH}")
    file(MAKE_DIRECTORY "${KORIVAN_RUNTIME_SCRATCH}")
    foreach(dir IN LISTS searchDirs)
        file(GLOB dlls "${dir}/*.dll" "${dir}/*.DLL")
        foreach(dll IN LISTS dlls)
            get_filename_component(name "${dll}" NAME)
            string(TOLOWER "${name}" lowerName)
            if(NOT EXISTS "${KORIVAN_RUNTIME_SCRATCH}/${lowerName}")
                file(CREATE_LINK "${dll}" "${KORIVAN_RUNTIME_SCRATCH}/${lowerName}" SYMBOLIC)
            endif()
        endforeach()
    endforeach()
    set(searchDirs "${KORIVAN_RUNTIME_SCRATCH}")
endif()

file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${programs}
    LIBRARIES ${plugins}
    DIRECTORIES ${searchDirs}
    PRE_EXCLUDE_REGEXES [[^api-ms-]] [[^ext-ms-]]
    POST_EXCLUDE_REGEXES [=[^[A-Za-z]:[/\\][Ww][Ii][Nn][Dd][Oo][Ww][Ss][/\\]]=]
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    CONFLICTING_DEPENDENCIES_PREFIX conflicting)

# Installing over an earlier install finds each DLL twice: beside the programs, and where it comes
# from. The latter is the one to install.
foreach(name IN LISTS conflicting_FILENAMES)
    foreach(candidate IN LISTS conflicting_${name})
        get_filename_component(folder "${candidate}" DIRECTORY)
        if(NOT folder STREQUAL prefix)
            list(APPEND resolved "${candidate}")
            break()
        endif()
    endforeach()
endforeach()

foreach(name IN LISTS unresolved)
    if(name MATCHES [[^([Qq][Tt]6|[Ll][Ii][Bb]|zlib)]])
        message(FATAL_ERROR "${name} is needed but is in none of ${KORIVAN_RUNTIME_DIRS}")
    endif()
endforeach()

foreach(dll IN LISTS resolved)
    file(REAL_PATH "${dll}" file)
    get_filename_component(folder "${file}" DIRECTORY)
    # An earlier install into the same prefix is found first; it is already in place.
    if(NOT folder STREQUAL prefix)
        file(INSTALL "${file}" DESTINATION "${CMAKE_INSTALL_PREFIX}")
    endif()
endforeach()
