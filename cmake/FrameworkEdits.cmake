# Small corrections of the framework's own sources, made at configure time.
#
#   korvel_edit_framework_source(TARGET <JUCE module target>
#                                UNITY  <unity file in that target's INTERFACE_SOURCES>
#                                FILE   <edited file, relative to the unity file's module folder>
#                                EDITS  <edit files of ours>...)
#
#   e.g. korvel_edit_framework_source(TARGET juce_audio_plugin_client_VST3
#                                     UNITY juce_audio_plugin_client_VST3.cpp
#                                     FILE VST3/juce_VST3_Wrapper.cpp
#                                     EDITS cmake/framework-edits/some-mend.edit)
#
# The installed FILE is read, every edit is applied to it, and the result is written into
# the build tree (framework-edits/<TARGET>/<module folder>/<FILE>), beside a copy of the
# UNITY file at the same relative layout. The copy then takes the original's place in the
# target's INTERFACE_SOURCES, so every target that links the module compiles the edited
# file instead of the installed one. Quoted includes look beside the including file first,
# so the copy of the unity file picks up the edited file; the module folder and the edited
# file's own installed folder are the copy's include directories, so every other file and
# the edited file's own relative includes ("../utility/...") still come from the
# installation. Call it once per unity file, after find_package(JUCE) and in the directory
# that defines the targets linking the module (source properties are directory-scoped).
#
# An edit file (cmake/framework-edits/<what it mends>.edit) holds, in this order:
#   free comment lines saying what it mends and why;
#   a line "@@ anchor", then the exact installed text to replace (a few whole lines);
#   a line "@@ replacement", then our lines, up to the end of the file.
# The text is read with file(READ) and cut at the marker lines, never passed through a
# CMake list, so semicolons and brackets in C++ survive. The anchor must occur exactly once
# in the installed file; otherwise (another framework version) configuration stops with an
# error naming both files, so a mend can never be silently lost. Changing an edit file or
# the installed file re-runs the configuration.

set(KORVEL_FRAMEWORK_EDIT_ANCHOR_MARKER "@@ anchor\n")
set(KORVEL_FRAMEWORK_EDIT_REPLACEMENT_MARKER "\n@@ replacement\n")

# Reads an edit file into its anchor and replacement text.
function(_korvel_read_framework_edit edit_file anchor_var replacement_var)
    file(READ "${edit_file}" content)
    string(REPLACE "\r\n" "\n" content "${content}")
    string(FIND "${content}" "${KORVEL_FRAMEWORK_EDIT_ANCHOR_MARKER}" anchor_marker)
    string(FIND "${content}" "${KORVEL_FRAMEWORK_EDIT_REPLACEMENT_MARKER}" replacement_marker)

    if(anchor_marker EQUAL -1 OR replacement_marker EQUAL -1 OR replacement_marker LESS anchor_marker)
        message(FATAL_ERROR "Framework edit ${edit_file}: needs a line \"@@ anchor\", "
                            "the installed text, a line \"@@ replacement\" and our lines")
    endif()

    string(LENGTH "${KORVEL_FRAMEWORK_EDIT_ANCHOR_MARKER}" anchor_marker_length)
    string(LENGTH "${KORVEL_FRAMEWORK_EDIT_REPLACEMENT_MARKER}" replacement_marker_length)
    math(EXPR anchor_begin "${anchor_marker} + ${anchor_marker_length}")
    math(EXPR anchor_length "${replacement_marker} - ${anchor_begin}")
    math(EXPR replacement_begin "${replacement_marker} + ${replacement_marker_length}")

    string(SUBSTRING "${content}" ${anchor_begin} ${anchor_length} anchor)
    string(SUBSTRING "${content}" ${replacement_begin} -1 replacement)
    # The file's last newline ends the replacement's last line; the installed text
    # keeps its own newline after the anchor.
    string(REGEX REPLACE "\n$" "" replacement "${replacement}")

    if(anchor STREQUAL "")
        message(FATAL_ERROR "Framework edit ${edit_file}: the anchor is empty")
    endif()

    set(${anchor_var} "${anchor}" PARENT_SCOPE)
    set(${replacement_var} "${replacement}" PARENT_SCOPE)
endfunction()

# Writes a file only when its content changes, so a re-configure rebuilds nothing.
function(_korvel_write_if_changed path content)
    if(EXISTS "${path}")
        file(READ "${path}" existing)
        if(existing STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE "${path}" "${content}")
endfunction()

