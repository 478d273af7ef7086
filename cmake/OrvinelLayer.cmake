# Shared compile settings and the one-library-per-layer helper.

add_library(orvinel_options INTERFACE)
target_compile_options(orvinel_options INTERFACE -Wall -Wextra -Wpedantic
  -Wno-missing-field-initializers)
if(ORVINEL_WERROR)
  target_compile_options(orvinel_options INTERFACE -Werror)
endif()
target_include_directories(orvinel_options INTERFACE ${PROJECT_SOURCE_DIR})

if(ORVINEL_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz targets link the
  # fuzzer's main themselves.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(ORVINEL_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()

# orvinel_layer(<name> <folder> DEPS <targets...>)
# Builds every .cpp below <folder> into the static library orvinel_<name>.
# A layer with no sources yet is an interface library, so upper layers can
# already name it.
function(orvinel_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(_target orvinel_${name})
  if(_src)
    add_library(${_target} STATIC ${_src})
    target_link_libraries(${_target} PUBLIC orvinel_options ${L_DEPS})
  else()
    add_library(${_target} INTERFACE)
    target_link_libraries(${_target} INTERFACE orvinel_options ${L_DEPS})
  endif()
endfunction()
