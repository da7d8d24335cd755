cmake_minimum_required(VERSION 3.25)
# Signs the trust tests' files with the real minisign (MINISIGN) into DIR, on
# the build machine, so that the tests read the same files on Linux and under
# Wine: the publisher's key pair "key" and a second one, "other"; for each name
# below, NAME.signed, its content followed by minisign's signature block.
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")

include("${CMAKE_CURRENT_LIST_DIR}/../support/MinisignFiles.cmake")
minisign_keys("${DIR}" key other)

# signed(<name> <content> [minisign arguments...]): signed as update.txt.
function(signed name content)
    set(folder "${DIR}/${name}")
    file(MAKE_DIRECTORY "${folder}")
    file(WRITE "${folder}/update.txt" "${content}")
    minisign(-S -s "${DIR}/key.key" -m "${folder}/update.txt" ${ARGN})
    file(READ "${folder}/update.txt.minisig" block)
    file(WRITE "${DIR}/${name}.signed" "${content}${block}")
endfunction()

string(TIMESTAMP now "%s" UTC)
set(section "[update]<ver>2.0.0.0</ver>[/update]\n")
signed(default "${section}")
signed(both-fields "${section}" -t "release 2.0\ttimestamp:${now}\tfile:update.txt")
signed(timestamp-12a "${section}" -t "timestamp:12a\tfile:update.txt")
signed(timestamp-empty "${section}" -t "timestamp:\tfile:update.txt")
signed(timestamp-minus-5 "${section}" -t "timestamp:-5\tfile:update.txt")
signed(timestamp-plus-5 "${section}" -t "timestamp:+5\tfile:update.txt")
signed(timestamp-2-to-the-70 "${section}" -t "timestamp:1180591620717411303424\tfile:update.txt")
signed(filename "${section}" -t "timestamp:${now}\tfilename:update.txt")
signed(file-bak "${section}" -t "timestamp:${now}\tfile:update.txt.bak")
signed(no-file "${section}" -t "timestamp:${now}")
signed(no-timestamp "${section}" -t "file:update.txt")
signed(words-without-final-break "[update][/update] untrusted comment: in the text")
signed(words-twice "untrusted comment: untrusted comment:")
signed(no-final-break "[update]<ver>1.0.0.0</ver>[/update] no final line break")
signed(looks-like-a-block "untrusted comment: looks like a block\r\n")
signed(empty "")
signed(short "x")

# Files of the body limit's size, 1 MiB with their blocks: one of ordinary
# lines, and one whose last line, without a final line break, is full of the
# block's words, where each occurrence could begin a block.
string(REPEAT "free text of the publisher's, line after line\n" 22770 lines)
signed(big-plain "${section}${lines}")
string(REPEAT "untrusted comment:" 58200 words)
signed(big-words "${section}${words}")
