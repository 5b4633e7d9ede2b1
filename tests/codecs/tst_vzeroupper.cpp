// SPDX-FileCopyrightText: 2026-2027 Palvo Developers
// SPDX-License-Identifier: MIT

// Reads the built library's disassembly and follows every function that
// writes ymm0-15 or zmm0-15 along each path of its control flow, cold parts
// included: on no path may it return, call or jump out with the upper
// halves dirty, since legacy SSE code run after that pays a state change
// or a false dependency on every instruction.
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtTest/QtTest>

#include <cstring>
#include <map>
#include <vector>

namespace {

struct Instruction {
    quint64 address = 0;
    QByteArray mnemonic;
    QByteArray operands;
    int function = -1; // index into Disassembly::functions
};

struct Function {
    QByteArray name;
    QByteArray family; // the name without GCC's ".cold" suffix
    quint64 start = 0;
    bool wide = false; // mentions ymm0-15 or zmm0-15
};

struct Disassembly {
    std::map<quint64, Instruction> code;
    QVector<Function> functions;
    quint64 rodataStart = 0; // where rodata's first byte is mapped
    QByteArray rodata; // for the tables of switches
};

const QRegularExpression &wideRegister()
{
    static const QRegularExpression re(QStringLiteral("%[yz]mm([0-9]+)\\b"));
    return re;
}

bool writesWideLow(const Instruction &insn)
{
    // A VEX xmm write clears the upper half; only ymm/zmm 0-15 can dirty
    // the state legacy SSE sees (16-31 have no legacy encoding).
    QRegularExpressionMatchIterator it
        = wideRegister().globalMatch(QString::fromLatin1(insn.operands));
    while (it.hasNext()) {
        if (it.next().captured(1).toInt() < 16)
            return true;
    }
    return false;
}

QByteArray familyOf(const QByteArray &name)
{
    const int cold = name.indexOf(".cold");
    return cold < 0 ? name : name.left(cold);
}

bool parse(const QByteArray &text, Disassembly &d)
{
    static const QRegularExpression symbol(QStringLiteral("^([0-9a-f]+) <(.+)>:$"));
    static const QRegularExpression line(
        QStringLiteral("^\\s*([0-9a-f]+):\\s+([a-z][a-z0-9.]*)(?:\\s+(.*))?$"));
    // Prefixes written before the mnemonic.
    static const QSet<QString> prefixes
        = {QStringLiteral("rep"),     QStringLiteral("repz"),  QStringLiteral("repnz"),
           QStringLiteral("repe"),    QStringLiteral("repne"), QStringLiteral("lock"),
           QStringLiteral("notrack"), QStringLiteral("bnd"),   QStringLiteral("data16"),
           QStringLiteral("cs"),      QStringLiteral("ds")};
    int current = -1;
    for (const QByteArray &raw : text.split('\n')) {
        const QString l = QString::fromLatin1(raw).trimmed();
        if (l.isEmpty())
            continue;
        const QRegularExpressionMatch s = symbol.match(l);
        if (s.hasMatch()) {
            Function f;
            f.name = s.captured(2).toLatin1();
            f.family = familyOf(f.name);
            f.start = s.captured(1).toULongLong(nullptr, 16);
            d.functions.append(f);
            current = d.functions.size() - 1;
            continue;
        }
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch() || current < 0)
            continue;
        Instruction insn;
        insn.address = m.captured(1).toULongLong(nullptr, 16);
        QString mnemonic = m.captured(2);
        QString operands = m.captured(3).trimmed();
        while (prefixes.contains(mnemonic) && !operands.isEmpty()) {
            const int space = operands.indexOf(QLatin1Char(' '));
            mnemonic = operands.left(space);
            operands = space < 0 ? QString() : operands.mid(space + 1).trimmed();
        }
        insn.mnemonic = mnemonic.toLatin1();
        insn.operands = operands.toLatin1();
        insn.function = current;
        if (writesWideLow(insn))
            d.functions[current].wide = true;
        d.code[insn.address] = insn;
    }
    return !d.code.empty();
}

// The contents of .rodata from "objdump -s": an address, then up to four
// words of hexadecimal bytes.
void parseRodata(const QByteArray &text, Disassembly &d)
{
    static const QRegularExpression line(QStringLiteral("^ ([0-9a-f]+) ((?:[0-9a-f]{2,8} ){1,4})"));
    for (const QByteArray &raw : text.split('\n')) {
        const QRegularExpressionMatch m = line.match(QString::fromLatin1(raw));
        if (!m.hasMatch())
            continue;
        const quint64 at = m.captured(1).toULongLong(nullptr, 16);
        if (d.rodata.isEmpty())
            d.rodataStart = at;
        if (at != d.rodataStart + quint64(d.rodata.size()))
            return; // not contiguous: keep what is
        d.rodata += QByteArray::fromHex(m.captured(2).remove(QLatin1Char(' ')).toLatin1());
    }
}

// The direct target of a jump or call, or 0 for an indirect one.
quint64 targetOf(const Instruction &insn)
{
    if (insn.operands.startsWith('*'))
        return 0;
    bool ok = false;
    const quint64 target = insn.operands.split(' ').value(0).toULongLong(&ok, 16);
    return ok ? target : 0;
}

bool isClearing(const QByteArray &m)
{
    return m == "vzeroupper" || m == "vzeroall";
}

