# Fails when a source file includes a header of a layer above its own.
# Layers from the bottom: store, tv, controls, app; tests/<layer> and the
# layer's own folder may include their layer and the ones below it.
# Run as: cmake -DROOT=<source dir> -P check-layers.cmake
set(layers store tv controls app)
set(bad "")
set(allowed "")
foreach(layer ${layers})
  list(APPEND allowed ${layer})
  string(JOIN "|" ok ${allowed})
  file(GLOB_RECURSE files ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp
                          ${ROOT}/tests/${layer}/*.h ${ROOT}/tests/${layer}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"(store|tv|controls|app)/")
    foreach(line ${lines})
      string(REGEX MATCH "\"(store|tv|controls|app)/" m "${line}")
      string(REGEX REPLACE "[\"/]" "" target "${m}")
      if(NOT target MATCHES "^(${ok})$")
        file(RELATIVE_PATH rel ${ROOT} ${f})
        string(APPEND bad "  ${rel}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  message(FATAL_ERROR "A layer includes from a layer above it (store <- tv <- controls <- app):\n${bad}")
endif()
