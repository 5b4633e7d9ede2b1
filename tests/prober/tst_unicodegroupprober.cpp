#include "prober/engine/unicodegroupprober_p.h"

#include <QtTest/QtTest>

using namespace tevencodingprober;

namespace {

int feedAll(UnicodeGroupProber &prober, const QByteArray &data)
{
    return int(prober.feed(data.constData(), quint32(data.size())));
}

QByteArray utf16(const QString &text, QSysInfo::Endian order)
{
    QByteArray out;
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        if (order == QSysInfo::BigEndian)
            out.append(high).append(low);
        else
            out.append(low).append(high);
    }
    return out;
}

constexpr int Searching = int(ProbeState::Searching);
constexpr int Identified = int(ProbeState::Identified);
constexpr int Excluded = int(ProbeState::Excluded);

} // namespace

class TestUnicodeGroupProber : public QObject
{
    Q_OBJECT
private slots:
    void feed_data();
    void feed();
    void resetKeepsFirstChunkAnalysis();
};

void TestUnicodeGroupProber::feed_data()
{
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QList<int>>("states"); // after each chunk
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<float>("confidence");

    QTest::newRow("one-byte-chunk-then-be-bom")
        << QByteArrayList {"A", QByteArray("\xFE\xFF\x00\x41", 4)}
        << QList<int> {Excluded, Identified} << QByteArray("UTF-16BE") << CertainConfidence;
    QTest::newRow("two-ascii-bytes-keep-be-possible")
        << QByteArrayList {"AB"} << QList<int> {Searching} << QByteArray("UTF-8") << 0.0f;
    // UTF-16BE survives FF, so it is the candidate when FE fails it last.
    QTest::newRow("le-bom-with-high-second-byte-excluded")
        << QByteArrayList {QByteArray("\xFF\xFE\x41\x00\x42\x00", 6)} << QList<int> {Excluded}
        << QByteArray("UTF-16BE") << 0.0f;
    QTest::newRow("be-bom") << QByteArrayList {QByteArray("\xFE\xFF\x00\x41", 4)}
                            << QList<int> {Identified} << QByteArray("UTF-16BE")
                            << CertainConfidence;
    QTest::newRow("utf8-multibyte-text")
        << QByteArrayList {QString::fromUtf8("Ωμέγα, Привет, 日本語, café 😀").toUtf8()}
        << QList<int> {Searching} << QByteArray("UTF-8") << 0.0f;
    QTest::newRow("utf8-split-inside-character")
        << QByteArrayList {"caf\xC3", "\xA9 ok"} << QList<int> {Searching, Searching}
        << QByteArray("UTF-8") << 0.0f;
    QTest::newRow("utf16le-latin-text")
        << QByteArrayList {utf16(QString::fromUtf8("café"), QSysInfo::LittleEndian)}
        << QList<int> {Searching} << QByteArray("UTF-16LE") << 0.0f;
    QTest::newRow("utf16be-latin-text")
        << QByteArrayList {utf16(QString::fromUtf8("caéè"), QSysInfo::BigEndian)}
        << QList<int> {Searching} << QByteArray("UTF-16BE") << 0.0f;
    QTest::newRow("odd-first-chunk-rules-out-utf16")
        << QByteArrayList {"abc", "\xFF\xFE"} << QList<int> {Searching, Excluded}
        << QByteArray("UTF-8") << 0.0f;
    QTest::newRow("long-ascii-chunk-rules-out-utf16")
        << QByteArrayList {QByteArray(100, 'a'), "\xFE\xFF"} << QList<int> {Searching, Excluded}
        << QByteArray("UTF-8") << 0.0f;
    QTest::newRow("later-one-byte-chunk-excludes")
        << QByteArrayList {"ab", "c"} << QList<int> {Searching, Excluded} << QByteArray("UTF-8")
        << 0.0f;
    QTest::newRow("invalid-utf8-in-ascii-text")
        << QByteArrayList {QByteArray(40, 'a') + "\xC0\xAF"} << QList<int> {Excluded}
        << QByteArray("UTF-8") << 0.0f;
    QTest::newRow("nothing-active-stays-excluded")
        << QByteArrayList {"\xFF\xFF", QByteArray("\xFE\xFF\x00\x41", 4)}
        << QList<int> {Excluded, Excluded} << QByteArray("UTF-16BE") << 0.0f;
}

void TestUnicodeGroupProber::feed()
{
    QFETCH(QByteArrayList, chunks);
    QFETCH(QList<int>, states);
    QFETCH(QByteArray, encoding);
    QFETCH(float, confidence);

    UnicodeGroupProber prober;
    QCOMPARE(QByteArray(prober.encoding()), QByteArray("UTF-8"));
    for (int i = 0; i < chunks.size(); ++i) {
        QCOMPARE(feedAll(prober, chunks[i]), states[i]);
        QCOMPARE(int(prober.state()), states[i]);
    }
    QCOMPARE(QByteArray(prober.encoding()), encoding);
    QCOMPARE(prober.confidence(), confidence);
}

// reset() forgets what the machines saw, not what the first chunk decided:
// the analysis does not run again and every machine is active again.
void TestUnicodeGroupProber::resetKeepsFirstChunkAnalysis()
{
    UnicodeGroupProber prober;
    QCOMPARE(feedAll(prober, QByteArray(100, 'a')), Searching); // rules out UTF-16
    QCOMPARE(feedAll(prober, "\xFF\xFE"), Excluded);
    prober.reset();
    QCOMPARE(int(prober.state()), Searching);
    QCOMPARE(QByteArray(prober.encoding()), QByteArray("UTF-8"));
    QCOMPARE(prober.confidence(), 0.0f);
    // Had the analysis run on this chunk, it would have ruled out UTF-16 again.
    QCOMPARE(feedAll(prober, QByteArray("\xFF\xFE", 2) + QByteArray(100, 'a')), Identified);
    QCOMPARE(QByteArray(prober.encoding()), QByteArray("UTF-16LE"));
}

QTEST_APPLESS_MAIN(TestUnicodeGroupProber)
#include "tst_unicodegroupprober.moc"