// The targets of the indirect jump at @p it when it dispatches through a
// table of 4-byte offsets, as GCC and clang compile a switch: the table's
// rip-relative address and the bound of the index appear just before it.
// Empty for any other indirect jump.
std::vector<quint64> switchTargets(const Disassembly &d,
                                   std::map<quint64, Instruction>::const_iterator it)
{
    static const QRegularExpression tableAddress(QStringLiteral("\\(%rip\\).*# ([0-9a-f]+)"));
    static const QRegularExpression bound(QStringLiteral("^\\$0x([0-9a-f]+),"));
    const int function = it->second.function;
    quint64 table = 0;
    int entries = 0;
    for (int back = 0; back < 8 && it != d.code.begin() && !(table && entries); ++back) {
        --it;
        const Instruction &insn = it->second;
        if (insn.function != function)
            break;
        const QString operands = QString::fromLatin1(insn.operands);
        if (!table && insn.mnemonic == "lea") {
            const QRegularExpressionMatch m = tableAddress.match(operands);
            if (m.hasMatch())
                table = m.captured(1).toULongLong(nullptr, 16);
        } else if (table && !entries && insn.mnemonic == "cmp") {
            const QRegularExpressionMatch m = bound.match(operands);
            if (m.hasMatch())
                entries = m.captured(1).toInt(nullptr, 16) + 1;
        }
    }
    std::vector<quint64> targets;
    const qint64 offset = qint64(table) - qint64(d.rodataStart);
    if (!table || entries <= 0 || offset < 0 || offset + 4 * entries > d.rodata.size())
        return targets;
    for (int e = 0; e < entries; ++e) {
        qint32 relative;
        std::memcpy(&relative, d.rodata.constData() + offset + 4 * e, 4);
        targets.push_back(quint64(qint64(table) + relative));
    }
    return targets;
}

// Follows @p f from its entry with the upper halves clean and returns the
// exits reached dirty, as "address: instruction".
QStringList dirtyExits(const Disassembly &d, int f)
{
    const QByteArray family = d.functions[f].family;
    QStringList exits;
    QSet<quint64> seen[2];
    std::vector<std::pair<quint64, bool>> work {{d.functions[f].start, false}};
    while (!work.empty()) {
        auto [at, dirty] = work.back();
        work.pop_back();
        for (auto it = d.code.find(at); it != d.code.end(); ++it) {
            const Instruction &insn = it->second;
            if (seen[dirty].contains(insn.address))
                break;
            seen[dirty].insert(insn.address);
            const QByteArray &m = insn.mnemonic;
            if (isClearing(m))
                dirty = false;
            else if (writesWideLow(insn))
                dirty = true;
            const bool isJump = m.startsWith('j');
            const bool leaves = m.startsWith("ret") || m.startsWith("call");
            quint64 target = 0;
            bool inside = false;
            std::vector<quint64> cases;
            if (isJump) {
                target = targetOf(insn);
                const auto t = target ? d.code.find(target) : d.code.end();
                inside = t != d.code.end() && d.functions[t->second.function].family == family;
                if (!target) {
                    cases = switchTargets(d, it);
                    inside = !cases.empty();
                }
            }
            if ((leaves || (isJump && !inside)) && dirty) {
                exits << QStringLiteral("%1: %2 %3")
                             .arg(insn.address, 0, 16)
                             .arg(QString::fromLatin1(m), QString::fromLatin1(insn.operands));
            }
            if (m.startsWith("ret") || m == "ud2" || m == "hlt")
                break;
            if (isJump) {
                for (quint64 c : cases)
                    work.emplace_back(c, dirty);
                if (target && inside)
                    work.emplace_back(target, dirty);
                if (m.startsWith("jmp"))
                    break;
            }
            // Falling into the next symbol is leaving too, but GCC and
            // clang only do that into cold parts, which the jumps reach.
            auto next = std::next(it);
            if (next != d.code.end() && d.functions[next->second.function].family != family)
                break;
        }
    }
    return exits;
}

} // namespace

class TestVzeroupper : public QObject
{
    Q_OBJECT

private slots:
    void wideFunctionsLeaveClean();
};

void TestVzeroupper::wideFunctionsLeaveClean()
{
    const QString objdump = QStandardPaths::findExecutable(QStringLiteral("objdump"));
    if (objdump.isEmpty())
        QSKIP("objdump is not installed");
    const QString library = QStringLiteral(PALVO_LIBRARY_FILE);
    QVERIFY2(QFileInfo::exists(library), qPrintable(library));
    QProcess process;
    process.start(objdump,
                  {QStringLiteral("-d"), QStringLiteral("--no-show-raw-insn"), QStringLiteral("-w"),
                   library});
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    Disassembly d;
    QVERIFY2(parse(process.readAllStandardOutput(), d), "no instructions in the disassembly");
    process.start(objdump,
                  {QStringLiteral("-s"), QStringLiteral("-j"), QStringLiteral(".rodata"), library});
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    parseRodata(process.readAllStandardOutput(), d);

    QSet<QByteArray> wideFamilies;
    for (const Function &f : qAsConst(d.functions)) {
        if (f.wide)
            wideFamilies.insert(f.family);
    }
    int wide = 0;
    QStringList faults;
    for (int f = 0; f < d.functions.size(); ++f) {
        // Cold parts are reached from their function, never entered.
        if (d.functions[f].name != d.functions[f].family
            || !wideFamilies.contains(d.functions[f].family))
            continue;
        ++wide;
        const QStringList exits = dirtyExits(d, f);
        for (const QString &e : exits)
            faults << QString::fromLatin1(d.functions[f].name) + QStringLiteral(" at ") + e;
    }
#ifdef __x86_64__
    // The Base64 and quoted-printable kernels at least.
    QVERIFY2(wide > 0, "no function of the library uses ymm or zmm registers");
#endif
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestVzeroupper)
#include "tst_vzeroupper.moc"
