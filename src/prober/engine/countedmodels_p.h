// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT
// GENERATED FILE: do not edit.
// Generator:  tools/genprobertables.py
// Inputs:     data/counts/*-{chars,pairs}.txt (provenance in data/SOURCES.md)
// Regenerate: python3 tools/genprobertables.py
//
// The models of the counted languages, in the order of the generator's
// table: each language's encodings together.
#ifndef PALVO_COUNTEDMODELS_P_H
#define PALVO_COUNTEDMODELS_P_H

#include "prober/engine/langmodels_p.h"
#include "prober/engine/singlebytemodels_p.h"

#include <array>

namespace tevencodingprober {

inline constexpr SingleByteModel germanWindows1252Model = {germanWindows1252Orders, germanPairCategories, 0.98685f, "windows-1252"};

inline constexpr SingleByteModel germanIso885915Model = {germanIso885915Orders, germanPairCategories, 0.98685f, "ISO-8859-15"};

inline constexpr SingleByteModel germanIbm850Model = {germanIbm850Orders, germanPairCategories, 0.98685f, "IBM850"};

inline constexpr SingleByteModel frenchWindows1252Model = {frenchWindows1252Orders, frenchPairCategories, 0.997219f, "windows-1252"};

inline constexpr SingleByteModel frenchIso885915Model = {frenchIso885915Orders, frenchPairCategories, 0.997219f, "ISO-8859-15"};

inline constexpr SingleByteModel frenchIbm850Model = {frenchIbm850Orders, frenchPairCategories, 0.997219f, "IBM850"};

inline constexpr SingleByteModel spanishWindows1252Model = {spanishWindows1252Orders, spanishPairCategories, 0.991819f, "windows-1252"};

inline constexpr SingleByteModel spanishIso885915Model = {spanishIso885915Orders, spanishPairCategories, 0.991819f, "ISO-8859-15"};

inline constexpr SingleByteModel spanishIbm850Model = {spanishIbm850Orders, spanishPairCategories, 0.991819f, "IBM850"};

inline constexpr SingleByteModel portugueseWindows1252Model = {portugueseWindows1252Orders, portuguesePairCategories, 0.995906f, "windows-1252"};

inline constexpr SingleByteModel portugueseIso885915Model = {portugueseIso885915Orders, portuguesePairCategories, 0.995906f, "ISO-8859-15"};

inline constexpr SingleByteModel portugueseIbm850Model = {portugueseIbm850Orders, portuguesePairCategories, 0.995906f, "IBM850"};

inline constexpr SingleByteModel italianWindows1252Model = {italianWindows1252Orders, italianPairCategories, 1.0f, "windows-1252"};

inline constexpr SingleByteModel italianIso885915Model = {italianIso885915Orders, italianPairCategories, 1.0f, "ISO-8859-15"};

inline constexpr SingleByteModel italianIbm850Model = {italianIbm850Orders, italianPairCategories, 1.0f, "IBM850"};

inline constexpr SingleByteModel dutchWindows1252Model = {dutchWindows1252Orders, dutchPairCategories, 0.99864f, "windows-1252"};

inline constexpr SingleByteModel dutchIso885915Model = {dutchIso885915Orders, dutchPairCategories, 0.99864f, "ISO-8859-15"};

inline constexpr SingleByteModel dutchIbm850Model = {dutchIbm850Orders, dutchPairCategories, 0.99864f, "IBM850"};

inline constexpr SingleByteModel danishWindows1252Model = {danishWindows1252Orders, danishPairCategories, 0.991471f, "windows-1252"};

inline constexpr SingleByteModel danishIso885915Model = {danishIso885915Orders, danishPairCategories, 0.991471f, "ISO-8859-15"};

inline constexpr SingleByteModel danishIbm850Model = {danishIbm850Orders, danishPairCategories, 0.991471f, "IBM850"};

inline constexpr SingleByteModel swedishWindows1252Model = {swedishWindows1252Orders, swedishPairCategories, 0.991335f, "windows-1252"};

inline constexpr SingleByteModel swedishIso885915Model = {swedishIso885915Orders, swedishPairCategories, 0.991335f, "ISO-8859-15"};

inline constexpr SingleByteModel swedishIbm850Model = {swedishIbm850Orders, swedishPairCategories, 0.991335f, "IBM850"};

inline constexpr SingleByteModel finnishWindows1252Model = {finnishWindows1252Orders, finnishPairCategories, 0.998553f, "windows-1252"};

inline constexpr SingleByteModel finnishIso885915Model = {finnishIso885915Orders, finnishPairCategories, 0.998553f, "ISO-8859-15"};

inline constexpr SingleByteModel finnishIbm850Model = {finnishIbm850Orders, finnishPairCategories, 0.998553f, "IBM850"};

inline constexpr SingleByteModel norwegianWindows1252Model = {norwegianWindows1252Orders, norwegianPairCategories, 0.986328f, "windows-1252"};

inline constexpr SingleByteModel norwegianIso885915Model = {norwegianIso885915Orders, norwegianPairCategories, 0.986328f, "ISO-8859-15"};

inline constexpr SingleByteModel norwegianIbm850Model = {norwegianIbm850Orders, norwegianPairCategories, 0.986328f, "IBM850"};

inline constexpr SingleByteModel welshIso885914Model = {welshIso885914Orders, welshPairCategories, 1.0f, "ISO-8859-14"};

inline constexpr SingleByteModel irishIso885914Model = {irishIso885914Orders, irishPairCategories, 0.993243f, "ISO-8859-14"};

inline constexpr SingleByteModel esperantoIso88593Model = {esperantoIso88593Orders, esperantoPairCategories, 0.993548f, "ISO-8859-3"};

inline constexpr SingleByteModel polishIso88592Model = {polishIso88592Orders, polishPairCategories, 0.987773f, "ISO-8859-2"};

inline constexpr SingleByteModel polishWindows1250Model = {polishWindows1250Orders, polishPairCategories, 0.987773f, "windows-1250"};

inline constexpr SingleByteModel czechIso88592Model = {czechIso88592Orders, czechPairCategories, 0.974758f, "ISO-8859-2"};

inline constexpr SingleByteModel czechWindows1250Model = {czechWindows1250Orders, czechPairCategories, 0.974758f, "windows-1250"};

inline constexpr SingleByteModel slovakIso88592Model = {slovakIso88592Orders, slovakPairCategories, 0.964678f, "ISO-8859-2"};

inline constexpr SingleByteModel slovakWindows1250Model = {slovakWindows1250Orders, slovakPairCategories, 0.964678f, "windows-1250"};

inline constexpr SingleByteModel hungarianIso88592Model = {hungarianIso88592Orders, hungarianPairCategories, 0.968707f, "ISO-8859-2"};

inline constexpr SingleByteModel hungarianWindows1250Model = {hungarianWindows1250Orders, hungarianPairCategories, 0.968707f, "windows-1250"};

inline constexpr SingleByteModel slovenianIso88592Model = {slovenianIso88592Orders, slovenianPairCategories, 0.996188f, "ISO-8859-2"};

inline constexpr SingleByteModel slovenianWindows1250Model = {slovenianWindows1250Orders, slovenianPairCategories, 0.996188f, "windows-1250"};

inline constexpr SingleByteModel croatianIso88592Model = {croatianIso88592Orders, croatianPairCategories, 0.992679f, "ISO-8859-2"};

inline constexpr SingleByteModel croatianWindows1250Model = {croatianWindows1250Orders, croatianPairCategories, 0.992679f, "windows-1250"};

inline constexpr SingleByteModel romanianIso885916Model = {romanianIso885916Orders, romanianPairCategories, 0.993578f, "ISO-8859-16"};

inline constexpr SingleByteModel lithuanianIso885913Model = {lithuanianIso885913Orders, lithuanianPairCategories, 0.980544f, "ISO-8859-13"};

inline constexpr SingleByteModel lithuanianWindows1257Model = {lithuanianWindows1257Orders, lithuanianPairCategories, 0.980544f, "windows-1257"};

inline constexpr SingleByteModel lithuanianIso88594Model = {lithuanianIso88594Orders, lithuanianPairCategories, 0.980544f, "ISO-8859-4"};

inline constexpr SingleByteModel latvianIso885913Model = {latvianIso885913Orders, latvianPairCategories, 0.98185f, "ISO-8859-13"};

inline constexpr SingleByteModel latvianWindows1257Model = {latvianWindows1257Orders, latvianPairCategories, 0.98185f, "windows-1257"};

inline constexpr SingleByteModel latvianIso88594Model = {latvianIso88594Orders, latvianPairCategories, 0.98185f, "ISO-8859-4"};

inline constexpr SingleByteModel estonianIso885913Model = {estonianIso885913Orders, estonianPairCategories, 0.997653f, "ISO-8859-13"};

inline constexpr SingleByteModel estonianWindows1257Model = {estonianWindows1257Orders, estonianPairCategories, 0.997653f, "windows-1257"};

inline constexpr SingleByteModel estonianIso88594Model = {estonianIso88594Orders, estonianPairCategories, 0.997653f, "ISO-8859-4"};

inline constexpr SingleByteModel turkishIso88599Model = {turkishIso88599Orders, turkishPairCategories, 0.988786f, "ISO-8859-9"};

inline constexpr SingleByteModel turkishWindows1254Model = {turkishWindows1254Orders, turkishPairCategories, 0.988786f, "windows-1254"};

inline constexpr SingleByteModel ukrainianKoi8UModel = {ukrainianKoi8UOrders, ukrainianPairCategories, 0.975599f, "KOI8-U"};

inline constexpr SingleByteModel ukrainianWindows1251Model = {ukrainianWindows1251Orders, ukrainianPairCategories, 0.975599f, "windows-1251"};

inline constexpr SingleByteModel serbianWindows1251Model = {serbianWindows1251Orders, serbianPairCategories, 0.98018f, "windows-1251"};

inline constexpr SingleByteModel serbianIso88595Model = {serbianIso88595Orders, serbianPairCategories, 0.98018f, "ISO-8859-5"};

inline constexpr SingleByteModel macedonianWindows1251Model = {macedonianWindows1251Orders, macedonianPairCategories, 0.988584f, "windows-1251"};

inline constexpr SingleByteModel macedonianIso88595Model = {macedonianIso88595Orders, macedonianPairCategories, 0.988584f, "ISO-8859-5"};

inline constexpr SingleByteModel belarusianWindows1251Model = {belarusianWindows1251Orders, belarusianPairCategories, 0.973888f, "windows-1251"};

inline constexpr SingleByteModel arabicIso88596Model = {arabicIso88596Orders, arabicPairCategories, 0.98074f, "ISO-8859-6"};

inline constexpr SingleByteModel arabicWindows1256Model = {arabicWindows1256Orders, arabicPairCategories, 0.98074f, "windows-1256"};

inline constexpr SingleByteModel persianWindows1256Model = {persianWindows1256Orders, persianPairCategories, 0.994546f, "windows-1256"};

inline constexpr SingleByteModel thaiTis620Model = {thaiTis620Orders, thaiPairCategories, 0.863378f, "TIS-620"};

inline constexpr SingleByteModel vietnameseWindows1258Model = {vietnameseWindows1258Orders, vietnamesePairCategories, 0.999401f, "windows-1258"};

inline constexpr const SingleByteModel *germanModels[] = {&germanWindows1252Model, &germanIso885915Model, &germanIbm850Model};

inline constexpr const SingleByteModel *frenchModels[] = {&frenchWindows1252Model, &frenchIso885915Model, &frenchIbm850Model};

inline constexpr const SingleByteModel *spanishModels[] = {&spanishWindows1252Model, &spanishIso885915Model, &spanishIbm850Model};

inline constexpr const SingleByteModel *portugueseModels[] = {&portugueseWindows1252Model, &portugueseIso885915Model, &portugueseIbm850Model};

inline constexpr const SingleByteModel *italianModels[] = {&italianWindows1252Model, &italianIso885915Model, &italianIbm850Model};

inline constexpr const SingleByteModel *dutchModels[] = {&dutchWindows1252Model, &dutchIso885915Model, &dutchIbm850Model};

inline constexpr const SingleByteModel *danishModels[] = {&danishWindows1252Model, &danishIso885915Model, &danishIbm850Model};

inline constexpr const SingleByteModel *swedishModels[] = {&swedishWindows1252Model, &swedishIso885915Model, &swedishIbm850Model};

inline constexpr const SingleByteModel *finnishModels[] = {&finnishWindows1252Model, &finnishIso885915Model, &finnishIbm850Model};

inline constexpr const SingleByteModel *norwegianModels[] = {&norwegianWindows1252Model, &norwegianIso885915Model, &norwegianIbm850Model};

inline constexpr const SingleByteModel *welshModels[] = {&welshIso885914Model};

inline constexpr const SingleByteModel *irishModels[] = {&irishIso885914Model};

inline constexpr const SingleByteModel *esperantoModels[] = {&esperantoIso88593Model};

inline constexpr const SingleByteModel *polishModels[] = {&polishIso88592Model, &polishWindows1250Model};

inline constexpr const SingleByteModel *czechModels[] = {&czechIso88592Model, &czechWindows1250Model};

inline constexpr const SingleByteModel *slovakModels[] = {&slovakIso88592Model, &slovakWindows1250Model};

inline constexpr const SingleByteModel *hungarianModels[] = {&hungarianIso88592Model, &hungarianWindows1250Model};

inline constexpr const SingleByteModel *slovenianModels[] = {&slovenianIso88592Model, &slovenianWindows1250Model};

inline constexpr const SingleByteModel *croatianModels[] = {&croatianIso88592Model, &croatianWindows1250Model};

inline constexpr const SingleByteModel *romanianModels[] = {&romanianIso885916Model};

inline constexpr const SingleByteModel *lithuanianModels[] = {&lithuanianIso885913Model, &lithuanianWindows1257Model, &lithuanianIso88594Model};

inline constexpr const SingleByteModel *latvianModels[] = {&latvianIso885913Model, &latvianWindows1257Model, &latvianIso88594Model};

inline constexpr const SingleByteModel *estonianModels[] = {&estonianIso885913Model, &estonianWindows1257Model, &estonianIso88594Model};

inline constexpr const SingleByteModel *turkishModels[] = {&turkishIso88599Model, &turkishWindows1254Model};

inline constexpr const SingleByteModel *ukrainianModels[] = {&ukrainianKoi8UModel, &ukrainianWindows1251Model};

inline constexpr const SingleByteModel *serbianModels[] = {&serbianWindows1251Model, &serbianIso88595Model};

inline constexpr const SingleByteModel *macedonianModels[] = {&macedonianWindows1251Model, &macedonianIso88595Model};

inline constexpr const SingleByteModel *belarusianModels[] = {&belarusianWindows1251Model};

inline constexpr const SingleByteModel *arabicModels[] = {&arabicIso88596Model, &arabicWindows1256Model};

inline constexpr const SingleByteModel *persianModels[] = {&persianWindows1256Model};

inline constexpr const SingleByteModel *thaiModels[] = {&thaiTis620Model};

inline constexpr const SingleByteModel *vietnameseModels[] = {&vietnameseWindows1258Model};

// Each counted language by the code of its counts, with its models.
struct CountedLanguage {
    const char *code;
    const SingleByteModel *const *models;
    int modelCount;
};

inline constexpr std::array<CountedLanguage, 32> countedLanguages = {{
    {"de", germanModels, 3},
    {"fr", frenchModels, 3},
    {"es", spanishModels, 3},
    {"pt", portugueseModels, 3},
    {"it", italianModels, 3},
    {"nl", dutchModels, 3},
    {"da", danishModels, 3},
    {"sv", swedishModels, 3},
    {"fi", finnishModels, 3},
    {"nb", norwegianModels, 3},
    {"cy", welshModels, 1},
    {"ga", irishModels, 1},
    {"eo", esperantoModels, 1},
    {"pl", polishModels, 2},
    {"cs", czechModels, 2},
    {"sk", slovakModels, 2},
    {"hu", hungarianModels, 2},
    {"sl", slovenianModels, 2},
    {"hr", croatianModels, 2},
    {"ro", romanianModels, 1},
    {"lt", lithuanianModels, 3},
    {"lv", latvianModels, 3},
    {"et", estonianModels, 3},
    {"tr", turkishModels, 2},
    {"uk", ukrainianModels, 2},
    {"sr", serbianModels, 2},
    {"mk", macedonianModels, 2},
    {"be", belarusianModels, 1},
    {"ar", arabicModels, 2},
    {"fa", persianModels, 1},
    {"th", thaiModels, 1},
    {"vi", vietnameseModels, 1},
}};

inline constexpr std::array<const SingleByteModel *, 69> countedModels = {
    &germanWindows1252Model,
    &germanIso885915Model,
    &frenchWindows1252Model,
    &frenchIso885915Model,
    &spanishWindows1252Model,
    &spanishIso885915Model,
    &portugueseWindows1252Model,
    &portugueseIso885915Model,
    &italianWindows1252Model,
    &italianIso885915Model,
    &dutchWindows1252Model,
    &dutchIso885915Model,
    &danishWindows1252Model,
    &danishIso885915Model,
    &swedishWindows1252Model,
    &swedishIso885915Model,
    &finnishWindows1252Model,
    &finnishIso885915Model,
    &norwegianWindows1252Model,
    &norwegianIso885915Model,
    &welshIso885914Model,
    &irishIso885914Model,
    &esperantoIso88593Model,
    &polishIso88592Model,
    &polishWindows1250Model,
    &czechIso88592Model,
    &czechWindows1250Model,
    &slovakIso88592Model,
    &slovakWindows1250Model,
    &hungarianIso88592Model,
    &hungarianWindows1250Model,
    &slovenianIso88592Model,
    &slovenianWindows1250Model,
    &croatianIso88592Model,
    &croatianWindows1250Model,
    &romanianIso885916Model,
    &lithuanianIso885913Model,
    &lithuanianWindows1257Model,
    &lithuanianIso88594Model,
    &latvianIso885913Model,
    &latvianWindows1257Model,
    &latvianIso88594Model,
    &estonianIso885913Model,
    &estonianWindows1257Model,
    &estonianIso88594Model,
    &turkishIso88599Model,
    &turkishWindows1254Model,
    &ukrainianKoi8UModel,
    &ukrainianWindows1251Model,
    &serbianWindows1251Model,
    &serbianIso88595Model,
    &macedonianWindows1251Model,
    &macedonianIso88595Model,
    &belarusianWindows1251Model,
    &arabicIso88596Model,
    &arabicWindows1256Model,
    &persianWindows1256Model,
    &thaiTis620Model,
    &vietnameseWindows1258Model,
    &germanIbm850Model,
    &frenchIbm850Model,
    &spanishIbm850Model,
    &portugueseIbm850Model,
    &italianIbm850Model,
    &dutchIbm850Model,
    &danishIbm850Model,
    &swedishIbm850Model,
    &finnishIbm850Model,
    &norwegianIbm850Model,
};

} // namespace tevencodingprober

#endif // PALVO_COUNTEDMODELS_P_H
