# Where an installation puts the programs and the data, relative to each
# other, so that it works under any prefix: the spritedemo command and the
# capture tool in the bin folder, the program the command runs in a folder of
# its own, the two pictures in the data folder.
#   program_install_dir   the program's folder, relative to the prefix
#   program_from_bindir   the program, from the bin folder (the command runs it)
#   data_from_bindir      the data folder, from the bin folder
#   bindir_from_program   the bin folder, from the program's folder (the
#                         window runs the capture tool there)
set(program_install_dir ${CMAKE_INSTALL_LIBEXECDIR}/spritedemo)
file(RELATIVE_PATH program_from_bindir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/spritedemo/spritedemo)
file(RELATIVE_PATH data_from_bindir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/spritedemo)
file(RELATIVE_PATH bindir_from_program ${CMAKE_INSTALL_FULL_LIBEXECDIR}/spritedemo ${CMAKE_INSTALL_FULL_BINDIR})
