cmake_minimum_required(VERSION 3.25)
# Installs the build tree into PREFIX and checks what landed there.
# Arguments: BUILD_DIR, PREFIX, ICON_SIZES (a list), VALIDATOR (may be empty or NOTFOUND).
set(failures 0)
macro(fail message)
    message(SEND_ERROR "${message}")
    math(EXPR failures "${failures} + 1")
endmacro()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${installed})")
endif()

# Exactly the program, its menu entry and its icons: no libraries, headers or tests.
set(expected bin/vemra-revo share/applications/vemra-revo.desktop
    share/icons/hicolor/scalable/apps/vemra-revo.svg)
foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/vemra-revo.png)
endforeach()
file(GLOB_RECURSE found RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
    fail("installed files differ:\n  found    ${found}\n  expected ${expected}")
endif()

file(GET_RUNTIME_DEPENDENCIES EXECUTABLES "${PREFIX}/bin/vemra-revo"
    RESOLVED_DEPENDENCIES_VAR libraries UNRESOLVED_DEPENDENCIES_VAR unresolved)
execute_process(COMMAND test -x "${PREFIX}/bin/vemra-revo" RESULT_VARIABLE executable)
if(NOT executable EQUAL 0)
    fail("bin/vemra-revo is not executable")
endif()
# It runs on the system's libraries alone, nothing from the build tree.
if(unresolved)
    fail("bin/vemra-revo needs libraries that are not found: ${unresolved}")
endif()
foreach(library IN LISTS libraries)
    if(library MATCHES "^${BUILD_DIR}")
        fail("bin/vemra-revo loads ${library} from the build tree")
    endif()
endforeach()

# Each picture is a PNG of its folder's size (the IHDR chunk holds width and height).
foreach(size IN LISTS ICON_SIZES)
    set(png "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/vemra-revo.png")
    if(NOT EXISTS "${png}")
        continue()
    endif()
    file(READ "${png}" header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 8 width)
    string(SUBSTRING "${header}" 40 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
        fail("${size}x${size} icon is ${width}x${height} (signature ${signature})")
    endif()
endforeach()

set(svg "${PREFIX}/share/icons/hicolor/scalable/apps/vemra-revo.svg")
if(EXISTS "${svg}")
    file(READ "${svg}" text)
    if(NOT text MATCHES "<svg[^>]*viewBox=\"0 0 256 256\"" OR NOT text MATCHES "</svg>")
        fail("the scalable icon is no complete SVG")
    endif()
endif()

# The entry starts the installed program on a file, shows the installed icon, and offers
# itself for RTF and plain text.
set(entry "${PREFIX}/share/applications/vemra-revo.desktop")
if(EXISTS "${entry}")
    file(STRINGS "${entry}" lines)
    foreach(wanted "Type=Application" "Name=Vemra Revo" "Exec=vemra-revo %f" "Icon=vemra-revo"
                   "MimeType=text/rtf;application/rtf;text/plain;")
        if(NOT wanted IN_LIST lines)
            fail("the desktop entry lacks \"${wanted}\"")
        endif()
    endforeach()
    if(VALIDATOR)
        execute_process(COMMAND "${VALIDATOR}" "${entry}"
            RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
        if(NOT valid EQUAL 0 OR said MATCHES "error")
            fail("desktop-file-validate refused the entry: ${said}")
        endif()
    else()
        message(STATUS "desktop-file-validate is not installed: the entry's validation is skipped")
    endif()
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} check(s) of the install tree failed")
endif()
