# The core builds without Qt and without the GUI: refuse to configure when one of its files
# includes a Qt header or a header of app/, views/, skin/ or platform/.
# The test of the rule runs it as a script over a fixture tree:
#   cmake -DVANTREL_SOURCE_DIR=<tree> -P CoreWithoutQt.cmake
set(VANTREL_CORE_FOLDERS net tasks settings site download store)

function(vantrel_refuse_includes file pattern what)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]${pattern}")
  if(includes)
    message(FATAL_ERROR "${file} belongs to the core and must not include ${what}: ${includes}")
  endif()
endfunction()

function(vantrel_check_core_includes source_dir)
  foreach(folder IN LISTS VANTREL_CORE_FOLDERS)
    # a folder not written yet globs to nothing
    file(GLOB_RECURSE core_files ${source_dir}/${folder}/*.h ${source_dir}/${folder}/*.cpp)
    foreach(file IN LISTS core_files)
      vantrel_refuse_includes(${file} "(Qt|Q[A-Z]|qt6/)" "Qt")
      vantrel_refuse_includes(${file} "(\\.\\./)*(app|views|skin|platform)/" "the GUI")
    endforeach()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  vantrel_check_core_includes(${VANTREL_SOURCE_DIR})
else()
  vantrel_check_core_includes(${PROJECT_SOURCE_DIR}/src)
endif()
