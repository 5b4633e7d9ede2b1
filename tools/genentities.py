#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 Palvo Developers
# SPDX-License-Identifier: MIT
"""Writes src/charsets/entitytable_p.h: the HTML character entity table and
its perfect hash.

Input: the directory holding the HTML 4.01 entity sets HTMLlat1.ent,
HTMLsymbol.ent and HTMLspecial.ent (Debian's w3c-sgml-lib installs them in
/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-html401-19991224). The 252
standard entities come from there; the further names that mail and web
text use are listed below.

The hash is "hash and displace": FNV-1a over the name bytes picks a bucket;
the bucket's displacement, mixed with the same hash, picks one slot of the
index; the slot names at most one row, which is then compared in full. The
generator tries displacements 0, 1, 2, ... for the largest buckets first,
so its output depends only on the input and regenerates byte-identically.

Usage: python3 tools/genentities.py DIR > src/charsets/entitytable_p.h
"""

import os
import re
import sys

SETS = ("HTMLlat1.ent", "HTMLsymbol.ent", "HTMLspecial.ent")
STANDARD_COUNT = 252

# Names beyond HTML 4.01 that the table accepts as well: upper-case forms,
# letters with caron or ring, dash names, and the misspellings "Eague",
# "eague" (for "Eacute", "eacute") and "supl" (for "sup1").
EXTRA = (
    ("QUOT", 34), ("dol", 36), ("dollar", 36), ("percnt", 37), ("AMP", 38),
    ("apos", 39), ("LT", 60), ("GT", 62), ("supl", 185), ("Eague", 201),
    ("eague", 233), ("Ccaron", 268), ("ccaron", 269), ("Dcaron", 270),
    ("dcaron", 271), ("Ecaron", 282), ("ecaron", 283), ("Ncaron", 327),
    ("ncaron", 328), ("Rcaron", 344), ("rcaron", 345), ("Tcaron", 356),
    ("tcaron", 357), ("Uring", 366), ("uring", 367), ("Zcaron", 381),
    ("zcaron", 382), ("endash", 8211), ("emdash", 8212),
)

BUCKETS = 128
SLOTS = 512  # a power of two: the slot is taken with a mask
MASK32 = 0xFFFFFFFF

ENTITY = re.compile(r'<!ENTITY\s+([A-Za-z][A-Za-z0-9]*)\s+CDATA\s+"&#(\d+);"')


def fnv1a(name):
    h = 0x811C9DC5
    for byte in name.encode("ascii"):
        h ^= byte
        h = (h * 0x01000193) & MASK32
    return h


def mix(x):
    x ^= x >> 16
    x = (x * 0x7FEB352D) & MASK32
    x ^= x >> 15
    x = (x * 0x846CA68B) & MASK32
    x ^= x >> 16
    return x


def slot_of(h, displacement):
    return mix(h ^ displacement) & (SLOTS - 1)


def read_sets(directory):
    rows = []
    for file_name in SETS:
        with open(os.path.join(directory, file_name), encoding="ascii") as f:
            text = f.read()
        # Entity declarations inside comments ("Typical invocation") use
        # "%" and never match the pattern.
        rows.extend((name, int(number)) for name, number in ENTITY.findall(text))
    return rows


