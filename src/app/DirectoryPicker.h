#pragma once

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QTreeView;

// A drive list above a directory list, as the paths window shows them twice.
class DirectoryPicker : public QWidget
{
    Q_OBJECT

public:
    explicit DirectoryPicker(QWidget *parent = nullptr);

    // The chosen directory as the list gives it ("/" or "C:\" for a root).
    QString path() const;
    // Shows `directory`; false (and nothing changes) when it does not exist.
    bool setPath(const QString &directory);
    // Chooses the drive whose name begins with `letter`; false when there is none.
    bool setDrive(const QString &letter);

    QComboBox *driveList() const { return m_drives; }
    QTreeView *directoryList() const { return m_directories; }

private:
    void showDrive(int index);

    QComboBox *m_drives;
    QTreeView *m_directories;
    QFileSystemModel *m_model;
};
