#include "storable_edit.h"

#include "field_keys.h"

#include "short_text.h"
#include "storable_text.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace kelto {

namespace {

// Keeps the edit's text as the file holds it whichever way it changes:
// typed, pasted, dropped or set by the program. Qt's edit lets its
// validator rewrite the text before anyone sees the change.
class StorableValidator : public QValidator {
public:
    StorableValidator(bool upperCase, QObject *parent)
        : QValidator(parent)
        , upperCase_(upperCase)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        // The parts before and after the caret are mended apart, so that the
        // caret stays behind what was typed or pasted.
        const qsizetype caret = std::clamp<qsizetype>(pos, 0, input.size());
        QString before = Mend(input.left(caret));
        QString after = Mend(input.mid(caret));
        pos = static_cast<int>(before.size());
        input = before + after;
        return Acceptable;
    }

private:
    QString Mend(const QString &text) const
    {
        QString mended = MarkUnstorable(OnOneLine(text));
        return upperCase_ ? UpperCase(mended) : mended;
    }

    bool upperCase_;
};

// Keeps the keys that type no text (field_keys.h) from the edit; its window
// may still answer them.
class KeysThatTypeNothing : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && TypesNoText(*static_cast<QKeyEvent *>(event))) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

std::string EditText(const QLineEdit &edit)
{
    return SheetText(OnOneLine(edit.text()));
}

void KeepStorable(QLineEdit &edit, bool upperCase)
{
    edit.setValidator(new StorableValidator(upperCase, &edit));
    edit.installEventFilter(new KeysThatTypeNothing(&edit));
    // One character is one byte in the file.
    edit.setMaxLength(std::min(edit.maxLength(), static_cast<int>(ShortText::MaxLength)));
}

} // namespace kelto
