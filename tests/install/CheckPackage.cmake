cmake_minimum_required(VERSION 3.25)
# Builds the Debian package as a packager would and runs Debian's checker on it.
# Arguments: BUILD_DIR, GENERATED_DIR (the build-time outputs of packaging/), OUT_DIR, CPACK,
# LINTIAN, DPKG_DEB (a missing tool fails the test).
foreach(tool CPACK LINTIAN DPKG_DEB)
    if(NOT ${tool})
        message(FATAL_ERROR "${tool} is not installed (packages.txt lists what the tests need)")
    endif()
endforeach()

# cpack builds nothing, so the package must be buildable after building the program alone:
# its icons, manual page and changelog are remade by that build.
file(REMOVE_RECURSE "${GENERATED_DIR}" "${OUT_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target vemra-revo
    RESULT_VARIABLE built OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "building the program failed:\n${said}")
endif()

# Under a group-writable umask, as on many desktops: the package's modes must not follow it.
execute_process(COMMAND sh -c "umask 0002 && exec \"$0\" -G DEB --config \"$1\" -B \"$2\""
        "${CPACK}" "${BUILD_DIR}/CPackConfig.cmake" "${OUT_DIR}"
    RESULT_VARIABLE packed OUTPUT_VARIABLE said ERROR_VARIABLE said)
file(GLOB package "${OUT_DIR}/vemra-revo_*.deb")
if(NOT packed EQUAL 0 OR NOT package)
    message(FATAL_ERROR "cpack -G DEB failed (${packed}):\n${said}")
endif()

# Any error or warning fails; informational tags are shown but pass.
execute_process(COMMAND "${LINTIAN}" --fail-on error,warning --display-info "${package}"
    RESULT_VARIABLE clean OUTPUT_VARIABLE said ERROR_VARIABLE complaints)
message(STATUS "lintian ${package}:\n${said}")
if(NOT clean EQUAL 0)
    message(FATAL_ERROR "lintian found errors or warnings (${clean}):\n${said}${complaints}")
endif()

# lintian does not look for the program itself: it is there, executable, owned by root.
execute_process(COMMAND "${DPKG_DEB}" --contents "${package}" OUTPUT_VARIABLE contents)
if(NOT contents MATCHES "-rwxr-xr-x root/root +[0-9]+ [-0-9: ]+ \\./usr/bin/vemra-revo\n")
    message(FATAL_ERROR "the package holds no executable usr/bin/vemra-revo:\n${contents}")
endif()
