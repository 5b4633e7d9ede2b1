// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

#include "prober/engine/singlebytemodels_p.h"

#include "prober/engine/langmodels_p.h"

namespace tevencodingprober {

// The records hold bare pointers, so the table shapes are checked here.
static_assert(sizeof(russianWindows1251Orders) == 256);
static_assert(sizeof(russianKoi8rOrders) == 256);
static_assert(sizeof(russianIso88595Orders) == 256);
static_assert(sizeof(russianMacCyrillicOrders) == 256);
static_assert(sizeof(russianIbm866Orders) == 256);
static_assert(sizeof(russianIbm855Orders) == 256);
static_assert(sizeof(greekIso88597Orders) == 256);
static_assert(sizeof(greekWindows1253Orders) == 256);
static_assert(sizeof(bulgarianIso88595Orders) == 256);
static_assert(sizeof(bulgarianWindows1251Orders) == 256);
static_assert(sizeof(hebrewWindows1255Orders) == 256);
// The matrix is stored row by row, one byte per pair, 4096 in all. With earlier order 2 and later
// order 5, the category is at 2 * 64 + 5 = 133.
static_assert(sizeof(russianPairCategories) == 64 * 64);
static_assert(sizeof(greekPairCategories) == 64 * 64);
static_assert(sizeof(bulgarianPairCategories) == 64 * 64);
static_assert(sizeof(hebrewPairCategories) == 64 * 64);

// Constants at namespace scope have internal linkage by default; the extern declarations in the
// header make these records visible to other files. The initialisers are positional, so they must
// follow the field order of SingleByteModel. The six Russian records differ only in byte map and
// name.
const SingleByteModel russianWindows1251Model
    = {russianWindows1251Orders, russianPairCategories, 0.976601f, "windows-1251"};
const SingleByteModel russianKoi8rModel
    = {russianKoi8rOrders, russianPairCategories, 0.976601f, "KOI8-R"};
const SingleByteModel russianIso88595Model
    = {russianIso88595Orders, russianPairCategories, 0.976601f, "ISO-8859-5"};
const SingleByteModel russianMacCyrillicModel
    = {russianMacCyrillicOrders, russianPairCategories, 0.976601f, "x-mac-cyrillic"};
const SingleByteModel russianIbm866Model
    = {russianIbm866Orders, russianPairCategories, 0.976601f, "IBM866"};
const SingleByteModel russianIbm855Model
    = {russianIbm855Orders, russianPairCategories, 0.976601f, "IBM855"};
const SingleByteModel greekIso88597Model
    = {greekIso88597Orders, greekPairCategories, 0.982851f, "ISO-8859-7"};
const SingleByteModel greekWindows1253Model
    = {greekWindows1253Orders, greekPairCategories, 0.982851f, "windows-1253"};
// This name also belongs to a Russian record, as does the one in the next record, so a name alone
// does not tell which model matched. The pair matrix and expected share do differ.
const SingleByteModel bulgarianIso88595Model
    = {bulgarianIso88595Orders, bulgarianPairCategories, 0.969392f, "ISO-8859-5"};
const SingleByteModel bulgarianWindows1251Model
    = {bulgarianWindows1251Orders, bulgarianPairCategories, 0.969392f, "windows-1251"};
const SingleByteModel hebrewWindows1255Model
    = {hebrewWindows1255Orders, hebrewPairCategories, 0.984004f, "windows-1255"};

// The entries must keep the header's declaration order. A twelfth entry would not compile, but a
// missing one would leave a null pointer at the end, so change SingleByteModelCount along with the
// list.
const SingleByteModel *const singleByteModels[SingleByteModelCount] = {
    &russianWindows1251Model,   &russianKoi8rModel,      &russianIso88595Model,
    &russianMacCyrillicModel,   &russianIbm866Model,     &russianIbm855Model,
    &greekIso88597Model,        &greekWindows1253Model,  &bulgarianIso88595Model,
    &bulgarianWindows1251Model, &hebrewWindows1255Model,
};

} // namespace tevencodingprober
