// The table of interned charset names is process-wide and never emptied,
// so filling it gets an executable of its own.
#include <palvo/codecs.h>

#include "rfc2047/rfc2047_p.h"

#include <QtCore/QByteArray>
#include <QtTest/QtTest>

namespace {

// A spelling of "utf-8" that Qt's loose matching resolves, distinct for
// every @p n below 8000.
QByteArray looseUtf8(int n)
{
    const char separators[] = "-_.: ";
    QByteArray name("u");
    for (const char *letter : {"t", "f", "8"}) {
        const int gap = n % 20;
        n /= 20;
        name += QByteArray(gap / 5 + 1, separators[gap % 5]);
        name += letter;
    }
    return name;
}

QByteArray reported(const QByteArray &charset)
{
    QByteArray used;
    Palvo::decodeRFC2047String("=?" + charset + "?q?a?=", &used, "utf-8");
    return used;
}

} // namespace

class TestRfc2047Capacity : public QObject
{
    Q_OBJECT

private slots:
    void fullNameTableReportsOwnText()
    {
        const QByteArray early = reported("windows-1252");
        for (int n = 0; n < Palvo::charsetNameCapacity + 100; ++n)
            QCOMPARE(reported(looseUtf8(n)), looseUtf8(n).toUpper());

        // Kept entries are still shared; a new name reads the same as ever.
        QCOMPARE(reported("Windows-1252").constData(), early.constData());
        const QByteArray fresh = looseUtf8(Palvo::charsetNameCapacity + 200);
        QCOMPARE(reported(fresh), fresh.toUpper());
        QCOMPARE(reported(fresh), fresh.toUpper()); // and again, from the remembered names

        // The one change: names alike up to a NUL no longer share the
        // first one's text, since it was not kept.
        const QByteArray first("utf-8\0a", 7);
        const QByteArray second("utf-8\0b", 7);
        QCOMPARE(reported(first), first.toUpper());
        QCOMPARE(reported(second), second.toUpper());
    }
};

QTEST_GUILESS_MAIN(TestRfc2047Capacity)
#include "tst_rfc2047capacity.moc"
