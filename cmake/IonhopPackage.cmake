# What `cmake --install` puts where, the files that let other builds find the
# installed library (a CMake package and a pkg-config file), and the .deb that
# CPack makes of it all. Included at the end of the top-level CMakeLists, when
# every target and every setting of the library is known.

include(CMakePackageConfigHelpers)

set(IONHOP_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Ionhop)
set(IONHOP_PLOT_INSTALL_DIR ${IONHOP_DATA_INSTALL_DIR}/plot)

# --- The shared library: the static library's twin ----------------------------
# Built from the same sources with the same include folders, definitions,
# options and dependencies, copied here from ionhop_model so that whatever is
# added to the one reaches the other. Only -fPIC (CMake's default for a shared
# library) tells their code apart, and it changes no floating-point result:
# both give the same bytes. Installed as libionhop.so, exported as
# Ionhop::ionhop_shared.
if(IONHOP_BUILD_SHARED)
  get_target_property(ionhopSources ionhop_model SOURCES)
  add_library(ionhop_model_shared SHARED ${ionhopSources})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FEATURES
                   LINK_LIBRARIES LINK_OPTIONS CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN
                   INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS
                   INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_FEATURES INTERFACE_LINK_OPTIONS)
    get_target_property(ionhopValue ionhop_model ${property})
    if(ionhopValue)
      set_property(TARGET ionhop_model_shared PROPERTY ${property} "${ionhopValue}")
    endif()
  endforeach()
  # A static library hands its private dependencies on to its users as
  # $<LINK_ONLY:...>; a shared library has them linked in already.
  get_target_property(ionhopInterfaceLibraries ionhop_model INTERFACE_LINK_LIBRARIES)
  if(ionhopInterfaceLibraries)
    list(FILTER ionhopInterfaceLibraries EXCLUDE REGEX "^\\$<LINK_ONLY:")
    set_property(TARGET ionhop_model_shared PROPERTY INTERFACE_LINK_LIBRARIES
                 "${ionhopInterfaceLibraries}")
  endif()
  # Every symbol the library uses must be defined in it or in what it links.
  target_link_options(ionhop_model_shared PRIVATE LINKER:--no-undefined)
  set_target_properties(ionhop_model_shared PROPERTIES
    OUTPUT_NAME ionhop
    EXPORT_NAME ionhop_shared
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
endif()

# --- How the installed package names the library's dependencies ----------------
# Every library that ionhop_model links must be found again by the users of
# the installed static library: find_dependency() lines for the CMake package,
# Requires.private / Libs.private for pkg-config.
get_target_property(ionhopLinked ionhop_model LINK_LIBRARIES)
get_target_property(ionhopLinkedInterface ionhop_model INTERFACE_LINK_LIBRARIES)
set(ionhopDependencies "")
foreach(dependency IN LISTS ionhopLinked ionhopLinkedInterface)
  if(dependency MATCHES "^\\$<LINK_ONLY:(.*)>$")
    set(dependency "${CMAKE_MATCH_1}")
  endif()
  if(dependency AND NOT dependency MATCHES "^\\$<BUILD_INTERFACE:" AND NOT dependency MATCHES "-NOTFOUND$")
    list(APPEND ionhopDependencies "${dependency}")
  endif()
endforeach()
list(REMOVE_DUPLICATES ionhopDependencies)
set(IONHOP_CONFIG_DEPENDENCIES "")
set(IONHOP_PC_REQUIRES_PRIVATE "")
set(IONHOP_PC_LIBS_PRIVATE "")
foreach(dependency IN LISTS ionhopDependencies)
  if(dependency STREQUAL "Threads::Threads")
    string(APPEND IONHOP_CONFIG_DEPENDENCIES "find_dependency(Threads)\n")
    list(APPEND IONHOP_PC_LIBS_PRIVATE -pthread)
  elseif(dependency STREQUAL "OpenSSL::Crypto")
    string(APPEND IONHOP_CONFIG_DEPENDENCIES "find_dependency(OpenSSL COMPONENTS Crypto)\n")
    list(APPEND IONHOP_PC_REQUIRES_PRIVATE libcrypto)
  # Header-only libraries: nothing to link, but CMake wants their targets.
  elseif(dependency STREQUAL "nlohmann_json::nlohmann_json")
    string(APPEND IONHOP_CONFIG_DEPENDENCIES "find_dependency(nlohmann_json)\n")
  else()
    message(FATAL_ERROR
      "ionhop_model links '${dependency}', which cmake/IonhopPackage.cmake does not know: "
      "add how the installed package finds it (a find_dependency line and its pkg-config name).")
  endif()
endforeach()
set(IONHOP_PC_PRIVATE_LINES "")
if(IONHOP_PC_REQUIRES_PRIVATE)
  list(JOIN IONHOP_PC_REQUIRES_PRIVATE ", " ionhopPcText)
  string(APPEND IONHOP_PC_PRIVATE_LINES "Requires.private: ${ionhopPcText}\n")
endif()
if(IONHOP_PC_LIBS_PRIVATE)
  list(JOIN IONHOP_PC_LIBS_PRIVATE " " ionhopPcText)
  string(APPEND IONHOP_PC_PRIVATE_LINES "Libs.private: ${ionhopPcText}\n")
endif()

# --- Programs ---------------------------------------------------------------------
install(TARGETS ionhop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET ionhop-coeffs)
  install(TARGETS ionhop-coeffs RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# ionhop-plot: the script beside its Python package in share/ionhop/plot, and
# in bin a relative symbolic link to it (the script finds its package from its
# real path).
if(EXISTS ${PROJECT_SOURCE_DIR}/tools/plot/ionhop-plot)
  install(PROGRAMS tools/plot/ionhop-plot DESTINATION ${IONHOP_PLOT_INSTALL_DIR})
  install(DIRECTORY tools/plot/ionhop_plot DESTINATION ${IONHOP_PLOT_INSTALL_DIR}
          FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE)
  file(RELATIVE_PATH ionhopPlotLink /prefix/${CMAKE_INSTALL_BINDIR}
       /prefix/${IONHOP_PLOT_INSTALL_DIR}/ionhop-plot)
  install(CODE "
    set(ionhopPlotLinkFile \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ionhop-plot\")
    message(STATUS \"Installing: \${ionhopPlotLinkFile} -> ${ionhopPlotLink}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${ionhopPlotLink}\" \"\${ionhopPlotLinkFile}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${ionhopPlotLinkFile}\")")
endif()

# --- The library, its headers and its package files ---------------------------------
set(ionhopLibraryTargets ionhop_model)
if(IONHOP_BUILD_SHARED)
  list(APPEND ionhopLibraryTargets ionhop_model_shared)
endif()
install(TARGETS ${ionhopLibraryTargets} EXPORT IonhopTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/ionhop DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")
install(EXPORT IonhopTargets NAMESPACE Ionhop:: DESTINATION ${IONHOP_CMAKE_INSTALL_DIR})

configure_package_config_file(cmake/IonhopConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/IonhopConfig.cmake
  INSTALL_DESTINATION ${IONHOP_CMAKE_INSTALL_DIR}
  PATH_VARS IONHOP_DATA_INSTALL_DIR)
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/IonhopConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/IonhopConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/IonhopConfigVersion.cmake
        DESTINATION ${IONHOP_CMAKE_INSTALL_DIR})

# pkg-config: the prefix is found from the .pc file's own place, so the
# installed tree may be moved (or installed with --prefix elsewhere).
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(IONHOP_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(IONHOP_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH ionhopPcToPrefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  string(REGEX REPLACE "/$" "" ionhopPcToPrefix "${ionhopPcToPrefix}")
  set(IONHOP_PC_PREFIX "\${pcfiledir}/${ionhopPcToPrefix}")
  set(IONHOP_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(IONHOP_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(IONHOP_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(cmake/ionhop.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ionhop.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ionhop.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# --- Data, manual, licence, examples ----------------------------------------------
install(FILES data/zormuf2.dat data/zormuf2-maps.dat DESTINATION ${IONHOP_DATA_INSTALL_DIR})
install(DIRECTORY data/ccir DESTINATION ${IONHOP_DATA_INSTALL_DIR})
install(DIRECTORY data/noise DESTINATION ${IONHOP_DATA_INSTALL_DIR})
install(FILES docs/ionhop.1 docs/ionhop-coeffs.1 docs/ionhop-plot.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET ionhop-server)
  install(FILES docs/ionhop-server.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB ionhopExampleFiles CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.txt
     ${PROJECT_SOURCE_DIR}/examples/*.cpp ${PROJECT_SOURCE_DIR}/examples/*.py)
install(FILES ${ionhopExampleFiles} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# --- The .deb (cpack -G DEB) ---------------------------------------------------------
# The package installs under the same prefix as `cmake --install` (the
# programs find share/ionhop from where they are, so any prefix works):
# configure with -DCMAKE_INSTALL_PREFIX=/usr for a package of the system.
set(IONHOP_PACKAGE_MAINTAINER "Ionhop developers <ionhop@invalid>" CACHE STRING
    "Maintainer named in the .deb (name <address>)")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ionhop)
set(CPACK_PACKAGE_VENDOR "The Ionhop developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${IONHOP_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HF sky-wave radio propagation prediction")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Ionhop predicts HF sky-wave radio propagation between two places: for a\n"
    "month, a solar activity and two sites, for each UTC hour, the MUF, FOT and\n"
    "LUF of the short and the long great-circle path and the field strength,\n"
    "mode and elevation angle at the MUF and at chosen frequencies. It writes a\n"
    "printable report, a world map file, JSON or CSV. The package holds the\n"
    "command-line program ionhop, the coefficient tool ionhop-coeffs, the\n"
    "plotting tool ionhop-plot, the C++ library (static and shared) with its\n"
    "headers, CMake package and pkg-config file, the shipped coefficient file\n"
    "and the public ionospheric maps it is derived from.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${IONHOP_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs and libionhop.so need (libc, libstdc++, ...)
# as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ionhop-plot runs on Debian's Python with these packages.
if(EXISTS ${PROJECT_SOURCE_DIR}/tools/plot/debian-packages.txt)
  file(STRINGS ${PROJECT_SOURCE_DIR}/tools/plot/debian-packages.txt ionhopPlotPackages
       REGEX "^[a-z0-9]")
  list(JOIN ionhopPlotPackages ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
endif()
include(CPack)

# --- Tests of the installed package ------------------------------------------------
if(IONHOP_BUILD_TESTS)
  add_subdirectory(tests/package)
endif()
