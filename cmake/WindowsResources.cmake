# The Windows resources of a program for players (window/korivan.rc): the window's icon as the
# file icon, a version resource with the project's version and the given description, and the
# application manifest. Does nothing on other systems.
#
#   korivan_add_windows_resources(<target> <description>)

set(KORIVAN_RESOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../window")
cmake_path(NORMAL_PATH KORIVAN_RESOURCE_DIR)

# The copyright line is the licence's own.
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" KORIVAN_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/LICENSE")

function(korivan_add_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    # For the test that reads the resources back.
    set_target_properties(${target} PROPERTIES KORIVAN_FILE_DESCRIPTION "${description}")
    if(NOT PROJECT_VERSION_TWEAK)
        set(PROJECT_VERSION_TWEAK 0)
    endif()
    set(infoDir "${CMAKE_CURRENT_BINARY_DIR}/${target}-resources")
    file(CONFIGURE OUTPUT "${infoDir}/ProgramInfo.h" @ONLY CONTENT [[
#pragma code_page(65001)
#define KORIVAN_VERSION_NUMBERS @PROJECT_VERSION_MAJOR@,@PROJECT_VERSION_MINOR@,@PROJECT_VERSION_PATCH@,@PROJECT_VERSION_TWEAK@
#define KORIVAN_VERSION_TEXT "@PROJECT_VERSION@"
#define KORIVAN_FILE_DESCRIPTION "@description@"
#define KORIVAN_PROGRAM_NAME "@target@"
#define KORIVAN_FILE_NAME "@target@.exe"
#define KORIVAN_COPYRIGHT "@KORIVAN_COPYRIGHT@"
]])

    set(rc "${KORIVAN_RESOURCE_DIR}/korivan.rc")
    target_sources(${target} PRIVATE "${rc}")
    target_include_directories(${target} PRIVATE
        "$<$<COMPILE_LANGUAGE:RC>:${infoDir};${KORIVAN_RESOURCE_DIR}>")
    set_property(SOURCE "${rc}" TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
        "${KORIVAN_RESOURCE_DIR}/korivan.ico" "${KORIVAN_RESOURCE_DIR}/korivan.manifest"
        "${infoDir}/ProgramInfo.h")
    if(MSVC)
        target_sources(${target} PRIVATE "${KORIVAN_RESOURCE_DIR}/korivan.manifest")
    endif()
endfunction()
