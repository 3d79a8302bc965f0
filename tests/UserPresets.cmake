# User preset files and the settings store: file-level behaviour and safety, and the
# processor's preset operations with their undo steps and current-preset record.
korvel_add_test(UserPresetTests SOURCES
    tests/SettingsStoreTest.cpp
    tests/PresetFileSafetyTest.cpp
    tests/PresetFileEncodingTest.cpp)

korvel_add_test(UserPresetProcessorTests SOURCES
    tests/UserPresetsTest.cpp)

set_property(TEST UserPresetTests UserPresetProcessorTests APPEND PROPERTY LABELS asan)
