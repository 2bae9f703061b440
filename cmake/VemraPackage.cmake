# `cpack -G DEB` in the build tree: a Debian package of what `cmake --install` puts in place.
# Its library dependencies are computed from the binary by dpkg-shlibdeps; the platform
# plugins are not linked, so the X11 one is named by hand, and the faces the documents ask
# for most and the dictionaries of the spelling checker are recommended.
set(CPACK_PACKAGE_NAME "vemra-revo")
set(CPACK_PACKAGE_VENDOR "Vemra Revo developers")
set(CPACK_PACKAGE_CONTACT "${VEMRA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small rich-text editor for RTF documents")
# The same paragraphs make the software centre's description (packaging/CMakeLists.txt).
set(CPACK_PACKAGE_DESCRIPTION_FILE "${PROJECT_SOURCE_DIR}/packaging/description.txt")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VEMRA_WEBSITE}/")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "vemra-revo")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "editors")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core, hunspell-en-us, hunspell-ru")
include(CPack)
