// The patient card's menus and button bar.
#include "patients/Foto.h"
#include "app/StandardIcons.h"

#include "app/FormBoxes.h"
#include "app/HelpBalloon.h"
#include "app/BoundForm.h"
#include "app/Program.h"
#include "patients/DrukOpisu.h"
#include "app/PatientSearch.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace {

// Returns the action so that the caller can connect it in the same expression. The menu owns it,
// and the object name identifies it independently of the caption, which may contain an & for the
// keyboard shortcut.
QAction *item(QMenu *menu, const QString &caption, const QString &name)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// A submenu consists of two objects, the QMenu and the action that stands for it in the parent
// menu. Both get the same name, so a search by name works for either type.
QMenu *submenu(QMenu *menu, const QString &caption, const QString &name)
{
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(name);
    sub->menuAction()->setObjectName(name);
    return sub;
}

// Does for the menu bar what submenu() does for a menu. The named action matters here because a
// top menu is shown or hidden through it.
QMenu *topMenu(QMenuBar *bar, const QString &caption, const QString &name)
{
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

// Levels 1 to 3 of a printout's selection window.
void printLevels(QMenu *menu, const QString &prefix, const std::function<void(int)> &open)
{
    // The position in this list decides the number passed on: the first entry is level 1, the
    // third level 3. Reordering the entries would make the captions open different levels.
    const QList<std::pair<QString, QString>> levels{{QStringLiteral("&Pełny"), QStringLiteral("Pelny")},
                                                    {QStringLiteral("&Średni"), QStringLiteral("Sredni")},
                                                    {QStringLiteral("P&odstawowy"), QStringLiteral("Podstawowy")}};
    for (int level = 1; level <= 3; ++level) {
        const auto &[caption, name] = levels[level - 1];
        // The object name is the prefix plus the level's name, so the prefix mnuKarta gives
        // mnuKartaPelny. The lambda copies both the function and the level, because it runs long
        // after this call and its loop have ended.
        QObject::connect(item(menu, caption, prefix + name), &QAction::triggered, menu,
                         [open, level] { open(level); });
    }
}

} // namespace

