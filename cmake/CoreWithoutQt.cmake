# The core must build without Qt: refuse to configure when one of its files includes a Qt header.
function(vantrel_check_core_without_qt)
  foreach(folder net tasks settings site download store)
    file(GLOB_RECURSE core_files ${PROJECT_SOURCE_DIR}/src/${folder}/*.h
         ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    foreach(file IN LISTS core_files)
      file(STRINGS ${file} qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Qt|Q[A-Z]|qt6/)")
      if(qt_includes)
        message(FATAL_ERROR "${file} belongs to the core and must not include Qt: ${qt_includes}")
      endif()
    endforeach()
  endforeach()
endfunction()
vantrel_check_core_without_qt()
