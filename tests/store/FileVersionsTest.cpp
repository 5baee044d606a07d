/*
 * Exercises whole-file replacement and the keeping of former versions, each test in a temporary
 * application directory of its own. Most tests plant files with put(), call FileReplace or
 * FileVersions, then compare the bytes on disk, the names under the folder of versions and what
 * FileVersions::read gives back for a SHA-256. The last test starts a separate writer process,
 * kills it repeatedly and recomputes every version it can have written. That works only while both
 * programs build the same text for the same number.
 */
#include "store/FileReplace.h"
#include "store/FileVersions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// Files are replaced whole, and a text of the practice written over keeps
// its former content under historia/.
class FileVersionsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    // Qt Test calls the slot with the _data suffix first, then runs its partner once for each row.
    void writeWholeLeavesTheOldFileOnFailure_data();
    void writeWholeLeavesTheOldFileOnFailure();
    void writeWholeKeepsTheFilesPermissions();
    void writeNewRefusesATakenName();

    void textSavedTwiceKeepsItsFirstVersion();
    void unchangedTextKeepsNothing();
    void replacementRefusedWhenTheFormerVersionCannotBeKept();
    void readRefuses_data();
    void readRefuses();
    void damagedKeptVersionIsWrittenAgain();

    void killedWriterLosesNoVersion();

