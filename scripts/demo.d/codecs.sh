# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
# More transfer codecs (sourced by scripts/demo).
show "printf 'Grüße' | palvo encode b"
printf 'Grüße' | "$palvo" encode b; echo
show "printf 'begin 644 abc.txt\n#86)C\n\`\nend\n' | palvo decode x-uuencode"
printf 'begin 644 abc.txt\n#86)C\n`\nend\n' | "$palvo" decode x-uuencode; echo
show "palvo encode x-uuencode </dev/null   # decode-only codec: exit status 2"
"$palvo" encode x-uuencode </dev/null || echo "exit status $?"
