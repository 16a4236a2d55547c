# Installs the build into a fresh prefix and imports the module from the
# prefix's folder for Python packages, from outside the build tree.
# -DBUILD_DIR=... -DPREFIX=... -DPYTHON=... -DSITE_DIR=... (relative to PREFIX)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${PREFIX}/${SITE_DIR}
          ${PYTHON} -c "import ionhop; print(ionhop.__file__); print(ionhop.Circuit(month=6, power=1, lat2=1).month)"
  WORKING_DIRECTORY ${PREFIX}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "${PREFIX}/${SITE_DIR}/ionhop" at)
if(NOT status EQUAL 0 OR NOT at EQUAL 0 OR NOT out MATCHES "\n6\n$")
  message(FATAL_ERROR "the installed module was not imported from ${PREFIX}/${SITE_DIR}: ${out}${err}")
endif()
file(REMOVE_RECURSE ${PREFIX})
