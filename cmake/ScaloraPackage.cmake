# The Debian package scalora_<version>_amd64.deb: what `cmake --install`
# lays out, under /usr, with the dependencies that dpkg-shlibdeps finds in
# the programs. Made by `cpack -G DEB` in a build folder configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package does it all).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scalora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The Debian revision (resources/debian/CMakeLists.txt): version 0.1.0-1.
string(REPLACE "${PROJECT_VERSION}-" "" CPACK_DEBIAN_PACKAGE_RELEASE "${SCALORA_PACKAGE_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "resize photographs to named, repeatable sizes")
# The long description; cpack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Scalora turns pictures into named sizes: small and large images for the
web, thumbnails, icons, bitmaps, half size, or sizes of your own. It reads
and writes JPEG, PNG, GIF, BMP, TIFF, ICO and WebP files, and reads the
HEIC/HEIF and AVIF photographs of phones.

scalora is the windowed program; scalora2 resizes files and folders from
the command line with the same sizes.")
if(DEFINED SCALORA_SUPPORT_EMAIL)
    set(CPACK_PACKAGE_CONTACT "Scalora <${SCALORA_SUPPORT_EMAIL}>")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SCALORA_WEB_SITE}")
else()
    set(CPACK_PACKAGE_CONTACT "Scalora <support@scalora.example.org>")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)   # scalora_0.1.0-1_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libheif and libjxl are loaded when a picture needs them, not linked, so
# dpkg-shlibdeps cannot see them: their packages are named here.
set(codec_packages "")
foreach(library "${SCALORA_HEIF_FILE}" "${SCALORA_JXL_FILE}")
    file(REAL_PATH "${library}" library_file)
    execute_process(COMMAND dpkg -S "${library_file}" OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0)
        string(REGEX MATCH "^[^:]+" package "${owner}")
        list(APPEND codec_packages "${package}")
    endif()
endforeach()
list(JOIN codec_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The file managers' menus tell results with notify-send; Nautilus lists the
# sizes through its Python extensions (without them, through its scripts).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libnotify-bin")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-nautilus")
# The one file in /etc, the login entry of scalora-menus, is the
# administrator's to change.
file(WRITE ${CMAKE_BINARY_DIR}/package-control/conffiles "/etc/xdg/autostart/scalora-menus.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/package-control/conffiles)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Control files with the permissions Debian's policy asks for.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# Install with DESTDIR, so that what the install step writes into files (the
# desktop entry's Exec line) names /usr, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
