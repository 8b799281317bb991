#include "accessible_field.h"

#include "accessible_bus.h"

#include "accessible_text.h"
#include "storable_text.h"
#include "window_modality.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QFontMetrics>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace kelto::accessible {

namespace {

// --- What the program told of its controls ----------------------------------

struct Extra {
    std::function<void()> press;
    QKeySequence pressKey;
    QList<QPointer<QWidget>> labelFor;     // on a label: the fields it names
    QList<QPointer<QLabel>> labelledBy;    // on a field: the labels that name it
    QString announced;                     // on a field: what its description says of the last key
    QString ownDescription;                // on a field: its description before that
};

QHash<const QObject *, Extra> &Extras()
{
    static QHash<const QObject *, Extra> extras;
    return extras;
}

Extra &ExtraOf(QWidget *control)
{
    QHash<const QObject *, Extra> &extras = Extras();
    if (!extras.contains(control))
        QObject::connect(control, &QObject::destroyed, qApp, [control] { Extras().remove(control); });
    return extras[control];
}

const Extra *FindExtra(const QObject *control)
{
    const auto found = Extras().constFind(control);
    return found == Extras().constEnd() ? nullptr : &*found;
}

QSet<const QObject *> &BlockableControls()
{
    static QSet<const QObject *> controls;
    return controls;
}

// Whether a dialog shown over the control's window takes its input now.
bool Blocked(const QWidget *control)
{
    return BlockableControls().contains(control) && window::BlockingWindow(control->window()) != nullptr;
}

// A control's state as it stands while its window is blocked.
QAccessible::State WhenBlocked(const QWidget *control, QAccessible::State state)
{
    if (Blocked(control)) {
        state.disabled = true;
        state.focusable = false;
        state.focused = false;
        state.editable = false;
    }
    return state;
}

QString WithoutMnemonic(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&')
            text.remove(i, 1); // "&&" leaves one "&", passed over by the loop
    }
    return text;
}

// The key that the caption's mnemonic gives, "Alt+O" for "&Options".
QString MnemonicKey(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&')
                return QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(caption[i + 1].toUpper().unicode())))
                    .toString(QKeySequence::NativeText);
            ++i;
        }
    }
    return {};
}

// --- The fields --------------------------------------------------------------

