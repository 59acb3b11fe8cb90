# The layers, kept by configure: the core builds without Qt and without the GUI, so configure
# refuses a core file that includes a Qt header or a header of app/, views/, skin/ or platform/;
# inside the GUI, views/ and skin/ own the interfaces they need, so configure refuses a file of
# theirs that includes a header of app/.
# The test of the rules runs them as a script over a fixture tree:
#   cmake -DVANTREL_SOURCE_DIR=<tree> -P LayerRules.cmake
set(VANTREL_CORE_FOLDERS net tasks settings site download store)
set(VANTREL_BELOW_APP_FOLDERS views skin)

function(vantrel_refuse_includes file pattern what)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]${pattern}")
  if(includes)
    message(FATAL_ERROR "${file} ${what}: ${includes}")
  endif()
endfunction()

# a folder not written yet globs to nothing
function(vantrel_folder_files out source_dir folder)
  file(GLOB_RECURSE files ${source_dir}/${folder}/*.h ${source_dir}/${folder}/*.cpp)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(vantrel_check_layers source_dir)
  foreach(folder IN LISTS VANTREL_CORE_FOLDERS)
    vantrel_folder_files(core_files ${source_dir} ${folder})
    foreach(file IN LISTS core_files)
      vantrel_refuse_includes(${file} "(Qt|Q[A-Z]|qt6/)" "belongs to the core and must not include Qt")
      vantrel_refuse_includes(${file} "(\\.\\./)*(app|views|skin|platform)/"
                              "belongs to the core and must not include the GUI")
    endforeach()
  endforeach()
  foreach(folder IN LISTS VANTREL_BELOW_APP_FOLDERS)
    vantrel_folder_files(gui_files ${source_dir} ${folder})
    foreach(file IN LISTS gui_files)
      vantrel_refuse_includes(${file} "(\\.\\./)*app/"
                              "belongs to ${folder}/ and must not include the window's app/")
    endforeach()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  vantrel_check_layers(${VANTREL_SOURCE_DIR})
else()
  vantrel_check_layers(${PROJECT_SOURCE_DIR}/src)
endif()
