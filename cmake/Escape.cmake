# Build settings are free text: each file they are written into gets them in
# its own escaped form, so that a quote or a backslash stays what it was.

# c_string_literal(<out> <text>): <text> as a C++ string literal, quotes included.
function(c_string_literal out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# desktop_entry_string(<out> <text>): <text> as a value of a .desktop entry.
function(desktop_entry_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# xml_text(<out> <text>): <text> as XML character data or attribute value.
function(xml_text out text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(REPLACE "\"" "&quot;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# roff_text(<out> <text>): <text> as text of a manual page, where a backslash
# starts an escape and a dot or quote at the start of a line a request.
function(roff_text out text)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REPLACE "\n" " " text "${text}")
    set(${out} "\\&${text}" PARENT_SCOPE)
endfunction()

# rc_string(<out> <text>): <text> as a string of a resource script, quotes
# included, where a quote is doubled and a backslash starts an escape.
function(rc_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\"\"" text "${text}")
    string(REPLACE "\n" " " text "${text}")
    set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()
