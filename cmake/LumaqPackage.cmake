# Install rules and package files: the libraries with their headers, a CMake
# package for each library (find_package(Lumaq) gives Lumaq::Lumaq,
# Lumaq::Lumaq_dbg and Lumaq::Lumaq_nogl3; find_package(Orvane) gives
# Orvane::Orvane and Orvane::Orvane_dbg) and pkg-config files lumaq.pc and
# orvane.pc. The game installs its own files (game/CMakeLists.txt).

include(CMakePackageConfigHelpers)

set(LMQ_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake)

function(lmq_install_package name)
  cmake_parse_arguments(P "" "" "TARGETS;HEADERS" ${ARGN})
  set(targets "")
  foreach(t ${P_TARGETS})
    if(TARGET ${t})
      list(APPEND targets ${t})
    endif()
  endforeach()
  install(TARGETS ${targets} EXPORT ${name}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${name}
            NAMELINK_COMPONENT ${name}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${name}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(DIRECTORY ${P_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT ${name})
  install(EXPORT ${name}Targets NAMESPACE ${name}:: DESTINATION ${LMQ_CMAKE_DIR}/${name}
          COMPONENT ${name})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/${name}Config.cmake.in
    ${PROJECT_BINARY_DIR}/cmake/${name}Config.cmake
    INSTALL_DESTINATION ${LMQ_CMAKE_DIR}/${name})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/cmake/${name}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/cmake/${name}Config.cmake
                ${PROJECT_BINARY_DIR}/cmake/${name}ConfigVersion.cmake
          DESTINATION ${LMQ_CMAKE_DIR}/${name} COMPONENT ${name})

  # The .pc file finds its prefix from where it lies, so an install with
  # "cmake --install --prefix" elsewhere than configured still works.
  string(TOLOWER ${name} pc)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR})
    set(PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
    set(PC_PREFIX ${CMAKE_INSTALL_PREFIX})
  else()
    file(RELATIVE_PATH up /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
    string(REGEX REPLACE "/$" "" up "${up}")
    set(PC_PREFIX "\${pcfiledir}/${up}")
    set(PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  endif()
  if(IS_ABSOLUTE ${CMAKE_INSTALL_INCLUDEDIR})
    set(PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
  else()
    set(PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/cmake/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/cmake/${pc}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${name})
endfunction()

lmq_install_package(Orvane TARGETS Orvane Orvane_dbg
                    HEADERS ${PROJECT_SOURCE_DIR}/synthesizer/include/orvane)
lmq_install_package(Lumaq TARGETS Lumaq Lumaq_dbg Lumaq_nogl3
                    HEADERS ${PROJECT_SOURCE_DIR}/framework/include/Lumaq)
