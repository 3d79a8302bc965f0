# Runs the cross-built preset program under Wine and checks, from the build machine's
# side, that the preset file landed in the prefix's roaming application-data folder,
# under VordenAudio\VYK\version_1.0.0\Presets, and the settings file VYK.settings
# beside that Presets folder.
# cmake -DWINE=<wine> -DPROGRAM=<exe> -DPREFIX=<wine prefix> -P CheckPresetFolder.cmake
set(preset_name "Wine Roaming Check")
set(product_folder "VordenAudio/VYK/version_1.0.0/Presets")

file(GLOB roaming_folders LIST_DIRECTORIES true "${PREFIX}/drive_c/users/*/AppData/Roaming")
list(FILTER roaming_folders EXCLUDE REGEX "/users/Public/")
list(LENGTH roaming_folders roaming_count)
if(NOT roaming_count EQUAL 1)
    message(FATAL_ERROR "expected one user's roaming folder in the Wine prefix, found: ${roaming_folders}")
endif()
get_filename_component(user_folder "${roaming_folders}/../.." ABSOLUTE)
get_filename_component(user_name "${user_folder}" NAME)

# Start from no product folder at all, so the save must create the whole chain.
file(REMOVE_RECURSE "${roaming_folders}/VordenAudio")

execute_process(COMMAND "${WINE}" "${PROGRAM}" "${preset_name}"
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
message("${output}")

include(${CMAKE_CURRENT_LIST_DIR}/PlainChecks.cmake)

check("the program's own checks pass (exit ${result}) ${errors}" result EQUAL 0)

string(REGEX MATCH "presets folder: ([^\r\n]*)" reported "${output}")
string(TOLOWER "${CMAKE_MATCH_1}" reported_folder)
string(TOLOWER "C:\\users\\${user_name}\\AppData\\Roaming\\VordenAudio\\VYK\\version_1.0.0\\Presets" expected_folder)
check("the module's presets folder is the roaming one (got \"${CMAKE_MATCH_1}\", expected \"${expected_folder}\")"
      reported_folder STREQUAL expected_folder)

set(preset_file "${roaming_folders}/${product_folder}/${preset_name}.xml")
set(preset_exists FALSE)
if(EXISTS "${preset_file}")
    set(preset_exists TRUE)
endif()
check("the preset file exists at ${preset_file}" preset_exists)
if(preset_exists)
    file(READ "${preset_file}" preset_text)
    string(FIND "${preset_text}" "<PARAMETERS" root_at)
    string(FIND "${preset_text}" "id=\"mix\"" mix_at)
    check("the preset file holds the parameter state" NOT root_at EQUAL -1 AND NOT mix_at EQUAL -1)
endif()

string(REGEX MATCH "settings file: ([^\r\n]*)" reported "${output}")
string(TOLOWER "${CMAKE_MATCH_1}" reported_settings)
string(TOLOWER "C:\\users\\${user_name}\\AppData\\Roaming\\VordenAudio\\VYK\\version_1.0.0\\VYK.settings" expected_settings)
check("the settings file is the roaming one (got \"${CMAKE_MATCH_1}\", expected \"${expected_settings}\")"
      reported_settings STREQUAL expected_settings)
set(settings_file "${roaming_folders}/VordenAudio/VYK/version_1.0.0/VYK.settings")
set(settings_exists FALSE)
if(EXISTS "${settings_file}")
    set(settings_exists TRUE)
endif()
check("the settings file exists at ${settings_file}" settings_exists)

finish_checks("preset folder" "the preset did not land in the roaming application-data folder")
