#pragma once

#include "app/SharedTextFile.h"

#include <QIcon>
#include <QList>
#include <QTreeWidget>
#include <QWidget>

class Program;
class QPushButton;
class QTreeWidgetItem;
class RichTextEdit;
struct NoteNode;

// The tree of the notes window: the Delete key outside in-place editing asks
// for a removal, and an editor still open can be committed before closing.
class NotesTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    using QTreeWidget::QTreeWidget;
    void commitOpenEditor();

signals:
    void deletePressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// "Notatki": a tree of folders and notes over the rich text of the note chosen.
//
// The tree is read from the index when the window opens and written back
// (replaced whole) after every change of the tree, a node added, renamed or
// removed, so that a program killed meanwhile loses no node; a removal's note
// files move with their nodes (NoteFileMoves). The note shown is saved when another node is chosen,
// a node is added or removed, and when the window closes; a save that fails
// says so and keeps the note on screen.
class Memo : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "notatki")

public:
    explicit Memo(Program &program, QWidget *parent = nullptr);

    NotesTreeWidget *tree() const { return m_tree; }
    RichTextEdit *text() const { return m_text; }
    // Position of the current node, 0 for none.
    int currentPosition() const;
    QTreeWidgetItem *itemAt(int position) const;
    // The tree as it would be written to the index.
    QList<NoteNode> nodes() const;

public slots:
    // "&Plik" > "&Notatki": an open window comes to the front, otherwise the
    // tree is read again.
    void open();
    void newFolder();
    void newNote();
    void saveNote();
    void printNote();
    void removeCurrent();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadPictures();
    void readIndex();
    bool writeIndex();
    // writeIndex() after a change of the tree; a failure is said.
    void keepIndex();
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, bool folder);
    bool mayAdd();
    void chooseItem(QTreeWidgetItem *item);
    void setCurrent(QTreeWidgetItem *item);
    bool saveShownNote();
    void nameEdited(QTreeWidgetItem *item);
    void updateButtons();
    bool isFolder(const QTreeWidgetItem *item) const;

    Program &m_program;
    NotesTreeWidget *m_tree;
    RichTextEdit *m_text;
    // The shown note's file as it was loaded.
    SharedTextFile m_file;
    QPushButton *m_newFolder;
    QPushButton *m_newNote;
    QPushButton *m_save;
    QPushButton *m_print;
    QIcon m_openPicture;
    QIcon m_closedPicture;
    QIcon m_leafPicture;
    // Every node in order of position.
    QList<QTreeWidgetItem *> m_items;
    QTreeWidgetItem *m_current = nullptr;
    // An index that exists but cannot be read: the window stays shut, so that
    // nothing is written over it or over its notes' files.
    bool m_indexReadable = true;
};
