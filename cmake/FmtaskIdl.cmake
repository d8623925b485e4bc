# The host's IDL types: omniidl compiles platform/idl/*.idl into C++ stubs with the Any operators
# (-Wba) in the build tree, and the generated code becomes part of a target (the host stand-in).

find_package(PkgConfig REQUIRED)
find_program(FMTASK_OMNIIDL omniidl REQUIRED)
pkg_check_modules(OMNIORB REQUIRED IMPORTED_TARGET omniORB4 omniDynamic4)
# The code set library registers the UCS-4 wide code set when it is loaded; nothing calls into it,
# so it is linked even where the linker drops unused libraries.
find_library(FMTASK_OMNI_CODESETS omniCodeSets4 REQUIRED)
set(CMAKE_LINK_LIBRARY_USING_fmtask_no_as_needed
    "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
set(CMAKE_LINK_LIBRARY_USING_fmtask_no_as_needed_SUPPORTED TRUE)

function(fmtask_idl target idl_dir)
  set(out ${CMAKE_BINARY_DIR}/idl)
  file(MAKE_DIRECTORY ${out})
  file(GLOB idl_files CONFIGURE_DEPENDS ${idl_dir}/*.idl)
  set(generated)
  foreach(idl ${idl_files})
    get_filename_component(name ${idl} NAME_WE)
    set(outputs ${out}/${name}.hh ${out}/${name}SK.cc ${out}/${name}DynSK.cc)
    add_custom_command(OUTPUT ${outputs}
      COMMAND ${FMTASK_OMNIIDL} -bcxx -Wba -I${idl_dir} -C${out} ${idl}
      # An IDL file may include another, so every one of them is a dependency.
      DEPENDS ${idl_files}
      COMMENT "omniidl ${name}.idl"
      VERBATIM)
    list(APPEND generated ${outputs})
  endforeach()
  add_custom_target(${target}_idl DEPENDS ${generated})
  add_dependencies(${target} ${target}_idl)
  target_sources(${target} PRIVATE ${generated})
  # Generated code is not ours: no warnings from it, neither when compiled nor when included.
  set_source_files_properties(${generated} PROPERTIES COMPILE_OPTIONS "-w")
  target_include_directories(${target} SYSTEM PUBLIC ${out})
  target_link_libraries(${target} PUBLIC PkgConfig::OMNIORB
                        "$<LINK_LIBRARY:fmtask_no_as_needed,${FMTASK_OMNI_CODESETS}>")
endfunction()
