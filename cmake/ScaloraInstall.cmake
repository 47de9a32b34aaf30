# How Scalora is installed: one program folder, PREFIX/lib/scalora, holds both
# programs, their worker, the sample picture and the help pages, so that each
# program finds all of them beside its own file (its folder is found through
# /proc/self/exe, which sees through links). PREFIX/bin holds relative links
# to the two programs, so the installed tree may be moved as a whole.
include(GNUInstallDirs)

set(SCALORA_PROGRAM_DIR "lib/scalora")

# Installs a program into the program folder; with LINK also a link to it in
# PREFIX/bin.
function(scalora_install_program target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "LINK" "" "")
    install(TARGETS ${target} RUNTIME DESTINATION ${SCALORA_PROGRAM_DIR})
    if(ARG_LINK)
        install(CODE "
            set(scalora_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
            file(RELATIVE_PATH scalora_link_target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\"
                 \"\${CMAKE_INSTALL_PREFIX}/${SCALORA_PROGRAM_DIR}/${target}\")
            file(MAKE_DIRECTORY \"\${scalora_bin}\")
            file(REMOVE \"\${scalora_bin}/${target}\")
            message(STATUS \"Installing: \${scalora_bin}/${target} -> \${scalora_link_target}\")
            file(CREATE_LINK \"\${scalora_link_target}\" \"\${scalora_bin}/${target}\" SYMBOLIC)
            list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${scalora_bin}/${target}\")
        ")
    endif()
endfunction()
