# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
# E-mail addresses: splitting, checking, normalising and mailto URLs.
show "printf '\"Lee, Ann\" <ann@example.org>; bob@example.net (Bob)\n' | palvo address split"
printf '"Lee, Ann" <ann@example.org>; bob@example.net (Bob)\n' | "$palvo" address split
show "palvo address check 'Ann <ann@example.org>' 'ann@example' 'alice@example.org]<bob@example.com>'"
"$palvo" address check 'Ann <ann@example.org>' 'ann@example' 'alice@example.org]<bob@example.com>' || true
show "palvo address check --list 'ann@example.org, bob@'"
"$palvo" address check --list 'ann@example.org, bob@' || true
show "palvo address check --simple '\"joe\"@example.org' 'joe smith@example.org'"
"$palvo" address check --simple '"joe"@example.org' 'joe smith@example.org' || true
show "printf '=?utf-8?q?J=C3=B6rg?= <joerg@xn--bcher-kva.de>, ann@example.org (Ann)\n' | palvo address normalize"
printf '=?utf-8?q?J=C3=B6rg?= <joerg@xn--bcher-kva.de>, ann@example.org (Ann)\n' | "$palvo" address normalize
show "printf 'J\xc3\xb6rg <joerg@b\xc3\xbccher.de>\n' | palvo address normalize --encode-idn"
printf 'J\xc3\xb6rg <joerg@b\xc3\xbccher.de>\n' | "$palvo" address normalize --encode-idn
show "palvo mailto encode 'Jörg <joerg@example.org>'"
"$palvo" mailto encode 'Jörg <joerg@example.org>'
show "palvo mailto encode 'Jörg <joerg@example.org>' | palvo mailto decode"
"$palvo" mailto encode 'Jörg <joerg@example.org>' | "$palvo" mailto decode
