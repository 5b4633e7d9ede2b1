# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
# Runs "palvo charset NAME" and compares the report. Invoked by CTest with
# -DPALVO=<tool>.
set(failed 0)
set(passed 0)
function(check name expected_rc expected)
    execute_process(COMMAND ${PALVO} charset ${name}
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL expected_rc OR NOT out STREQUAL expected)
        message(SEND_ERROR "\"${name}\": exit ${rc}, stderr \"${err}\"\ngot:\n${out}\nexpected:\n${expected}")
        math(EXPR failed "${failed} + 1")
    else()
        math(EXPR passed "${passed} + 1")
    endif()
    set(failed ${failed} PARENT_SCOPE)
    set(passed ${passed} PARENT_SCOPE)
endfunction()

# A row of the names of mail and fonts, and rows added for labels of the web
# and of Python: the same route.
check("koi unified" 0 "codec: KOI8-R\nroute: alias table\n")
check("x-mac-ukrainian" 0 "codec: x-mac-cyrillic\nroute: alias table\n")
check("big5_tw" 0 "codec: Big5\nroute: alias table\n")
check("cp949" 0 "codec: windows-949\nroute: alias table\n")
# Left without a row: Python has no codec for it.
check("viscii" 1 "")
message("${passed} passed, ${failed} failed")
