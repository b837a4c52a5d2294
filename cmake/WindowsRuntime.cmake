# Installs what the programs need on Windows beside them in the install prefix: the Qt platform
# and style plugins they load, and every DLL the programs and plugins link to, found by reading
# their import tables (InstallWindowsRuntime.cmake). Windows' own DLLs stay out.

# The plugin folders must be these names beside the executable: Qt looks there without a qt.conf.
set(KORIVAN_WINDOWS_PLUGINS
    platforms Qt6::QWindowsIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin)

function(korivan_install_windows_runtime)
    set(pluginFiles)
    set(plugins ${KORIVAN_WINDOWS_PLUGINS})
    while(plugins)
        list(POP_FRONT plugins folder target)
        install(FILES "$<TARGET_FILE:${target}>" DESTINATION ${folder})
        list(APPEND pluginFiles "${folder}/$<TARGET_FILE_NAME:${target}>")
    endwhile()

    # A native build finds the compiler's runtime beside the compiler.
    set(runtimeDirs ${KORIVAN_MINGW_RUNTIME_DIRS})
    if(NOT runtimeDirs)
        get_filename_component(runtimeDirs "${CMAKE_CXX_COMPILER}" DIRECTORY)
    endif()
    install(CODE "
        set(KORIVAN_RUNTIME_PLUGINS \"${pluginFiles}\")
        set(KORIVAN_RUNTIME_DIRS \"$<TARGET_FILE_DIR:Qt6::Core>;${runtimeDirs}\")
        set(KORIVAN_RUNTIME_OBJDUMP \"${CMAKE_OBJDUMP}\")
        set(KORIVAN_RUNTIME_SCRATCH \"${CMAKE_CURRENT_BINARY_DIR}/runtime-search\")
    ")
    install(SCRIPT "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/InstallWindowsRuntime.cmake")
endfunction()
