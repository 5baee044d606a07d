#pragma once

#include "backup/BackupProgress.h"

#include <QObject>

class QProgressDialog;
class QWidget;

// The progress of a backup on screen: a modal dialog with "Anuluj" (named
// "AnulujKopie"), kept up to date while the backup runs in the event loop's
// thread; cancelling makes progress() answer false.
class BackupProgressDialog : public QObject
{
    Q_OBJECT

public:
    BackupProgressDialog(QWidget *owner, const QString &caption);
    ~BackupProgressDialog() override;

    BackupProgress progress();

private:
    QProgressDialog *m_dialog;
};