def build_hash(names):
    buckets = [[] for _ in range(BUCKETS)]
    for index, name in enumerate(names):
        buckets[fnv1a(name) % BUCKETS].append(index)
    order = sorted(range(BUCKETS), key=lambda b: (-len(buckets[b]), b))
    displacement = [0] * BUCKETS
    slots = [-1] * SLOTS
    for b in order:
        members = buckets[b]
        if not members:
            break
        for d in range(1 << 16):
            wanted = [slot_of(fnv1a(names[i]), d) for i in members]
            if len(set(wanted)) == len(wanted) and all(slots[s] < 0 for s in wanted):
                break
        else:
            sys.exit("genentities: no displacement fits bucket %d" % b)
        displacement[b] = d
        for i, s in zip(members, wanted):
            slots[s] = i
    return displacement, slots


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    standard = read_sets(sys.argv[1])
    if len(standard) != STANDARD_COUNT:
        sys.exit("genentities: expected %d entities, found %d" % (STANDARD_COUNT, len(standard)))
    rows = standard + list(EXTRA)
    names = [name for name, _ in rows]
    if len(set(names)) != len(names):
        sys.exit("genentities: duplicate entity names")
    for name, code in rows:
        if not 2 <= len(name) <= 8 or not 0 < code <= 0xFFFF:
            sys.exit("genentities: unexpected entity %s = %d" % (name, code))
    displacement, slots = build_hash(names)

    out = []
    w = out.append
    # REUSE-IgnoreStart
    # The table is the project's own output, under its licence.
    w("// SPDX-FileCopyrightText: 2026-2027 Palvo Developers")
    w("// SPDX-License-Identifier: MIT")
    # REUSE-IgnoreEnd
    w("// GENERATED FILE: do not edit.")
    w("// Generator:  tools/genentities.py")
    w("// Inputs:     HTMLlat1.ent, HTMLsymbol.ent, HTMLspecial.ent of HTML 4.01")
    w("//             (Debian w3c-sgml-lib; provenance in data/SOURCES.md)")
    w("// Regenerate: python3 tools/genentities.py"
      " /usr/share/xml/w3c-sgml-lib/schema/dtd/REC-html401-19991224"
      " > src/charsets/entitytable_p.h")
    w("// Internal to Palvo; not installed.")
    w("// The row layout is the generator's; clang-format leaves it alone.")
    w("// clang-format off")
    w("#ifndef PALVO_ENTITYTABLE_P_H")
    w("#define PALVO_ENTITYTABLE_P_H")
    w("")
    w("#include <cstdint>")
    w("")
    w("namespace entities {")
    w("")
    w("struct EntityRow {")
    w("    char name[9]; // NUL-padded")
    w("    std::uint8_t length;")
    w("    char16_t codePoint;")
    w("};")
    w("")
    w("inline constexpr int standardEntityCount = %d; // rows taken from the entity sets" % STANDARD_COUNT)
    w("inline constexpr int minNameLength = 2;")
    w("inline constexpr int maxNameLength = 8;")
    w("")
    w("// The HTML 4.01 entities in the order of their files, then the extra names.")
    w("inline constexpr EntityRow entityTable[] = {")
    for name, code in rows:
        w('    {"%s", %d, 0x%04X},' % (name, len(name), code))
    w("};")
    w("static_assert(sizeof(entityTable) / sizeof(entityTable[0]) == %d);" % len(rows))
    w("")
    w("inline constexpr std::uint32_t hashBuckets = %d;" % BUCKETS)
    w("inline constexpr std::uint32_t hashSlots = %d; // a power of two" % SLOTS)
    w("")
    w("// Per bucket: the value mixed into the name's hash to choose its slot.")
    w("inline constexpr std::uint16_t entityDisplacement[hashBuckets] = {")
    for i in range(0, BUCKETS, 12):
        w("    " + " ".join("%d," % d for d in displacement[i:i + 12]))
    w("};")
    w("")
    w("// Per slot: the row of entityTable, or -1 for no entity.")
    w("inline constexpr std::int16_t entitySlots[hashSlots] = {")
    for i in range(0, SLOTS, 16):
        w("    " + " ".join("%d," % s for s in slots[i:i + 16]))
    w("};")
    w("")
    w("// FNV-1a, 32 bits.")
    w("constexpr std::uint32_t hashStart = 0x811C9DC5u;")
    w("constexpr std::uint32_t hashStep(std::uint32_t h, std::uint8_t byte)")
    w("{")
    w("    return (h ^ byte) * 0x01000193u;")
    w("}")
    w("")
    w("constexpr std::uint32_t slotFor(std::uint32_t h)")
    w("{")
    w("    std::uint32_t x = h ^ entityDisplacement[h % hashBuckets];")
    w("    x ^= x >> 16;")
    w("    x *= 0x7FEB352Du;")
    w("    x ^= x >> 15;")
    w("    x *= 0x846CA68Bu;")
    w("    x ^= x >> 16;")
    w("    return x & (hashSlots - 1);")
    w("}")
    w("")
    w("} // namespace entities")
    w("")
    w("#endif // PALVO_ENTITYTABLE_P_H")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
