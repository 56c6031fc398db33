# qx_add_plugin(<Product> CODE <4 chars> SOURCES ... ENTRY <file>)
#
# One product's plug-in: juce_add_plugin with the maker's settings. The
# product's sources (without its plug-in entry point) are also collected in an
# object library <product>_core, so tests and benchmarks can build the
# processor into one executable with both products.
function(qx_add_plugin product)
    cmake_parse_arguments(ARG "" "CODE;ENTRY" "SOURCES;RESOURCES" ${ARGN})
    string(TOLOWER ${product} lower)

    juce_add_plugin(${product}
        PRODUCT_NAME ${product}
        COMPANY_NAME "Orvane"
        BUNDLE_ID "com.orvane.${lower}"
        VERSION ${QX_VERSION}
        PLUGIN_MANUFACTURER_CODE Orvn
        PLUGIN_CODE ${ARG_CODE}
        FORMATS ${QX_PLUGIN_FORMATS}
        IS_SYNTH FALSE
        NEEDS_MIDI_INPUT FALSE
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS TRUE
        COPY_PLUGIN_AFTER_BUILD FALSE
        VST3_CATEGORIES Fx Dynamics
        AU_MAIN_TYPE kAudioUnitType_Effect
        AU_EXPORT_PREFIX ${product}AU
        DESCRIPTION "${product} compressor")

    target_sources(${product} PRIVATE ${ARG_SOURCES} ${ARG_ENTRY})

    # The bundle's module info (its classes, and the version QX Teskar reads where bundles carry no
    # Info.plist), written from the linked module itself. A new writer relinks the module, so every
    # bundle's file comes from the writer that is built.
    if(TARGET ${product}_VST3)
        add_custom_command(TARGET ${product}_VST3 POST_BUILD
            COMMAND qx_moduleinfo $<TARGET_FILE_DIR:${product}_VST3>/../.. ${QX_VERSION}
            VERBATIM)
        add_dependencies(${product}_VST3 qx_moduleinfo)
        set_property(TARGET ${product}_VST3 APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:qx_moduleinfo>)
    endif()
    target_compile_definitions(${product} PUBLIC
        ${QX_JUCE_COMMON_DEFINITIONS}
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0)
    target_link_libraries(${product}
        PRIVATE
            qx_framework
            juce::juce_audio_utils
            juce::juce_dsp
            PkgConfig::QX_SYSTEM_LIBS
        PUBLIC
            juce::juce_recommended_config_flags
            juce::juce_recommended_warning_flags)
    target_include_directories(${product} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

    # The same product code for executables that link the prebuilt JUCE.
    add_library(${lower}_core STATIC ${ARG_SOURCES})
    qx_target_defaults(${lower}_core)
    target_include_directories(${lower}_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${lower}_core PUBLIC qx_framework)

    # The panel images (bundle pack and embedded fallback) and fonts.
    qx_add_ui_pack(${product})
endfunction()
