/*
 * Lets the user choose the application and database directories and writes them to the paths file.
 * Saving, cancelling and closing by the frame all arrive in closeEvent(), which asks for a new
 * start-up if StartupRestartPending is set. endProgram() takes the same way out but clears that
 * flag first. The pickers are filled from the program's paths whenever the window receives a show
 * event, so an abandoned choice does not come back.
 */
#include "app/Siec.h"

#include "app/DirectoryPicker.h"
#include "app/FormBoxes.h"
#include "app/PathsFile.h"
#include "app/Program.h"
#include "app/WindowPlacement.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

Siec::Siec(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_program(program),
      m_application(new DirectoryPicker(this)), m_database(new DirectoryPicker(this)), m_reason(new QLabel(this))
{
    setObjectName(QStringLiteral("Siec"));
    setWindowTitle(QStringLiteral("Sieć"));
    m_application->setObjectName(QStringLiteral("Dir1"));
    m_database->setObjectName(QStringLiteral("Dir2"));

    FormBoxes::ButtonRow buttons(this);
    m_end = buttons.addApart(QStringLiteral("Zakończ"), QStringLiteral("Zakoncz"));
    QPushButton *save = buttons.addSave();
    QPushButton *cancel = buttons.addCancel();
    m_reason->setObjectName(QStringLiteral("Powod"));
    m_reason->setWordWrap(true);
    m_reason->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reason->hide();

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_reason, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Ścieżka dostępu do katalogu aplikacji:"), this), 1, 0);
    layout->addWidget(m_application, 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("Ścieżka dostępu do istniejących baz danych:"), this), 1, 1);
    layout->addWidget(m_database, 2, 1);
    layout->addLayout(buttons.layout(), 3, 0, 1, 2);

    connect(save, &QPushButton::clicked, this, &Siec::save);
    connect(cancel, &QPushButton::clicked, this, &Siec::cancel);
    connect(m_end, &QPushButton::clicked, this, &Siec::endProgram);

    resize(600, 400);
    setFixedSize(sizeHint().expandedTo(QSize(600, 400)));
}

void Siec::showEvent(QShowEvent *event)
{
    // A stored path that cannot be shown leaves that picker as it was.
    const auto showPath = [](DirectoryPicker *picker, const QString &path) {
        // The first character of the path serves as the drive, "C" for a path that begins "C:".
        picker->setDrive(path.left(1));
        picker->setPath(path);
    };
    showPath(m_application, m_program.AppDir);
    showPath(m_database, m_program.DataDir);
    // Only a start-up that cannot go on needs a way out besides trying again.
    m_end->setVisible(m_program.StartupRestartPending);
    // Worked out again on showing, because the reason text and the end button may have appeared or
    // gone since the constructor. The window is at least 600 by 400 and grows if its contents need
    // more. Centring follows, as it depends on the final size.
    setFixedSize(sizeHint().expandedTo(QSize(600, 400)));
    centreOnScreen(this);
    QWidget::showEvent(event);
}

void Siec::save()
{
    // The separator is added because file names are joined to a directory by plain concatenation,
    // as SettingsFile::fileName() does.
    const PathsFile::Paths paths{m_application->path() + QDir::separator(), m_database->path() + QDir::separator()};
    PathsFile::write(m_program.PathsFileName, paths); // a failure to write is ignored
    // Nothing is undone here: cancel() only closes the window, and closeEvent() then requests the
    // restart if one is pending.
    cancel();
}

void Siec::cancel()
{
    close();
}

void Siec::setReason(const QString &reason)
{
    // An empty reason hides the label, so that it takes no room in the layout.
    m_reason->setText(reason);
    m_reason->setVisible(!reason.isEmpty());
}

QString Siec::reason() const
{
    return m_reason->text();
}

void Siec::endProgram()
{
    // Must come before close(), which runs closeEvent(); with the flag still set, a restart would
    // be queued for a program that is ending.
    m_program.StartupRestartPending = false;
    close();
    m_program.endProgram();
}

void Siec::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!m_program.StartupRestartPending)
        return;
    // Cleared before the request is queued, so one pending restart gives one signal even if the
    // window is closed again.
    m_program.StartupRestartPending = false;
    // Queued: start-up may show this window again, which must happen after it has closed.
    QMetaObject::invokeMethod(this, &Siec::restartRequested, Qt::QueuedConnection);
}
