# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
# Encoding detection on the held-out paragraphs (sourced by scripts/demo).
heldout=$PALVO_ROOT/tests/data/heldout
show "palvo detect --show-confidence ru.windows-1251.txt ja.Shift_JIS.txt zh-tw.Big5.txt"
(cd "$heldout" && "$palvo" detect --show-confidence ru.windows-1251.txt ja.Shift_JIS.txt zh-tw.Big5.txt) || true
show "palvo detect --group japanese --convert ja.EUC-JP.txt | head -n 1 | cut -d ' ' -f 1-6"
(cd "$heldout" && { "$palvo" detect --group japanese --convert ja.EUC-JP.txt || true; } \
    | head -n 1 | cut -d ' ' -f 1-6)
show "printf '\xff\xfeG\0r\0\xfc\0\xdf\0e\0\n\0' | palvo detect --convert   # the mark is dropped"
printf '\xff\xfeG\0r\0\xfc\0\xdf\0e\0\n\0' | "$palvo" detect --convert || true
show "printf '\xff\xff\xff\xff' | palvo detect --group Japanese   # exit status 1"
printf '\xff\xff\xff\xff' | "$palvo" detect --group Japanese || echo "exit status $?"
