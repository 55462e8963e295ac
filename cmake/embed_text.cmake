# Writes OUTPUT, a C++ source defining `const char* const tool::NAME` as the
# text of the files INPUTS (a list separated by '|', joined in that order),
# so that the page's script, kept as plain files in the repository, is
# compiled into the program without any web toolchain. The text is written
# as an array of bytes, not a string literal: a literal of more than 64 KiB
# is beyond what a compiler must take.
#   cmake -DOUTPUT=... -DNAME=... -DINPUTS=a.js|b.js -P embed_text.cmake
string(REPLACE "|" ";" inputs "${INPUTS}")
set(text "")
foreach(input IN LISTS inputs)
  file(READ ${input} piece)
  get_filename_component(name ${input} NAME)
  string(APPEND text "// ${name}\n${piece}")
endforeach()
# The bytes of the text, as CMake reads them back from a file.
file(WRITE ${OUTPUT}.text "${text}")
file(READ ${OUTPUT}.text bytes HEX)
file(REMOVE ${OUTPUT}.text)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
# A line break every 32 bytes keeps the source readable by tools.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
set(source "// Generated from ${NAME}'s files by cmake/embed_text.cmake: edit those.\n")
string(APPEND source "namespace tool {\nnamespace {\nconst unsigned char ${NAME}_bytes[] = {\n")
string(APPEND source "${bytes}0x00};\n}  // namespace\n")
string(APPEND source "extern const char* const ${NAME};\n")
string(APPEND source "const char* const ${NAME} = reinterpret_cast<const char*>(${NAME}_bytes);\n}  // namespace tool\n")
# Written only when it changes, so that nothing rebuilds for nothing.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL source)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${source}")
