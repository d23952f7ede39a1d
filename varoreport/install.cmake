# cmake --install: the library with its SONAME (on Windows varoreportv104.dll
# with its import library), the public headers and a CMake package, so a host
# writes find_package(varoreportv104) and links varoreportv104::varoreportv104.
include(CMakePackageConfigHelpers)

set(VARO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/varoreportv104)
set_target_properties(varoreport PROPERTIES EXPORT_NAME varoreportv104)
install(TARGETS varoreport EXPORT varoreportv104Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT varoreport NAMELINK_COMPONENT varoreport_dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT varoreport
        # Windows: the DLL goes to bin/ (RUNTIME), its import library here.
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT varoreport_dev)
file(GLOB VARO_PUBLIC_HEADERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
install(FILES ${VARO_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/varoreportv104
        COMPONENT varoreport_dev)
install(EXPORT varoreportv104Targets NAMESPACE varoreportv104:: DESTINATION ${VARO_CMAKE_DIR}
        COMPONENT varoreport_dev)
configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/varoreportv104Config.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/varoreportv104Config.cmake
                              INSTALL_DESTINATION ${VARO_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/varoreportv104ConfigVersion.cmake
                                 VERSION ${varo_version} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/varoreportv104Config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/varoreportv104ConfigVersion.cmake
        DESTINATION ${VARO_CMAKE_DIR} COMPONENT varoreport_dev)
