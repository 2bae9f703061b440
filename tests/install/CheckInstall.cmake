cmake_minimum_required(VERSION 3.25)
# Installs the build tree into PREFIX and checks what landed there.
# Arguments: BUILD_DIR, SOURCE_DIR, PREFIX, ICON_SIZES (a list), APPSTREAM_ID, and the two
# validators DESKTOP_VALIDATOR and APPSTREAM_VALIDATOR (a missing one fails the test).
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

# Exactly the program, its menu entry, its icons, its metadata, its manual page and its
# papers with the guide: no libraries, headers or tests.
set(doc share/doc/vemra-revo)
set(expected bin/vemra-revo share/applications/vemra-revo.desktop
    share/icons/hicolor/scalable/apps/vemra-revo.svg
    share/metainfo/${APPSTREAM_ID}.metainfo.xml share/man/man1/vemra-revo.1.gz
    ${doc}/copyright ${doc}/changelog.gz ${doc}/guide.md)
foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/vemra-revo.png)
endforeach()
file(GLOB pictures RELATIVE "${SOURCE_DIR}/docs" "${SOURCE_DIR}/docs/images/*.png")
if(NOT pictures)
    fail("the guide has no pictures in ${SOURCE_DIR}/docs/images")
endif()
foreach(picture IN LISTS pictures)
    list(APPEND expected ${doc}/${picture})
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
    if(DESKTOP_VALIDATOR)
        execute_process(COMMAND "${DESKTOP_VALIDATOR}" "${entry}"
            RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
        if(NOT valid EQUAL 0 OR said MATCHES "error")
            fail("desktop-file-validate refused the entry: ${said}")
        endif()
    else()
        fail("desktop-file-validate is not installed (packages.txt lists desktop-file-utils)")
    endif()
endif()

# The software centre's metadata: valid, warnings included, without looking anything up on
# the network (its screenshot is a web address).
set(metainfo "${PREFIX}/share/metainfo/${APPSTREAM_ID}.metainfo.xml")
if(NOT APPSTREAM_VALIDATOR)
    fail("appstreamcli is not installed (packages.txt lists appstream)")
elseif(EXISTS "${metainfo}")
    execute_process(COMMAND "${APPSTREAM_VALIDATOR}" validate --no-net --explain "${metainfo}"
        RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT valid EQUAL 0)
        fail("appstreamcli refused the metadata:\n${said}")
    endif()
    # What it names is installed beside it: the menu entry it launches and, on the project's
    # site, the guide's picture of the main window.
    file(READ "${metainfo}" text)
    string(REGEX MATCH "<launchable type=\"desktop-id\">([^<]*)</launchable>" _ "${text}")
    if(NOT EXISTS "${PREFIX}/share/applications/${CMAKE_MATCH_1}")
        fail("the metadata launches \"${CMAKE_MATCH_1}\", which is not installed")
    endif()
    string(REGEX MATCH "<image[^>]*>[^<]*/(images/[^/<]+)</image>" _ "${text}")
    if(NOT CMAKE_MATCH_1 OR NOT EXISTS "${PREFIX}/${doc}/${CMAKE_MATCH_1}")
        fail("the metadata's screenshot \"${CMAKE_MATCH_1}\" is none of the guide's pictures")
    endif()
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} check(s) of the install tree failed")
endif()
