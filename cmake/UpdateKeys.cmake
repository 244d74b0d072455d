# The key pair of self-updates. The game is built with the public key from the file named by
# DROVASK_UPDATE_PUBLIC_KEY; "-compile" signs the update file with the private key file named
# by DROVASK_UPDATE_SIGNING_KEY (the environment variable of the same name overrides it when
# "-compile" runs). A build given no public key makes its own pair once, in the build folder
# and outside the program folder, so no private key ever lands in a release.
set(DROVASK_UPDATE_PUBLIC_KEY "" CACHE FILEPATH "Public key file the game verifies updates with (empty: the build makes its own pair)")
set(DROVASK_UPDATE_SIGNING_KEY "" CACHE FILEPATH "Private key file \"-compile\" signs the update file with")

if(DROVASK_UPDATE_PUBLIC_KEY)
  if(NOT EXISTS ${DROVASK_UPDATE_PUBLIC_KEY})
    message(FATAL_ERROR "DROVASK_UPDATE_PUBLIC_KEY names no file: ${DROVASK_UPDATE_PUBLIC_KEY}")
  endif()
  set(DROVASK_UPDATE_PUBLIC_KEY_FILE ${DROVASK_UPDATE_PUBLIC_KEY})
  set(DROVASK_UPDATE_SIGNING_KEY_FILE ${DROVASK_UPDATE_SIGNING_KEY})
  set(DROVASK_UPDATE_KEYS_MADE_HERE OFF)
else()
  set(DROVASK_UPDATE_PUBLIC_KEY_FILE ${CMAKE_BINARY_DIR}/update-keys/update.pub)
  set(DROVASK_UPDATE_SIGNING_KEY_FILE ${CMAKE_BINARY_DIR}/update-keys/update.key)
  if(DROVASK_UPDATE_SIGNING_KEY)
    message(WARNING "DROVASK_UPDATE_SIGNING_KEY is ignored without DROVASK_UPDATE_PUBLIC_KEY: "
                    "the build signs with its own pair in ${CMAKE_BINARY_DIR}/update-keys.")
  endif()
  set(DROVASK_UPDATE_KEYS_MADE_HERE ON)
endif()
