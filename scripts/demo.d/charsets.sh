# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
# Character sets: the catalogue, name resolution and HTML entities.
show "palvo charsets | head -n 8"
{ "$palvo" charsets || true; } | head -n 8
for name in "koi unified" "x-UTF-8_charset" "us-ascii" "gb2312" "paratype-154"; do
    show "palvo charset '$name'"
    "$palvo" charset "$name" 2>/dev/null || true
done
show "palvo charset no-such-charset"
"$palvo" charset no-such-charset || true
show "printf 'Caf&eacute; &lt;b&gt; &euro;5 &#128512; &bogus;\n' | palvo entities"
printf 'Caf&eacute; &lt;b&gt; &euro;5 &#128512; &bogus;\n' | "$palvo" entities
