# vemra_include_root(<target> <folder>)
# Gives <target> an include root of its own that holds only <folder>, so sources spell
# "<folder>/File.h" and a target sees exactly the folders of the targets it links: a
# window-free module that includes "main_window/Unit1.h" fails to build.
function(vemra_include_root target folder)
    set(root "${CMAKE_BINARY_DIR}/include/${target}")
    file(MAKE_DIRECTORY "${root}")
    if(NOT EXISTS "${root}/${folder}")
        file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
