# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
# Runs "palvo header" over the files in tests/data and compares the output.
# Invoked by CTest with -DPALVO=<tool> -DDATA=<tests/data>.
function(check name input expected)
    execute_process(COMMAND ${PALVO} ${ARGN}
        INPUT_FILE ${DATA}/${input}
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
        message(FATAL_ERROR "${name}: exit ${rc}, stderr \"${err}\"\ngot:\n${out}\nexpected:\n${expected}")
    endif()
endfunction()

check(decode-show-charset rfc2047-cli-decode.txt
"UTF-8\tGrüße aus Köln
ISO-8859-1\t[SPAM]Réunion demain
UTF-8\tGrüße
UTF-8\tline break
\tplain text
" header decode --show-charset)

check(decode-ignore-declared rfc2047-cli-ignore.txt
"ISO-8859-1\tcafé
ISO-8859-1\tcrème br=C3=BBl=C3=A9e
" header decode --ignore-declared --default-charset iso-8859-1 --show-charset)

# Labels that Python's email package and the web write.
check(decode-labels rfc2047-cli-labels.txt
"BIG5_TW\t人人有權享有國籍。
EUCGB2312_CN\t人人有权享有国籍。
X-MAC-UKRAINIAN\tКожна людина має право на громадянство.
" header decode --show-charset)

check(encode rfc2047-cli-encode.txt
"Hello =?iso-8859-1?Q?J=FCrgen?= Smith
=?UTF-8?B?4oKs?= 100
plain
" header encode --charset iso-8859-1)

execute_process(COMMAND ${PALVO} header encode INPUT_FILE ${DATA}/rfc2047-cli-encode.txt
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2)
    message(FATAL_ERROR "encode without --charset: exit ${rc}, expected 2")
endif()
message("5 passed, 0 failed")
