/*
 * Checks the pictures attached to a visit, from plain functions up to the windows. The first tests
 * call PicturePlacement and PictureFiles directly: they place a picture in its area, read and
 * append the text list that pairs a path with a description, name copies and find them again. The
 * later ones start a VisitFixture and drive the tab through scripted dialogs, whose answers must
 * be queued before the click that opens them; then they compare thumbnails, picture window and
 * files on disk. No test relies on files left by another, since folders and installations are made
 * anew wherever they are needed.
 */
#include "VisitFixture.h"

#include "app/HelpBalloon.h"
#include "app/TextFile.h"
#include "patients/Foto.h"
#include "support/Screenshots.h"
#include "support/WindowDriver.h"
#include "support/WrittenFiles.h"
#include "visits/AttachedPictures.h"
#include "visits/ExaminationTab.h"
#include "visits/Full.h"
#include "visits/PictureFiles.h"
#include "visits/PicturePlacement.h"
#include "visits/Wizyta.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

using PictureFiles::Picture;

namespace {

// A picture of `size` pixels in one colour, saved in the kind its suffix names.
QString makePicture(const QString &path, QSize size, QColor colour = Qt::darkCyan)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // QImage does not create folders when it saves, so callers may name one that is not there yet,
    // as pathToOpen does with wizyty/zdjecia.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path))
        qWarning("could not write %s", qPrintable(path));
    return path;
}

AttachedPictures &picturesOf(VisitFixture &f)
{
    return *f.window().examinationTab(ExaminationFiles::Text::Additional)->pictures();
}

