# JUCE set-up shared by every target.
#
# Plug-ins compile the JUCE modules themselves (juce_add_plugin needs its own
# plug-in defines). Executables (QX Teskar, build tools, tests, benchmarks) link
# one prebuilt static library, qx_juce, so JUCE is compiled once for all of them.
# Our own libraries compile against the JUCE headers only (qx_juce_headers) with
# the same configuration, and are linked into either kind of target.

find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)

# Debian's JUCE uses the system's codec, image and compression libraries.
pkg_check_modules(QX_SYSTEM_LIBS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg zlib libpng libjpeg)
pkg_check_modules(QX_CURL REQUIRED IMPORTED_TARGET libcurl)

set(QX_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_formats juce_audio_processors juce_audio_devices juce_audio_utils
    juce_dsp juce_cryptography)

# Configuration every translation unit that sees JUCE headers must agree on.
set(QX_JUCE_COMMON_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_DARK_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

add_library(qx_juce_headers INTERFACE)
target_include_directories(qx_juce_headers INTERFACE ${JUCE_MODULES_DIR})
target_compile_definitions(qx_juce_headers INTERFACE
    ${QX_JUCE_COMMON_DEFINITIONS}
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<IF:$<CONFIG:DEBUG>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
foreach(m IN LISTS QX_JUCE_MODULES)
    target_compile_definitions(qx_juce_headers INTERFACE JUCE_MODULE_AVAILABLE_${m}=1)
endforeach()

# Prebuilt JUCE for executables: hosting VST3 (the tests load our bundles as a
# host would) and libcurl for HTTPS requests.
add_library(qx_juce STATIC)
target_link_libraries(qx_juce
    PRIVATE
        juce::juce_audio_utils juce::juce_dsp juce::juce_cryptography
    PUBLIC
        qx_juce_headers
        PkgConfig::QX_SYSTEM_LIBS
        PkgConfig::QX_CURL
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
target_compile_definitions(qx_juce PUBLIC
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_PLUGINHOST_VST3=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_MODAL_LOOPS_PERMITTED=1)  # lets tests pump the message loop
set_target_properties(qx_juce PROPERTIES UNITY_BUILD OFF)

# Settings for a target built on the project's JUCE configuration.
function(qx_target_defaults target)
    target_compile_features(${target} PUBLIC cxx_std_17)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        VISIBILITY_INLINES_HIDDEN ON
        CXX_VISIBILITY_PRESET hidden)
endfunction()
qx_target_defaults(qx_juce)
qx_harden(qx_juce)