private:
    QString appFile(const QString &relative) const { return QDir(m_dir->path()).filePath(relative); }
    // Ends with a slash, which QTemporaryDir::path() leaves out.
    QString appDir() const { return m_dir->path() + QLatin1Char('/'); }
    // Hidden files are listed too, so a temporary left in the folder of versions would spoil the
    // comparisons. A folder that does not exist gives an empty list.
    QStringList kept() const
    {
        return QDir(FileVersions::folder(appDir())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Held by pointer so that init() can swap in a new directory; a QTemporaryDir cannot be
    // assigned.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// The marker keeps a file that cannot be opened apart from an empty one; the kill test relies on
// it for a file not yet written.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes in place, without going through the code under test, and creates the parent folders
// first. The result of mkpath is not looked at, because a folder that could not be made shows up
// as a failed open.
bool put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lists files whose names begin with a dot. QDir::Hidden is needed for them to be listed at all,
// and QDir::Files leaves out "." and "..".
QStringList temporaries(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

// Must give the same bytes as the function of this name in the writer process. The length grows
// with the number: version 1 has 10 + 204801 = 204811 bytes, version 2 has 204812.
QByteArray versionText(int number)
{
    return QByteArray("wersja ") + QByteArray::number(number) + "\r\n" + QByteArray(200 * 1024 + number, 'x');
}

} // namespace

// Runs before every test function and every data row, so none sees files of another. Assigning the
// new directory destroys the previous one and deletes its contents.
void FileVersionsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void FileVersionsTest::writeWholeLeavesTheOldFileOnFailure_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("folderInThePlace");
    QTest::newRow("folder missing") << QStringLiteral("brak/w1.atx") << false;
    QTest::newRow("a folder in the file's place") << QStringLiteral("w2.atx") << true;
}

void FileVersionsTest::writeWholeLeavesTheOldFileOnFailure()
{
    QFETCH(QString, target);
    QFETCH(bool, folderInThePlace);
    // Only the second row makes the folder; doing it for the first would create "brak" and the
    // write would no longer have to fail.
    if (folderInThePlace)
        QVERIFY(QDir().mkpath(appFile(target)));
    QVERIFY(!FileReplace::writeWhole(appFile(target), "tekst"));
    QVERIFY(!FileVersions::replace(appDir(), appFile(target), "tekst"));
    // Covers both rows: with the folder missing nothing may appear at the target, and a folder
    // standing there must still be a folder.
    QCOMPARE(QFileInfo(appFile(target)).isDir(), folderInThePlace);
    QCOMPARE(temporaries(m_dir->path()), QStringList());
}

void FileVersionsTest::writeWholeKeepsTheFilesPermissions()
{
    const QString path = appFile(QStringLiteral("instalacja.ini"));
    QVERIFY(put(path, "haslo=1"));
    // Narrowed to the owner before the write, because a file newly created under a common umask
    // would also be readable by group and others, and the comparison below would show it.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(FileReplace::writeWhole(path, "haslo=2"));
    QCOMPARE(contents(path), QByteArray("haslo=2"));
    // Owner, group and others (the "user" bits are the owner's again).
    QCOMPARE(QFileInfo(path).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
}

void FileVersionsTest::writeNewRefusesATakenName()
{
    const QString path = appFile(QStringLiteral("monity/1.txt"));
    QVERIFY(put(path, "pierwszy"));
    QVERIFY(!FileReplace::writeNew(path, "drugi"));
    QCOMPARE(contents(path), QByteArray("pierwszy"));
    QVERIFY(FileReplace::writeNew(appFile(QStringLiteral("monity/2.txt")), "drugi"));
    // Checked after one refusal and one success, so neither path may leave a temporary behind.
    QCOMPARE(temporaries(appFile(QStringLiteral("monity"))), QStringList());
}

void FileVersionsTest::textSavedTwiceKeepsItsFirstVersion()
{
    const QString relative = QStringLiteral("wizyty/w17.atx");
    const QString path = appFile(relative);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray first = "{\\rtf1 Pacjentka zgłasza duszność.}";
    const QByteArray second = "{\\rtf1 Pacjentka zgłasza duszność wysiłkową.}";

    // No file exists yet, so there is nothing to keep: the former hash is empty and the folder of
    // versions stays empty.
    const std::optional<FileVersions::Replacement> written = FileVersions::replace(appDir(), path, first);
    QVERIFY(written);
    QVERIFY(!written->replaced());
    QCOMPARE(written->former, QString());
    QCOMPARE(written->current, FileVersions::sha256(first));
    QCOMPARE(kept(), QStringList());

    const std::optional<FileVersions::Replacement> replaced = FileVersions::replace(appDir(), path, second);
    QVERIFY(replaced);
    QVERIFY(replaced->replaced());
    QCOMPARE(replaced->former, FileVersions::sha256(first));
    QCOMPARE(replaced->current, FileVersions::sha256(second));
    QCOMPARE(contents(path), second);
    QCOMPARE(kept(), QStringList{FileVersions::sha256(first) + QStringLiteral(".gz")});
    // A plain gzip file, which the practice's own tools open too.
    QVERIFY(contents(FileVersions::folder(appDir()) + QLatin1Char('/') + kept().first()).startsWith("\x1f\x8b"));

    // The two reads have different sources. Only the first text is under the folder of versions,
    // so the second has to come from the current file, matched by its hash.
    QCOMPARE(FileVersions::read(appDir(), relative, replaced->former), std::optional<QByteArray>(first));
    QCOMPARE(FileVersions::read(appDir(), relative, replaced->current), std::optional<QByteArray>(second));
    QCOMPARE(FileVersions::read(appDir(), relative, FileVersions::sha256("nigdy")), std::nullopt);
}

void FileVersionsTest::unchangedTextKeepsNothing()
{
    // Writing the same bytes again counts as no replacement, so no copy is made of a text that is
    // still in place.
    const QString path = appFile(QStringLiteral("memo/1.rtf"));
    QVERIFY(put(path, "notatka"));
    const std::optional<FileVersions::Replacement> same = FileVersions::replace(appDir(), path, "notatka");
    QVERIFY(same);
    QVERIFY(!same->replaced());
    QCOMPARE(kept(), QStringList());
}

void FileVersionsTest::replacementRefusedWhenTheFormerVersionCannotBeKept()
{
    const QString path = appFile(QStringLiteral("skierowania/5.txt"));
    QVERIFY(put(path, "Szanowny Panie Doktorze"));
    // Something else holds the name of the folder of versions.
    QVERIFY(put(FileVersions::folder(appDir()), "plik"));
    // With a plain file where the folder should be, the old text cannot be kept. The replacement
    // must then fail before it touches the current file.
    QVERIFY(!FileVersions::replace(appDir(), path, "Szanowna Pani Doktor"));
    QCOMPARE(contents(path), QByteArray("Szanowny Panie Doktorze"));
}

void FileVersionsTest::readRefuses_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("hash");
    const QString outside = FileVersions::sha256("poza");
    // Seen from the folder of versions this leads to the text itself, so a hash used unchecked as
    // a file name could reach it.
    QTest::newRow("a path for a hash") << QStringLiteral("wizyty/w1.atx") << QStringLiteral("../wizyty/w1.atx");
    QTest::newRow("upper-case hash") << QStringLiteral("wizyty/w1.atx") << FileVersions::sha256("w1").toUpper();
    // This hash and the next are taken from the real content, so a refusal has to come from the
    // path and not from a mismatch.
    QTest::newRow("file outside the application directory") << QStringLiteral("../poza.txt") << outside;
    QTest::newRow("absolute path") << QStringLiteral("/etc/hostname") << FileVersions::sha256(contents("/etc/hostname"));
    QTest::newRow("file holds other content") << QStringLiteral("wizyty/w1.atx") << FileVersions::sha256("inny");
    QTest::newRow("no such file") << QStringLiteral("wizyty/w9.atx") << FileVersions::sha256("w9");
}

void FileVersionsTest::readRefuses()
{
    QFETCH(QString, relative);
    QFETCH(QString, hash);
    QVERIFY(put(appFile(QStringLiteral("wizyty/w1.atx")), "w1"));
    // Lies beside the temporary directory, which does not delete it with its own files; hence the
    // removal at the end.
    QVERIFY(put(QDir(m_dir->path()).filePath(QStringLiteral("../poza.txt")), "poza"));
    QCOMPARE(FileVersions::read(appDir(), relative, hash), std::nullopt);
    QFile::remove(QDir(m_dir->path()).filePath(QStringLiteral("../poza.txt")));
}

void FileVersionsTest::damagedKeptVersionIsWrittenAgain()
{
    const QString path = appFile(QStringLiteral("wizyty/w3.atx"));
    QVERIFY(put(path, "pierwsza"));
    QVERIFY(FileVersions::replace(appDir(), path, "druga"));
    const QString keptFile = FileVersions::folder(appDir()) + QLatin1Char('/') + FileVersions::sha256("pierwsza") + ".gz";
    // The first two bytes are still those of a gzip file, so looking at the signature alone would
    // not reveal the damage.
    QVERIFY(put(keptFile, "\x1f\x8b uszkodzony"));
    QCOMPARE(FileVersions::read(appDir(), QStringLiteral("wizyty/w3.atx"), FileVersions::sha256("pierwsza")), std::nullopt);

    // The same content replaced again is kept whole again.
    QVERIFY(put(path, "pierwsza"));
    // The kept file's name depends only on the content, so this replacement meets the damaged copy
    // under the very name it needs. Finding the name taken must not be enough to skip the writing.
    QVERIFY(FileVersions::replace(appDir(), path, "trzecia"));
    QCOMPARE(FileVersions::read(appDir(), QStringLiteral("wizyty/w3.atx"), FileVersions::sha256("pierwsza")),
             std::optional<QByteArray>("pierwsza"));
}

// A workstation saving a text is killed at random moments: every time the
// file is whole (the old version or the new one), and every version it held
// before is kept.
void FileVersionsTest::killedWriterLosesNoVersion()
{
    constexpr int Kills = 20;
    const quint32 seed = QRandomGenerator::global()->generate();
    // Logged so that the same series of delays can be drawn again.
    qInfo("kill moments from seed %u", seed);
    QRandomGenerator random(seed);
    const QString relative = QStringLiteral("wizyty/w42.atx");
    QVERIFY(QDir().mkpath(appFile(QStringLiteral("wizyty"))));

    int next = 1;
    for (int round = 0; round < Kills; ++round) {
        QProcess child;
        child.start(QStringLiteral(FILE_REPLACER_PEER), {appDir(), relative, QString::number(next)});
        QVERIFY2(child.waitForStarted(5000), qPrintable(child.errorString()));
        QTest::qWait(int(random.bounded(20, 120)));
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        // Stands if the child is killed before it prints anything: the file then still holds the
        // version before next, or in the first round none.
        int reported = next - 1;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                reported = line.toInt();
        }

        const QByteArray now = contents(appFile(relative));
        // The kill can fall between a finished replacement and its printed number. With 5
        // reported, the file may hold 5 or 6.
        const bool oldOrNew = now == versionText(reported) || now == versionText(reported + 1)
                              || (reported == 0 && now == "<missing>");
        QVERIFY2(oldOrNew, qPrintable(QStringLiteral("round %1: the file is neither version %2 nor the next")
                                          .arg(round)
                                          .arg(reported)));
        // With 5 reported and 6 in the file, current is 6, versions 1 to 5 must be readable, and
        // the next child starts at 7. Versions of earlier rounds are checked again each time.
        const int current = now == versionText(reported + 1) ? reported + 1 : reported;
        for (int version = 1; version < current; ++version) {
            QVERIFY2(FileVersions::read(appDir(), relative, FileVersions::sha256(versionText(version))),
                     qPrintable(QStringLiteral("round %1: version %2 is lost").arg(round).arg(version)));
        }
        next = current + 1;
    }
    // next starts at 1, so passing 20 means at least 20 versions were written over the 20 rounds.
    QVERIFY2(next > Kills, "the writer hardly wrote");
}

// Gives the test a QCoreApplication without a GUI. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(FileVersionsTest)
#include "FileVersionsTest.moc"
