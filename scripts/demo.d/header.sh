# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
# RFC 2047 header values (sourced by scripts/demo).
show "printf '%s\n' '=?utf-8?b?R3LDvMOfZSBhdXMgS8O2bG4=?=' '[SPAM]=?iso-8859-1?q?R=E9union?= demain' | palvo header decode --show-charset"
printf '%s\n' '=?utf-8?b?R3LDvMOfZSBhdXMgS8O2bG4=?=' '[SPAM]=?iso-8859-1?q?R=E9union?= demain' \
    | "$palvo" header decode --show-charset
show "printf '%s\n' '=?utf-8?B?R3LD?= =?utf-8?B?vMOfZQ==?=' | palvo header decode"
printf '%s\n' '=?utf-8?B?R3LD?= =?utf-8?B?vMOfZQ==?=' | "$palvo" header decode
show "printf 'Hello Jürgen Smith\n€ 100\n' | palvo header encode --charset iso-8859-1"
printf 'Hello Jürgen Smith\n€ 100\n' | "$palvo" header encode --charset iso-8859-1
