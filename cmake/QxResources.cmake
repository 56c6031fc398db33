# Panel artwork, asset packs and named resources.
#
# The artwork generator (tools/artgen) writes every image, named after its asset, into
# ${QX_ARTWORK_DIR}/<product>/ and touches ${QX_ARTWORK_DIR}/artwork.stamp. The pack writer turns a product's
# folder into its "ui.qxpak". Each deliverable (and each test that draws) links exactly one generated resource
# table, which defines BinaryData::getNamedResource for the framework.

set(QX_ARTWORK_DIR "${PROJECT_BINARY_DIR}/artwork")
set(QX_ARTWORK_STAMP "${QX_ARTWORK_DIR}/artwork.stamp")

# The panel fonts are fetched by scripts/setup.sh, not kept in the repository. Without them everything still
# builds and the panels use the fallback typeface.
set(QX_FONT_DIR "${PROJECT_SOURCE_DIR}/resources/fonts")
set(QX_FONT_FILES)
foreach(face BarlowCondensed-Medium.ttf BarlowCondensed-SemiBold.ttf)
    if(EXISTS "${QX_FONT_DIR}/${face}")
        list(APPEND QX_FONT_FILES "${QX_FONT_DIR}/${face}")
    else()
        message(WARNING "${QX_FONT_DIR}/${face} is missing (run scripts/setup.sh); panels fall back to the system font")
    endif()
endforeach()

# Image names of the companion application's own resources.
set(QX_TESKAR_IMAGES logo_star.png logo_word.png banner.jpg thumb_korrin.png thumb_opalin.png)

# juce_add_binary_data wants its files at configure time and only re-runs when its file list changes; these
# helpers give generated inputs an empty placeholder and make the table depend on their contents.
function(_qx_binary_data target)
    cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
    set(files ${ARG_FILES} ${QX_FONT_FILES})
    if(NOT files)
        # juce_add_binary_data needs one file; an empty table still defines getNamedResource.
        set(files "${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.txt")
        file(TOUCH "${files}")
    endif()
    foreach(f IN LISTS files)
        if(NOT EXISTS "${f}")
            get_filename_component(dir "${f}" DIRECTORY)
            file(MAKE_DIRECTORY "${dir}")
            file(TOUCH "${f}")
        endif()
    endforeach()
    juce_add_binary_data(${target} SOURCES ${files})
    add_custom_command(
        OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp"
        APPEND DEPENDS ${files})
    qx_target_defaults(${target})
endfunction()

# qx_add_font_resources(<target>): a resource table holding only the two panel fonts, for executables that
# draw text but have no images of their own (tests of the editor chrome, tools).
function(qx_add_font_resources target)
    _qx_binary_data(${target})
endfunction()

# qx_add_ui_pack(<Product>): builds <product>'s "ui.qxpak" from its artwork folder, embeds it and the fonts as
# the named resources of the plug-in (target <product>_resources, also for tests of that product), and copies
# the pack into Contents/Resources of every bundle of the plug-in.
function(qx_add_ui_pack product)
    string(TOLOWER ${product} lower)
    set(pack "${CMAKE_CURRENT_BINARY_DIR}/pack/ui.qxpak")

    add_custom_command(
        OUTPUT "${pack}"
        COMMAND qx_packwriter "${QX_ARTWORK_DIR}/${lower}" "${pack}"
        DEPENDS qx_packwriter qx_artwork "${QX_ARTWORK_STAMP}"
        COMMENT "Writing the asset pack of ${product}"
        VERBATIM)
    add_custom_target(${lower}_pack DEPENDS "${pack}")

    _qx_binary_data(${lower}_resources FILES "${pack}")
    add_dependencies(${lower}_resources ${lower}_pack)
    target_link_libraries(${product} PRIVATE ${lower}_resources)

    foreach(format IN LISTS QX_PLUGIN_FORMATS)
        if(TARGET ${product}_${format})
            add_dependencies(${product}_${format} ${lower}_pack)
            add_custom_command(TARGET ${product}_${format} POST_BUILD
                COMMAND ${CMAKE_COMMAND} -E make_directory "$<TARGET_FILE_DIR:${product}_${format}>/../Resources"
                COMMAND ${CMAKE_COMMAND} -E copy_if_different "${pack}"
                    "$<TARGET_FILE_DIR:${product}_${format}>/../Resources/ui.qxpak"
                VERBATIM)
        endif()
    endforeach()
endfunction()

# qx_add_teskar_resources(<target>): the companion application's resource table: its own images from the
# artwork folder (logo_star_png, logo_word_png, banner_jpg, thumb_korrin_png, thumb_opalin_png) and the fonts.
function(qx_add_teskar_resources target)
    set(copies)
    foreach(image IN LISTS QX_TESKAR_IMAGES)
        list(APPEND copies "${CMAKE_CURRENT_BINARY_DIR}/${target}_images/${image}")
    endforeach()
    set(commands)
    foreach(image IN LISTS QX_TESKAR_IMAGES)
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy "${QX_ARTWORK_DIR}/teskar/${image}"
            "${CMAKE_CURRENT_BINARY_DIR}/${target}_images/${image}")
    endforeach()
    add_custom_command(
        OUTPUT ${copies}
        ${commands}
        DEPENDS qx_artwork "${QX_ARTWORK_STAMP}"
        COMMENT "Collecting the images of ${target}"
        VERBATIM)
    add_custom_target(${target}_images DEPENDS ${copies})
    _qx_binary_data(${target} FILES ${copies})
    add_dependencies(${target} ${target}_images)
endfunction()
