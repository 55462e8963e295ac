# The Windows zip: both programs at its top and the user's documents as HTML
# pages, which Windows opens in the browser: the zip's own README (what is
# inside, extract first), the generator, scenario-tool, the language server,
# the programs on Windows, and the documents' format reference (printed by
# the Windows scenario-tool itself under Wine: packaging.cmake). Each page
# links only to pages of the zip (markdown_page.cmake checks it). Nothing
# else is needed beside the programs.
find_program(SCENARIO_CMARK NAMES cmark-gfm REQUIRED)

# Page in the zip, and the Markdown document it is made from.
set(zip_documents
    README.html docs/windows-zip-readme.md
    windows.html docs/windows.md
    generator.html docs/generator.md
    scenario-tool.html docs/scenario-tool.md
    language-server.html docs/language-server.md
    running-time.html docs/running-time.md)
list(LENGTH zip_documents document_count)
math(EXPR last_document "${document_count} - 2")
set(zip_pages scenario-documents.html)
set(zip_page_files "")
foreach(i RANGE 0 ${last_document} 2)
  list(GET zip_documents ${i} page)
  list(APPEND zip_pages ${page})
endforeach()
list(JOIN zip_pages "," zip_pages_argument)
foreach(i RANGE 0 ${last_document} 2)
  math(EXPR j "${i} + 1")
  list(GET zip_documents ${i} page)
  list(GET zip_documents ${j} source)
  set(output ${CMAKE_BINARY_DIR}/zip_pages/${page})
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DCMARK=${SCENARIO_CMARK} -DINPUT=${CMAKE_SOURCE_DIR}/${source}
            -DOUTPUT=${output} -DPAGES=${zip_pages_argument} -P ${CMAKE_SOURCE_DIR}/cmake/markdown_page.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/${source} ${CMAKE_SOURCE_DIR}/cmake/markdown_page.cmake
    COMMENT "Writing the zip's page ${page}"
    VERBATIM)
  list(APPEND zip_page_files ${output})
endforeach()
# The format reference is made by its own target: were its file listed here
# too, two parallel jobs would each write it, one over the other.
add_custom_target(zip_pages ALL DEPENDS ${zip_page_files})
add_dependencies(zip_pages format_reference)

install(TARGETS scenario-gen scenario-tool RUNTIME DESTINATION .)
install(FILES ${reference_html} ${zip_page_files} DESTINATION .)
# The editor extension, once packed (the README's test command packs it
# before the Windows build is configured).
if(EXISTS ${vscode_extension})
  install(FILES ${vscode_extension} DESTINATION .)
endif()

set(CPACK_PACKAGE_NAME scenario)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "the scenario package generator and scenario-tool for Windows")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)
