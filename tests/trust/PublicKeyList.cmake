cmake_minimum_required(VERSION 3.25)
# cmake -DKEYS=... -P PublicKeyList.cmake: the configure step's check of the
# public keys setting, on its own; prints the list it keeps.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/PublicKeys.cmake")
public_key_list(line "${KEYS}")
message("${line}")