function(korvel_edit_framework_source)
    cmake_parse_arguments(ARG "" "TARGET;UNITY;FILE" "EDITS" ${ARGN})

    if(NOT ARG_TARGET OR NOT ARG_UNITY OR NOT ARG_FILE OR NOT ARG_EDITS)
        message(FATAL_ERROR "korvel_edit_framework_source needs TARGET, UNITY, FILE and EDITS")
    endif()
    if(NOT TARGET ${ARG_TARGET})
        message(FATAL_ERROR "korvel_edit_framework_source: no target ${ARG_TARGET} (call it after find_package(JUCE))")
    endif()

    set(target ${ARG_TARGET})
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
        set(target ${aliased})
    endif()

    get_target_property(sources ${target} INTERFACE_SOURCES)
    set(unity_index -1)
    set(index 0)
    foreach(source IN LISTS sources)
        get_filename_component(source_name "${source}" NAME)
        if(source_name STREQUAL ARG_UNITY)
            set(unity_index ${index})
            set(unity_path "${source}")
        endif()
        math(EXPR index "${index} + 1")
    endforeach()

    if(unity_index EQUAL -1)
        message(FATAL_ERROR "korvel_edit_framework_source: ${ARG_UNITY} is not among the sources of ${target}")
    endif()

    set(edits_root "${CMAKE_BINARY_DIR}/framework-edits/${target}")
    string(FIND "${unity_path}" "${edits_root}/" edited_before)
    if(edited_before EQUAL 0)
        message(FATAL_ERROR "korvel_edit_framework_source: ${ARG_UNITY} of ${target} is already edited; "
                            "give all its edits to one call")
    endif()

    get_filename_component(module_dir "${unity_path}" DIRECTORY)
    get_filename_component(module_name "${module_dir}" NAME)
    set(installed_file "${module_dir}/${ARG_FILE}")
    get_filename_component(installed_file_dir "${installed_file}" DIRECTORY)

    if(NOT EXISTS "${installed_file}")
        message(FATAL_ERROR "korvel_edit_framework_source: no ${installed_file}")
    endif()

    # Line ends are compared as plain newlines: installed files may use either.
    file(READ "${installed_file}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    set(edit_paths "")

    foreach(edit IN LISTS ARG_EDITS)
        get_filename_component(edit_path "${edit}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
        list(APPEND edit_paths "${edit_path}")
        _korvel_read_framework_edit("${edit_path}" anchor replacement)

        string(FIND "${text}" "${anchor}" first)
        set(occurrences 0)
        if(NOT first EQUAL -1)
            string(LENGTH "${anchor}" anchor_length)
            math(EXPR after "${first} + ${anchor_length}")
            string(SUBSTRING "${text}" ${after} -1 rest)
            string(FIND "${rest}" "${anchor}" second)
            if(second EQUAL -1)
                set(occurrences 1)
            else()
                set(occurrences "more than 1")
            endif()
        endif()

        if(NOT occurrences EQUAL 1)
            message(FATAL_ERROR "Framework edit ${edit_path}: its anchor occurs ${occurrences} times "
                                "in ${installed_file} (needs exactly 1). Another framework version? "
                                "Check the mend against that file before changing the anchor.")
        endif()

        string(REPLACE "${anchor}" "${replacement}" text "${text}")
    endforeach()

    set(edited_module_dir "${edits_root}/${module_name}")
    set(unity_copy "${edited_module_dir}/${ARG_UNITY}")
    file(READ "${unity_path}" unity_text)
    _korvel_write_if_changed("${unity_copy}" "${unity_text}")
    _korvel_write_if_changed("${edited_module_dir}/${ARG_FILE}" "${text}")

    list(REMOVE_AT sources ${unity_index})
    list(INSERT sources ${unity_index} "${unity_copy}")
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
    set_source_files_properties("${unity_copy}" PROPERTIES
        INCLUDE_DIRECTORIES "${module_dir};${installed_file_dir}")

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${unity_path}" "${installed_file}" ${edit_paths})
endfunction()

# The VST3 client, for the Linux and the Windows module alike.
korvel_edit_framework_source(
    TARGET juce_audio_plugin_client_VST3
    UNITY juce_audio_plugin_client_VST3.cpp
    FILE VST3/juce_VST3_Wrapper.cpp
    EDITS cmake/framework-edits/vst3-private-data-length-inside-block.edit
          cmake/framework-edits/vst3-private-tree-read-flat.edit
          cmake/framework-edits/vst3-host-value-nan-to-controller.edit
          cmake/framework-edits/vst3-host-value-nan-to-parameter.edit
          cmake/framework-edits/vst3-no-list-of-one-program.edit
          cmake/framework-edits/vst3-text-to-value-not-a-number.edit
          cmake/framework-edits/vst3-blocks-longer-than-announced.edit
          cmake/framework-edits/vst3-view-size-until-host-confirms.edit
          cmake/framework-edits/vst3-view-size-until-host-confirms-getsize.edit
          cmake/framework-edits/vst3-view-size-until-host-confirms-onsize.edit
          cmake/framework-edits/vst3-run-loop-unregister-each-registration.edit
          cmake/framework-edits/vst3-run-loop-unregister-each-registration-release.edit)

# The X11 window system, in the Linux module and every Linux program with windows.
if(NOT WIN32)
    korvel_edit_framework_source(
        TARGET juce_gui_basics
        UNITY juce_gui_basics.cpp
        FILE native/x11/juce_linux_XWindowSystem.cpp
        EDITS cmake/framework-edits/x11-queued-events-timer-include.edit
              cmake/framework-edits/x11-queued-events-timer.edit
              cmake/framework-edits/x11-queued-events-timer-create.edit
              cmake/framework-edits/x11-queued-events-timer-delete.edit
              cmake/framework-edits/x11-focus-in-keeps-focused-component.edit
              cmake/framework-edits/x11-plugin-error-handler.edit
              cmake/framework-edits/x11-plugin-error-handler-install.edit
              cmake/framework-edits/x11-plugin-error-handler-remove.edit)
endif()
