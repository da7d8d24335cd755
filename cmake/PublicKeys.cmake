# public_key_list(<out> <keys>): the minisign public keys of <keys>, separated
# by blanks, as one blank-separated line; stops the configure step at the first
# that is not one.
function(public_key_list out keys)
    string(REGEX REPLACE "[ \t\r\n]+" ";" keys "${keys}")
    list(REMOVE_ITEM keys "")
    foreach(key IN LISTS keys)
        # Base64 of "Ed", an 8-byte key id and a 32-byte key, as minisign -G writes it.
        if(NOT key MATCHES "^RW[Q-T][A-Za-z0-9+/]+$")
            message(FATAL_ERROR "UPDATE_CHECKER_PUBLIC_KEYS: '${key}' is not a minisign public key; "
                "give the second line of each .pub file (RW..., 56 characters), separated by blanks")
        endif()
        string(LENGTH "${key}" length)
        if(NOT length EQUAL 56)
            message(FATAL_ERROR "UPDATE_CHECKER_PUBLIC_KEYS: '${key}' has ${length} characters, "
                "not the 56 of a minisign public key")
        endif()
    endforeach()
    list(JOIN keys " " line)
    set(${out} "${line}" PARENT_SCOPE)
endfunction()
