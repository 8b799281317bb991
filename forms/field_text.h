#pragma once

// How the texts of the windows' fields reach the application sheet: in the
// file's 8-bit character set, at most 255 bytes, single-line texts without
// any line break or other control character.

#include <QString>

#include <cstddef>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kelto {

// The text of a single-line edit as the sheet stores it: its first 255
// characters in Windows-1252, "?" for a character that set cannot hold and a
// space for a line break or another control character.
std::string EditText(const QLineEdit &edit);

// The text of a memo as the sheet stores it: its lines in order as the memo
// shows them (a line wrapped at the memo's width counts as two), each
// followed by CR LF, an empty last line not counted. Only the first
// maxBytes bytes are built, however long the memo is: a memo holding the
// lines "abc" and "de" gives "abc\r\nde\r\n", one holding a lone line break
// gives "\r\n", an empty memo "".
std::string MemoText(const QPlainTextEdit &memo, std::size_t maxBytes = 255);

// A memo that wraps its text at its own width (a word too long for a line
// is broken where the line ends), takes Enter as a new line and Tab as a
// move to the next control, and has no scroll bars.
QPlainTextEdit *NewMemo(QWidget *parent);

// Keeps a single-line edit's text on one line, as the file needs it: a line
// break or another control character, typed or pasted, becomes a space, so
// that what the edit shows is what the sheet gets. With upperCase every
// letter is turned into upper case as it is typed or pasted.
void KeepOnOneLine(QLineEdit &edit, bool upperCase = false);

// The text with every control character (a line break, a tab, ...) replaced
// by a space; a CR LF pair becomes one space.
QString OnOneLine(const QString &text);

} // namespace kelto
