# The plug-in target. juce_add_plugin makes VYKKorvel itself a static library of
# the product's code (libVYKKorvel_SharedCode.a): the VST3 module and every test
# program link that one library, so tests exercise exactly what ships.

juce_add_plugin(VYKKorvel
    PRODUCT_NAME "VYK Korvel"
    COMPANY_NAME "Vorden Audio"
    COMPANY_WEBSITE "https://vordenaudio.example"
    COMPANY_EMAIL "support@vordenaudio.example"
    VERSION 1.0.0
    PLUGIN_MANUFACTURER_CODE Vrdn
    PLUGIN_CODE Kvrl
    FORMATS VST3
    VST3_CATEGORIES Fx Distortion
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_compile_definitions(VYKKorvel
    PUBLIC
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1)

target_link_libraries(VYKKorvel
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_basics
        juce::juce_data_structures
        juce::juce_events
        juce::juce_graphics
        juce::juce_gui_basics
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_lto_flags)

# JUCE's LTO flag links serially; let GCC use every core, and keep LTO for Release only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(VYKKorvel PUBLIC $<$<CONFIG:Release>:-flto=auto>)
endif()

# The signal chain's own exp, pow and tanh (processor/ChainMath.h) give the same bits on
# every platform only if the compiler keeps each operation as written: no contraction into
# fused multiply-adds, no fast-math. PUBLIC, so tests and benchmarks compile it the same way.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(VYKKorvel PUBLIC -ffp-contract=off -fno-fast-math)
endif()
