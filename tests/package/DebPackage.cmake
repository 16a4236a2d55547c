# Makes the .deb with `cpack -G DEB` and checks what it holds: every file a
# user of the package needs, its control fields, and that the ionhop-plot in
# bin reaches its Python package through the link. Run with cmake -P and:
#   BUILD_DIR, WORK_DIR (emptied first), CPACK, DPKG_DEB, VERSION, PYTHON
#   PREFIX    the package's install prefix; LIBDIR, BINDIR, DATADIR, MANDIR, DOCDIR, INCLUDEDIR
#   SHARED    ON when the build makes the shared library too

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (${status}):\n${out}\n${err}")
endif()
file(GLOB debs "${WORK_DIR}/*.deb")
list(LENGTH debs debCount)
if(NOT debCount EQUAL 1)
  message(FATAL_ERROR "cpack made ${debCount} .deb files in ${WORK_DIR}: ${debs}\n${out}")
endif()
message(STATUS "made ${debs}")

execute_process(COMMAND "${DPKG_DEB}" -c "${debs}" RESULT_VARIABLE status OUTPUT_VARIABLE listing
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c failed: ${err}")
endif()

string(REGEX REPLACE "^/" "" p "${PREFIX}")
set(share "${p}/${DATADIR}/ionhop")
# What must be in the package, as dpkg-deb -c lists it (./path).
set(expected
  "${p}/${BINDIR}/ionhop"
  "${p}/${BINDIR}/ionhop-coeffs"
  "${p}/${BINDIR}/ionhop-plot -> ../${DATADIR}/ionhop/plot/ionhop-plot"
  "${share}/plot/ionhop-plot"
  "${share}/plot/ionhop_plot/cli.py"
  "${p}/${LIBDIR}/libionhop.a"
  "${p}/${INCLUDEDIR}/ionhop/ionhop.h"
  "${p}/${INCLUDEDIR}/ionhop/Prediction.h"
  "${p}/${LIBDIR}/cmake/Ionhop/IonhopConfig.cmake"
  "${p}/${LIBDIR}/cmake/Ionhop/IonhopConfigVersion.cmake"
  "${p}/${LIBDIR}/cmake/Ionhop/IonhopTargets.cmake"
  "${p}/${LIBDIR}/pkgconfig/ionhop.pc"
  "${share}/zormuf2.dat"
  "${share}/zormuf2-maps.dat"
  "${share}/ccir/ccir11.asc"
  "${share}/ccir/ursi/ursi22.asc"
  "${share}/ccir/modip/modip2001_wrapped.asc"
  "${share}/ccir/modip/EUPL-1.2.txt"
  "${share}/ccir/decile/P1239-3 Decile Factors.txt"
  "${share}/ccir/PROVENANCE.md"
  "${p}/${MANDIR}/man1/ionhop.1"
  "${p}/${MANDIR}/man1/ionhop-coeffs.1"
  "${p}/${MANDIR}/man1/ionhop-plot.1"
  "${p}/${DOCDIR}/LICENSE")
if(SERVER)
  list(APPEND expected "${p}/${BINDIR}/ionhop-server" "${p}/${MANDIR}/man1/ionhop-server.1"
                       "${share}/web/index.html" "${share}/web/js/app.js"
                       "${share}/web/vendor/leaflet/leaflet.js")
endif()
if(SHARED)
  list(APPEND expected "${p}/${LIBDIR}/libionhop.so.${VERSION}"
                       "${p}/${LIBDIR}/libionhop.so -> libionhop.so.${VERSION}")
endif()
set(missing "")
foreach(entry ${expected})
  string(FIND "${listing}" " ./${entry}\n" at)
  if(at EQUAL -1)
    string(APPEND missing "  ./${entry}\n")
  endif()
endforeach()
if(NOT missing STREQUAL "")
  message(FATAL_ERROR "the .deb lacks:\n${missing}It holds:\n${listing}")
endif()

# Control fields.
foreach(field Package Version Maintainer Depends Recommends Description Section)
  execute_process(COMMAND "${DPKG_DEB}" -f "${debs}" ${field} OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(control_${field} "${value}")
  message(STATUS "${field}: ${value}")
endforeach()
set(problems "")
if(NOT control_Package STREQUAL "ionhop")
  string(APPEND problems "Package is '${control_Package}', not ionhop\n")
endif()
if(NOT control_Version STREQUAL "${VERSION}")
  string(APPEND problems "Version is '${control_Version}', not ${VERSION}\n")
endif()
if(NOT control_Maintainer MATCHES "^[^<]+ <[^>]+>$")
  string(APPEND problems "Maintainer '${control_Maintainer}' is not 'name <address>'\n")
endif()
foreach(library libc6 libstdc\\+\\+6)
  if(NOT control_Depends MATCHES "(^|, )${library} ")
    string(APPEND problems "Depends '${control_Depends}' lacks ${library}\n")
  endif()
endforeach()
if(NOT control_Recommends MATCHES "python3-matplotlib")
  string(APPEND problems "Recommends '${control_Recommends}' lacks ionhop-plot's python3-matplotlib\n")
endif()
if(NOT problems STREQUAL "")
  message(FATAL_ERROR "${problems}")
endif()

# Unpacked, the ionhop-plot of bin runs through its link.
execute_process(COMMAND "${DPKG_DEB}" -x "${debs}" "${WORK_DIR}/root" RESULT_VARIABLE status)
file(MAKE_DIRECTORY "${WORK_DIR}/matplotlib")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "MPLCONFIGDIR=${WORK_DIR}/matplotlib" PYTHONDONTWRITEBYTECODE=1
          "${PYTHON}" "${WORK_DIR}/root/${p}/${BINDIR}/ionhop-plot" --help
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "usage")
  message(FATAL_ERROR "the packaged ionhop-plot --help failed (${status}):\n${out}\n${err}")
endif()
