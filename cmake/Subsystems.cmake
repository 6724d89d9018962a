# kontur_subsystem(NAME name
#                  DIRS  folders below src/ whose sources belong to it
#                  EXCLUDE regexes of paths (relative to src/) that belong elsewhere
#                  DEPENDS lower subsystems)
# Collects every .cpp below the folders. A subsystem without sources yet is an
# interface library, so higher subsystems can already name it.
function(kontur_subsystem)
  cmake_parse_arguments(S "" "NAME" "DIRS;EXCLUDE;DEPENDS" ${ARGN})
  set(srcs)
  foreach(dir IN LISTS S_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         RELATIVE ${KONTUR_SRC} ${KONTUR_SRC}/${dir}/*.cpp ${KONTUR_SRC}/${dir}.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(rx IN LISTS S_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${rx}")
  endforeach()
  list(REMOVE_DUPLICATES srcs)
  list(TRANSFORM srcs PREPEND ${KONTUR_SRC}/)
  if(srcs)
    add_library(${S_NAME} STATIC ${srcs})
    target_include_directories(${S_NAME} PUBLIC ${KONTUR_SRC})
    target_link_libraries(${S_NAME} PUBLIC ${S_DEPENDS})
  else()
    add_library(${S_NAME} INTERFACE)
    target_include_directories(${S_NAME} INTERFACE ${KONTUR_SRC})
    target_link_libraries(${S_NAME} INTERFACE ${S_DEPENDS})
  endif()
endfunction()