// Fills the menu bar from left to right in the order of the calls. Items that concern the shown
// card go to methods of this class, while the others reach their windows through m_program inside
// a lambda, so the opener is asked for at the click and not while the card is being built.
void Foto::buildMenus()
{
    QMenuBar *bar = menuBar();

    m_fileMenu = topMenu(bar, QStringLiteral("&Plik"), QStringLiteral("mnuPlik"));
    connect(item(m_fileMenu, QStringLiteral("&Eksportuj dane pacjenta"), QStringLiteral("mnuEksportuj")),
            &QAction::triggered, this, &Foto::exportCard);
    // Kept in a member, unlike the export item above, so that the action can still be reached
    // after the menu is built.
    m_importAction = item(m_fileMenu, QStringLiteral("&Importuj dane pacjenta"), QStringLiteral("mnuImportuj"));
    connect(m_importAction, &QAction::triggered, this, &Foto::importCard);
    connect(item(m_fileMenu, QStringLiteral("D&rukuj opis"), QStringLiteral("mnuDrukujOpis")), &QAction::triggered,
            this, &Foto::openCardPrintout);
    m_fileMenu->addSeparator();
    connect(item(m_fileMenu, QStringLiteral("Kopiuj bazę danych"), QStringLiteral("mnuKopiujBaze")),
            &QAction::triggered, this, &Foto::copyMainDatabase);
    m_fileMenu->addSeparator();
    connect(item(m_fileMenu, QStringLiteral("&Notatki"), QStringLiteral("mnuNotatki")), &QAction::triggered, this,
            [this] { m_program.openers().notes(); });
    m_fileMenu->addSeparator();
    connect(item(m_fileMenu, QStringLiteral("&Pracownicy"), QStringLiteral("mnuPracownicy")), &QAction::triggered,
            this, [this] { m_program.openers().employees(); });
    m_fileMenu->addSeparator();
    connect(item(m_fileMenu, QStringLiteral("Sieć"), QStringLiteral("mnuSiec")), &QAction::triggered, this,
            [this] { m_program.showPathsWindow(false); });
    m_fileMenu->addSeparator();
    QMenu *preferences = submenu(m_fileMenu, QStringLiteral("P&referencje"), QStringLiteral("mnuPreferencje"));
    QMenu *printing = submenu(preferences, QStringLiteral("&Kofiguracja wydruków"), QStringLiteral("mnuKonfiguracjaWydrukow"));
    connect(item(printing, QStringLiteral("&Stopka"), QStringLiteral("mnuStopka")), &QAction::triggered, this,
            [this] { m_program.openers().footer(); });
    // The three items call cardPrintSelection() with 1, 2 and 3. The visit submenu below passes
    // the same levels to visitPrintSelection(), and its own prefix keeps the object names of the
    // two groups apart.
    printLevels(submenu(printing, QStringLiteral("&Wydruk Karty Pacjenta"), QStringLiteral("mnuWydrukKarty")),
                QStringLiteral("mnuKarta"), [this](int level) { m_program.openers().cardPrintSelection(level); });
    printLevels(submenu(printing, QStringLiteral("W&ydruk Wizyty"), QStringLiteral("mnuWydrukWizyty")),
                QStringLiteral("mnuWizyta"), [this](int level) { m_program.openers().visitPrintSelection(level); });
    m_practiceDetailsAction = item(preferences, QStringLiteral("&Dane gabinetu"), QStringLiteral("mnuDaneGabinetu"));
    connect(m_practiceDetailsAction, &QAction::triggered, this, [this] { m_program.openers().practiceDetails(); });
    // Starts hidden, so the item does not appear until other code makes it visible.
    m_practiceDetailsAction->setVisible(false);
    // This item and Ustawienia below both call settings(), so a change to that opener affects two
    // menu entries.
    connect(item(preferences, QStringLiteral("&Województwo"), QStringLiteral("mnuWojewodztwo")), &QAction::triggered,
            this, [this] { m_program.openers().settings(); });
    connect(item(preferences, QStringLiteral("&Ustawienia"), QStringLiteral("mnuUstawienia")), &QAction::triggered,
            this, [this] { m_program.openers().settings(); });
    m_fileMenu->addSeparator();
    // Ends at once, but a change still waiting (a tick goes with the next
    // save) is saved first, or dropped only after asking.
    connect(item(m_fileMenu, QStringLiteral("&Koniec"), QStringLiteral("mnuKoniec")), &QAction::triggered, this,
            [this] {
                // Has to come before endProgram(): this item ends the program directly instead of
                // closing the window, so the pending change is dealt with here.
                m_form->saveIfChanged();
                m_program.endProgram();
            });

    QMenu *book = topMenu(bar, QStringLiteral("&Terminarz"), QStringLiteral("mnuTerminarz"));
    connect(item(book, QStringLiteral("&Dzien"), QStringLiteral("mnuDzien")), &QAction::triggered, this,
            [this] { m_program.openers().book(); });
    connect(item(book, QStringLiteral("&Usuń nieaktualne terminy"), QStringLiteral("mnuUsunNieaktualneTerminy")),
            &QAction::triggered, this, [this] { m_program.openers().removeReplacedAppointments(); });

    m_searchMenu = topMenu(bar, QStringLiteral("&Wyszukiwanie"), QStringLiteral("mnuWyszukiwanie"));
    // The searches come from the shared list promptedSearchItems(), so a new entry there gets its
    // menu item without a change here. The lambda takes a copy of the entry, since the loop's
    // reference is gone by the time the item is chosen.
    for (const PromptedSearchItem &search : promptedSearchItems()) {
        connect(item(m_searchMenu, search.menuText, search.objectName), &QAction::triggered, this,
                [this, search] { prompted(search.field, search.promptWord); });
    }
    connect(item(m_searchMenu, QStringLiteral("&Zaawansowane"), QStringLiteral("mnuZaawansowane")),
            &QAction::triggered, this, &Foto::openSearchWindow);

    QMenu *data = topMenu(bar, QStringLiteral("&Baza danych"), QStringLiteral("mnuBazaDanych"));
    m_addAction = item(data, QStringLiteral("&Dodaj nową pozycję"), QStringLiteral("mnuDodaj"));
    // Leads to the same method as newPatientButton in the button bar. Action and button are
    // separate objects held in separate members, so disabling or hiding one leaves the other as it
    // is.
    connect(m_addAction, &QAction::triggered, this, &Foto::addPatient);

    m_adminMenu = topMenu(bar, QStringLiteral("&Administrator"), QStringLiteral("mnuAdministrator"));
    m_adminMenuAction = m_adminMenu->menuAction();
    connect(item(m_adminMenu, QStringLiteral("&Zakładanie hasła"), QStringLiteral("mnuZakladanieHasla")),
            &QAction::triggered, this, [this] { m_program.openers().passwordCreation(); });
    connect(item(m_adminMenu, QStringLiteral("&Usuwanie hasła"), QStringLiteral("mnuUsuwanieHasla")),
            &QAction::triggered, this, [this] { m_program.openers().passwordRemoval(); });
    connect(item(m_adminMenu, QStringLiteral("Kopia zapasowa..."), QStringLiteral("mnuKopiaZapasowa")),
            &QAction::triggered, this, [this] { m_program.openers().backup(); });
    m_adminMenu->addSeparator();
    connect(item(m_adminMenu, QStringLiteral("&Historia zmian"), QStringLiteral("mnuHistoriaZmian")),
            &QAction::triggered, this, [this] { m_program.openers().history(); });
    // Every change and every opening of the records of the patient shown.
    connect(item(m_adminMenu, QStringLiteral("Historia &karty"), QStringLiteral("mnuHistoriaKarty")),
            &QAction::triggered, this, [this] {
                // The id is read when the item is chosen, so the history follows the patient shown
                // at that moment. Without a positive id nothing opens.
                if (currentId() > 0)
                    m_program.openers().patientHistory(currentId());
            });
    // The menu is hidden through its action, because hiding the QMenu itself would only close its
    // popup and leave the title in the bar. The items are built regardless, so showing the action
    // later is enough to offer the whole menu.
    m_adminMenuAction->setVisible(false);

    QMenu *reminders = topMenu(bar, QStringLiteral("&Monity"), QStringLiteral("mnuMonity"));
    // font() is called inside the lambda, so the printout gets the card's font as it is at the
    // click.
    connect(item(reminders, QStringLiteral("&Drukuj"), QStringLiteral("mnuDrukujMonity")), &QAction::triggered, this,
            [this] { m_program.openers().printDueReminders(font(), true); });
    connect(item(reminders, QStringLiteral("&Edytuj"), QStringLiteral("mnuEdytujMonity")), &QAction::triggered, this,
            [this] { m_program.openers().letter(); });
    connect(item(reminders, QStringLiteral("&Sprawdź monity"), QStringLiteral("mnuSprawdzMonity")),
            &QAction::triggered, this, [this] { m_program.openers().listDueReminders(); });

    QMenu *help = topMenu(bar, QStringLiteral("&Pomoc"), QStringLiteral("mnuPomoc"));
    connect(item(help, QStringLiteral("P&omoc na temat"), QStringLiteral("mnuPomocNaTemat")), &QAction::triggered, this,
            [this] { m_program.showHelpContents(this); });
    connect(item(help, QStringLiteral("&Spis treści"), QStringLiteral("mnuSpisTresci")), &QAction::triggered, this,
            [this] { m_program.showHelpIndex(this); });
    help->addSeparator();
    connect(item(help, QStringLiteral("O programie..."), QStringLiteral("mnuOProgramie")), &QAction::triggered, this,
            &Foto::showAbout);
}

