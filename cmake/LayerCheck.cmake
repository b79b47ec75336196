# Checks that every source under a source folder includes only its own
# folder's headers and those of the layers below it; a violation fails with
# the file and the include that breaks the order. An include counts in each
# form it can take: "folder/x.h", <folder/x.h>, one relative to the including
# file ("../folder/x.h", "./../folder/x.h") and one that the compiler, finding
# nothing beside the including file, takes from the source folder
# ("./folder/x.h", "../src/folder/x.h").
#
# mj_check_layers(<src dir> LAYERS "<folders of layer 0>" "<folders of layer 1>" ...)
# Folders of one layer may include each other.
cmake_policy(VERSION 3.25)

function(mj_check_layers src_dir)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LAYERS")
  get_filename_component(src_dir "${src_dir}" ABSOLUTE)
  set(rank 0)
  foreach(layer IN LISTS arg_LAYERS)
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder IN LISTS folders)
      set(_rank_${folder} ${rank})
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  file(GLOB_RECURSE files "${src_dir}/*.h" "${src_dir}/*.cpp")
  set(errors "")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH rel "${src_dir}" "${file}")
    string(REGEX MATCH "^[a-z_]+" folder "${rel}")
    if(NOT DEFINED _rank_${folder})
      list(APPEND errors "${rel}: folder '${folder}' has no layer")
      continue()
    endif()
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "^[ \t]*#[ \t]*include[ \t]*(<[^>]+>|\"[^\"]+\")" line "${line}")
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"](.+)[>\"]$" "\\1" header "${line}")
      # A quoted include that starts with ./ or ../ counts beside the
      # including file; when it is not there the compiler takes it from the
      # source folder ("./window/x.h" from table/ lands in window/, and so
      # does "../src/window/x.h"), so it counts there too. Any other counts
      # under the source folder; the folder it lands in is the one that
      # counts. So an angled one counts only when its first part names one
      # of ours (<QString>, <sys/wait.h> do not).
      set(landings "")
      set(from_root TRUE)
      if(line MATCHES "\"\\.\\.?/")
        cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE beside)
        list(APPEND landings "${beside}")
        if(EXISTS "${beside}")
          set(from_root FALSE)
        endif()
      endif()
      if(from_root)
        cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY "${src_dir}" NORMALIZE OUTPUT_VARIABLE landed)
        list(APPEND landings "${landed}")
      endif()
      foreach(landed IN LISTS landings)
        cmake_path(IS_PREFIX src_dir "${landed}" NORMALIZE inside)
        if(NOT inside)
          continue()
        endif()
        file(RELATIVE_PATH landed "${src_dir}" "${landed}")
        string(REGEX MATCH "^[a-z_]+/" target "${landed}")
        string(REGEX REPLACE "/$" "" target "${target}")
        if(DEFINED _rank_${target} AND _rank_${target} GREATER _rank_${folder})
          list(APPEND errors "${rel}: includes ${header} from a layer above")
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "Layer order broken:\n  ${text}")
  endif()
endfunction()

# The program's own layer order, bottom first: one folder a layer, so the
# folders form one order without cycles. The features reach the ones above
# them only through the hooks of their own context, wired in app/.
function(mj_check_program_layers src_dir)
  mj_check_layers(${src_dir}
    LAYERS
      "platform"
      "protocol"
      "table"
      "widgets"
      "state"
      "window"
      "core"
      "services"
      "chat"
      "results"
      "autoplay"
      "match"
      "rewards"
      "session"
      "input"
      "dispatch"
      "app")
endfunction()

# Run as a script (cmake -DSRC_DIR=<folder> -P LayerCheck.cmake): checks that
# folder, and touches STAMP when given and the order holds.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED SRC_DIR)
  mj_check_program_layers(${SRC_DIR})
  if(DEFINED STAMP)
    file(TOUCH ${STAMP})
  endif()
endif()