QStringList balloonTexts(VisitFixture &f)
{
    QStringList texts;
    for (const QToolButton *thumbnail : picturesOf(f).thumbnails())
        texts << thumbnail->accessibleName();
    return texts;
}

} // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The temporary path may name a folder that does not
    // exist yet, and QTemporaryDir does not create the parents of its own folder.
    void init() { QDir(QDir::tempPath()).mkpath("."); }

    // The picture area is 9255 x 6975 twips; sizes are in twips.
    void placement_data()
    {
        // The rows follow from the surplus, the picture's size less the area's. A positive surplus
        // is the bar's maximum; a fifth, a fifteenth and a half of it, rounded down, are the large
        // step, the small step and the starting value, and the position is minus that value.
        // Without a surplus there is no bar, and half the free space goes before the picture.
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QList<int>>("horizontal"); // maximum, large step, small step, value; empty: no bar
        QTest::addColumn<QList<int>>("vertical");
        // Across, 20000 - 9255 = 10745, which gives 2149, 716 and 5372; down, 10000 - 6975 = 3025
        // gives 605, 201 and 1512.
        QTest::newRow("larger both ways") << QSize(20000, 10000) << QPoint(-5372, -1512)
                                          << QList<int>{10745, 2149, 716, 5372} << QList<int>{3025, 605, 201, 1512};
        QTest::newRow("smaller: centred, no bars")
            << QSize(3000, 2000) << QPoint(3127, 2487) << QList<int>() << QList<int>();
        QTest::newRow("exactly the area") << QSize(9255, 6975) << QPoint(0, 0) << QList<int>() << QList<int>();
        QTest::newRow("only wider") << QSize(12255, 975) << QPoint(-1500, 3000) << QList<int>{3000, 600, 200, 1500}
                                    << QList<int>();
        QTest::newRow("only taller") << QSize(255, 8475) << QPoint(4500, -750) << QList<int>()
                                     << QList<int>{1500, 300, 100, 750};
        // A surplus of 1 would give steps of 1 / 5 = 0 and 1 / 15 = 0, and a bar with such steps
        // would not move, so both are held at 1 or more. The value stays 1 / 2 = 0.
        QTest::newRow("a twip too wide still steps")
            << QSize(9256, 15) << QPoint(0, 3480) << QList<int>{1, 1, 1, 0} << QList<int>();
    }
    void placement()
    {
        QFETCH(QSize, image);
        QFETCH(QPoint, position);
        QFETCH(QList<int>, horizontal);
        QFETCH(QList<int>, vertical);
        const PicturePlacement::Placement placed = PicturePlacement::place(PicturePlacement::pictureArea, image);
        QCOMPARE(QPoint(placed.left, placed.top), position);
        const auto bar = [](const PicturePlacement::Bar &b) {
            return b.shown ? QList<int>{b.maximum, b.largeStep, b.smallStep, b.value} : QList<int>();
        };
        QCOMPARE(bar(placed.horizontal), horizontal);
        QCOMPARE(bar(placed.vertical), vertical);
    }

    void readList_data()
    {
        // A list holds two lines per picture, the path and then the description, each ended by CR
        // LF.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<Picture>>("pictures");
        QTest::newRow("two pairs") << QByteArray("C:\\rtg.bmp\r\nRTG klatki\r\n/z/ekg.png\r\n\r\n")
                                   << QList<Picture>{{"C:\\rtg.bmp", "RTG klatki"}, {"/z/ekg.png", ""}};
        // In code page 1250 the bytes B3 and E6 are ł and ć. The a after B3 is written as \x61
        // because a hex escape in C++ takes in the hex digits that follow it.
        QTest::newRow("code page 1250") << QByteArray("/z/\xB3okie\xE6.bmp\r\nz\xB3\x61manie\r\n")
                                        << QList<Picture>{{"/z/łokieć.bmp", "złamanie"}};
        QTest::newRow("last description missing")
            << QByteArray("/a.bmp\r\nA\r\n/b.bmp") << QList<Picture>{{"/a.bmp", "A"}, {"/b.bmp", ""}};
        // The pair is dropped whole: opis goes with its empty path and does not slide on to
        // /b.bmp.
        QTest::newRow("empty path is no picture")
            << QByteArray("\r\nopis\r\n/b.bmp\r\nB\r\n") << QList<Picture>{{"/b.bmp", "B"}};
        QByteArray seven;
        QList<Picture> all;
        for (int i = 1; i <= 7; ++i) {
            seven += QStringLiteral("/p%1.png\r\nopis %1\r\n").arg(i).toLatin1();
            all << Picture{QStringLiteral("/p%1.png").arg(i), QStringLiteral("opis %1").arg(i)};
        }
        QTest::newRow("more than five") << seven << all;
    }
    void readList()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<Picture>, pictures);
        QTemporaryDir dir;
        QVERIFY(WrittenFiles::writeBytes(dir.filePath("Foto3.txt"), file));
        // A failed read becomes a list with one made-up picture, so it cannot pass for an empty
        // list or an expected one.
        QCOMPARE(PictureFiles::read(dir.filePath("Foto3.txt")).value_or(QList<Picture>{{"unread", ""}}), pictures);
    }

    void missingListIsNoPictures()
    {
        QTemporaryDir dir;
        // The optional must hold an empty list here, not be empty itself: a visit without pictures
        // has no file, and that is no failure to read.
        QCOMPARE(PictureFiles::read(dir.filePath("Foto3.txt")), std::optional<QList<Picture>>(QList<Picture>()));
        QCOMPARE(PictureFiles::listFile("/app/", 17), QString("/app/wizyty/Foto17.txt"));
    }

    // The lines there stay byte for byte (a byte the code page leaves
    // undefined too); nothing but the list is written.
    void appendKeepsWhatIsThere()
    {
        QTemporaryDir dir;
        const QString list = dir.filePath("Foto3.txt");
        // The word stary has no line break after it, so append has to end that line first;
        // otherwise the new path would become part of the old description.
        QVERIFY(WrittenFiles::writeBytes(list, QByteArray("/a\x81.bmp\r\nstary")));
        // Each break in the description, CR LF or a lone LF, comes out as one space. A break left
        // in would add a line and shift the path and description of later pictures.
        QVERIFY(PictureFiles::append(list, {"/zdjęcia/b.png", "dwie\r\nlinie\nopisu"}));
        QCOMPARE(WrittenFiles::bytesOf(list), QByteArray("/a\x81.bmp\r\nstary\r\n/zdj\xEA\x63ia/b.png\r\ndwie linie opisu\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Foto3.txt"});
    }

    void appendRefusals()
    {
        QTemporaryDir dir;
        const QString list = dir.filePath("Foto3.txt");
        // A path the code page cannot hold would be read back as another name.
        QVERIFY(!PictureFiles::append(list, {"/zdjęcia/снимок.png", ""}));
        QVERIFY(!QFileInfo::exists(list));
        // A list that is there but cannot be read is never written over.
        QVERIFY(QDir(dir.path()).mkpath("Foto4.txt"));
        // Foto4.txt is a folder here: it exists, yet cannot be read as a file, whatever rights the
        // test runs with.
        QVERIFY(!PictureFiles::append(dir.filePath("Foto4.txt"), {"/b.png", ""}));
        QVERIFY(QFileInfo(dir.filePath("Foto4.txt")).isDir());
    }

    void copyName_data()
    {
        // A copy's name is the visit's id, its number within the visit and the original name
        // cleaned up; the rows use visit 17 and number 3.
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kept after the visit and number") << "rtg klatki.jpg"
                                                         << "17_3_rtg klatki.jpg";
        QTest::newRow("Polish letters stay") << "Zdjęcie łokcia.PNG"
                                             << "17_3_Zdjęcie łokcia.PNG";
        // One underscore stands in for each of the six Cyrillic letters, so the name can be
        // written into the list, which is in code page 1250.
        QTest::newRow("outside the code page") << "снимок.png"
                                               << "17_3_" + QString(6, '_') + ".png";
        // The colon and the star become one underscore each, the five characters from ? to | five
        // more; the dot before the extension stays.
        QTest::newRow("refused by file systems") << "a:b*c?\"<>|.bmp"
                                                 << "17_3_a_b_c_____.bmp";
        // A line break in a name would split its path over two lines of the list.
        QTest::newRow("line break") << "a\nb.bmp"
                                    << "17_3_a_b.bmp";
        // Windows drops trailing dots from file names, so a listed path that kept them would
        // differ from the name on disk.
        QTest::newRow("no extension, trailing dots") << "skan..."
                                                     << "17_3_skan";
        QTest::newRow("hidden name") << ".ekg.png"
                                     << "17_3_.ekg.png";
        // Only the part before the extension is cut: 5 characters of prefix, 110 of name and 5 of
        // .jpeg make 120.
        QTest::newRow("long name cut, extension kept") << QString(300, QChar('x')) + ".jpeg"
                                                       << "17_3_" + QString(110, QChar('x')) + ".jpeg";
    }
    void copyName()
    {
        QFETCH(QString, original);
        QFETCH(QString, expected);
        QCOMPARE(PictureFiles::copyName(17, 3, original), expected);
    }

    // Another workstation reaches the shared application directory under
    // another path: its copies are found in this installation's folder.
    void pathToOpen_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("expected"); // "HERE/" is this installation's picture folder
        QTest::newRow("there as listed") << "MINE/rtg.png"
                                         << "MINE/rtg.png";
        // The listed drive is another workstation's, but the last two folders are wizyty and
        // zdjecia and this installation's folder holds a file of that name, so that one is opened.
        QTest::newRow("another drive letter") << "Z:\\gabinet\\wizyty\\zdjecia\\17_1_rtg.png"
                                              << "HERE/17_1_rtg.png";
        // The folder names match without regard to case.
        QTest::newRow("another mount") << "/mnt/serwer/Wizyty/Zdjecia/17_1_rtg.png"
                                       << "HERE/17_1_rtg.png";
        // A file of the same name is in HERE/, yet the listed folder is inne, so the path is not
        // redirected.
        QTest::newRow("not a copy's folder") << "/mnt/serwer/inne/17_1_rtg.png"
                                             << "/mnt/serwer/inne/17_1_rtg.png";
        // With no such file in this folder the listed path comes back unchanged, so a message can
        // still name it.
        QTest::newRow("no such copy here") << "Z:\\wizyty\\zdjecia\\17_2_ekg.png"
                                           << "Z:\\wizyty\\zdjecia\\17_2_ekg.png";
        // The name .. does exist under HERE/, but as a folder; the lookup must not take it for a
        // copy.
        QTest::newRow("the folder itself") << "/mnt/wizyty/zdjecia/.."
                                           << "/mnt/wizyty/zdjecia/..";
    }
    void pathToOpen()
    {
        QFETCH(QString, listed);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString appDir = dir.path() + "/app/";
        makePicture(appDir + "wizyty/zdjecia/17_1_rtg.png", {4, 4});
        makePicture(dir.filePath("mine/rtg.png"), {4, 4});
        const auto filled = [&](QString path) {
            return path.replace("HERE/", PictureFiles::pictureFolder(appDir)).replace("MINE/", dir.filePath("mine/"));
        };
        QCOMPARE(PictureFiles::pathToOpen(appDir, filled(listed)), filled(expected));
    }

    // Each copy takes the next number of its visit and never writes over a
    // file there; the original stays where it was.
    void copiesIntoTheFolder()
    {
        QTemporaryDir dir;
        const QString appDir = dir.path() + "/app/";
        const QString source = makePicture(dir.filePath("moje/rtg.png"), {20, 10});
        // The folder wizyty/zdjecia does not exist yet, so the first copy also has to make it.
        const std::optional<QString> first = PictureFiles::copyIntoFolder(appDir, 17, source);
        QCOMPARE(first.value_or(""), appDir + "wizyty/zdjecia/17_1_rtg.png");
        QCOMPARE(WrittenFiles::bytesOf(*first), WrittenFiles::bytesOf(source));
        // The next number is one more than the highest in use: after 1 and 5 comes 6, not the free
        // 2. Visit 170 shares the first two digits but must not count, or its 9 would lead to 10.
        QVERIFY(WrittenFiles::writeBytes(appDir + "wizyty/zdjecia/17_5_inne.png", "not to be touched"));
        QVERIFY(WrittenFiles::writeBytes(appDir + "wizyty/zdjecia/170_9_inna wizyta.png", "other visit"));
        QCOMPARE(PictureFiles::copyIntoFolder(appDir, 17, source).value_or(""), appDir + "wizyty/zdjecia/17_6_rtg.png");
        QCOMPARE(WrittenFiles::bytesOf(appDir + "wizyty/zdjecia/17_5_inne.png"), QByteArray("not to be touched"));
        QVERIFY(QFileInfo::exists(source));

        QVERIFY(!PictureFiles::copyIntoFolder(appDir, 17, dir.filePath("moje/brak.png")));
        // The listing is sorted by name, and 0 comes before the underscore, so visit 170 leads.
        QCOMPARE(QDir(appDir + "wizyty/zdjecia").entryList(QDir::Files | QDir::Hidden),
                 QStringList({"170_9_inna wizyta.png", "17_1_rtg.png", "17_5_inne.png", "17_6_rtg.png"}));
    }

    // Two pictures attached through the open dialog and "&Dołącz": each is
    // copied into the installation, listed with its description, on the
    // clipboard, and shown as a thumbnail with its balloon.
    void twoPicturesAttachedAndShown()
    {
        VisitFixture f;
        QVERIFY(f.installation.isValid());
        const QList<int> ids = f.storeListedVisits(2);
        f.clickListed(0);
        f.showTab(Wizyta::Additional);
        WindowDriver driver(f.window(), f.dialogs());
        QVERIFY(picturesOf(f).thumbnails().isEmpty());

        QTemporaryDir mine;
        const QString chest = makePicture(mine.filePath("rtg klatki.png"), {40, 30}, Qt::red);
        const QString ecg = makePicture(mine.filePath("ekg.jpg"), {50, 20});
        Full &full = f.program().window<Full>();
        for (const auto &[source, description] :
             QList<std::pair<QString, QString>>{{chest, "RTG klatki"}, {ecg, "EKG"}}) {
            // The answer is queued first because the click opens the file dialog, which takes it
            // at once; the description is queued in the same way before the menu item is
            // triggered.
            driver.answerNextBox(source);
            driver.click("attachPictureButton");
            QVERIFY(full.isVisible());
            QVERIFY(full.attachItem()->isEnabled());
            driver.answerNextBox(description);
            full.findChild<QAction *>("mnuDolacz")->trigger();
            QVERIFY(!full.isVisible());
        }
        // Boxes are recorded in the order they opened: index 0 is the first file dialog, index 1
        // the first question for a description.
        const ScriptedDialogs::Shown &dialog = f.dialogs().shown().first();
        QCOMPARE(dialog.kind, ScriptedDialogs::Kind::OpenFile);
        QCOMPARE(dialog.title, QString("Otwórz plik graficzny"));
        QCOMPARE(dialog.extra,
                 QString("Obrazy (*.bmp *.jpg *.jpeg *.png)|*.bmp;*.jpg;*.jpeg;*.png|Bitmapy(*.bmp)|*.bmp"));
        QCOMPARE(dialog.directory, f.installation.appDir());
        const ScriptedDialogs::Shown &input = f.dialogs().shown().at(1);
        QCOMPARE(input.kind, ScriptedDialogs::Kind::Input);
        QCOMPARE(input.text, QString("Podaj opis"));
        QCOMPARE(input.title, QString("Zdjęcie"));
        QVERIFY(f.dialogs().messages().isEmpty());

        const QString folder = QDir::toNativeSeparators(f.appFile("wizyty/zdjecia/"));
        const QString id = QString::number(ids.first());
        const QString chestCopy = folder + id + "_1_rtg klatki.png";
        // The number counts the visit's copies, not those of one name, so ekg.jpg gets 2.
        const QString ecgCopy = folder + id + "_2_ekg.jpg";
        QCOMPARE(WrittenFiles::bytesOf(f.appFile("wizyty/Foto" + id + ".txt")),
                 TextFile::encode(chestCopy + "\r\nRTG klatki\r\n" + ecgCopy + "\r\nEKG\r\n"));
        // Equal bytes mean the file was copied and not saved again, which would alter a JPEG.
        QCOMPARE(WrittenFiles::bytesOf(chestCopy), WrittenFiles::bytesOf(chest));
        QCOMPARE(WrittenFiles::bytesOf(ecgCopy), WrittenFiles::bytesOf(ecg));
        // The clipboard holds the picture attached last, the one of 50 x 20.
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(50, 20));

        QCOMPARE(picturesOf(f).thumbnails().size(), 2);
        QCOMPARE(balloonTexts(f), QStringList({"RTG klatki", "EKG"}));

        // The balloon: the description just below the thumbnail the pointer rests on.
        QToolButton *first = picturesOf(f).thumbnails().first();
        // The event is sent by hand, so the test does not depend on where the pointer is. The
        // balloon may take a moment to come, hence the waiting check.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(first, &enter);
        HelpBalloon &balloon = picturesOf(f).balloon();
        QTRY_VERIFY(balloon.isShown());
        QCOMPARE(balloon.label()->text(), QString("RTG klatki"));
        // The balloon's top left corner meets the thumbnail's bottom left one; both are turned
        // into screen coordinates because they lie in different widgets.
        QCOMPARE(balloon.balloon()->mapToGlobal(QPoint(0, 0)), first->mapToGlobal(QPoint(0, first->height())));
        f.showTab(Wizyta::General);
        QVERIFY(!balloon.isShown());

        // A thumbnail opens its picture, with nothing more to attach.
        f.showTab(Wizyta::Additional);
        driver.click("picture0");
        QVERIFY(full.isVisible());
        QCOMPARE(full.shownPath(), chestCopy);
        QVERIFY(!full.attachItem()->isEnabled());
        // Positions are in twips, 15 to a pixel: 40 x 30 pixels are 600 x 450, which gives 4327
        // and 3262.
        QCOMPARE(full.imagePosition(), QPoint((9255 - 600) / 2, (6975 - 450) / 2));
        full.findChild<QAction *>("mnuKoniec")->trigger();
        QVERIFY(!full.isVisible());
    }

    // "<" and ">" while the tab shows, and the card's list, bring each visit
    // with its own pictures only.
    void anotherVisitHidesThem()
    {
        VisitFixture f;
        QVERIFY(f.installation.isValid());
        const QList<int> ids = f.storeListedVisits(2);
        QTemporaryDir mine;
        const QString a = makePicture(mine.filePath("a.png"), {10, 10});
        // The list is written straight to disk, which skips the dialogs. Naming the same file
        // twice makes two thumbnails that only their descriptions tell apart.
        TextFile::writeLines(f.appFile("wizyty/Foto" + QString::number(ids.first()) + ".txt"), {a, "A", a, "B"});
        f.clickListed(0);
        f.showTab(Wizyta::Additional);
        QCOMPARE(balloonTexts(f), QStringList({"A", "B"}));

        // The tab stays open while the visit changes, so the thumbnails have to be renewed by the
        // change of visit and not by showing the tab.
        f.child<QAction>("mnuNastepna")->trigger();
        QCOMPARE(f.window().shownVisitId(), ids.at(1));
        QVERIFY(picturesOf(f).thumbnails().isEmpty());
        f.child<QAction>("mnuPoprzednia")->trigger();
        QCOMPARE(balloonTexts(f), QStringList({"A", "B"}));

        f.clickListed(1);
        QVERIFY(picturesOf(f).thumbnails().isEmpty());
        f.showTab(Wizyta::Additional);
        QVERIFY(picturesOf(f).thumbnails().isEmpty());
        QVERIFY(f.dialogs().messages().isEmpty());
    }

    void moreThanFiveAllShown()
    {
        VisitFixture f;
        QVERIFY(f.installation.isValid());
        f.storeListedVisits(1);
        QStringList lines;
        for (int i = 1; i <= 8; ++i)
            lines << QString("/gdzies/p%1.png").arg(i) << (i == 8 ? QString() : QString("opis %1").arg(i));
        // The first visit stored in a new installation has id 1, hence Foto1.txt.
        TextFile::writeLines(f.appFile("wizyty/Foto1.txt"), lines);
        f.clickListed(0);
        f.showTab(Wizyta::Additional);
        // No picture was made at these paths; a listed picture gets its thumbnail even when its
        // file cannot be found.
        QCOMPARE(picturesOf(f).thumbnails().size(), 8);
        // A picture without a description is named by its file in the balloon.
        QCOMPARE(balloonTexts(f).last(), QString("p8.png"));
    }

    // A picture whose file is gone, or is no picture, says so instead of an
    // empty window.
    void unreachablePictureIsTold()
    {
        VisitFixture f;
        QVERIFY(f.installation.isValid());
        f.storeListedVisits(1);
        QTemporaryDir mine;
        const QString gone = mine.filePath("usuniete.bmp");
        const QString broken = mine.filePath("zepsute.png");
        QVERIFY(WrittenFiles::writeBytes(broken, "no picture in here"));
        TextFile::writeLines(f.appFile("wizyty/Foto1.txt"), {gone, "RTG", broken, "USG"});
        f.clickListed(0);
        f.showTab(Wizyta::Additional);
        WindowDriver driver(f.window(), f.dialogs());
        driver.click("picture0");
        QCOMPARE(f.dialogs().lastMessage(), "Nie znaleziono pliku: " + gone);
        driver.click("picture1");
        QCOMPARE(f.dialogs().lastMessage(), "Nie można odczytać pliku graficznego: " + broken);
        QVERIFY(!f.program().window<Full>().isVisible());

        // Nor is a file that cannot be read offered for attaching.
        driver.answerNextBox(broken);
        driver.click("attachPictureButton");
        QVERIFY(!f.program().window<Full>().isVisible());
        QVERIFY(!QFileInfo::exists(f.appFile("wizyty/zdjecia/1_1_zepsute.png")));
    }

    // Closing the picture window otherwise than by "&Dołącz" attaches nothing;
    // so does cancelling the open dialog.
    void closingAttachesNothing()
    {
        VisitFixture f;
        QVERIFY(f.installation.isValid());
        f.storeListedVisits(1);
        f.clickListed(0);
        f.showTab(Wizyta::Additional);
        WindowDriver driver(f.window(), f.dialogs());
        const QStringList before = WrittenFiles::filesUnder(f.appFile("wizyty"));
        // A null string is the scripted answer for a cancelled dialog.
        driver.answerNextBox(QString());
        driver.click("attachPictureButton");
        Full &full = f.program().window<Full>();
        QVERIFY(!full.isVisible());

        QTemporaryDir mine;
        driver.answerNextBox(makePicture(mine.filePath("a.bmp"), {10, 10}));
        driver.click("attachPictureButton");
        QVERIFY(full.isVisible());
        full.findChild<QAction *>("mnuKoniec")->trigger();
        QVERIFY(!full.isVisible());
        QVERIFY(!full.attachItem()->isEnabled());
        QCOMPARE(WrittenFiles::filesUnder(f.appFile("wizyty")), before);
        QVERIFY(picturesOf(f).thumbnails().isEmpty());
    }

    // A reader sees the pictures and attaches none.
    void readerWritesNothing()
    {
        // The 1 makes the fixture's user a reader; the default user may attach.
        VisitFixture f(QStringLiteral("1"));
        QVERIFY(f.installation.isValid());
        f.storeListedVisits(1);
        QTemporaryDir mine;
        const QString a = makePicture(mine.filePath("a.png"), {10, 10});
        TextFile::writeLines(f.appFile("wizyty/Foto1.txt"), {a, "A"});
        f.clickListed(0);
        f.showTab(Wizyta::Additional);
        QCOMPARE(balloonTexts(f), QStringList{"A"});
        WindowDriver driver(f.window(), f.dialogs());
        QVERIFY(!driver.box<QPushButton>("attachPictureButton")->isEnabled());
        driver.click("picture0");
        QVERIFY(f.program().window<Full>().isVisible());
        QVERIFY(!f.program().window<Full>().attachItem()->isEnabled());
        QVERIFY(f.dialogs().shown().isEmpty());
    }

    // A copy that cannot be made is told, and the picture stays offered.
    void failedCopyIsTold()
    {
        VisitFixture f;
        QVERIFY(f.installation.isValid());
        f.storeListedVisits(1);
        f.clickListed(0);
        f.showTab(Wizyta::Additional);
        // A file where the folder should be: no copy can go there.
        QDir(f.appFile("wizyty/zdjecia")).removeRecursively();
        QVERIFY(WrittenFiles::writeBytes(f.appFile("wizyty/zdjecia"), ""));
        QTemporaryDir mine;
        WindowDriver driver(f.window(), f.dialogs());
        driver.answerNextBox(makePicture(mine.filePath("a.png"), {10, 10}));
        driver.click("attachPictureButton");
        Full &full = f.program().window<Full>();
        driver.answerNextBox(QString("opis"));
        full.findChild<QAction *>("mnuDolacz")->trigger();
        QCOMPARE(f.dialogs().lastMessage(), "Nie udało się skopiować pliku graficznego do "
                                                + QDir::toNativeSeparators(f.appFile("wizyty/zdjecia/")));
        QVERIFY(full.isVisible());
        QVERIFY(full.attachItem()->isEnabled());
        // The list names copies, so without a copy no line is written to it.
        QVERIFY(!QFileInfo::exists(f.appFile("wizyty/Foto1.txt")));
    }

    // A new visit that never gets a kind is not left with its pictures unasked.
    void picturesOfAnUnlistedVisitAreNotLeftSilently()
    {
        VisitFixture f;
        QVERIFY(f.installation.isValid());
        f.card().show();
        f.clickNewVisit();
        QVERIFY(f.window().newVisitPending());
        f.showTab(Wizyta::Additional);
        QTemporaryDir mine;
        WindowDriver driver(f.window(), f.dialogs());
        driver.answerNextBox(makePicture(mine.filePath("a.png"), {10, 10}));
        driver.click("attachPictureButton");
        driver.answerNextBox(QString("opis"));
        f.program().window<Full>().findChild<QAction *>("mnuDolacz")->trigger();
        QCOMPARE(picturesOf(f).thumbnails().size(), 1);
        // The refusal is queued before close, which asks about the visit. close() returns false
        // when the window declines to close, so the visit and its pictures stay in front of the
        // user.
        f.dialogs().answerConfirm(false);
        QVERIFY(!f.window().close());
        QVERIFY(f.dialogs().lastMessage().startsWith("Wizyta nie ma rodzaju, więc"));
    }

    // A picture larger than the area opens centred with both bars, which move it.
    void largePictureScrolls()
    {
        VisitFixture f;
        QVERIFY(f.installation.isValid());
        QTemporaryDir mine;
        const QString big = makePicture(mine.filePath("duze.png"), {1500, 700});
        Full &full = f.program().window<Full>();
        QVERIFY(full.showPicture(big));
        QCOMPARE(full.windowTitle(), QString("Zdjęcie"));
        auto *horizontal = full.findChild<QScrollBar *>("horizontalBar");
        auto *vertical = full.findChild<QScrollBar *>("verticalBar");
        QVERIFY(horizontal->isVisible() && vertical->isVisible());
        // The surplus in twips is 22500 - 9255 = 13245 across and 10500 - 6975 = 3525 down. The
        // bars take a fifth, a fifteenth and half of it, as in placement: 2649, 883 and 6622
        // across, 705, 235 and 1762 down.
        const int wide = 1500 * 15 - 9255;
        const int tall = 700 * 15 - 6975;
        QCOMPARE(
            QList<int>({horizontal->maximum(), horizontal->pageStep(), horizontal->singleStep(), horizontal->value()}),
            QList<int>({wide, wide / 5, wide / 15, wide / 2}));
        QCOMPARE(QList<int>({vertical->maximum(), vertical->pageStep(), vertical->singleStep(), vertical->value()}),
                 QList<int>({tall, tall / 5, tall / 15, tall / 2}));
        QCOMPARE(full.imagePosition(), QPoint(-wide / 2, -tall / 2));
        // The picture's corner lies at minus the bars' values: 0 shows the left edge, and the
        // maximum brings the lower edge to the bottom of the area, as 6975 + 3525 = 10500.
        horizontal->setValue(0);
        vertical->setValue(tall);
        QCOMPARE(full.imagePosition(), QPoint(0, -tall));

        // A smaller one after it: centred, the bars gone.
        QVERIFY(full.showPicture(makePicture(mine.filePath("male.bmp"), {100, 50})));
        QVERIFY(!horizontal->isVisible() && !vertical->isVisible());
        QCOMPARE(full.imagePosition(), QPoint((9255 - 1500) / 2, (6975 - 750) / 2));

        // The right button on the picture opens "Plik".
        QTest::mousePress(full.findChild<QLabel *>("image"), Qt::RightButton);
        auto *menu = full.findChild<QMenu *>("mnuPlik");
        // The menu opens without blocking the test, so it may not be on screen yet when the press
        // returns.
        QTRY_VERIFY(menu->isVisible());
        QStringList items;
        for (const QAction *item : menu->actions())
            items << item->text() + (item->isEnabled() ? "" : " (off)");
        QCOMPARE(items, QStringList({"&Dołącz (off)", "&Koniec"}));
        menu->close();
    }

    // The tab with its thumbnails and a balloon, the picture window and its
    // menu, for a person to look at (the screenshots target).
    void screenshots()
    {
        KURANDIS_SCREENSHOTS_WANTED();
        VisitFixture f;
        QVERIFY(f.installation.isValid());
        f.storeListedVisits(1);
        QTemporaryDir mine;
        // At 15 twips to a pixel this is 16500 x 9000, larger than the area both ways, so both
        // bars are in the screenshot.
        QImage chest(1100, 600, QImage::Format_RGB32);
        QPainter painter(&chest);
        QLinearGradient shade(0, 0, 1100, 600);
        shade.setColorAt(0, Qt::black);
        shade.setColorAt(1, QColor(200, 200, 210));
        painter.fillRect(chest.rect(), shade);
        painter.setPen(Qt::white);
        painter.setFont(QFont("DejaVu Sans", 60));
        painter.drawText(chest.rect(), Qt::AlignCenter, "RTG klatki piersiowej");
        painter.end();
        const QString source = mine.filePath("rtg.png");
        QVERIFY(chest.save(source));
        // One picture listed three times fills the tab; the third, with no description, falls back
        // to its file name.
        TextFile::writeLines(f.appFile("wizyty/Foto1.txt"),
                             {source, "RTG klatki piersiowej, 12.05.09", source, "EKG spoczynkowe", source, ""});
        f.clickListed(0);
        f.showTab(Wizyta::Additional);
        QToolButton *first = picturesOf(f).thumbnails().first();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(first, &enter);
        QTRY_VERIFY(picturesOf(f).balloon().isShown());
        QVERIFY(Screenshots::save(f.window(), "pictures-tab"));

        WindowDriver(f.window()).click("picture0");
        Full &full = f.program().window<Full>();
        QVERIFY(Screenshots::save(full, "pictures-full"));
        QTest::mousePress(full.findChild<QLabel *>("image"), Qt::RightButton);
        QVERIFY(Screenshots::save(full, "pictures-full-menu"));
        full.findChild<QMenu *>("mnuPlik")->close();
    }
};

// Makes the main function with its QApplication. The moc file is included below because the class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