// Builds the bar in the order the buttons appear on it: the card's actions, the record navigator
// between two separators, then help and end. Several buttons share their slot with a menu item, so
// a change to such a slot shows in both places.
void Foto::buildButtonBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Przyciski"));
    bar->setObjectName(QStringLiteral("buttonBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    // Must exist before the first call of button() below, which attaches each new button to it
    // through m_balloon.
    m_balloon = new HelpBalloon(this);

    // The buttons show only a picture, so the one text serves twice, as the balloon and as the
    // accessible name for screen readers.
    const auto button = [&](const QString &name, QStyle::StandardPixmap picture, const QString &text) {
        auto *tool = new QToolButton(bar);
        tool->setObjectName(name);
        tool->setIcon(standardIcon(this, picture));
        tool->setAccessibleName(text);
        bar->addWidget(tool);
        m_balloon->attach(tool, text);
        // Bound to pressed and not to clicked, so the balloon is gone before the click, which
        // comes on release, opens a window or a menu.
        connect(tool, &QToolButton::pressed, m_balloon, &HelpBalloon::hide);
        return tool;
    };

    QToolButton *exportButton =
        button(QStringLiteral("exportButton"), QStyle::SP_DialogSaveButton, QStringLiteral("Zachowaj kartoteke pacjeta"));
    connect(exportButton, &QToolButton::clicked, this, &Foto::exportCard);
    QToolButton *print =
        button(QStringLiteral("printButton"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Drukuj kartoteke pacjeta"));
    connect(print, &QToolButton::clicked, this, &Foto::openCardPrintout);
    m_addButton = button(QStringLiteral("newPatientButton"), QStyle::SP_FileIcon, QStringLiteral("Nowy pacjent"));
    connect(m_addButton, &QToolButton::clicked, this, &Foto::addPatient);
    QToolButton *newVisit =
        button(QStringLiteral("newVisitButton"), QStyle::SP_FileDialogNewFolder, QStringLiteral("Nowa wizyta"));
    connect(newVisit, &QToolButton::clicked, this, [this] { m_program.openers().newVisit(); });
    QToolButton *search = button(QStringLiteral("searchButton"), QStyle::SP_FileDialogContentsView,
                                 QStringLiteral("Wyszukiwanie"));
    connect(search, &QToolButton::clicked, this, &Foto::showSearchMenu);
    // Not made with button(), which takes a fixed text: the balloon here gets a function that asks
    // m_searchState, so the wording can follow the current search. The steps of button() that are
    // needed, among them hiding the balloon on a press, are therefore repeated by hand.
    m_findNextButton = new QToolButton(bar);
    m_findNextButton->setObjectName(QStringLiteral("findNextButton"));
    m_findNextButton->setIcon(standardIcon(this, QStyle::SP_ArrowForward));
    bar->addWidget(m_findNextButton);
    m_balloon->attach(m_findNextButton, [this] { return m_searchState.findNextBalloonText(); });
    connect(m_findNextButton, &QToolButton::pressed, m_balloon, &HelpBalloon::hide);
    connect(m_findNextButton, &QToolButton::clicked, this, &Foto::findNext);

    bar->addSeparator();
    // Made without a centre of its own, because the record's Id box is put between the arrows by
    // setCentreWidget() below.
    auto *navigator = new RecordNavigator(bar, RecordNavigator::Centre::Nothing);
    auto *id = new QLineEdit(navigator);
    // This box sits in the button bar and not in the central widget, so a search for field
    // controls has to start from the window; one limited to centralWidget() would miss it.
    id->setObjectName(QStringLiteral("Id"));
    // Read-only stops typing into the record's id, but the number can still be selected and
    // copied, which a disabled box would not allow.
    id->setReadOnly(true);
    FormBoxes::showReadOnly(id, true);
    id->setFixedWidth(60);
    id->setAlignment(Qt::AlignCenter);
    navigator->setCentreWidget(id);
    // The navigator brings its own four buttons, which never pass through button(), so each is
    // connected to hide the balloon here.
    for (RecordStep step : {RecordStep::First, RecordStep::Previous, RecordStep::Next, RecordStep::Last})
        connect(navigator->button(step), &QToolButton::pressed, m_balloon, &HelpBalloon::hide);
    // One connection serves all four arrows. Foto declares moveFirst() to moveLast() but no
    // move(), so the slot named here is an inherited one.
    connect(navigator, &RecordNavigator::moveRequested, this, &Foto::move);
    bar->addWidget(navigator);
    bar->addSeparator();

    QToolButton *help = button(QStringLiteral("helpButton"), QStyle::SP_DialogHelpButton, QStringLiteral("Pomoc"));
    connect(help, &QToolButton::clicked, this, [this] { m_program.showHelpContents(this); });
    QToolButton *end = button(QStringLiteral("endButton"), QStyle::SP_DialogCloseButton, QStringLiteral("Koniec"));
    // Goes through close() and thus closeEvent(), whereas the Koniec menu item saves and calls
    // endProgram() itself. A step that must happen on both ways out cannot be placed in just one
    // of them.
    connect(end, &QToolButton::clicked, this, &QWidget::close);
}
