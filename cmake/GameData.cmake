# Packs the project's own content (content/Bin/...) into <game>/data/game.dat with the
# build-time packer, again whenever a content file changes, is added or is removed.
file(GLOB_RECURSE DROVASK_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/Bin/*)
# The list of files as a file of its own, rewritten only when the list changes, so that a
# removed file repacks the archive too.
string(JOIN "\n" DROVASK_CONTENT_LISTING ${DROVASK_CONTENT_FILES})
set(DROVASK_CONTENT_LIST_FILE ${CMAKE_BINARY_DIR}/game_data_files.txt)
file(CONFIGURE OUTPUT ${DROVASK_CONTENT_LIST_FILE} CONTENT "${DROVASK_CONTENT_LISTING}\n" @ONLY)

set(DROVASK_GAME_DATA ${DROVASK_GAME_DIR}/data/game.dat)
add_custom_command(
  OUTPUT ${DROVASK_GAME_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DROVASK_GAME_DIR}/data
  COMMAND drovask-pack ${CMAKE_SOURCE_DIR}/content ${DROVASK_GAME_DATA} ${CMAKE_BINARY_DIR}/drovask-pack.Log
  DEPENDS drovask-pack ${DROVASK_CONTENT_FILES} ${DROVASK_CONTENT_LIST_FILE}
  COMMENT "Packing content/Bin into data/game.dat"
  VERBATIM)
add_custom_target(game_data ALL DEPENDS ${DROVASK_GAME_DATA})
