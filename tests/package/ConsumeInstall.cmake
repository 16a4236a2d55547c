# Installs the build into a prefix of its own, builds the consumer program
# against that installation only and runs it against the installed ionhop's
# report. Run with cmake -P and:
#   MODE          cmake (find_package(Ionhop)) or pkgconfig (pkg-config ionhop)
#   BUILD_DIR     the Ionhop build to install; BUILD_TYPE its configuration
#   SOURCE_DIR    Ionhop's source tree
#   WORK_DIR      a folder for this test alone (emptied first)
#   CXX_COMPILER, GENERATOR   as in the Ionhop build
#   EXTRA_COMPILE_FLAGS, EXTRA_LINK_FLAGS   flags, space-separated (the sanitizer's, in such a build)
#   LIBDIR, BINDIR, DATADIR   the install folders relative to the prefix
#   PKG_CONFIG    the pkg-config program (MODE pkgconfig)
#   SHARED        ON when the build makes the shared library too

cmake_minimum_required(VERSION 3.25)

function(run what)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY;OUTPUT" "COMMAND")
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY "${WORK_DIR}")
  endif()
  execute_process(COMMAND ${arg_COMMAND} WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    list(JOIN arg_COMMAND " " shown)
    message(FATAL_ERROR "${what} failed (${status}):\n${shown}\n${out}\n${err}")
  endif()
  if(arg_OUTPUT)
    set(${arg_OUTPUT} "${out}" PARENT_SCOPE)
  endif()
  string(STRIP "${err}" err)
  if(NOT err STREQUAL "")
    message(STATUS "${what}: ${err}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
set(circuit "${SOURCE_DIR}/examples/london-newyork.txt")
set(mapCircuit "${SOURCE_DIR}/tests/fixtures/circuits/tokyo-map-2x4.txt")
set(dataDir "${prefix}/${DATADIR}/ionhop")

run("cmake --install" COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                                --config "${BUILD_TYPE}")

# The installed program's report, run where the installed coefficient file lies.
run("the installed ionhop"
    COMMAND "${prefix}/${BINDIR}/ionhop" "${circuit}" "${WORK_DIR}/ionhop-report.txt"
    WORKING_DIRECTORY "${dataDir}")
run("the installed ionhop, map mode"
    COMMAND "${prefix}/${BINDIR}/ionhop" --quiet "${mapCircuit}" "${WORK_DIR}/ionhop-map.txt"
    WORKING_DIRECTORY "${dataDir}")

set(compileFlags "${EXTRA_COMPILE_FLAGS}")
set(linkFlags "${EXTRA_LINK_FLAGS}")
separate_arguments(EXTRA_COMPILE_FLAGS UNIX_COMMAND "${EXTRA_COMPILE_FLAGS}")
separate_arguments(EXTRA_LINK_FLAGS UNIX_COMMAND "${EXTRA_LINK_FLAGS}")
if(MODE STREQUAL "cmake")
  run("configuring the consumer"
      COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}/tests/package/consumer" -B "${WORK_DIR}/build"
              -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
              "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" "-DCMAKE_PREFIX_PATH=${prefix}"
              "-DIONHOP_EXPECTED_PREFIX=${prefix}" "-DIONHOP_EXPECT_SHARED=${SHARED}"
              "-DCMAKE_CXX_FLAGS=${compileFlags}" "-DCMAKE_EXE_LINKER_FLAGS=${linkFlags}")
  run("building the consumer" COMMAND ${CMAKE_COMMAND} --build "${WORK_DIR}/build"
                                      --config "${BUILD_TYPE}")
  set(consumers ionhop-consumer-static)
  if(SHARED)
    list(APPEND consumers ionhop-consumer-shared)
  endif()
  foreach(consumer ${consumers})
    file(GLOB_RECURSE found "${WORK_DIR}/build/${consumer}")
    list(GET found 0 ${consumer}_PATH)
  endforeach()
elseif(MODE STREQUAL "pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
  run("pkg-config --cflags --libs ionhop" COMMAND "${PKG_CONFIG}" --cflags --libs ionhop
      OUTPUT flags)
  run("pkg-config --variable=libdir ionhop" COMMAND "${PKG_CONFIG}" --variable=libdir ionhop
      OUTPUT libdir)
  run("pkg-config --modversion ionhop" COMMAND "${PKG_CONFIG}" --modversion ionhop
      OUTPUT version)
  string(STRIP "${flags}" flags)
  string(STRIP "${libdir}" libdir)
  string(STRIP "${version}" version)
  string(FIND "${flags}" "-I${prefix}/" includeAt)
  if(includeAt EQUAL -1)
    message(FATAL_ERROR "pkg-config --cflags does not point into ${prefix}: ${flags}")
  endif()
  if(SHARED AND NOT EXISTS "${libdir}/libionhop.so")
    message(FATAL_ERROR "pkg-config's libdir ${libdir} holds no libionhop.so")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run("compiling and linking the consumer with pkg-config's flags"
      COMMAND "${CXX_COMPILER}" -std=c++20 -Wall -Wextra -Wpedantic ${EXTRA_COMPILE_FLAGS}
              "-DIONHOP_EXPECTED_VERSION=\"${version}\""
              "${SOURCE_DIR}/tests/package/consumer/consumer.cpp" ${flags}
              ${EXTRA_LINK_FLAGS} "-Wl,-rpath,${libdir}"
              -o "${WORK_DIR}/ionhop-consumer-pkgconfig")
  set(consumers ionhop-consumer-pkgconfig)
  set(ionhop-consumer-pkgconfig_PATH "${WORK_DIR}/ionhop-consumer-pkgconfig")
else()
  message(FATAL_ERROR "MODE '${MODE}': accepted are cmake and pkgconfig")
endif()

foreach(consumer ${consumers})
  run("${consumer}"
      COMMAND "${${consumer}_PATH}" "${circuit}" "${dataDir}/zormuf2.dat"
              "${WORK_DIR}/ionhop-report.txt" "${WORK_DIR}/${consumer}-report.txt"
              "${mapCircuit}" "${WORK_DIR}/${consumer}-map.txt"
      OUTPUT said)
  message(STATUS "${consumer}: ${said}")
  foreach(kind report map)
    file(READ "${WORK_DIR}/ionhop-${kind}.txt" ionhopText HEX)
    file(READ "${WORK_DIR}/${consumer}-${kind}.txt" ownText HEX)
    if(NOT ownText STREQUAL ionhopText)
      execute_process(COMMAND diff "${WORK_DIR}/ionhop-${kind}.txt" "${WORK_DIR}/${consumer}-${kind}.txt"
                      OUTPUT_VARIABLE difference)
      string(SUBSTRING "${difference}" 0 2000 difference)
      message(FATAL_ERROR "${consumer}: its ${kind} differs from the installed ionhop's:\n${difference}")
    endif()
  endforeach()
endforeach()
