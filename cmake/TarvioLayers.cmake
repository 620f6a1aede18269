# Layers that the build enforces.
#
# tarvio_layer(<target> <folder>): the headers of <target> are included as "<folder>/Name.h"
# (folder relative to src/, e.g. core or host/embedded). Each library gets an include root of
# its own that holds one link, named <folder>, to its source folder, and nothing else. A file
# therefore finds only the headers of its own library and of the libraries it links: an include
# across a layer that the library may not use fails to compile. Link a library PUBLIC when its
# headers appear in yours, PRIVATE when only your sources use it.
function(tarvio_layer target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  set(link ${root}/${folder})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${link} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE tarvio_options)
  else()
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC tarvio_options)
  endif()
endfunction()
