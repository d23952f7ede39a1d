# cmake --install into a temporary prefix, then a tiny host configured against
# it with find_package builds and runs.
# -D: BUILD_DIR, WORK_DIR, HOST_SOURCE, CXX_FLAGS, PLUGIN_DIR (below the prefix), LIBDIR
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(f ${LIBDIR}/libvaroreportv104.so.1.0.4 ${LIBDIR}/libvaroreportv104.so.1 ${LIBDIR}/libvaroreportv104.so
          include/varoreportv104/varoreport.h include/varoreportv104/varoreportproperties.h
          ${LIBDIR}/cmake/varoreportv104/varoreportv104Config.cmake
          ${LIBDIR}/cmake/varoreportv104/varoreportv104ConfigVersion.cmake
          ${PLUGIN_DIR}/libvaroreportplugin.so
          bin/rangeledger share/applications/org.rangeledger.Zielkasse.desktop
          share/icons/hicolor/scalable/apps/rangeledger.svg)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# The SONAME carries the major version.
find_program(OBJDUMP objdump)
if(OBJDUMP)
  run("objdump" ${OBJDUMP} -p ${prefix}/${LIBDIR}/libvaroreportv104.so.1.0.4)
  if(NOT last_output MATCHES "SONAME +libvaroreportv104\\.so\\.1\n")
    message(FATAL_ERROR "wrong SONAME:\n${last_output}")
  endif()
endif()

run("host configure" ${CMAKE_COMMAND} -S ${HOST_SOURCE} -B ${WORK_DIR}/host -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS}")
run("host build" ${CMAKE_COMMAND} --build ${WORK_DIR}/host)
run("host run" ${WORK_DIR}/host/host ${prefix}/${PLUGIN_DIR}/libvaroreportplugin.so)
foreach(expected "PaperWidth 15" "Version: 1.04" "plugin org.qt-project.Qt.QDesignerCustomWidgetInterface")
  string(FIND "${last_output}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "host printed no \"${expected}\":\n${last_output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
