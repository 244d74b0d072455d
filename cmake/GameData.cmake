# Packs the project's own content (content/Bin/...) into <game>/data/game.dat with the
# build-time packer, again whenever a content file changes, added or removed.
file(GLOB_RECURSE DROVASK_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/Bin/*)
set(DROVASK_GAME_DATA ${DROVASK_GAME_DIR}/data/game.dat)
add_custom_command(
  OUTPUT ${DROVASK_GAME_DATA}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DROVASK_GAME_DIR}/data
  COMMAND drovask-pack ${CMAKE_SOURCE_DIR}/content ${DROVASK_GAME_DATA} ${CMAKE_BINARY_DIR}/drovask-pack.Log
  DEPENDS drovask-pack ${DROVASK_CONTENT_FILES}
  COMMENT "Packing content/Bin into data/game.dat"
  VERBATIM)
add_custom_target(game_data ALL DEPENDS ${DROVASK_GAME_DATA})
