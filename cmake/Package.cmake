# Installation and the Debian package. `cmake --install` puts the program and
# billprintzenlor-check in bin, its manual page (gzipped) in section 1 and the README, the user's
# guide, the copyright file and the changelog in share/doc/billprintzenlor; CPack (scripts/package)
# turns the same install rules into billprintzenlor_VERSION_ARCH.deb.
include(GNUInstallDirs)

set(BP_PACKAGE_NAME billprintzenlor)

# The changelog's newest entry is the version being built.
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^${BP_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "doc/changelog begins with \"${changelog_head}\", not with version ${PROJECT_VERSION}")
endif()

# The manual page and the changelog, compressed without a name or time stamp
# (gzip -n), so that the same sources give the same files.
set(BP_DOC_BUILD_DIR ${PROJECT_BINARY_DIR}/doc)
set(compressed)
foreach(name BillPrintZENLOR.1 changelog)
  add_custom_command(OUTPUT ${BP_DOC_BUILD_DIR}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/doc/${name} ${BP_DOC_BUILD_DIR}/${name}
    COMMAND gzip -9nf ${BP_DOC_BUILD_DIR}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/doc/${name}
    VERBATIM)
  list(APPEND compressed ${BP_DOC_BUILD_DIR}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})

install(TARGETS BillPrintZENLOR RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS billprintzenlor-security billprintzenlor-mail LIBRARY DESTINATION ${BP_MODULE_FOLDER})
install(FILES ${BP_DOC_BUILD_DIR}/BillPrintZENLOR.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The checkers of the files the program writes, for users and the tests
# alike: billprintzenlor-check on the PATH, the checkers it runs beside each
# other in share/billprintzenlor/check.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/check/billprintzenlor-check DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/check/check-pdfa.py ${PROJECT_SOURCE_DIR}/check/check-tagged.py
  DESTINATION ${CMAKE_INSTALL_DATADIR}/${BP_PACKAGE_NAME}/check)
install(FILES ${PROJECT_SOURCE_DIR}/check/qpdf_objects.py DESTINATION ${CMAKE_INSTALL_DATADIR}/${BP_PACKAGE_NAME}/check)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/doc/copyright ${BP_DOC_BUILD_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${BP_PACKAGE_NAME})
# The user's guide beside the README, as the README's links find it: its
# chapters in doc/, their pictures in doc/images.
file(GLOB BP_GUIDE_CHAPTERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/*.md)
file(GLOB BP_GUIDE_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/images/*.png)
install(FILES ${BP_GUIDE_CHAPTERS} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${BP_PACKAGE_NAME}/doc)
install(FILES ${BP_GUIDE_PICTURES} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${BP_PACKAGE_NAME}/doc/images)

# The package's architecture as dpkg names it (amd64 on x86-64).
execute_process(COMMAND dpkg --print-architecture
  OUTPUT_VARIABLE BP_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT BP_PACKAGE_ARCHITECTURE)
  set(BP_PACKAGE_ARCHITECTURE amd64)
endif()
set(BP_PACKAGE_FILE ${BP_PACKAGE_NAME}_${PROJECT_VERSION}_${BP_PACKAGE_ARCHITECTURE}.deb)

set(BP_PACKAGE_MAINTAINER "BillPrintZENLOR maintainers <maintainers@billprintzenlor.example>"
  CACHE STRING "The Debian package's Maintainer field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${BP_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print fund registrar documents from GB2312 bill data files")
set(CPACK_PACKAGE_DESCRIPTION [[
BillPrintZENLOR prints one fund registrar document from a GB2312 bill data
file that a calling program wrote: a transaction statement, an
account-opening confirmation or a fund balance certificate, on A4. The
document goes to a CUPS queue, to a preview window or to a PDF file; the
data file is deleted after a job that ran to its end. A batch mode turns
many data files into PDF files or print jobs with several worker processes.
PDF files can carry the registrar's digital signature (PAdES), with the key
in a PKCS#12 file or in a PKCS#11 token.]])
set(CPACK_DEBIAN_FILE_NAME ${BP_PACKAGE_FILE})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${BP_PACKAGE_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BP_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the program links, as dpkg-shlibdeps finds them, and what it
# needs besides: libcups (loaded when a job first prints) and the fonts
# fontconfig finds for the templates' faces.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# billprintzenlor-check is a Python script; the checkers it runs read the
# files through qpdf, the fonts through fontTools and the signatures through
# openssl, recommended.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2, fonts-arphic-uming, fonts-liberation2, fonts-wine, python3")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
# Signed documents: libcurl (time-stamps) and libp11 (keys in tokens) are
# loaded when a job first needs them, so the binary does not name them; a key
# in a token goes through p11-kit's proxy module by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4, libp11-3, p11-kit-modules, qpdf, python3-fonttools, openssl")
include(CPack)
