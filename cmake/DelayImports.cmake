# Delay-loaded system libraries: a program linked through trova_delay_imports() maps
# those DLLs on its first call into them rather than at process start. Under Wine every
# DLL mapped at start (with the libraries it pulls in) costs start-up time, and a run that
# never opens a dialog, a web page or a sound need not pay for them.
#
# The delay-import library of each DLL is made at configure time from the toolchain's own
# import library (its exported names) and put, under the plain library's name, in a folder
# that the target searches first: `-lwininet` then finds the delay-import form.
# Only the 64-bit build does this; the 32-bit one (decorated names) links as before.

function(trova_delay_imports target)
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8 OR NOT CMAKE_NM OR NOT CMAKE_DLLTOOL)
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/delay_imports)
  file(MAKE_DIRECTORY ${dir})
  foreach(dll IN LISTS ARGN)
    set(lib ${dir}/lib${dll}.a)
    if(NOT EXISTS ${lib})
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${dll}.a
                      OUTPUT_VARIABLE import_lib OUTPUT_STRIP_TRAILING_WHITESPACE)
      execute_process(COMMAND ${CMAKE_NM} --defined-only ${import_lib}
                      OUTPUT_VARIABLE symbols RESULT_VARIABLE nm_failed)
      if(nm_failed OR NOT EXISTS ${import_lib})
        message(FATAL_ERROR "No import library for ${dll}: ${import_lib}")
      endif()
      # The functions of the import library are its "__imp_" symbols of kind I.
      string(REGEX MATCHALL " I __imp_[^\r\n]+" entries "${symbols}")
      list(TRANSFORM entries REPLACE " I __imp_" "")
      list(REMOVE_DUPLICATES entries)
      list(JOIN entries "\n" exports)
      file(WRITE ${dir}/${dll}.def "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
      execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${dir}/${dll}.def
                              --output-delaylib ${lib}
                      RESULT_VARIABLE dlltool_failed)
      if(dlltool_failed)
        file(REMOVE ${lib})
        message(FATAL_ERROR "dlltool could not make the delay-import library of ${dll}")
      endif()
    endif()
  endforeach()
  target_link_directories(${target} BEFORE PRIVATE ${dir})
  # __delayLoadHelper2, which the delay-import thunks call.
  target_link_libraries(${target} PRIVATE delayimp)
endfunction()
