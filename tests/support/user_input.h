#pragma once

// What a user does with the keyboard and the mouse, as real Qt events.

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <string>

namespace kelto::test {

// Types the text into the widget key by key; "\n" is the Enter key. A
// character beyond ASCII is sent as the text of one key press.
inline void Type(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (c.unicode() < 0x80) {
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
        } else {
            // A character beyond 16 bits comes as one key of two units.
            const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
            i += units - 1;
        }
    }
}

// Puts the text on the clipboard and pastes it with Ctrl+V.
inline void Paste(QWidget *widget, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

// Pastes the text when `pasted`, else types it key by key.
inline void TypeOrPaste(QWidget *widget, const QString &text, bool pasted)
{
    if (pasted)
        Paste(widget, text);
    else
        Type(widget, text);
}

// Selects everything in the field and deletes it.
inline void Empty(QWidget *widget)
{
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
}

// Presses the key on whichever control has the keyboard.
inline void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY2(focused, "no control has the keyboard");
    QTest::keyClick(focused, key, modifiers);
}

// Clicks the left button in the middle of the widget.
inline void Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// The bytes as a QByteArray, so that a failed comparison shows them.
inline QByteArray Bytes(const std::string &bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace kelto::test
