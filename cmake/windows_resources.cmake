# Each Windows program carries an icon (src/programs/windows/scenario.ico,
# drawn by tools/draw-icon), the version information Explorer shows in its
# Properties, and a manifest: UTF-8 as the code page of the system's narrow
# calls, long paths not cut by the system, run as the user who started it.
# MinGW's windres compiles the resource script made here for each program.
enable_language(RC)

set(windows_resources ${CMAKE_SOURCE_DIR}/src/programs/windows)
string(REPLACE "." "," version_commas "${PROJECT_VERSION},0")

function(add_windows_resources program program_description)
  set(out ${CMAKE_BINARY_DIR}/resources)
  set(icon ${windows_resources}/scenario.ico)
  set(manifest ${out}/${program}.manifest)
  configure_file(${windows_resources}/program.manifest.in ${manifest} @ONLY)
  configure_file(${windows_resources}/program.rc.in ${out}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${out}/${program}.rc)
  set_source_files_properties(${out}/${program}.rc PROPERTIES OBJECT_DEPENDS "${icon};${manifest}")
endfunction()
