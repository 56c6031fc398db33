# qx_add_manual(<Product>): copies resources/manual/<Product>.html into Contents/Resources/manual
# of every bundle of the plug-in, where the editor's "User manual" item looks for it.
function(qx_add_manual product)
    set(manual "${PROJECT_SOURCE_DIR}/resources/manual/${product}.html")
    foreach(format IN LISTS QX_PLUGIN_FORMATS)
        if(TARGET ${product}_${format})
            add_custom_command(TARGET ${product}_${format} POST_BUILD
                COMMAND ${CMAKE_COMMAND} -E make_directory "$<TARGET_FILE_DIR:${product}_${format}>/../Resources/manual"
                COMMAND ${CMAKE_COMMAND} -E copy_if_different "${manual}"
                    "$<TARGET_FILE_DIR:${product}_${format}>/../Resources/manual/${product}.html"
                VERBATIM)
        endif()
    endforeach()
endfunction()
