include(CMakePackageConfigHelpers)

install(TARGETS ${PLINTH_INSTALL_TARGETS} plinth-drawing
  EXPORT PlinthTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Every target's public headers; the tool's internal ones (plinth/app/internal) stay out, and
# so do those of the Qt window (plinth/viewports/ui), which is not installed.
install(DIRECTORY plinth/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/plinth
  FILES_MATCHING PATTERN "*.h"
  PATTERN "internal" EXCLUDE
  REGEX "/viewports/ui$" EXCLUDE)

install(EXPORT PlinthTargets NAMESPACE plinth:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Plinth)
configure_package_config_file(cmake/PlinthConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/PlinthConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Plinth)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/PlinthConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/PlinthConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/PlinthConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Plinth)
