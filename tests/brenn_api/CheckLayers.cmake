# Fails when a file of brenn_api includes a header of a higher floor, or of a
# folder outside brenn_api that builds on it. The floors, bottom-up:
#   access    values, attribute records, the host attribute agent, typed getters
#   managers  coordinate systems, materials, ... elements, nodes, target sets
#   lbc       loads and boundary conditions, their distributions and steps
#   model     the model wrapper, solution, beam data, fluid-domain meshing
# Run as: cmake -DROOT=<source folder> -P CheckLayers.cmake
set(floors access managers lbc model)
set(above solver_input check import_model xml_import unv radiation tss thermica esarad entry dialogs)
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/brenn_api/*.h ${ROOT}/brenn_api/*.cpp
     ${ROOT}/brenn_api/*.inc)
set(violations "")
foreach(file ${files})
  string(REGEX MATCH "^brenn_api/([a-z_]+)/" _ ${file})
  list(FIND floors "${CMAKE_MATCH_1}" own)
  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line ${includes})
    if(line MATCHES "\"brenn_api/([a-z_]+)/")
      list(FIND floors "${CMAKE_MATCH_1}" target)
      if(target GREATER own)
        list(APPEND violations "${file}: ${line}")
      endif()
    elseif(line MATCHES "\"([a-z_]+)/")
      list(FIND above "${CMAKE_MATCH_1}" higher)
      if(higher GREATER -1)
        list(APPEND violations "${file}: ${line}")
      endif()
    endif()
  endforeach()
endforeach()
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes that run up the layers of brenn_api:\n  ${text}")
endif()
