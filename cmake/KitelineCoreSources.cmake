# The core's sources and resources, in one place: the kiteline_core library and the fuzz build's
# instrumented copy of it both take them from here, so the two list the same files.
#   Platform/   stand-ins for platform services, by family, including nothing of ours:
#               Values, Coding, Storage, Document, Runtime (and Layers, Commands, Pasteboard);
#               Platform/Widgets alone belongs to the application
#   Model/      Foundation, Graph, Layout, Project, Storage, ExportImport
#   Themes/     the built-in themes; Themes/Preview draws through the canvas and belongs to the application
#   KLDocument/ the document and its operations, the one door for every model write
#   Graphics/   image and colour utilities: PNG bytes, brightness, lightness, style swatches
# New sources are picked up by folder.
function(kiteline_core_sources src_dir sources_var resources_var)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${src_dir}/Model/*.cpp ${src_dir}/Model/*.h
        ${src_dir}/Themes/*.cpp ${src_dir}/Themes/*.h
        ${src_dir}/KLDocument/*.cpp ${src_dir}/KLDocument/*.h
        ${src_dir}/Graphics/*.cpp ${src_dir}/Graphics/*.h
        ${src_dir}/Platform/*.cpp ${src_dir}/Platform/*.h)
    list(FILTER sources EXCLUDE REGEX ".*/(Platform/Widgets|Themes/Preview)/.*")
    file(GLOB_RECURSE resources CONFIGURE_DEPENDS ${src_dir}/Resources/*.qrc)
    set(${sources_var} ${sources} PARENT_SCOPE)
    set(${resources_var} ${resources} PARENT_SCOPE)
endfunction()
