# Turns a language file's UTF-8 source into the form the editor reads:
# UTF-16 little endian with a byte-order mark, every line ended by CR LF.
# Usage: cmake -DSOURCE=src/Name.txt -DOUTPUT=Name.lng -P MakeLng.cmake
# The encoding is done by iconv, which every Debian system has (libc-bin).
if(NOT SOURCE OR NOT OUTPUT)
    message(FATAL_ERROR "MakeLng: SOURCE and OUTPUT are required")
endif()

file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\r" "\n" text "${text}")
if(NOT text MATCHES "\n$")
    string(APPEND text "\n")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
# U+FEFF in UTF-8; iconv writes it as the byte-order mark FF FE.
string(ASCII 239 187 191 mark)

set(staged "${OUTPUT}.utf8")
file(WRITE "${staged}" "${mark}${text}")
find_program(ICONV iconv REQUIRED)
execute_process(COMMAND "${ICONV}" -f UTF-8 -t UTF-16LE "${staged}"
                OUTPUT_FILE "${OUTPUT}.tmp" RESULT_VARIABLE failed)
file(REMOVE "${staged}")
if(failed)
    file(REMOVE "${OUTPUT}.tmp")
    message(FATAL_ERROR "MakeLng: ${SOURCE} is not valid UTF-8")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