// What a single-line edit and a memo share: their text piece by piece, their
// state, the labels that name them, and edits made through assistive
// technology, which reach the field as an input method's text does, so that
// it is marked as typed text is.
class FieldInterface : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    using QAccessibleWidget::QAccessibleWidget;

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Text();
        return QAccessibleWidget::text(t);
    }

    // A field is read as a whole: the memo's viewport and scroll bars are
    // no controls of their own.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !ReadOnly();
        state.readOnly = ReadOnly();
        state.selectableText = true;
        return WhenBlocked(widget(), state);
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto relations = QAccessibleWidget::relations(match);
        const Extra *extra = FindExtra(widget());
        if (!extra || !(match & QAccessible::Label))
            return relations;
        for (const QPointer<QLabel> &label : extra->labelledBy) {
            QAccessibleInterface *named = label ? QAccessible::queryAccessibleInterface(label.data()) : nullptr;
            const bool known = std::any_of(relations.begin(), relations.end(),
                                           [named](const auto &relation) { return relation.first == named; });
            if (named && !known)
                relations.append({named, QAccessible::Label});
        }
        return relations;
    }

    QStringList actionNames() const override
    {
        return Blocked(widget()) ? QStringList() : QAccessibleWidget::actionNames();
    }

    // The text.
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = Text();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = endOffset < 0 ? static_cast<int>(all.size()) : std::clamp(endOffset, startOffset,
                                                                                 static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }

    int characterCount() const override { return static_cast<int>(Text().size()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override
    {
        return Piece(offset, type, accessible_text::ItemAt, startOffset, endOffset);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override
    {
        return Piece(offset, type, accessible_text::ItemBefore, startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override
    {
        return Piece(offset, type, accessible_text::ItemAfter, startOffset, endOffset);
    }

    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // One run without attributes of its own over the whole text.
        const int length = characterCount();
        const bool inside = offset >= 0 && offset <= length;
        *startOffset = inside ? 0 : -1;
        *endOffset = inside ? length : -1;
        return {};
    }

    // Editing.
    void deleteText(int startOffset, int endOffset) override
    {
        if (!Editable())
            return;
        Select(startOffset, endOffset);
        RemoveSelected();
    }

    void insertText(int offset, const QString &text) override
    {
        if (!Editable())
            return;
        Select(offset, offset);
        Commit(text);
    }

    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        if (!Editable())
            return;
        Select(startOffset, endOffset);
        RemoveSelected();
        Commit(text);
    }

protected:
    virtual QString Text() const = 0;
    virtual bool ReadOnly() const = 0;
    // Where the field's lines begin, as it shows them, around the offset.
    virtual std::vector<int> LineStarts(int offset) const = 0;
    virtual void Select(int start, int end) = 0;
    virtual void RemoveSelected() = 0;

    bool Editable() const { return !ReadOnly() && !Blocked(widget()); }

    // The text goes in as an input method's would, through the field's own
    // handling of typed text.
    void Commit(const QString &text)
    {
        if (text.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(widget(), &event);
    }

private:
    using Finder = accessible_text::Span (*)(QStringView, int, QAccessible::TextBoundaryType, std::span<const int>);

    QString Piece(int offset, QAccessible::TextBoundaryType type, Finder find, int *startOffset,
                  int *endOffset) const
    {
        const QString all = Text();
        // As Qt's own text interfaces take them: -1 is the end, -2 the caret.
        if (offset == -1)
            offset = static_cast<int>(all.size());
        else if (offset == -2)
            offset = cursorPosition();
        const std::vector<int> lines = LineStarts(offset);
        const accessible_text::Span span = find(all, offset, type, lines);
        *startOffset = span.start;
        *endOffset = span.end;
        return span.start < 0 ? QString() : all.mid(span.start, span.end - span.start);
    }
};

class EditInterface : public FieldInterface {
public:
    explicit EditInterface(QLineEdit *edit)
        : FieldInterface(edit, QAccessible::EditableText)
    {
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && Edit()->hasSelectedText()) {
            *startOffset = Edit()->selectionStart();
            *endOffset = Edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { Edit()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override { Select(startOffset, endOffset); }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }

    QRect characterRect(int offset) const override
    {
        const std::vector<int> x = Boundaries();
        if (offset < 0 || offset >= static_cast<int>(x.size()))
            return {};
        const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int right = offset + 1 < static_cast<int>(x.size()) ? x[static_cast<std::size_t>(offset) + 1]
                                                                   : x[static_cast<std::size_t>(offset)] + 1;
        const QRect local(x[static_cast<std::size_t>(offset)], caret.top(),
                          right - x[static_cast<std::size_t>(offset)], caret.height());
        return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = Edit()->mapFromGlobal(point);
        if (!Edit()->rect().contains(local))
            return -1;
        const std::vector<int> x = Boundaries();
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            if (local.x() >= x[i] && local.x() < x[i + 1])
                return static_cast<int>(i);
        }
        return -1;
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The edit scrolls to keep its caret in view, and only so.
        Edit()->setCursorPosition(endIndex);
        Edit()->setCursorPosition(startIndex);
    }

protected:
    QString Text() const override { return Edit()->text(); }
    bool ReadOnly() const override { return Edit()->isReadOnly(); }
    std::vector<int> LineStarts(int) const override { return {0}; }

    void Select(int start, int end) override
    {
        const int length = static_cast<int>(Edit()->text().size());
        start = std::clamp(start, 0, length);
        end = std::clamp(end, start, length);
        if (start == end)
            Edit()->setCursorPosition(start);
        else
            Edit()->setSelection(start, end - start);
    }

    void RemoveSelected() override
    {
        if (Edit()->hasSelectedText())
            Edit()->del();
    }

private:
    QLineEdit *Edit() const { return static_cast<QLineEdit *>(widget()); }

    // Where each character's place begins across the edit, and where the
    // last ends: measured from the caret, whose place Qt tells, with the
    // edit's font (the file's characters are all written left to right).
    std::vector<int> Boundaries() const
    {
        const QString shown = Edit()->displayText();
        const QFontMetrics metrics = Edit()->fontMetrics();
        const int caret = Edit()->cursorPosition();
        const int caretX = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        std::vector<int> x(static_cast<std::size_t>(shown.size()) + 1);
        for (qsizetype i = 0; i <= shown.size(); ++i) {
            x[static_cast<std::size_t>(i)] =
                i >= caret ? caretX + metrics.horizontalAdvance(shown.mid(caret, i - caret))
                           : caretX - metrics.horizontalAdvance(shown.mid(i, caret - i));
        }
        return x;
    }
};

class MemoInterface : public FieldInterface {
public:
    explicit MemoInterface(QPlainTextEdit *memo)
        : FieldInterface(memo, QAccessible::EditableText)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = FieldInterface::state();
        state.multiLine = true;
        return state;
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = Memo()->textCursor();
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return Memo()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override
    {
        QTextCursor cursor = Memo()->textCursor();
        cursor.clearSelection();
        Memo()->setTextCursor(cursor);
    }
    void setSelection(int, int startOffset, int endOffset) override { Select(startOffset, endOffset); }
    int cursorPosition() const override { return Memo()->textCursor().position(); }
    void setCursorPosition(int position) override { Select(position, position); }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset > characterCount())
            return {};
        QTextCursor at(Memo()->document());
        at.setPosition(offset);
        QRect place = Memo()->cursorRect(at);
        QTextCursor next = at;
        if (next.movePosition(QTextCursor::NextCharacter)) {
            const QRect after = Memo()->cursorRect(next);
            if (after.top() == place.top() && after.left() > place.left())
                place.setRight(after.left() - 1);
        }
        return QRect(Memo()->viewport()->mapToGlobal(place.topLeft()), place.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = Memo()->viewport()->mapFromGlobal(point);
        if (!Memo()->viewport()->rect().contains(local))
            return -1;
        const int nearest = Memo()->cursorForPosition(local).position();
        // The nearest caret place may be the one after the character there.
        if (nearest > 0 && !characterRect(nearest).contains(point) && characterRect(nearest - 1).contains(point))
            return nearest - 1;
        return nearest;
    }

    void scrollToSubstring(int startIndex, int) override
    {
        Select(startIndex, startIndex);
        Memo()->ensureCursorVisible();
    }

protected:
    QString Text() const override { return Memo()->document()->toPlainText(); }
    bool ReadOnly() const override { return Memo()->isReadOnly(); }

    // Every paragraph's start, and where the wrapped lines begin in the
    // paragraphs at, before and after the offset: all that the piece there
    // and its neighbours need, without laying out a long text whole.
    std::vector<int> LineStarts(int offset) const override
    {
        QTextDocument &document = *Memo()->document();
        std::vector<int> starts;
        const QTextBlock at = document.findBlock(std::max(0, offset));
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            starts.push_back(block.position());
        for (const QTextBlock &block : {at.previous(), at, at.next()}) {
            if (!block.isValid())
                continue;
            QTextLayout &layout = *block.layout();
            if (layout.lineCount() == 0)
                document.documentLayout()->blockBoundingRect(block); // lays it out at the memo's width
            for (int i = 1; i < layout.lineCount(); ++i)
                starts.push_back(block.position() + layout.lineAt(i).textStart());
        }
        std::sort(starts.begin(), starts.end());
        return starts;
    }

    void Select(int start, int end) override
    {
        const int length = characterCount();
        QTextCursor cursor(Memo()->document());
        cursor.setPosition(std::clamp(start, 0, length));
        cursor.setPosition(std::clamp(end, 0, length), QTextCursor::KeepAnchor);
        Memo()->setTextCursor(cursor);
    }

    void RemoveSelected() override
    {
        QTextCursor cursor = Memo()->textCursor();
        if (cursor.hasSelection()) {
            cursor.removeSelectedText();
            Memo()->setTextCursor(cursor);
        }
    }

private:
    QPlainTextEdit *Memo() const { return static_cast<QPlainTextEdit *>(widget()); }
};

// --- Labels, pictures and buttons of the program ------------------------------

// The actions of a control with a press action, and the focus action of
// one that takes the keyboard.
QStringList ActionsOf(const QWidget *control, const QStringList &ownActions)
{
    QStringList actions;
    const Extra *extra = FindExtra(control);
    if (extra && extra->press)
        actions << QAccessibleActionInterface::pressAction();
    if (!Blocked(control))
        actions << ownActions;
    return actions;
}

class LabelInterface : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    explicit LabelInterface(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    // A picture may be given to the label after its interface was made.
    QAccessible::Role role() const override
    {
        return Label()->pixmap().isNull() ? QAccessible::StaticText : QAccessible::Graphic;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ImageInterface && role() == QAccessible::Graphic)
            return static_cast<QAccessibleImageInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = Label()->accessibleName();
            if (!name.isEmpty())
                return name;
            return Label()->buddy() ? WithoutMnemonic(Label()->text()) : Label()->text();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override { return WhenBlocked(widget(), QAccessibleWidget::state()); }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto relations = QAccessibleWidget::relations(match);
        const Extra *extra = FindExtra(widget());
        if (extra && (match & QAccessible::Labelled)) {
            for (const QPointer<QWidget> &field : extra->labelFor) {
                if (field)
                    relations.append({QAccessible::queryAccessibleInterface(field.data()), QAccessible::Labelled});
            }
        }
        return relations;
    }

    QStringList actionNames() const override { return ActionsOf(widget(), QAccessibleWidget::actionNames()); }

    void doAction(const QString &action) override
    {
        const Extra *extra = FindExtra(widget());
        if (action == pressAction() && extra && extra->press)
            extra->press();
        else if (!Blocked(widget()))
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        const Extra *extra = FindExtra(widget());
        if (action == pressAction() && extra && !extra->pressKey.isEmpty())
            return {extra->pressKey.toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

    // The picture as it is shown.
    QString imageDescription() const override { return Label()->accessibleDescription(); }
    QSize imageSize() const override { return Label()->size(); }
    QPoint imagePosition() const override { return Label()->mapToGlobal(QPoint(0, 0)); }

private:
    QLabel *Label() const { return static_cast<QLabel *>(widget()); }
};

class ButtonInterface : public QAccessibleWidget {
public:
    explicit ButtonInterface(QPushButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return Button()->accessibleName().isEmpty() ? WithoutMnemonic(Button()->text())
                                                        : Button()->accessibleName();
        case QAccessible::Accelerator:
            return MnemonicKey(Button()->text());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = Button()->isDown();
        state.defaultButton = Button()->isDefault();
        return WhenBlocked(widget(), state);
    }

    QStringList actionNames() const override
    {
        QStringList actions{pressAction()};
        if (!Blocked(widget()))
            actions << QAccessibleWidget::actionNames();
        return actions;
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction())
            Button()->click(); // the window's own flow answers a press while a dialog is up
        else if (!Blocked(widget()))
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction()) {
            const QString key = MnemonicKey(Button()->text());
            return key.isEmpty() ? QStringList() : QStringList{key};
        }
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    QPushButton *Button() const { return static_cast<QPushButton *>(widget()); }
};

// A row of buttons, such as the error box's: Qt has it say that it has the
// focus while one of its buttons has it; the button alone says so.
class ButtonRowInterface : public QAccessibleWidget {
public:
    explicit ButtonRowInterface(QWidget *row)
        : QAccessibleWidget(row, QAccessible::Grouping)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        return state;
    }
};

// --- The tab strip -----------------------------------------------------------

// One page tab: it is selected while its page shows, and has the focus while
// the strip has it and it is the current tab; the strip itself then does not
// claim the focus, so that one object has it at a time.
class TabInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabInterface(QTabBar *strip, int index)
        : strip_(strip)
        , index_(index)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    bool isValid() const override { return strip_ && index_ < strip_->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return strip_ ? strip_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(strip_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return WithoutMnemonic(strip_->tabText(index_));
        case QAccessible::Description:
            return strip_->tabToolTip(index_);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect place = strip_->tabRect(index_);
        return QRect(strip_->mapToGlobal(place.topLeft()), place.size());
    }

    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = strip_->currentIndex() == index_;
        state.selectable = true;
        state.selected = current;
        state.focusable = strip_->focusPolicy() != Qt::NoFocus;
        state.focused = current && strip_->hasFocus();
        state.disabled = !strip_->isTabEnabled(index_);
        state.invisible = !strip_->isVisible() || !strip_->isTabVisible(index_);
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (isValid() && action == pressAction())
            strip_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QTabBar> strip_;
    int index_;
};

class TabStripInterface : public QAccessibleWidget {
public:
    explicit TabStripInterface(QTabBar *strip)
        : QAccessibleWidget(strip, QAccessible::PageTabList)
    {
    }

    ~TabStripInterface() override
    {
        for (QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        // Named by the page it shows.
        if (t == QAccessible::Name && Strip()->accessibleName().isEmpty())
            return WithoutMnemonic(Strip()->tabText(Strip()->currentIndex()));
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false; // its current tab has the focus
        return state;
    }

    QAccessibleInterface *focusChild() const override
    {
        return Strip()->hasFocus() ? child(Strip()->currentIndex()) : nullptr;
    }

    int childCount() const override { return Strip()->count(); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= Strip()->count())
            return nullptr;
        while (tabs_.size() <= index)
            tabs_.append(QAccessible::registerAccessibleInterface(
                new TabInterface(Strip(), static_cast<int>(tabs_.size()))));
        return QAccessible::accessibleInterface(tabs_[index]);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (qsizetype i = 0; i < tabs_.size(); ++i) {
            if (QAccessible::accessibleInterface(tabs_[i]) == child)
                return static_cast<int>(i);
        }
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int index = Strip()->tabAt(Strip()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }

private:
    QTabBar *Strip() const { return static_cast<QTabBar *>(widget()); }

    mutable QList<QAccessible::Id> tabs_;
};

// --- The factory -------------------------------------------------------------

QAccessibleInterface *ProgramInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Every field of the program, whatever its class: Qt's own text interface
    // of a single-line edit can spin for good on a question about its end.
    if (className == QLatin1String("QLineEdit"))
        return new EditInterface(static_cast<QLineEdit *>(object));
    if (className == QLatin1String("QPlainTextEdit"))
        return new MemoInterface(static_cast<QPlainTextEdit *>(object));
    if (className == QLatin1String("QTabBar"))
        return new TabStripInterface(static_cast<QTabBar *>(object));
    if (className == QLatin1String("QDialogButtonBox"))
        return new ButtonRowInterface(static_cast<QWidget *>(object));
    // The labels and buttons of the program's own windows, whatever the
    // program tells of them later: Qt makes a control's interface as soon as
    // anything about the control changes, and keeps it.
    const bool ours = QByteArray(static_cast<QWidget *>(object)->window()->metaObject()->className())
                          .startsWith("kelto::");
    if (ours && className == QLatin1String("QLabel"))
        return new LabelInterface(static_cast<QLabel *>(object));
    if (ours && className == QLatin1String("QPushButton"))
        return new ButtonInterface(static_cast<QPushButton *>(object));
    return nullptr;
}

} // namespace

