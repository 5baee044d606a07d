#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>

class Program;
class RecordSet;
struct TableDef;
class QWidget;

// The field-by-field saving rule of the windows that edit one record at a time
// (the patient card, the visit window, the employee register):
//
// 1. a key press in a bound box starts an edit of the current record, unless
//    the level is "1" (read only) or the form is read only;
// 2. the box's text changing after that saves the record, so every typed
//    character is stored at once;
// 3. a box losing the focus saves a pending edit;
// 4. check boxes start no edit of their own: their values go with the next
//    save, a move to another record (saveIfChanged) or closing (save);
// 5. a rich-text box is saved when it loses the focus with unsaved changes,
//    not at every character (its text can be long).
//
// Every save writes the values of all bound controls into the record, so the
// record always holds what the window shows. Controls are bound by field name
// to the current record of a record set the window owns; load() fills them
// from the record without counting as an edit. QLineEdit (DateBox among
// them), QPlainTextEdit, RichTextEdit (its plain text), QCheckBox and
// QComboBox (editable or not) can be bound.
//
// Binding a control that is missing (a misspelt name given to findChild) or of
// a kind the form cannot show throws BindError naming the field, so a window
// with a wrong name fails as it is made instead of crashing later.
class BindError : public std::logic_error
{
public:
    explicit BindError(const QString &field, const QString &problem);
    QString field() const { return m_field; }

private:
    QString m_field;
};

class BoundForm : public QObject
{
    Q_OBJECT

public:
    // When a change of the control's text saves: at once (step 2), or when the
    // window calls changeMade() after its own handling of the change.
    enum class ChangeSaving { Immediate, ByOwner };

    explicit BoundForm(Program &program, QObject *parent = nullptr);

    // The record set the controls show; not owned. nullptr shows nothing.
    void setRecordSet(RecordSet *records) { m_records = records; }
    RecordSet *recordSet() const { return m_records; }

    // Binds `control` to `field`; the field is written back on every save.
    // Throws BindError when `control` is null or cannot be bound.
    void bind(QWidget *control, const QString &field, ChangeSaving saving = ChangeSaving::Immediate);
    // The same for the child of `window` whose object name is `field`.
    void bindChild(const QWidget *window, const QString &field, ChangeSaving saving = ChangeSaving::Immediate);
    // Binds `control` to a field the window computes from other boxes: written
    // with every save, never open for typing.
    void bindComputed(QWidget *control, const QString &field, ChangeSaving saving = ChangeSaving::ByOwner);
    // Binds `control` to a field that is shown and never written (a key).
    void bindDisplay(QWidget *control, const QString &field);
    // A control without a field that follows steps 1 and 3 (a list of the window).
    void watch(QWidget *control);
    // Text boxes bound to Text fields of `table` take no more characters than
    // the field holds, so that the record always takes what the box shows.
    void limitTextLengths(const TableDef &table);
    // The control bound to `field` (letter case ignored); nullptr when none.
    QWidget *control(const QString &field) const;

    // Fills every bound control from the current record and forgets any
    // pending edit or change. Without a current record the controls are
    // emptied and locked until a record is loaded.
    void load();
    bool isLoading() const { return m_loading; }

    // True when a key press may start an edit: a current record, a level other
    // than "1", and the form not read only.
    bool mayEdit() const;
    bool editPending() const { return m_editPending; }
    // A check box changed since the last save or load.
    bool hasUnsavedChanges() const { return m_changed; }

    // Runs `change` (the window's own writing into bound controls) without
    // that change saving the record; the values go with the next save.
    void withoutSaving(const std::function<void()> &change);

    // Step 1, for windows that handle a key themselves before the rule.
    void startEdit();
    // Step 2: saves when an edit is pending.
    void changeMade();
    // Writes every bound control into the current record and updates it;
    // false when editing is not allowed or the store refuses.
    bool save();
    // Saves when an edit is pending or a check box changed (before a move).
    bool saveIfChanged();

    // Read only: no edit starts and nothing is saved; the controls of
    // `lockedFields` are locked (text boxes read only, other controls
    // disabled). Leaving read only unlocks them. Shown-only fields stay locked.
    void setReadOnly(bool readOnly, const QStringList &lockedFields);
    // The same, locking every bound control.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

signals:
    // The record was written to the store.
    void saved();
    // load() filled the controls.
    void loaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        QPointer<QWidget> control;
        QString field;
        bool writable = true;
        bool typed = true;
        ChangeSaving saving = ChangeSaving::Immediate;
    };

    void connectChanges(Binding &binding);
    void textChanged(ChangeSaving saving);
    void checkChanged();
    static void checkBindable(const QWidget *control, const QString &field);
    static void showValue(QWidget *control, const QVariant &value);
    static QVariant valueOf(const QWidget *control);
    void updateLocks();
    static void lock(QWidget *control, bool locked);

    Program &m_program;
    RecordSet *m_records = nullptr;
    QList<Binding> m_bindings;
    QList<QPointer<QWidget>> m_watched;
    QStringList m_lockedFields;
    bool m_loading = false;
    bool m_quiet = false;
    bool m_editPending = false;
    bool m_changed = false;
    bool m_readOnly = false;
};