void InstallInterfaces()
{
    static bool installed = false;
    if (!std::exchange(installed, true)) {
        QAccessible::installFactory(ProgramInterface);
        TellBeyondQt();
    }
}

void TieLabel(QLabel *label, QWidget *field)
{
    if (!label->buddy())
        label->setBuddy(field);
    ExtraOf(label).labelFor.append(field);
    ExtraOf(field).labelledBy.append(label);
}

void GivePressAction(QWidget *control, std::function<void()> press, const QKeySequence &key)
{
    Extra &extra = ExtraOf(control);
    extra.press = std::move(press);
    extra.pressKey = key;
}

namespace {

// Tells assistive technology of each change of the window's blocked state:
// its controls send the state changes that a blocked window makes (not
// enabled, not taking the keyboard, not editable) and that a freed one
// undoes. Told once the events of the change are handled, so that a dialog
// closed and another one shown in its place (the Save dialog and the
// notice) leave the window blocked, and tell nothing.
class BlockedStateTeller : public QObject {
public:
    explicit BlockedStateTeller(QWidget *window)
        : QObject(window)
        , window_(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
            QMetaObject::invokeMethod(this, [this] { Tell(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void Tell()
    {
        const bool blocked = window::BlockingWindow(window_) != nullptr;
        if (blocked == told_)
            return;
        told_ = blocked;
        if (!QAccessible::isActive())
            return;
        for (QWidget *control : window_->findChildren<QWidget *>()) {
            if (!BlockableControls().contains(control) || !control->isEnabled())
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
            // Those that tell of a blocked window (not the memo's own parts).
            if (!face || face->state().disabled != blocked)
                continue;
            QAccessible::State changed;
            changed.disabled = true;
            changed.focusable = control->focusPolicy() != Qt::NoFocus;
            changed.editable = face->editableTextInterface() != nullptr && !face->state().readOnly;
            QAccessibleStateChangeEvent event(control, changed);
            QAccessible::updateAccessibility(&event);
        }
    }

    QWidget *window_;
    bool told_ = false;
};

} // namespace

namespace {

// What the field keeps of the key's text, where it does not keep it as
// typed; empty where it does, or where the key types nothing.
QString WhatIsKept(const QWidget *field, const QKeyEvent &key)
{
    const QString typed = key.text();
    if (typed.isEmpty() || !typed.front().isPrint()
        || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return {};
    if (const auto *edit = qobject_cast<const QLineEdit *>(field)) {
        if (!edit->hasSelectedText() && edit->text().size() >= edit->maxLength())
            return QStringLiteral("Not typed: the field is full, it holds at most %1 characters.")
                .arg(edit->maxLength());
    }
    if (MarkUnstorable(typed) != typed)
        return typed + QStringLiteral(" is not in the file's character set: the field holds a question mark in its"
                                      " place.");
    return {};
}

// Tells, through the field's description, what it keeps of a key typed
// into it, and gives the field its own description back once the keyboard
// has left it (after the focus has been told to have moved, so that the
// screen reader, following the next control by then, says nothing of it).
class TypingTeller : public QObject {
public:
    explicit TypingTeller(QWidget *field)
        : QObject(field)
        , field_(field)
    {
        field->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString said = WhatIsKept(field_, *static_cast<QKeyEvent *>(event));
            if (!said.isEmpty())
                Say(said);
        } else if (event->type() == QEvent::FocusOut) {
            QMetaObject::invokeMethod(this, [this] { GiveBack(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Say(const QString &said)
    {
        Extra &extra = ExtraOf(field_);
        if (extra.announced.isNull() || field_->accessibleDescription() != extra.announced)
            extra.ownDescription = field_->accessibleDescription();
        extra.announced = said;
        if (field_->accessibleDescription() != said) {
            field_->setAccessibleDescription(said);
        } else if (QAccessible::isActive()) {
            // Said again for a key typed again.
            QAccessibleEvent again(field_, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&again);
        }
    }

    void GiveBack()
    {
        Extra &extra = ExtraOf(field_);
        if (field_->hasFocus() || extra.announced.isNull())
            return;
        // Unless the field has been described anew meanwhile.
        if (field_->accessibleDescription() == extra.announced)
            field_->setAccessibleDescription(extra.ownDescription);
        extra.announced = QString();
    }

    QWidget *field_;
};

} // namespace

void TellWhatTypingKeeps(QWidget *field)
{
    new TypingTeller(field);
}

void TellWhenBlocked(QWidget *window)
{
    static QSet<const QObject *> told;
    if (!told.contains(window)) {
        told.insert(window);
        QObject::connect(window, &QObject::destroyed, qApp, [window] { told.remove(window); });
        new BlockedStateTeller(window);
    }
    QSet<const QObject *> &controls = BlockableControls();
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (controls.contains(control))
            continue;
        controls.insert(control);
        QObject::connect(control, &QObject::destroyed, qApp, [control] { BlockableControls().remove(control); });
    }
}

} // namespace kelto::accessible
